//! Moves token streams between the compiler and the C++ core over its C ABI (`core/abi/corvel_core.h`).
//!
//! Input tokens become flat records plus one text blob; each record's `span` indexes a table
//! kept here, so that the core's output can name the spans (and, for unchanged tokens, the
//! original token trees) it wants back. The output's tokens that carry the call-site span come
//! back mostly as one merged text, lexed by the compiler in a single call, in runs that the
//! output's records place between the tokens built one by one. Nothing is interpreted on this
//! side.

use std::fmt::Write as _;
use std::ops::Range;
use std::panic::{self, AssertUnwindSafe};
use std::{slice, str};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

// Mirrors of the core's tables (the constants of corvel_core.h and `MacroKind`, the
// punctuation, the keywords without a raw form), written by the build script from them.
include!(concat!(env!("OUT_DIR"), "/tables.rs"));

#[cfg(test)]
#[path = "tables_test.rs"]
mod tables_test;

// Mirrors of the structs of corvel_core.h.

#[repr(C)]
#[derive(Clone, Copy)]
struct CvToken {
    kind: u8,
    delimiter: u8,
    flags: u8,
    reserved: u8,
    span: u32,
    text_offset: u32,
    text_len: u32,
}

// Both sides pin the record layout at compile time, so a change that forgets to bump the ABI
// version fails to build instead of misreading tokens.
const _: () =
    assert!(core::mem::size_of::<CvToken>() == 16 && core::mem::align_of::<CvToken>() == 4);

#[repr(C)]
#[derive(Clone, Copy)]
struct CvTokenStream {
    tokens: *const CvToken,
    token_count: usize,
    text: *const u8,
    text_len: usize,
}

#[repr(C)]
#[derive(Clone, Copy)]
struct CvText {
    text: *const u8,
    len: usize,
}

const _: () = assert!(
    core::mem::size_of::<CvText>() == 2 * core::mem::size_of::<usize>()
        && core::mem::align_of::<CvText>() == core::mem::align_of::<usize>()
);

/// Opaque result owned by the core.
#[repr(C)]
struct CvOutput {
    _private: [u8; 0],
}

extern "C" {
    fn corvel_core__abi_version() -> u32;
    fn corvel_core__expand(
        macro_kind: u32,
        argument: *const CvTokenStream,
        item: *const CvTokenStream,
    ) -> *mut CvOutput;
    fn corvel_core__Output__stream(output: *const CvOutput) -> CvTokenStream;
    fn corvel_core__Output__merged(output: *const CvOutput) -> CvText;
    fn corvel_core__Output__drop(output: *mut CvOutput);
}

/// Runs one macro in the core. Derives pass an empty `argument`. Any failure on this side
/// (version mismatch, malformed output, a panic) becomes a compile error at the call site.
pub(crate) fn expand(kind: MacroKind, argument: TokenStream, item: TokenStream) -> TokenStream {
    // The rebuild checks every record before handing it to `proc_macro`, except for the exact
    // Unicode identifier rules, which only the compiler knows; a panic from there (or from a
    // bug) still ends as a compile error rather than as a crashed expansion.
    match panic::catch_unwind(AssertUnwindSafe(|| expand_unguarded(kind, argument, item))) {
        Ok(Ok(stream)) => stream,
        Ok(Err(message)) => compile_error(&message),
        Err(_) => compile_error("corvel-derive: internal error while rebuilding the expansion"),
    }
}

