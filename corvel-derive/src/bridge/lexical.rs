//! What the compiler's lexer and token constructors accept, checked on the core's text before
//! it reaches `proc_macro`, where a bad text is a panic or a fatal error of the compiler's.
//!
//! The crate is compiled at the user's opt-level, 0 in a debug build, where every iterator
//! adapter and `is_ascii_*` call is a real call: the checks run for every byte of the output,
//! so they are slice patterns and one table of byte classes, indexed in place.

use super::{INTEGER_SUFFIXES, NO_RAW_KEYWORDS, PUNCT_CHARS};

/// Byte classes, as bits of `CLASS`.
const WORD: u8 = 1; // ASCII letters, digits and `_`: the characters of an identifier
const START: u8 = 2; // ASCII letters and `_`: the characters an identifier starts with
const DIGIT: u8 = 4; // ASCII digits: the characters a number starts with
const PUNCT: u8 = 8; // the core's punctuation, the quote aside
const QUOTE: u8 = 16; // the quote, which `Punct::new` takes too

static CLASS: [u8; 256] = {
    let mut table = [0u8; 256];
    let mut b = 0;
    while b < 128 {
        let c = b as u8;
        let mut class = 0;
        if c.is_ascii_alphanumeric() || c == b'_' {
            class |= WORD;
        }
        if c.is_ascii_alphabetic() || c == b'_' {
            class |= START;
        }
        if c.is_ascii_digit() {
            class |= DIGIT;
        }
        if c == b'\'' {
            class |= QUOTE;
        }
        table[b] = class;
        b += 1;
    }
    let mut i = 0;
    while i < PUNCT_CHARS.len() {
        if PUNCT_CHARS[i] != b'\'' {
            table[PUNCT_CHARS[i] as usize] |= PUNCT;
        }
        i += 1;
    }
    table
};

/// Whether `text` holds only the forms the core writes into a merged text, so that the lexer
/// reads it without error: balanced delimiters; ASCII identifiers, raw identifiers and
/// lifetimes; decimal integers with an integer suffix or none; strings of printable ASCII
/// with simple escapes; punctuation that starts no comment and no reserved `##` or `#"`;
/// every identifier and literal followed by a space.
// Comparisons rather than `RangeInclusive::contains`, which is a call per byte unoptimised.
#[allow(clippy::manual_range_contains)]
pub(crate) fn is_plain_text(text: &[u8]) -> bool {
    let mut open: Vec<u8> = Vec::new();
    let mut rest = text;
    while let [b, after @ ..] = rest {
        let token = rest;
        let b = *b;
        rest = after;
        if b == b' ' {
            continue;
        }
        let kind = CLASS[b as usize];
        if kind & (WORD | QUOTE) != 0 {
            // A lifetime's name cannot start with a digit; `r#` and a name is a raw identifier.
            let mut raw_name = None;
            if b == b'\'' {
                let [c, ..] = rest else { return false };
                if CLASS[*c as usize] & START == 0 {
                    return false;
                }
            } else if b == b'r' {
                if let [b'#', c, ..] = rest {
                    if CLASS[*c as usize] & START != 0 {
                        rest = &rest[1..];
                        raw_name = Some(rest);
                    }
                }
            }
            while let [c, after @ ..] = rest {
                if CLASS[*c as usize] & WORD == 0 {
                    break;
                }
                rest = after;
            }
            let end = rest.len();
            let [b' ', after @ ..] = rest else {
                return false;
            };
            rest = after;
            if let Some(name) = raw_name {
                if !can_be_raw_bytes(&name[..name.len() - end]) {
                    return false;
                }
            }
            if kind & DIGIT != 0 && !is_integer(&token[..token.len() - end]) {
                return false;
            }
            continue;
        }
        if kind & PUNCT != 0 {
            if b == b'/' || b == b'#' {
                let next = match rest {
                    [c, ..] => *c,
                    [] => b' ',
                };
                if (b == b'/' && (next == b'/' || next == b'*'))
                    || (b == b'#' && (next == b'#' || next == b'"'))
                {
                    return false;
                }
            }
            continue;
        }
        match b {
            b'(' | b'[' | b'{' => open.push(b),
            b')' => {
                if open.pop() != Some(b'(') {
                    return false;
                }
            }
            b']' => {
                if open.pop() != Some(b'[') {
                    return false;
                }
            }
            b'}' => {
                if open.pop() != Some(b'{') {
                    return false;
                }
            }
            b'"' => {
                loop {
                    let [c, after @ ..] = rest else { return false };
                    rest = after;
                    match *c {
                        b'"' => break,
                        b'\\' => {
                            let [escaped, after @ ..] = rest else {
                                return false;
                            };
                            if !matches!(escaped, b'\\' | b'"' | b'\'' | b'n' | b't' | b'r' | b'0')
                            {
                                return false;
                            }
                            rest = after;
                        }
                        c if c < b' ' || c > b'~' => return false,
                        _ => {}
                    }
                }
                let [b' ', after @ ..] = rest else {
                    return false;
                };
                rest = after;
            }
            _ => return false,
        }
    }
    open.is_empty()
}

