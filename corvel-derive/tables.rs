//! Writes the bridge's Rust mirrors of the core's tables, which `src/bridge.rs` includes from
//! `OUT_DIR/tables.rs`: the ABI numbers (`core/abi/corvel_abi.def`, and the version in
//! `core/abi/corvel_core.h`), the punctuation (`core/syntax/punct.def`), the keywords
//! without a raw form (`core/syntax/keywords.def`) and the integer suffixes
//! (`core/syntax/int_suffix.def`). The rows' arguments are C literals that
//! read the same in Rust (decimal numbers, `'c'`, `"text"`), so they are copied as written
//! and rustc checks them; a row this reader cannot split stops the build, naming its line.

use std::fmt::Write as _;
use std::fs;
use std::path::Path;

const HEADER: &str = "core/abi/corvel_core.h";
const ABI: &str = "core/abi/corvel_abi.def";
const PUNCT: &str = "core/syntax/punct.def";
const KEYWORDS: &str = "core/syntax/keywords.def";
const INT_SUFFIXES: &str = "core/syntax/int_suffix.def";

/// The tables, read from the core under `core`, as Rust source written to `out`.
pub fn write(core: &Path, out: &Path) -> Result<(), String> {
    let read = |name: &str| {
        let path = core.join(&name["core/".len()..]);
        fs::read_to_string(path).map_err(|e| format!("cannot read {name}: {e}"))
    };
    let rust = generate(&Sources {
        header: &read(HEADER)?,
        abi: &read(ABI)?,
        punct: &read(PUNCT)?,
        keywords: &read(KEYWORDS)?,
        int_suffixes: &read(INT_SUFFIXES)?,
    })?;
    fs::write(out, rust).map_err(|e| format!("cannot write {}: {e}", out.display()))
}

/// The text of each table file.
pub struct Sources<'a> {
    pub header: &'a str,
    pub abi: &'a str,
    pub punct: &'a str,
    pub keywords: &'a str,
    pub int_suffixes: &'a str,
}

/// The Rust form of the tables.
pub fn generate(src: &Sources) -> Result<String, String> {
    let mut out = String::from("// Written by corvel-derive's build script (tables.rs).\n\n");
    let version = src
        .header
        .lines()
        .find_map(|line| line.strip_prefix("#define CORVEL_CORE_ABI_VERSION "))
        .and_then(|value| value.trim().strip_suffix('u'))
        .ok_or_else(|| format!("{HEADER}: no `#define CORVEL_CORE_ABI_VERSION <n>u`"))?;
    let _ = writeln!(out, "const CORVEL_CORE_ABI_VERSION: u32 = {version};\n");

    for (row, prefix) in [
        ("CV_ABI_TOKEN", "CV_TOKEN"),
        ("CV_ABI_DELIM", "CV_DELIM"),
        ("CV_ABI_FLAG", "CV_FLAG"),
    ] {
        for args in rows(src.abi, ABI, row, 2)? {
            let _ = writeln!(out, "const {prefix}_{}: u8 = {};", args[0], args[1]);
        }
        out.push('\n');
    }

    // Explicit discriminants: rustc refuses two macros with one number.
    let mut all = String::new();
    out.push_str(
        "/// The macros, numbered as the core's `CV_MACRO_*` constants.\n\
         #[derive(Clone, Copy)]\n\
         pub(crate) enum MacroKind {\n",
    );
    for args in rows(src.abi, ABI, "CV_ABI_MACRO", 5)? {
        let (value, kind, name) = (args[1], args[2], args[4].trim_matches('"'));
        let _ = match args[3] {
            "Derive" => writeln!(out, "    /// `#[derive({name})]`"),
            _ => writeln!(out, "    /// `#[{name}(..)]`"),
        };
        let _ = writeln!(out, "    {kind} = {value},");
        let _ = write!(all, "MacroKind::{kind}, ");
    }
    let _ = writeln!(
        out,
        "}}\n\nimpl MacroKind {{\n    /// Every macro, in the order of the table.\n    \
         #[cfg(test)]\n    const ALL: &[MacroKind] = &[{all}];\n}}\n"
    );

    // A C character literal is a byte string's element as written (`\'`, `\\`), but for `"`.
    out.push_str(
        "/// Every character that forms a punct token on its own.\n\
         const PUNCT_CHARS: &[u8] = b\"",
    );
    for args in rows(src.punct, PUNCT, "CORVEL_PUNCT", 1)? {
        let ch = args[0]
            .strip_prefix('\'')
            .and_then(|ch| ch.strip_suffix('\''));
        match ch.unwrap_or(args[0]) {
            "\"" => out.push_str("\\\""),
            ch => out.push_str(ch),
        }
    }
    out.push_str(
        "\";\n\n/// The keywords without a raw form: `r#self` is no identifier.\n\
         const NO_RAW_KEYWORDS: &[&str] = &[",
    );
    for row in ["CORVEL_KEYWORD", "CORVEL_WEAK_KEYWORD"] {
        for args in rows(src.keywords, KEYWORDS, row, 2)? {
            // The classes are a `|` of names, or `0`.
            if args[1].split('|').any(|class| class.trim() == "kNoRawForm") {
                let _ = write!(out, "{}, ", args[0]);
            }
        }
    }
    // A C string literal of the suffix's letters reads the same as a Rust byte string.
    out.push_str(
        "];\n\n/// The suffixes an integer literal may carry (the empty one is not listed).\n\
         const INTEGER_SUFFIXES: &[&[u8]] = &[",
    );
    for args in rows(src.int_suffixes, INT_SUFFIXES, "CORVEL_INT_SUFFIX", 1)? {
        let _ = write!(out, "b{}, ", args[0]);
    }
    out.push_str("];\n");
    Ok(out)
}

/// The arguments of the rows `name(arguments)` of a table, each on a line of its own with
/// `arity` arguments, split at the commas outside character and string literals.
fn rows<'t>(
    text: &'t str,
    file: &str,
    name: &str,
    arity: usize,
) -> Result<Vec<Vec<&'t str>>, String> {
    let mut rows = Vec::new();
    for (index, line) in text.lines().enumerate() {
        let Some(rest) = line.strip_prefix(name).and_then(|r| r.strip_prefix('(')) else {
            continue;
        };
        let mut args = Vec::new();
        let (mut start, mut quote, mut escaped, mut closed) = (0, 0u8, false, false);
        for (at, &b) in rest.as_bytes().iter().enumerate() {
            if quote != 0 {
                if !escaped && b == quote {
                    quote = 0;
                }
                escaped = !escaped && b == b'\\';
            } else if b == b'\'' || b == b'"' {
                quote = b;
            } else if b == b',' || b == b')' {
                args.push(rest[start..at].trim());
                start = at + 1;
                if b == b')' {
                    closed = true;
                    break;
                }
            }
        }
        if !closed || args.len() != arity {
            return Err(format!(
                "{file}:{}: {name} takes {arity} arguments on one line",
                index + 1
            ));
        }
        rows.push(args);
    }
    Ok(rows)
}