fn expand_unguarded(
    kind: MacroKind,
    argument: TokenStream,
    item: TokenStream,
) -> Result<TokenStream, String> {
    // SAFETY: a plain function of the core without arguments.
    let version = unsafe { corvel_core__abi_version() };
    if version != CORVEL_CORE_ABI_VERSION {
        return Err(format!(
            "corvel-derive: the C++ core speaks ABI version {version}, the bridge version {CORVEL_CORE_ABI_VERSION}"
        ));
    }

    let mut encoder = Encoder::new();
    let argument_tokens = encoder.encode(argument)?;
    let item_tokens = encoder.encode(item)?;
    let stream_of = |range: Range<usize>| CvTokenStream {
        tokens: encoder.tokens[range.clone()].as_ptr(),
        token_count: range.len(),
        text: encoder.text.as_ptr(),
        text_len: encoder.text.len(),
    };
    let argument = stream_of(argument_tokens);
    let item = stream_of(item_tokens);

    // SAFETY: both streams borrow `encoder`, which outlives the call; the core copies what
    // it keeps and returns an output it owns (or NULL).
    let output = unsafe { corvel_core__expand(kind as u32, &argument, &item) };
    if output.is_null() {
        return Err("corvel-derive: the C++ core could not allocate its output".to_owned());
    }
    let output = Output(output);
    let (records, text) = output.stream()?;
    let merged = output.merged()?;
    Decoder {
        table: &encoder.table,
        input_text: encoder.text.as_bytes(),
        call_site: Span::call_site(),
    }
    .decode(records, text, merged)
}

/// Frees the core's output when dropped, also when the rebuild unwinds.
struct Output(*mut CvOutput);

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: the pointer came from corvel_core__expand and is dropped exactly once.
        unsafe { corvel_core__Output__drop(self.0) }
    }
}

impl Output {
    /// The records and text of the output, checked for NULL pointers; borrowed from the
    /// output, which owns them.
    fn stream(&self) -> Result<(&[CvToken], &[u8]), String> {
        // SAFETY: `self.0` is a live, non-NULL result of corvel_core__expand.
        let stream = unsafe { corvel_core__Output__stream(self.0) };
        let records = if stream.token_count == 0 {
            &[][..]
        } else if stream.tokens.is_null() {
            return Err("corvel-derive: the C++ core returned a NULL token array".to_owned());
        } else {
            // SAFETY: the core guarantees `token_count` records at `tokens`, valid until the
            // output is dropped, which the borrow of `self` rules out.
            unsafe { slice::from_raw_parts(stream.tokens, stream.token_count) }
        };
        let text = if stream.text_len == 0 {
            &[][..]
        } else if stream.text.is_null() {
            return Err("corvel-derive: the C++ core returned a NULL text blob".to_owned());
        } else {
            // SAFETY: as above, `text_len` bytes at `text`.
            unsafe { slice::from_raw_parts(stream.text, stream.text_len) }
        };
        Ok((records, text))
    }

    /// The merged text of the output, checked for a NULL pointer and for UTF-8.
    fn merged(&self) -> Result<&str, String> {
        // SAFETY: `self.0` is a live, non-NULL result of corvel_core__expand.
        let merged = unsafe { corvel_core__Output__merged(self.0) };
        if merged.len == 0 {
            return Ok("");
        }
        if merged.text.is_null() {
            return Err("corvel-derive: the C++ core returned a NULL merged text".to_owned());
        }
        // SAFETY: the core guarantees `len` bytes at `text`, valid until the output is
        // dropped, which the borrow of `self` rules out.
        let bytes = unsafe { slice::from_raw_parts(merged.text, merged.len) };
        str::from_utf8(bytes).map_err(|_| {
            "corvel-derive: the C++ core returned a merged text that is not UTF-8".to_owned()
        })
    }
}

/// What a span index stands for: a bare span, or an input leaf with its text in the blob.
enum Entry {
    Span(Span),
    Leaf { tree: TokenTree, text: Range<usize> },
}

struct Encoder {
    table: Vec<Entry>,
    tokens: Vec<CvToken>,
    text: String,
}

impl Encoder {
    fn new() -> Self {
        Encoder {
            table: vec![Entry::Span(Span::call_site())],
            tokens: Vec::new(),
            text: String::new(),
        }
    }

