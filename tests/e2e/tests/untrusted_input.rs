//! Untrusted input into user types: serde-derived structs holding corvel vectors and
//! `make_varule` companions, deserialized from JSON that is too large for an index format
//! and from corrupt raw bytes. Each is an error of the deserializer naming the limit, never
//! a panic, and the largest input that fits is read back.

use std::borrow::Cow;

use corvel::vecs::Index8;
use corvel::{Corvel, VarCorvel, VarCorvelCow};

/// Two unsized fields: a tail behind the default `Index16` index.
#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize)]
pub struct Person<'a> {
    pub age: u8,
    #[serde(borrow)]
    pub name: Cow<'a, str>,
    #[serde(borrow)]
    pub tags: Corvel<'a, u32>,
}

/// One unsized field, itself a vector behind an index.
#[corvel::make_varule(WordsULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Deserialize)]
#[corvel::derive(Deserialize)]
pub struct Words<'a> {
    pub id: u16,
    #[serde(borrow)]
    pub words: VarCorvel<'a, str>,
}

/// A plain serde struct with a vector behind the one-byte index.
#[derive(Debug, serde::Deserialize)]
pub struct Settings<'a> {
    #[serde(borrow)]
    pub names: VarCorvel<'a, str, Index8>,
}

/// A JSON person whose name is `name_len` bytes long and who has `tags` tags.
fn person_json(name_len: usize, tags: usize) -> String {
    let tags = vec!["7"; tags].join(",");
    format!(
        r#"{{"age":1,"name":"{}","tags":[{tags}]}}"#,
        "x".repeat(name_len)
    )
}

/// A JSON array of `n` copies of `element`.
fn json_array(element: &str, n: usize) -> String {
    format!("[{}]", vec![element; n].join(","))
}

/// What the case tries, the input, how it is read (returning the length of what it read)
/// and the start of the error, or `None` when it is read.
type Case = (
    &'static str,
    String,
    fn(&str) -> Result<usize, String>,
    Option<&'static str>,
);

fn check(cases: Vec<Case>) {
    for (what, input, read, expected) in cases {
        match (read(&input), expected) {
            (Ok(_), None) => {}
            (Err(error), Some(expected)) => assert!(error.contains(expected), "{what}: {error}"),
            (result, _) => panic!("{what}: {result:?}"),
        }
    }
}

fn json<'a, T: serde::Deserialize<'a>>(
    input: &'a str,
    len: fn(T) -> usize,
) -> Result<usize, String> {
    serde_json::from_str::<T>(input)
        .map(len)
        .map_err(|e| e.to_string())
}

#[test]
fn oversized_json_is_an_error() {
    check(vec![
        (
            "256 names behind a one-byte index, in a plain struct",
            format!(r#"{{"names":{}}}"#, json_array(r#""n""#, 256)),
            |input| json(input, |s: Settings| s.names.len()),
            Some("element count of 256 does not fit the Index8 index format"),
        ),
        (
            "255 names fit it",
            format!(r#"{{"names":{}}}"#, json_array(r#""n""#, 255)),
            |input| json(input, |s: Settings| s.names.len()),
            None,
        ),
        (
            "65 536 words in the one unsized field of a companion",
            format!(r#"{{"id":1,"words":{}}}"#, json_array(r#""""#, 65_536)),
            |input| json(input, |w: Box<WordsULE>| w.words.len()),
            Some("element count of 65536 does not fit the Index16 index format"),
        ),
        (
            "people who fit alone but not together in one vector",
            format!("[{},{}]", person_json(40_000, 0), person_json(40_000, 0)),
            |input| json(input, |v: VarCorvel<PersonULE>| v.len()),
            Some("data length of 80006 does not fit the Index16 index format"),
        ),
        (
            "the largest name that fits the tail",
            person_json(65_535, 0),
            |input| json(input, |p: Box<PersonULE>| p.name().len()),
            None,
        ),
    ]);
}

#[test]
fn oversized_companions_are_an_error() {
    check(vec![
        (
            "a 70 000-byte name in a two-field tail",
            person_json(70_000, 0),
            |input| json(input, |p: Box<PersonULE>| p.name().len()),
            Some("data length of 70000 does not fit the Index16 index format"),
        ),
        (
            "16 384 tags and a one-byte name",
            person_json(1, 16_384),
            |input| json(input, |p: Box<PersonULE>| p.tags().len()),
            Some("data length of 65537 does not fit the Index16 index format"),
        ),
        (
            "the same name in a copy-on-write value",
            person_json(70_000, 0),
            |input| json(input, |p: VarCorvelCow<PersonULE>| p.name().len()),
            Some("data length of 70000 does not fit the Index16 index format"),
        ),
        (
            "the same name as an element of a vector",
            format!("[{}]", person_json(70_000, 0)),
            |input| json(input, |v: VarCorvel<PersonULE>| v.len()),
            Some("data length of 70000 does not fit the Index16 index format"),
        ),
    ]);
}

#[test]
fn corrupt_raw_bytes_are_an_error() {
    /// Bytes that serialize with `serialize_bytes`, as the raw images do.
    struct Raw(Vec<u8>);
    impl serde::Serialize for Raw {
        fn serialize<S: serde::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
            serializer.serialize_bytes(&self.0)
        }
    }
    fn raw(input: &str) -> Vec<u8> {
        bincode::serialize(&Raw(input.bytes().map(|c| c - b'0').collect())).unwrap()
    }
    fn bin<'a, T: serde::Deserialize<'a>>(
        input: &'a [u8],
        len: fn(T) -> usize,
    ) -> Result<usize, String> {
        bincode::deserialize::<T>(input)
            .map(len)
            .map_err(|e| e.to_string())
    }
    // The inputs are image bytes written as digits: age, the tail's one start, the data.
    let cases: Vec<Case> = vec![
        (
            "a valid image",
            "1101".into(),
            |i| bin(&raw(i), |p: Box<PersonULE>| p.name().len()),
            None,
        ),
        (
            "the start of the tags past the end",
            "1901".into(),
            |i| bin(&raw(i), |p: Box<PersonULE>| p.name().len()),
            Some("could not parse bytes as type"),
        ),
        (
            "tags that are no whole number of u32",
            "100123".into(),
            |i| bin(&raw(i), |p: Box<PersonULE>| p.tags().len()),
            Some("invalid length 3"),
        ),
        (
            "a count of words larger than the bytes",
            "1099".into(),
            |i| bin(&raw(i), |w: Box<WordsULE>| w.words.len()),
            Some("could not parse bytes as type"),
        ),
    ];
    check(cases);
}
