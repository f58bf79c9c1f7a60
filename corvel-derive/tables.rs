//! Writes the bridge's Rust mirrors of the core's tables, which `src/bridge.rs` includes from
//! `OUT_DIR/tables.rs`: the ABI numbers (`core/abi/corvel_abi.def`, and the version in
//! `core/abi/corvel_core.h`), the punctuation (`core/syntax/punct.def`) and the keywords
//! without a raw form (`core/syntax/keywords.def`). A row added to a table reaches the C++ and
//! the Rust side alike; a row this reader cannot read stops the build, naming its line.

use std::fmt::Write as _;
use std::fs;
use std::path::Path;

const HEADER: &str = "core/abi/corvel_core.h";
const ABI: &str = "core/abi/corvel_abi.def";
const PUNCT: &str = "core/syntax/punct.def";
const KEYWORDS: &str = "core/syntax/keywords.def";

/// The tables, read from the core under `core`, as Rust source written to `out`.
pub fn write(core: &Path, out: &Path) -> Result<(), String> {
    let read = |name: &str| {
        let path = core.join(name.strip_prefix("core/").unwrap_or(name));
        fs::read_to_string(path).map_err(|e| format!("cannot read {name}: {e}"))
    };
    let rust = generate(&Sources {
        header: &read(HEADER)?,
        abi: &read(ABI)?,
        punct: &read(PUNCT)?,
        keywords: &read(KEYWORDS)?,
    })?;
    fs::write(out, rust).map_err(|e| format!("cannot write {}: {e}", out.display()))
}

/// The text of each table file.
pub struct Sources<'a> {
    pub header: &'a str,
    pub abi: &'a str,
    pub punct: &'a str,
    pub keywords: &'a str,
}

/// The Rust form of the tables.
pub fn generate(src: &Sources) -> Result<String, String> {
    let mut out = String::from(
        "// Written by corvel-derive's build script (tables.rs) from the core's tables.\n\n",
    );
    let version = abi_version(src.header)?;
    let _ = writeln!(out, "const CORVEL_CORE_ABI_VERSION: u32 = {version};\n");

    for (row_name, prefix) in [
        ("CV_ABI_TOKEN", "CV_TOKEN"),
        ("CV_ABI_DELIM", "CV_DELIM"),
        ("CV_ABI_FLAG", "CV_FLAG"),
    ] {
        let mut seen = Vec::new();
        for row in rows(src.abi, ABI, row_name, 2)? {
            let name = row.identifier(0)?;
            let value = row.number(1)?;
            if value > u64::from(u8::MAX) || seen.contains(&value) {
                return Err(row.error("the value does not fit a byte or is taken twice"));
            }
            seen.push(value);
            let _ = writeln!(out, "const {prefix}_{name}: u8 = {value};");
        }
        out.push('\n');
    }

    out.push_str(
        "/// The macros, numbered as the core's `CV_MACRO_*` constants.\n\
         #[derive(Clone, Copy)]\n\
         pub(crate) enum MacroKind {\n",
    );
    let mut all = String::new();
    let macros = rows(src.abi, ABI, "CV_ABI_MACRO", 5)?;
    for (position, row) in macros.iter().enumerate() {
        if row.number(1)? != position as u64 {
            return Err(row.error("the macros are not numbered 0, 1, 2, .. in order"));
        }
        let kind = row.identifier(2)?;
        let name = row.string(4)?;
        let _ = match row.args[3] {
            "Derive" => writeln!(out, "    /// `#[derive({name})]`"),
            "Attribute" => writeln!(out, "    /// `#[{name}(..)]`"),
            _ => return Err(row.error("the form is neither Derive nor Attribute")),
        };
        let _ = writeln!(out, "    {kind} = {position},");
        let _ = write!(all, "MacroKind::{kind}, ");
    }
    let _ = writeln!(
        out,
        "}}\n\nimpl MacroKind {{\n    /// Every macro, in the order of its number.\n    \
         #[cfg(test)]\n    const ALL: [MacroKind; {}] = [{}];\n}}\n",
        macros.len(),
        all.trim_end_matches(", ")
    );

    let mut punct = Vec::new();
    for row in rows(src.punct, PUNCT, "CORVEL_PUNCT", 1)? {
        let ch = row.character(0)?;
        if punct.contains(&ch) {
            return Err(row.error("the character is listed twice"));
        }
        punct.push(ch);
    }
    let _ = writeln!(
        out,
        "/// Every character that forms a punct token on its own.\n\
         const PUNCT_CHARS: [u8; {}] = *b\"{}\";\n",
        punct.len(),
        punct.escape_ascii()
    );

    let (mut no_raw, mut count) = (String::new(), 0);
    for row_name in ["CORVEL_KEYWORD", "CORVEL_WEAK_KEYWORD"] {
        for row in rows(src.keywords, KEYWORDS, row_name, 2)? {
            let text = row.string(0)?;
            if row.args[1]
                .split('|')
                .any(|class| class.trim() == "kNoRawForm")
            {
                let _ = write!(no_raw, "{text:?}, ");
                count += 1;
            }
        }
    }
    let _ = writeln!(
        out,
        "/// The keywords without a raw form: `r#self` is no identifier.\n\
         const NO_RAW_KEYWORDS: [&str; {count}] = [{}];",
        no_raw.trim_end_matches(", ")
    );
    Ok(out)
}