    /// Appends the records of `stream`; returns their range in `tokens`.
    fn encode(&mut self, stream: TokenStream) -> Result<Range<usize>, String> {
        let first = self.tokens.len();
        // Each frame is a group being walked and the span of its closing delimiter
        // (none for the top level). A stack, not recursion: nesting depth is the user's.
        let mut stack: Vec<(proc_macro::token_stream::IntoIter, Option<(u8, Span)>)> =
            vec![(stream.into_iter(), None)];
        while let Some((iter, _)) = stack.last_mut() {
            let Some(tree) = iter.next() else {
                if let Some((_, Some((delimiter, close)))) = stack.pop() {
                    self.push_span(CV_TOKEN_CLOSE, delimiter, Entry::Span(close))?;
                }
                continue;
            };
            match tree {
                TokenTree::Group(group) => {
                    let delimiter = match group.delimiter() {
                        Delimiter::Parenthesis => CV_DELIM_PAREN,
                        Delimiter::Brace => CV_DELIM_BRACE,
                        Delimiter::Bracket => CV_DELIM_BRACKET,
                        Delimiter::None => CV_DELIM_NONE,
                    };
                    self.push_span(CV_TOKEN_OPEN, delimiter, Entry::Span(group.span()))?;
                    stack.push((
                        group.stream().into_iter(),
                        Some((delimiter, group.span_close())),
                    ));
                }
                TokenTree::Ident(ref ident) => {
                    let start = self.text.len();
                    let _ = write!(self.text, "{ident}");
                    self.push_leaf(CV_TOKEN_IDENT, 0, start, tree)?;
                }
                TokenTree::Punct(ref punct) => {
                    let start = self.text.len();
                    self.text.push(punct.as_char());
                    let flags = if punct.spacing() == Spacing::Joint {
                        CV_FLAG_JOINT
                    } else {
                        0
                    };
                    self.push_leaf(CV_TOKEN_PUNCT, flags, start, tree)?;
                }
                TokenTree::Literal(ref literal) => {
                    let start = self.text.len();
                    let _ = write!(self.text, "{literal}");
                    self.push_leaf(CV_TOKEN_LITERAL, 0, start, tree)?;
                }
            }
        }
        Ok(first..self.tokens.len())
    }

    fn push_span(&mut self, kind: u8, delimiter: u8, entry: Entry) -> Result<(), String> {
        let span = self.next_span()?;
        self.table.push(entry);
        self.tokens.push(CvToken {
            kind,
            delimiter,
            flags: 0,
            reserved: 0,
            span,
            text_offset: 0,
            text_len: 0,
        });
        Ok(())
    }

    fn push_leaf(
        &mut self,
        kind: u8,
        flags: u8,
        start: usize,
        tree: TokenTree,
    ) -> Result<(), String> {
        let span = self.next_span()?;
        let end = self.text.len();
        let (Ok(text_offset), Ok(text_len)) = (u32::try_from(start), u32::try_from(end - start))
        else {
            return Err("corvel-derive: the item's text is too large for the C++ core".to_owned());
        };
        self.table.push(Entry::Leaf {
            tree,
            text: start..end,
        });
        self.tokens.push(CvToken {
            kind,
            delimiter: 0,
            flags,
            reserved: 0,
            span,
            text_offset,
            text_len,
        });
        Ok(())
    }

    fn next_span(&self) -> Result<u32, String> {
        u32::try_from(self.table.len())
            .map_err(|_| "corvel-derive: the item has too many tokens for the C++ core".to_owned())
    }
}

struct Decoder<'a> {
    table: &'a [Entry],
    input_text: &'a [u8],
    call_site: Span,
}

/// A group being rebuilt (or the top level): its delimiter, the span of its OPEN record, the
/// streams it is made of so far and the trees after them.
struct Frame {
    delimiter: Delimiter,
    wire_delimiter: u8,
    span: Span,
    parts: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Frame {
    fn new(delimiter: Delimiter, wire_delimiter: u8, span: Span) -> Self {
        Frame {
            delimiter,
            wire_delimiter,
            span,
            parts: Vec::new(),
            trees: Vec::new(),
        }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.parts.push(trees.into_iter().collect());
        }
        self.parts.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.parts.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.parts.push(trees.into_iter().collect());
        }
        if self.parts.len() == 1 {
            return self.parts.pop().unwrap_or_default();
        }
        self.parts.into_iter().collect()
    }
}

