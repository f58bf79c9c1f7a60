//! Serialization of the containers: values in human-readable formats (JSON), raw bytes in
//! the others (bincode), borrowed without copying when the input is in memory.
#![cfg(feature = "serde")]

use std::borrow::Cow;

use corvel::vecs::Index8;
use corvel::{Corvel, CorvelSlice, VarCorvel, VarCorvelCow, VarCorvelSlice};
use serde::{Deserialize, Serialize};

/// A user struct holding every container, with its serde traits derived.
#[derive(Serialize, Deserialize, Debug, PartialEq, Clone)]
struct Catalog<'a> {
    #[serde(borrow)]
    ids: Corvel<'a, u32>,
    #[serde(borrow)]
    letters: Corvel<'a, char>,
    #[serde(borrow)]
    names: VarCorvel<'a, str>,
    #[serde(borrow)]
    blobs: VarCorvel<'a, [u8], Index8>,
    #[serde(borrow)]
    title: VarCorvelCow<'a, str>,
    #[serde(borrow)]
    raw: VarCorvelCow<'a, [u8]>,
}

fn catalog() -> Catalog<'static> {
    Catalog {
        ids: Corvel::from([7u32, 0x0102_0304]),
        letters: Corvel::from(['a', '\u{1F600}']),
        names: VarCorvel::from(&["one", "", "three"][..]),
        blobs: VarCorvel::from(&[&[1u8, 2][..], &[]][..]),
        title: VarCorvelCow::from_encodeable("catalogue"),
        raw: VarCorvelCow::new_borrowed(&[0xff, 0][..]),
    }
}

#[test]
fn human_readable_formats_see_values() {
    let json = serde_json::to_string(&catalog()).unwrap();
    assert_eq!(
        json,
        r#"{"ids":[7,16909060],"letters":["a","😀"],"names":["one","","three"],"blobs":[[1,2],[]],"title":"catalogue","raw":[255,0]}"#
    );
    let back: Catalog = serde_json::from_str(&json).unwrap();
    assert_eq!(back, catalog());
    assert!(back.ids.is_owned() && back.names.is_owned() && back.title.is_owned());
}

#[test]
fn binary_formats_borrow_raw_bytes() {
    let bytes = bincode::serialize(&catalog()).unwrap();
    let back: Catalog = bincode::deserialize(&bytes).unwrap();
    assert_eq!(back, catalog());
    assert!(!back.ids.is_owned() && !back.letters.is_owned() && !back.names.is_owned());
    assert!(!back.blobs.is_owned() && !back.title.is_owned() && !back.raw.is_owned());
    // The raw images are in the output as they are in memory.
    let ids = catalog().ids;
    let names = catalog().names;
    let contains = |needle: &[u8]| bytes.windows(needle.len()).any(|w| w == needle);
    assert!(contains(ids.as_bytes()) && contains(names.as_bytes()));

    // Reading from a stream cannot lend its input, so the containers own copies.
    let copied: Catalog<'static> = bincode::deserialize_from(&bytes[..]).unwrap();
    assert_eq!(copied, catalog());
    assert!(copied.ids.is_owned() && copied.names.is_owned() && copied.raw.is_owned());
}

#[test]
fn invalid_raw_bytes_are_deserializer_errors() {
    let cases: &[(&[u8], &str)] = &[
        (&[0xff], "could not parse bytes as type str"),
        (&[2, 0, 9, 0, b'a'], "VarCorvelSlice"),
        (&[1, 2, 3], "invalid length 3"),
    ];
    let errors = [
        bincode::deserialize::<VarCorvelCow<str>>(&bincode::serialize(&serde_bytes(cases[0].0)).unwrap())
            .err()
            .map(|e| e.to_string()),
        bincode::deserialize::<VarCorvel<str>>(&bincode::serialize(&serde_bytes(cases[1].0)).unwrap())
            .err()
            .map(|e| e.to_string()),
        bincode::deserialize::<Corvel<u16>>(&bincode::serialize(&serde_bytes(cases[2].0)).unwrap())
            .err()
            .map(|e| e.to_string()),
    ];
    for ((_, expected), error) in cases.iter().zip(errors) {
        let error = error.expect("invalid bytes were accepted");
        assert!(error.contains(expected), "{error}");
    }
}

/// Bytes that serialize with `serialize_bytes`, as the containers' raw images do.
fn serde_bytes(bytes: &[u8]) -> Bytes<'_> {
    Bytes(bytes)
}

struct Bytes<'a>(&'a [u8]);

impl Serialize for Bytes<'_> {
    fn serialize<S: serde::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_bytes(self.0)
    }
}

#[test]
fn slices_deserialize_only_by_borrowing() {
    let ids = Corvel::<u32>::from([1u32, 2]);
    let bytes = bincode::serialize(&ids).unwrap();
    let slice: &CorvelSlice<u32> = bincode::deserialize(&bytes).unwrap();
    assert_eq!(slice.to_vec(), [1, 2]);
    let names = VarCorvel::<str>::from(&["x"][..]);
    let bytes = bincode::serialize(&names).unwrap();
    let slice: &VarCorvelSlice<str> = bincode::deserialize(&bytes).unwrap();
    assert_eq!(slice.get(0), Some("x"));

    let error = serde_json::from_str::<&CorvelSlice<u32>>("[1, 2]").unwrap_err().to_string();
    assert!(error.contains("can only deserialize in zero-copy ways"), "{error}");
    let error = serde_json::from_str::<&VarCorvelSlice<str>>(r#"["x"]"#).unwrap_err().to_string();
    assert!(error.contains("can only deserialize in zero-copy ways"), "{error}");
}

#[test]
fn cow_strings_round_trip_through_json_escapes() {
    let title: VarCorvelCow<str> = VarCorvelCow::new_borrowed("quote \" and \u{e9}");
    let json = serde_json::to_string(&title).unwrap();
    let back: VarCorvelCow<str> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, title);
    let cow: Cow<str> = Cow::Borrowed(&back);
    assert_eq!(cow, "quote \" and é");
}