/// The value of `#define CORVEL_CORE_ABI_VERSION <n>u` in the header.
fn abi_version(header: &str) -> Result<u32, String> {
    let value = header
        .lines()
        .find_map(|line| line.strip_prefix("#define CORVEL_CORE_ABI_VERSION "))
        .map(|value| value.trim().trim_end_matches('u'));
    match value.map(str::parse) {
        Some(Ok(version)) => Ok(version),
        _ => Err(format!(
            "{HEADER} defines no CORVEL_CORE_ABI_VERSION of the form `<n>u`"
        )),
    }
}

/// One row `NAME(arguments)` of a table.
struct Row<'t> {
    file: &'static str,
    line: usize,
    args: Vec<&'t str>,
}

/// The rows `name(arguments)` of a table, each on a line of its own and with `arity`
/// arguments, split at the commas outside character and string literals.
fn rows<'t>(
    text: &'t str,
    file: &'static str,
    name: &str,
    arity: usize,
) -> Result<Vec<Row<'t>>, String> {
    let mut rows = Vec::new();
    for (index, line) in text.lines().enumerate() {
        let Some(rest) = line.strip_prefix(name).and_then(|r| r.strip_prefix('(')) else {
            continue;
        };
        let mut row = Row {
            file,
            line: index + 1,
            args: Vec::new(),
        };
        let (mut start, mut quote, mut escaped) = (0, 0u8, false);
        let mut end = None;
        for (at, &b) in rest.as_bytes().iter().enumerate() {
            if quote != 0 {
                if escaped {
                    escaped = false;
                } else if b == b'\\' {
                    escaped = true;
                } else if b == quote {
                    quote = 0;
                }
            } else if b == b'\'' || b == b'"' {
                quote = b;
            } else if b == b',' || b == b')' {
                row.args.push(rest[start..at].trim());
                start = at + 1;
                if b == b')' {
                    end = Some(at);
                    break;
                }
            }
        }
        if end.is_none() || row.args.len() != arity {
            return Err(row.error(&format!("{name} takes {arity} arguments on one line")));
        }
        rows.push(row);
    }
    Ok(rows)
}

impl Row<'_> {
    fn error(&self, problem: &str) -> String {
        format!("{}:{}: {problem}", self.file, self.line)
    }

    fn invalid(&self, index: usize, what: &str) -> String {
        self.error(&format!("`{}` is not {what}", self.args[index]))
    }

    /// A decimal number.
    fn number(&self, index: usize) -> Result<u64, String> {
        let text = self.args[index];
        match text.parse() {
            Ok(n) if text.bytes().all(|b| b.is_ascii_digit()) => Ok(n),
            _ => Err(self.invalid(index, "a decimal number")),
        }
    }

    fn identifier(&self, index: usize) -> Result<&str, String> {
        let text = self.args[index];
        let ok = text.bytes().next().is_some_and(|b| !b.is_ascii_digit())
            && text.bytes().all(|b| b == b'_' || b.is_ascii_alphanumeric());
        if ok {
            Ok(text)
        } else {
            Err(self.invalid(index, "an identifier"))
        }
    }

    /// A C character literal of one ASCII character: `'x'`, or `'\''` and `'\\'`.
    fn character(&self, index: usize) -> Result<u8, String> {
        match self.args[index].as_bytes() {
            [b'\'', b'\\', c @ (b'\'' | b'\\'), b'\''] | [b'\'', c, b'\''] if c.is_ascii() => {
                Ok(*c)
            }
            _ => Err(self.invalid(index, "a character literal of one ASCII character")),
        }
    }

    /// A C string literal without escapes.
    fn string(&self, index: usize) -> Result<&str, String> {
        let text = self.args[index];
        match text.strip_prefix('"').and_then(|t| t.strip_suffix('"')) {
            Some(inner) if !inner.contains(['"', '\\']) => Ok(inner),
            _ => Err(self.invalid(index, "a string literal without escapes")),
        }
    }
}