impl Decoder<'_> {
    fn decode(
        &self,
        records: &[CvToken],
        text: &[u8],
        merged: &str,
    ) -> Result<TokenStream, String> {
        // One check of the whole blob instead of one per token.
        let text = str::from_utf8(text).map_err(|_| {
            "corvel-derive: the C++ core returned a text blob that is not UTF-8".to_owned()
        })?;
        let mut pieces = pieces_of(merged)?.into_iter();
        let mut stack: Vec<Frame> = Vec::new();
        let mut top = Frame::new(Delimiter::None, CV_DELIM_NONE, self.call_site);
        for (index, record) in records.iter().enumerate() {
            let tree = match record.kind {
                CV_TOKEN_OPEN => {
                    let delimiter = match record.delimiter {
                        CV_DELIM_PAREN => Delimiter::Parenthesis,
                        CV_DELIM_BRACE => Delimiter::Brace,
                        CV_DELIM_BRACKET => Delimiter::Bracket,
                        CV_DELIM_NONE => Delimiter::None,
                        other => {
                            return Err(bad_record(index, &format!("unknown delimiter {other}")))
                        }
                    };
                    let frame = Frame::new(delimiter, record.delimiter, self.span_at(record.span));
                    stack.push(std::mem::replace(&mut top, frame));
                    continue;
                }
                CV_TOKEN_CLOSE => {
                    let Some(outer) = stack.pop() else {
                        return Err(bad_record(index, "a group closes that was never opened"));
                    };
                    let frame = std::mem::replace(&mut top, outer);
                    if frame.wire_delimiter != record.delimiter {
                        return Err(bad_record(
                            index,
                            "a group closes with another delimiter than it opened",
                        ));
                    }
                    let (delimiter, span) = (frame.delimiter, frame.span);
                    let mut group = Group::new(delimiter, frame.finish());
                    group.set_span(span);
                    TokenTree::Group(group)
                }
                CV_TOKEN_PIECE => {
                    let Some(piece) = pieces.next() else {
                        return Err(bad_record(index, "the merged text has no run left for it"));
                    };
                    top.push_stream(piece);
                    continue;
                }
                CV_TOKEN_IDENT => self.ident(record, text_of(record, text, index)?, index)?,
                CV_TOKEN_PUNCT => self.punct(record, text_of(record, text, index)?, index)?,
                CV_TOKEN_LITERAL => self.literal(record, text_of(record, text, index)?, index)?,
                other => return Err(bad_record(index, &format!("unknown token kind {other}"))),
            };
            top.trees.push(tree);
        }
        if !stack.is_empty() {
            return Err(bad_record(records.len(), "a group is never closed"));
        }
        if pieces.next().is_some() {
            return Err(bad_record(
                records.len(),
                "the merged text has runs no record places",
            ));
        }
        Ok(top.finish())
    }

    /// The span behind `index`; the call site for 0 and for indexes the table lacks.
    fn span_at(&self, index: u32) -> Span {
        match self.table.get(index as usize) {
            Some(Entry::Span(span)) => *span,
            Some(Entry::Leaf { tree, .. }) => tree.span(),
            None => self.call_site,
        }
    }

    /// The original tree behind `record` when the record says it is unchanged and the
    /// table agrees: same kind of leaf, same text.
    fn verbatim(&self, record: &CvToken, text: &str) -> Option<&TokenTree> {
        if record.flags & CV_FLAG_VERBATIM == 0 {
            return None;
        }
        match self.table.get(record.span as usize)? {
            Entry::Leaf { tree, text: range }
                if self.input_text.get(range.clone())? == text.as_bytes() =>
            {
                let same_kind = matches!(
                    (tree, record.kind),
                    (TokenTree::Ident(_), CV_TOKEN_IDENT)
                        | (TokenTree::Punct(_), CV_TOKEN_PUNCT)
                        | (TokenTree::Literal(_), CV_TOKEN_LITERAL)
                );
                same_kind.then_some(tree)
            }
            Entry::Leaf { .. } | Entry::Span(_) => None,
        }
    }

    fn ident(&self, record: &CvToken, text: &str, index: usize) -> Result<TokenTree, String> {
        if let Some(tree) = self.verbatim(record, text) {
            return Ok(tree.clone());
        }
        let span = self.span_at(record.span);
        let ident = if let Some(name) = text.strip_prefix("r#") {
            if !is_ident(name) || !can_be_raw(name) {
                return Err(bad_record(
                    index,
                    &format!("`{text}` is not a valid raw identifier"),
                ));
            }
            Ident::new_raw(name, span)
        } else {
            if !is_ident(text) {
                return Err(bad_record(
                    index,
                    &format!("`{text}` is not a valid identifier"),
                ));
            }
            Ident::new(text, span)
        };
        Ok(TokenTree::Ident(ident))
    }

    fn punct(&self, record: &CvToken, text: &str, index: usize) -> Result<TokenTree, String> {
        let mut chars = text.chars();
        let (Some(ch), None) = (chars.next(), chars.next()) else {
            return Err(bad_record(
                index,
                &format!("punctuation `{text}` is not one character"),
            ));
        };
        if !is_punct_char(ch) {
            return Err(bad_record(
                index,
                &format!("`{ch}` is not a punctuation character"),
            ));
        }
        let spacing = if record.flags & CV_FLAG_JOINT != 0 {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        if let Some(TokenTree::Punct(original)) = self.verbatim(record, text) {
            if original.spacing() == spacing {
                return Ok(TokenTree::Punct(original.clone()));
            }
        }
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(self.span_at(record.span));
        Ok(TokenTree::Punct(punct))
    }

    fn literal(&self, record: &CvToken, text: &str, index: usize) -> Result<TokenTree, String> {
        if let Some(tree) = self.verbatim(record, text) {
            return Ok(tree.clone());
        }
        let parsed = || {
            lexically_complete(text)
                .then(|| text.parse::<Literal>().ok())
                .flatten()
        };
        let Some(mut literal) = fast_literal(text).or_else(parsed) else {
            return Err(bad_record(
                index,
                &format!("`{text}` is not a valid literal"),
            ));
        };
        literal.set_span(self.span_at(record.span));
        Ok(TokenTree::Literal(literal))
    }
}