/// Whether `word` (digits, `_` and letters) is a decimal integer with an integer suffix or
/// none.
fn is_integer(word: &[u8]) -> bool {
    let mut suffix = word;
    while let [c, after @ ..] = suffix {
        if CLASS[*c as usize] & DIGIT == 0 && *c != b'_' {
            break;
        }
        suffix = after;
    }
    if suffix.is_empty() {
        return true;
    }
    let mut row = 0;
    while row < INTEGER_SUFFIXES.len() {
        if INTEGER_SUFFIXES[row] == suffix {
            return true;
        }
        row += 1;
    }
    false
}

/// Whether `Ident::new` accepts `bytes` as an ASCII identifier (it panics on what it does not
/// accept). Also proves `bytes` to be ASCII, hence UTF-8.
pub(crate) fn is_ascii_ident(bytes: &[u8]) -> bool {
    let [first, rest @ ..] = bytes else {
        return false;
    };
    let mut rest = rest;
    if CLASS[*first as usize] & START == 0 {
        return false;
    }
    while let [c, after @ ..] = rest {
        if CLASS[*c as usize] & WORD == 0 {
            return false;
        }
        rest = after;
    }
    true
}

/// Whether `Punct::new` accepts `ch`: the core's punctuation, the quote included.
pub(crate) fn is_punct_char(ch: char) -> bool {
    ch.is_ascii() && CLASS[ch as usize] & (PUNCT | QUOTE) != 0
}

/// The character of a punctuation text that `Punct::new` accepts, else `None`.
pub(crate) fn punct_char(bytes: &[u8]) -> Option<char> {
    match bytes {
        [b] if is_punct_char(*b as char) => Some(*b as char),
        _ => None,
    }
}

/// Whether `Ident::new` accepts `text`, which is not all ASCII or starts with `r#`. Non-ASCII
/// characters are judged by the Unicode alphabetic and alphanumeric classes, close to the
/// identifier rules, which only the compiler knows exactly.
pub(crate) fn is_ident(text: &str) -> bool {
    let mut chars = text.chars();
    let Some(first) = chars.next() else {
        return false;
    };
    let start_ok =
        first == '_' || first.is_ascii_alphabetic() || (!first.is_ascii() && first.is_alphabetic());
    start_ok
        && chars.all(|c| {
            c == '_' || c.is_ascii_alphanumeric() || (!c.is_ascii() && c.is_alphanumeric())
        })
}

/// Whether `Ident::new_raw` accepts `name`: path-segment keywords and `_` cannot be raw.
pub(crate) fn can_be_raw(name: &str) -> bool {
    can_be_raw_bytes(name.as_bytes())
}

fn can_be_raw_bytes(name: &[u8]) -> bool {
    !NO_RAW_KEYWORDS
        .iter()
        .any(|keyword| keyword.as_bytes() == name)
}

