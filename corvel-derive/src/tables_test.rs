//! The bridge's mirrors of the core's tables against the compiled core: both are made from the
//! same rows by two builds, and these tests hold the builds to agreeing.

use super::*;

/// Records and their text blob, written by hand.
struct Records {
    tokens: Vec<CvToken>,
    text: String,
}

impl Records {
    fn of(leaves: &[(u8, &str)]) -> Self {
        let mut records = Records {
            tokens: Vec::new(),
            text: String::new(),
        };
        for &(kind, text) in leaves {
            records.tokens.push(CvToken {
                kind,
                delimiter: 0,
                flags: 0,
                reserved: 0,
                span: 0,
                text_offset: records.text.len() as u32,
                text_len: text.len() as u32,
            });
            records.text.push_str(text);
        }
        records
    }

    fn stream(&self) -> CvTokenStream {
        CvTokenStream {
            tokens: self.tokens.as_ptr(),
            token_count: self.tokens.len(),
            text: self.text.as_ptr(),
            text_len: self.text.len(),
        }
    }
}

/// All the text the core writes for macro number `kind`: its text blob and its merged text.
fn expand_text(kind: u32, argument: &Records, item: &Records) -> String {
    // SAFETY: both streams borrow records that outlive the call.
    let output = unsafe { corvel_core__expand(kind, &argument.stream(), &item.stream()) };
    assert!(!output.is_null());
    let output = Output(output);
    let (_, text) = output.stream().expect("a well-formed output");
    let merged = output.merged().expect("a well-formed merged text");
    format!("{}{merged}", String::from_utf8_lossy(text))
}

#[test]
fn each_macro_kind_runs_the_macro_of_its_row_and_the_version_matches() {
    // SAFETY: a plain function of the core without arguments.
    assert_eq!(
        unsafe { corvel_core__abi_version() },
        CORVEL_CORE_ABI_VERSION
    );
    // Every macro refuses `struct S;`, naming itself.
    let argument = Records::of(&[(CV_TOKEN_IDENT, "SULE")]);
    let item = Records::of(&[
        (CV_TOKEN_IDENT, "struct"),
        (CV_TOKEN_IDENT, "S"),
        (CV_TOKEN_PUNCT, ";"),
    ]);
    for &kind in MacroKind::ALL {
        let named = match kind {
            MacroKind::UleDerive => "derive(ULE) must",
            MacroKind::VarUleDerive => "derive(VarULE) must",
            MacroKind::MakeUle => "#[make_ule] must",
            MacroKind::MakeVarUle => "#[make_varule] must",
        };
        let text = expand_text(kind as u32, &argument, &item);
        assert!(text.contains(named), "{named}: {text}");
    }
    let past_the_last = expand_text(MacroKind::ALL.len() as u32, &argument, &item);
    assert!(past_the_last.contains("unknown macro"), "{past_the_last}");
}

#[test]
fn the_core_and_the_bridge_take_the_same_punctuation() {
    let none = Records::of(&[]);
    for byte in b'!'..=b'~' {
        let ch = (byte as char).to_string();
        let item = Records::of(&[(CV_TOKEN_PUNCT, &ch)]);
        let core_takes =
            !expand_text(MacroKind::UleDerive as u32, &none, &item).contains("bad punctuation");
        assert_eq!(
            core_takes,
            PUNCT_CHARS.contains(&byte),
            "`{ch}` in the core"
        );
        assert_eq!(
            is_punct_char(byte as char),
            core_takes,
            "`{ch}` in the bridge"
        );
    }
}

#[test]
fn the_bridge_takes_the_integer_suffixes_of_the_table_in_a_merged_text() {
    assert_eq!(INTEGER_SUFFIXES.len(), 12);
    let listed = INTEGER_SUFFIXES.iter().map(|&suffix| (suffix, true));
    let others = [
        ("", true),
        ("u7", false),
        ("u256", false),
        ("U8", false),
        ("i", false),
        ("usize_", false),
        ("u8u8", false),
        ("f32", false),
    ];
    for (suffix, takes) in listed.chain(others.map(|(s, takes)| (s.as_bytes(), takes))) {
        let text = [&b"(1_0"[..], suffix, b" )"].concat();
        let shown = String::from_utf8_lossy(&text);
        assert_eq!(is_plain_text(&text), takes, "{shown}");
    }
}