/// The runs of the merged text, lexed by the compiler in one call: one parenthesised group
/// each. The compiler reports a text it cannot lex as a fatal error of its own, so the text
/// is checked first; a malformed one is an error here.
fn pieces_of(merged: &str) -> Result<Vec<TokenStream>, String> {
    if merged.is_empty() {
        return Ok(Vec::new());
    }
    let malformed = || "corvel-derive: the C++ core returned a malformed merged text".to_owned();
    if !is_plain_text(merged.as_bytes()) {
        return Err(malformed());
    }
    let stream: TokenStream = merged.parse().map_err(|_| malformed())?;
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Group(group) if group.delimiter() == Delimiter::Parenthesis => {
                Ok(group.stream())
            }
            _ => Err(malformed()),
        })
        .collect()
}

/// Byte classes for `is_plain_text`: identifier characters, and punctuation `Punct::new`
/// takes (the quote aside).
const WORD: u8 = 1;
const PUNCT: u8 = 2;
static CLASS: [u8; 256] = {
    let mut table = [0u8; 256];
    let mut b = 0;
    while b < 128 {
        let c = b as u8;
        if c.is_ascii_alphanumeric() || c == b'_' {
            table[b] = WORD;
        }
        b += 1;
    }
    let mut i = 0;
    while i < PUNCT_CHARS.len() {
        if PUNCT_CHARS[i] != b'\'' {
            table[PUNCT_CHARS[i] as usize] = PUNCT;
        }
        i += 1;
    }
    table
};