/// Whether `text` is one literal token as far as its quotes go. The compiler's literal parser
/// reports an unterminated quote as an error of its own and then panics, so such texts are
/// refused here; malformed numbers and escapes it reports at the literal, which is fine.
pub(crate) fn lexically_complete(text: &str) -> bool {
    let is_word = |b: u8| b.is_ascii_alphanumeric() || b == b'_';
    let Some(open) = text.find(['"', '\'']) else {
        return text
            .bytes()
            .all(|b| is_word(b) || matches!(b, b'.' | b'+' | b'-'));
    };
    let prefix = &text[..open];
    let hashes = prefix.bytes().rev().take_while(|&b| b == b'#').count();
    let raw = match &prefix[..prefix.len() - hashes] {
        "r" | "br" | "cr" => true,
        "" | "b" | "c" if hashes == 0 => false,
        _ => return false,
    };
    let quote = text.as_bytes()[open];
    let body = &text[open + 1..];
    let end = if raw {
        if quote != b'"' {
            return false;
        }
        let terminator = format!("\"{}", "#".repeat(hashes));
        body.find(&terminator).map(|at| at + terminator.len())
    } else {
        let mut escaped = false;
        body.bytes()
            .position(|b| {
                let closes = !escaped && b == quote;
                escaped = !escaped && b == b'\\';
                closes
            })
            .map(|at| at + 1)
    };
    end.is_some_and(|end| body.as_bytes()[end..].iter().all(|&b| is_word(b)))
}

#[cfg(test)]
mod tests {
    use super::{is_ascii_ident, is_ident, is_plain_text, punct_char};

    #[test]
    fn merged_text_check_accepts_what_the_core_writes_and_nothing_that_lexes_otherwise() {
        let accepted = [
            "(impl :: a :: B for C { fn f ( & self ) -> u8 { 1u8 } } )",
            "(& 'a T '_ r#type x => 1_000usize \"a \\\" \\\\ \\n b\" # [ doc ] $ ? ~ )",
            "(a )(b )",
            "(a / / b # # c )",
            "(r #a )",
            "",
        ];
        let refused = [
            "(a //b )",     // a comment
            "(a /* b */ )", // a comment
            "(##a )",       // reserved in the 2024 edition
            "(#\"a\" )",    // a guarded string
            "(a)",          // an identifier the next token touches
            "(1.5 )",       // a float
            "(0x1f )",      // a suffix no integer has
            "(1u8x )",      // nor this one
            "(\"é\" )",     // not ASCII
            "(\"a\\q\" )",  // an escape the lexer refuses
            "(\"open )",    // an unterminated string
            "(\"a\"b )",    // a string with a suffix
            "(b\"a\" )",    // a prefixed string
            "(' a )",       // a quote without a lifetime
            "('1 )",        // nor with a number
            "(r#self )",    // no raw form
            "(r#_ )",       // nor this
            "(r#1 )",       // not a raw identifier: the lexer reads a raw string's `r#`
            "(k#a )",       // a reserved prefix
            "(a ] )",       // unbalanced
            "(a ",          // unclosed
            "(ünï )",       // not ASCII
            "(a \\ b )",    // not a token
            "(a\t)",        // not the separator the core writes
        ];
        for text in accepted {
            assert!(is_plain_text(text.as_bytes()), "{text}");
        }
        for text in refused {
            assert!(!is_plain_text(text.as_bytes()), "{text}");
        }
    }

    #[test]
    fn leaf_checks_accept_what_the_constructors_take() {
        for name in ["a", "_", "_0", "Self", "r", "snake_case", "CamelCase9"] {
            assert!(is_ascii_ident(name.as_bytes()), "{name}");
        }
        for name in ["", "0a", "a-b", "r#a", "a b", "é", "a\u{0}"] {
            assert!(!is_ascii_ident(name.as_bytes()), "{name:?}");
        }
        // The names the ASCII check leaves to the Unicode one.
        assert!(is_ident("ünï") && is_ident("_é"));
        assert!(!is_ident("") && !is_ident("1é") && !is_ident("é-"));

        assert_eq!(punct_char(b"#"), Some('#'));
        assert_eq!(punct_char(b"'"), Some('\''));
        for text in [&b""[..], b"::", b"(", b"\"", b"a", b" ", "é".as_bytes()] {
            assert_eq!(punct_char(text), None, "{text:?}");
        }
    }
}