/// The build script's reader of the tables.
#[allow(dead_code)] // `write` is the build script's
#[path = "../tables.rs"]
mod reader;

#[test]
fn the_build_script_copies_the_rows_of_each_table_and_refuses_rows_it_cannot_split() {
    let header = "#define CORVEL_CORE_ABI_VERSION 7u\n";
    let abi = "/* CV_ABI_TOKEN(X, 9) in a comment */\n\
               CV_ABI_TOKEN(IDENT, 0) /* a comment with a ) */\n\
               CV_ABI_FLAG(JOINT, 1)\n\
               CV_ABI_MACRO(ULE_DERIVE, 0, UleDerive, Derive, \"ULE\")\n\
               CV_ABI_MACRO(MAKE_ULE, 1, MakeUle, Attribute, \"make_ule\")\n";
    let punct = "CORVEL_PUNCT(',')\nCORVEL_PUNCT(')')\nCORVEL_PUNCT('\\'')\n";
    // A class is matched by its whole name.
    let keywords = "CORVEL_KEYWORD(\"as\", kOperandFollows)\n\
                    CORVEL_KEYWORD(\"self\", kPathStart | kNoRawForm)\n\
                    CORVEL_KEYWORD(\"crate\", kNoRawFormLike|kPathStart)\n\
                    CORVEL_WEAK_KEYWORD(\"_\", kPathStart|kNoRawForm)\n";
    let int_suffixes = "// CORVEL_INT_SUFFIX(\"u7\")\nCORVEL_INT_SUFFIX(\"u8\")\n\
                        CORVEL_INT_SUFFIX(\"isize\")\n";
    let sources = |abi, punct, keywords| reader::Sources {
        header,
        abi,
        punct,
        keywords,
        int_suffixes,
    };
    let rust = reader::generate(&sources(abi, punct, keywords)).expect("well-formed tables");
    for line in [
        "const CORVEL_CORE_ABI_VERSION: u32 = 7;",
        "const CV_TOKEN_IDENT: u8 = 0;",
        "const CV_FLAG_JOINT: u8 = 1;",
        "    /// `#[derive(ULE)]`\n    UleDerive = 0,",
        "    /// `#[make_ule(..)]`\n    MakeUle = 1,",
        "const ALL: &[MacroKind] = &[MacroKind::UleDerive, MacroKind::MakeUle, ];",
        "const PUNCT_CHARS: &[u8] = b\",)\\'\";",
        "const NO_RAW_KEYWORDS: &[&str] = &[\"self\", \"_\", ];",
        "const INTEGER_SUFFIXES: &[&[u8]] = &[b\"u8\", b\"isize\", ];",
    ] {
        assert!(rust.contains(line), "{line}\n{rust}");
    }
    assert!(!rust.contains("CV_TOKEN_X"), "{rust}");

    let broken = [
        (
            "CV_ABI_TOKEN(IDENT,\n  0)\n",
            punct,
            keywords,
            "corvel_abi.def:1:",
        ),
        (
            "CV_ABI_TOKEN(IDENT, 0\n",
            punct,
            keywords,
            "corvel_abi.def:1:",
        ),
        ("CV_ABI_FLAG(JOINT)\n", punct, keywords, "corvel_abi.def:1:"),
        (
            "CV_ABI_MACRO(A, 0, A, Derive)\n",
            punct,
            keywords,
            "corvel_abi.def:1:",
        ),
        (
            abi,
            "CORVEL_PUNCT(',')\nCORVEL_PUNCT(')'\n",
            keywords,
            "punct.def:2:",
        ),
        (
            abi,
            punct,
            "CORVEL_WEAK_KEYWORD(\"union\")\n",
            "keywords.def:1:",
        ),
    ];
    for (abi, punct, keywords, place) in broken {
        match reader::generate(&sources(abi, punct, keywords)) {
            Ok(_) => panic!("accepted:\n{abi}{punct}{keywords}"),
            Err(e) => assert!(e.contains(place), "{place}: {e}"),
        }
    }
    let broken_suffix = reader::Sources {
        int_suffixes: "CORVEL_INT_SUFFIX(\"u8\")\nCORVEL_INT_SUFFIX(\"u16\", 16)\n",
        ..sources(abi, punct, keywords)
    };
    match reader::generate(&broken_suffix) {
        Ok(_) => panic!("accepted a suffix row of two arguments"),
        Err(e) => assert!(e.contains("int_suffix.def:2:"), "{e}"),
    }
}