/// Whether `text` holds only the forms the core writes into a merged text, so that the lexer
/// reads it without error: balanced delimiters; ASCII identifiers and lifetimes; decimal
/// integers with an integer suffix or none; strings of printable ASCII with simple escapes;
/// punctuation that starts no comment and no reserved `##` or `#"`; every identifier and
/// literal followed by a space. Indexing and a table only, since the bridge runs unoptimised.
// Comparisons rather than `RangeInclusive::contains`, which is a call per byte unoptimised.
#[allow(clippy::manual_range_contains)]
fn is_plain_text(text: &[u8]) -> bool {
    let n = text.len();
    let mut open: Vec<u8> = Vec::new();
    let mut i = 0;
    while i < n {
        let b = text[i];
        let start = i;
        i += 1;
        if b == b' ' {
            continue;
        }
        let class = CLASS[b as usize];
        if class == WORD || b == b'\'' {
            let raw =
                b == b'r' && i + 1 < n && text[i] == b'#' && CLASS[text[i + 1] as usize] == WORD;
            if raw {
                i += 1;
            }
            let name = i;
            if b == b'\''
                && !(i < n && CLASS[text[i] as usize] == WORD && !text[i].is_ascii_digit())
            {
                return false;
            }
            while i < n && CLASS[text[i] as usize] == WORD {
                i += 1;
            }
            if i >= n || text[i] != b' ' {
                return false;
            }
            if raw && !can_be_raw(str::from_utf8(&text[name..i]).unwrap_or("_")) {
                return false;
            }
            if b.is_ascii_digit() {
                let mut suffix = start;
                while suffix < i && (text[suffix].is_ascii_digit() || text[suffix] == b'_') {
                    suffix += 1;
                }
                let suffixes: [&[u8]; 13] = [
                    b"", b"u8", b"u16", b"u32", b"u64", b"u128", b"usize", b"i8", b"i16", b"i32",
                    b"i64", b"i128", b"isize",
                ];
                if !suffixes.contains(&&text[suffix..i]) {
                    return false;
                }
            }
            continue;
        }
        if class == PUNCT {
            let next = if i < n { text[i] } else { b' ' };
            if (b == b'/' && (next == b'/' || next == b'*'))
                || (b == b'#' && (next == b'#' || next == b'"'))
            {
                return false;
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
                    if i >= n {
                        return false;
                    }
                    let c = text[i];
                    i += 1;
                    if c == b'"' {
                        break;
                    }
                    if c == b'\\' {
                        if i >= n
                            || !matches!(text[i], b'\\' | b'"' | b'\'' | b'n' | b't' | b'r' | b'0')
                        {
                            return false;
                        }
                        i += 1;
                    } else if c < b' ' || c > b'~' {
                        return false;
                    }
                }
                if i >= n || text[i] != b' ' {
                    return false;
                }
            }
            _ => return false,
        }
    }
    open.is_empty()
}

/// Whether `Punct::new` accepts `ch`: the core's punctuation, the quote (kept out of `CLASS`)
/// included.
fn is_punct_char(ch: char) -> bool {
    ch == '\'' || (ch.is_ascii() && CLASS[ch as usize] == PUNCT)
}

/// The text of a leaf record, checked against the blob's bounds and character boundaries.
fn text_of<'t>(record: &CvToken, text: &'t str, index: usize) -> Result<&'t str, String> {
    let start = record.text_offset as usize;
    let end = start.saturating_add(record.text_len as usize);
    text.get(start..end).ok_or_else(|| {
        bad_record(
            index,
            "its text lies outside the text blob or splits a character",
        )
    })
}

