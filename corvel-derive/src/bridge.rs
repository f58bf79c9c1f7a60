//! Moves token streams between the compiler and the C++ core over its C ABI (`core/abi/corvel_core.h`).
//!
//! Input tokens become flat records plus one text blob; each record's `span` indexes a table
//! kept here, so that the core's output can name the spans (and, for unchanged tokens, the
//! original token trees) it wants back. The output's tokens that carry the call-site span come
//! back mostly as one merged text, lexed by the compiler in a single call, in runs that the
//! output's records place between the tokens built one by one. Nothing is interpreted on this
//! side; what reaches the compiler is first checked against what its lexer and token
//! constructors accept (`lexical`).

use std::fmt::Write as _;
use std::ops::Range;
use std::panic::{self, AssertUnwindSafe};
use std::{slice, str};

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

mod lexical;

#[cfg(test)]
use lexical::is_punct_char;
use lexical::{
    can_be_raw, is_ascii_ident, is_ident, is_plain_text, lexically_complete, punct_char,
};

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

/// What a span index stands for: its span and, for an input leaf, the leaf.
struct Entry {
    span: Span,
    leaf: Option<Leaf>,
}

/// An input token that is no group: the tree, its record kind, whether it is joint
/// punctuation, and its text in the blob.
struct Leaf {
    tree: TokenTree,
    kind: u8,
    joint: bool,
    text: Range<usize>,
}

struct Encoder {
    table: Vec<Entry>,
    tokens: Vec<CvToken>,
    text: String,
}

