//! Literals that span lines in the source: `--tokens` still prints one line per macro use,
//! each such literal rewritten on one line with the same value.

use std::borrow::Cow;

#[corvel::make_ule(NoteULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
#[deprecated(note = "continued \
                     on the next line")]
#[doc = "two
lines"]
#[doc = r#"raw, "quoted"
and \ two lines"#]
pub struct Note {
    pub a: u8,
}

#[corvel::make_varule(TextULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord)]
pub struct Text<'a> {
    /** A block doc
     * over lines. */
    #[doc = "field \
             doc"]
    pub text: Cow<'a, str>,
}