/// Builds the literals the generators write most (`0`, `3usize`, `7u8`, `"text"`) without
/// going through the compiler's literal parser.
fn fast_literal(text: &str) -> Option<Literal> {
    let digits_end = text
        .bytes()
        .position(|b| !b.is_ascii_digit())
        .unwrap_or(text.len());
    let (digits, suffix) = text.split_at(digits_end);
    // A leading zero or an empty digit run would not survive the round trip as written.
    let canonical = !digits.is_empty() && (digits == "0" || !digits.starts_with('0'));
    if canonical {
        return match suffix {
            "" => digits.parse::<u64>().ok().map(Literal::u64_unsuffixed),
            "usize" => digits.parse::<usize>().ok().map(Literal::usize_suffixed),
            "u8" => digits.parse::<u8>().ok().map(Literal::u8_suffixed),
            _ => None,
        };
    }
    let inner = text.strip_prefix('"')?.strip_suffix('"')?;
    if inner.contains(['\\', '"', '\r']) {
        return None;
    }
    Some(Literal::string(inner))
}

/// Whether `text` is one literal token as far as its quotes go. The compiler's literal parser
/// reports an unterminated quote as an error of its own and then panics, so such texts are
/// refused here; malformed numbers and escapes it reports at the literal, which is fine.
fn lexically_complete(text: &str) -> bool {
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

/// Whether `Ident::new` accepts `text` (it panics otherwise). Non-ASCII characters are
/// judged by the Unicode alphabetic and alphanumeric classes, close to the identifier rules.
fn is_ident(text: &str) -> bool {
    // ASCII names, nearly all of them, byte by byte.
    let bytes = text.as_bytes();
    if bytes.is_ascii() {
        let Some((&first, rest)) = bytes.split_first() else {
            return false;
        };
        if !(first == b'_' || first.is_ascii_alphabetic()) {
            return false;
        }
        let mut i = 0;
        while i < rest.len() {
            let b = rest[i];
            if !(b == b'_' || b.is_ascii_alphanumeric()) {
                return false;
            }
            i += 1;
        }
        return true;
    }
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
fn can_be_raw(name: &str) -> bool {
    !NO_RAW_KEYWORDS.contains(&name)
}

fn bad_record(index: usize, problem: &str) -> String {
    format!(
        "corvel-derive: the C++ core returned a malformed token stream (record {index}: {problem})"
    )
}

/// `::core::compile_error! { "message" }` at the call site.
fn compile_error(message: &str) -> TokenStream {
    let span = Span::call_site();
    let punct = |ch, spacing| {
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(span);
        TokenTree::Punct(punct)
    };
    let mut literal = Literal::string(message);
    literal.set_span(span);
    let mut body = Group::new(Delimiter::Brace, TokenTree::Literal(literal).into());
    body.set_span(span);
    [
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("core", span)),
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        TokenTree::Ident(Ident::new("compile_error", span)),
        punct('!', Spacing::Alone),
        TokenTree::Group(body),
    ]
    .into_iter()
    .collect()
}

#[cfg(test)]
mod tests {
    use super::is_plain_text;

    #[test]
    fn merged_text_check_accepts_what_the_core_writes_and_nothing_that_lexes_otherwise() {
        let accepted = [
            "(impl :: a :: B for C { fn f ( & self ) -> u8 { 1u8 } } )",
            "(& 'a T '_ r#type x => 1_000usize \"a \\\" \\\\ \\n b\" # [ doc ] $ ? ~ )",
            "(a )(b )",
            "(a / / b # # c )",
        ];
        let refused = [
            "(a //b )",     // a comment
            "(a /* b */ )", // a comment
            "(##a )",       // reserved in the 2024 edition
            "(#\"a\" )",    // a guarded string
            "(a)",          // an identifier the next token touches
            "(1.5 )",       // a float
            "(0x1f )",      // a suffix no integer has
            "(\"é\" )",     // not ASCII
            "(\"a\\q\" )",  // an escape the lexer refuses
            "(\"open )",    // an unterminated string
            "(' a )",       // a quote without a lifetime
            "('1 )",        // nor with a number
            "(r#self )",    // no raw form
            "(a ] )",       // unbalanced
            "(a ",          // unclosed
            "(ünï )",       // not ASCII
            "(a \\ b )",    // not a token
        ];
        for text in accepted {
            assert!(is_plain_text(text.as_bytes()), "{text}");
        }
        for text in refused {
            assert!(!is_plain_text(text.as_bytes()), "{text}");
        }
    }
}