impl Encoder {
    fn new() -> Self {
        Encoder {
            table: vec![Entry {
                span: Span::call_site(),
                leaf: None,
            }],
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
                    self.push_span(CV_TOKEN_CLOSE, delimiter, close)?;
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
                    self.push_span(CV_TOKEN_OPEN, delimiter, group.span())?;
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

    fn push_span(&mut self, kind: u8, delimiter: u8, span: Span) -> Result<(), String> {
        let index = self.next_span()?;
        self.table.push(Entry { span, leaf: None });
        self.tokens.push(CvToken {
            kind,
            delimiter,
            flags: 0,
            reserved: 0,
            span: index,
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
        let index = self.next_span()?;
        let end = self.text.len();
        let (Ok(text_offset), Ok(text_len)) = (u32::try_from(start), u32::try_from(end - start))
        else {
            return Err("corvel-derive: the item's text is too large for the C++ core".to_owned());
        };
        self.table.push(Entry {
            span: tree.span(),
            leaf: Some(Leaf {
                tree,
                kind,
                joint: flags & CV_FLAG_JOINT != 0,
                text: start..end,
            }),
        });
        self.tokens.push(CvToken {
            kind,
            delimiter: 0,
            flags,
            reserved: 0,
            span: index,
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

// The decoder runs once per output token at the user's opt-level, 0 in a debug build, where
// every `?`, iterator adapter and `Option` combinator is a real call: its per-record path is
// plain loops, indexing and early returns, and the reason for a refused record is worked
// out only once it is refused.
struct Decoder<'a> {
    table: &'a [Entry],
    input_text: &'a [u8],
    call_site: Span,
}

/// A group being rebuilt (or the top level): its delimiter, the span of its OPEN record, where
/// its trees start on the decoder's stack of trees, and the streams it is made of so far.
struct Frame {
    delimiter: Delimiter,
    wire_delimiter: u8,
    span: Span,
    first_tree: usize,
    parts: Vec<TokenStream>,
}

impl Frame {
    fn new(delimiter: Delimiter, wire_delimiter: u8, span: Span, first_tree: usize) -> Self {
        Frame {
            delimiter,
            wire_delimiter,
            span,
            first_tree,
            parts: Vec::new(),
        }
    }

    /// Appends a run of the merged text, after the frame's trees so far.
    fn push_stream(&mut self, trees: &mut Vec<TokenTree>, stream: TokenStream) {
        if trees.len() > self.first_tree {
            self.parts.push(trees.drain(self.first_tree..).collect());
        }
        self.parts.push(stream);
    }

    /// The frame's tokens as one stream, in as few calls into the compiler as the runs
    /// allow; its trees leave the stack.
    fn finish(mut self, trees: &mut Vec<TokenTree>) -> TokenStream {
        let has_trees = trees.len() > self.first_tree;
        match self.parts.len() {
            0 => trees.drain(self.first_tree..).collect(),
            1 => {
                let mut stream = self.parts.pop().unwrap_or_default();
                if has_trees {
                    stream.extend(trees.drain(self.first_tree..));
                }
                stream
            }
            _ => {
                if has_trees {
                    self.parts.push(trees.drain(self.first_tree..).collect());
                }
                self.parts.into_iter().collect()
            }
        }
    }
}

// `let ... else { return None }` rather than `?`, which is a call unoptimised.
#[allow(clippy::question_mark)]
impl Decoder<'_> {
    fn decode(
        &self,
        records: &[CvToken],
        text: &[u8],
        merged: &str,
    ) -> Result<TokenStream, String> {
        // One check of the whole blob instead of one per token.
        if str::from_utf8(text).is_err() {
            return Err(
                "corvel-derive: the C++ core returned a text blob that is not UTF-8".to_owned(),
            );
        }
        let mut pieces = Pieces::lex(merged)?;
        // The trees of every open group, innermost last; each frame knows where its own start.
        let mut trees: Vec<TokenTree> = Vec::with_capacity(records.len());
        let mut stack: Vec<Frame> = Vec::new();
        let mut top = Frame::new(Delimiter::None, CV_DELIM_NONE, self.call_site, 0);
        let mut index = 0;
        while index < records.len() {
            let record = &records[index];
            match record.kind {
                CV_TOKEN_IDENT | CV_TOKEN_PUNCT | CV_TOKEN_LITERAL => {
                    let Some(tree) = self.leaf(record, text) else {
                        return Err(leaf_error(record, text, index));
                    };
                    trees.push(tree);
                }
                CV_TOKEN_PIECE => {
                    let piece = match pieces.next() {
                        Some(Ok(piece)) => piece,
                        Some(Err(malformed)) => return Err(malformed),
                        None => {
                            return Err(bad_record(index, "the merged text has no run left for it"))
                        }
                    };
                    top.push_stream(&mut trees, piece);
                }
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
                    let span = self.span_at(record.span);
                    let frame = Frame::new(delimiter, record.delimiter, span, trees.len());
                    stack.push(std::mem::replace(&mut top, frame));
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
                    let mut group = Group::new(delimiter, frame.finish(&mut trees));
                    group.set_span(span);
                    trees.push(TokenTree::Group(group));
                }
                other => return Err(bad_record(index, &format!("unknown token kind {other}"))),
            }
            index += 1;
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
        Ok(top.finish(&mut trees))
    }

    /// The span behind `index`; the call site for 0 and for indexes the table lacks.
    fn span_at(&self, index: u32) -> Span {
        let index = index as usize;
        if index < self.table.len() {
            self.table[index].span
        } else {
            self.call_site
        }
    }

    /// The tree of a leaf record, or `None` when the record is malformed (`leaf_error` says
    /// why).
    fn leaf(&self, record: &CvToken, text: &[u8]) -> Option<TokenTree> {
        let Some(bytes) = leaf_text(record, text) else {
            return None;
        };
        if let Some(tree) = self.verbatim(record, bytes) {
            return Some(tree.clone());
        }
        match record.kind {
            CV_TOKEN_IDENT => self.ident(record, bytes),
            CV_TOKEN_PUNCT => self.punct(record, bytes),
            _ => self.literal(record, bytes),
        }
    }

    /// The original tree behind `record` when the record says it is unchanged and the
    /// table agrees: same kind of leaf, same text, and for punctuation the same spacing.
    fn verbatim(&self, record: &CvToken, bytes: &[u8]) -> Option<&TokenTree> {
        if record.flags & CV_FLAG_VERBATIM == 0 {
            return None;
        }
        let index = record.span as usize;
        if index >= self.table.len() {
            return None;
        }
        let Some(leaf) = &self.table[index].leaf else {
            return None;
        };
        if leaf.kind != record.kind
            || (record.kind == CV_TOKEN_PUNCT && leaf.joint != (record.flags & CV_FLAG_JOINT != 0))
            || self.input_text[leaf.text.start..leaf.text.end] != *bytes
        {
            return None;
        }
        Some(&leaf.tree)
    }

    fn ident(&self, record: &CvToken, bytes: &[u8]) -> Option<TokenTree> {
        let span = self.span_at(record.span);
        if is_ascii_ident(bytes) {
            // SAFETY: `is_ascii_ident` accepts ASCII bytes only, which are UTF-8.
            let name = unsafe { str::from_utf8_unchecked(bytes) };
            return Some(TokenTree::Ident(Ident::new(name, span)));
        }
        let Ok(text) = str::from_utf8(bytes) else {
            return None;
        };
        let ident = if let Some(name) = text.strip_prefix("r#") {
            if !is_ident(name) || !can_be_raw(name) {
                return None;
            }
            Ident::new_raw(name, span)
        } else {
            if !is_ident(text) {
                return None;
            }
            Ident::new(text, span)
        };
        Some(TokenTree::Ident(ident))
    }

    fn punct(&self, record: &CvToken, bytes: &[u8]) -> Option<TokenTree> {
        let Some(ch) = punct_char(bytes) else {
            return None;
        };
        let spacing = if record.flags & CV_FLAG_JOINT != 0 {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut punct = Punct::new(ch, spacing);
        punct.set_span(self.span_at(record.span));
        Some(TokenTree::Punct(punct))
    }

    fn literal(&self, record: &CvToken, bytes: &[u8]) -> Option<TokenTree> {
        let Ok(text) = str::from_utf8(bytes) else {
            return None;
        };
        let parsed = || {
            lexically_complete(text)
                .then(|| text.parse::<Literal>().ok())
                .flatten()
        };
        let mut literal = fast_literal(text).or_else(parsed)?;
        literal.set_span(self.span_at(record.span));
        Some(TokenTree::Literal(literal))
    }
}

/// The bytes of a leaf record's text, checked against the blob's bounds only: the callers
/// check the characters.
fn leaf_text<'t>(record: &CvToken, text: &'t [u8]) -> Option<&'t [u8]> {
    let start = record.text_offset as usize;
    let len = record.text_len as usize;
    if start > text.len() || len > text.len() - start {
        return None;
    }
    Some(&text[start..start + len])
}

/// Why `Decoder::leaf` refused `record`.
fn leaf_error(record: &CvToken, text: &[u8], index: usize) -> String {
    let text = leaf_text(record, text).and_then(|bytes| str::from_utf8(bytes).ok());
    let Some(text) = text else {
        return bad_record(
            index,
            "its text lies outside the text blob or splits a character",
        );
    };
    let problem = match record.kind {
        CV_TOKEN_IDENT if text.starts_with("r#") => {
            format!("`{text}` is not a valid raw identifier")
        }
        CV_TOKEN_IDENT => format!("`{text}` is not a valid identifier"),
        CV_TOKEN_PUNCT => {
            let mut chars = text.chars();
            match (chars.next(), chars.next()) {
                (Some(ch), None) => format!("`{ch}` is not a punctuation character"),
                _ => format!("punctuation `{text}` is not one character"),
            }
        }
        _ => format!("`{text}` is not a valid literal"),
    };
    bad_record(index, &problem)
}

/// The runs of the merged text, lexed by the compiler in one call: one parenthesised group
/// each. The compiler reports a text it cannot lex as a fatal error of its own, so the text
/// is checked first; a malformed one is an error here.
struct Pieces(proc_macro::token_stream::IntoIter);

impl Pieces {
    fn lex(merged: &str) -> Result<Self, String> {
        if merged.is_empty() {
            return Ok(Pieces(TokenStream::new().into_iter()));
        }
        if !is_plain_text(merged.as_bytes()) {
            return Err(malformed_merged_text());
        }
        let Ok(stream) = merged.parse::<TokenStream>() else {
            return Err(malformed_merged_text());
        };
        Ok(Pieces(stream.into_iter()))
    }

    /// The next run, an error if the text holds something else there, `None` at the end.
    fn next(&mut self) -> Option<Result<TokenStream, String>> {
        let tree = self.0.next()?;
        match tree {
            TokenTree::Group(group) if group.delimiter() == Delimiter::Parenthesis => {
                let stream = group.stream();
                // The compiler frees the group's handle with every other handle of this
                // expansion when the macro returns; dropping it here would be one more call
                // into the compiler per run.
                std::mem::forget(group);
                Some(Ok(stream))
            }
            _ => Some(Err(malformed_merged_text())),
        }
    }
}

fn malformed_merged_text() -> String {
    "corvel-derive: the C++ core returned a malformed merged text".to_owned()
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
