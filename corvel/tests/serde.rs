//! Serialization of the containers: values in human-readable formats (JSON), raw bytes in
//! the others (bincode), borrowed without copying when the input is in memory.
#![cfg(feature = "serde")]

use std::borrow::Cow;

use corvel::vecs::{Index32, Index8};
use corvel::{Corvel, CorvelSlice, VarCorvel, VarCorvelCow, VarCorvelSlice};
use serde::{Deserialize, Serialize};

/// A user struct holding every container.
#[derive(Debug, PartialEq, Clone)]
struct Catalog<'a> {
    ids: Corvel<'a, u32>,
    letters: Corvel<'a, char>,
    names: VarCorvel<'a, str>,
    blobs: VarCorvel<'a, [u8], Index8>,
    title: VarCorvelCow<'a, str>,
    raw: VarCorvelCow<'a, [u8]>,
}

// Written out as a tuple, the way a derive over these fields would go through them (the
// derive macros of serde are not used here, so that the tests build on every toolchain).
impl Serialize for Catalog<'_> {
    fn serialize<S: serde::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        (
            &self.ids,
            &self.letters,
            &self.names,
            &self.blobs,
            &self.title,
            &self.raw,
        )
            .serialize(serializer)
    }
}

impl<'de: 'a, 'a> Deserialize<'de> for Catalog<'a> {
    fn deserialize<D: serde::Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        let (ids, letters, names, blobs, title, raw) = Deserialize::deserialize(deserializer)?;
        Ok(Catalog {
            ids,
            letters,
            names,
            blobs,
            title,
            raw,
        })
    }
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
        r#"[[7,16909060],["a","😀"],["one","","three"],[[1,2],[]],"catalogue",[255,0]]"#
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
    use bincode::Options;
    let options = bincode::DefaultOptions::new()
        .with_fixint_encoding()
        .allow_trailing_bytes();
    let mut stream = bincode::Deserializer::with_reader(&bytes[..], options);
    let copied = Catalog::deserialize(&mut stream).unwrap();
    assert_eq!(copied, catalog());
    assert!(copied.ids.is_owned() && copied.names.is_owned() && copied.raw.is_owned());
}

#[test]
fn invalid_raw_bytes_are_deserializer_errors() {
    let raw = |bytes: &[u8]| bincode::serialize(&Bytes(bytes)).unwrap();
    let errors = [
        (
            bincode::deserialize::<VarCorvelCow<str>>(&raw(&[0xff])).unwrap_err(),
            "could not parse bytes as type str",
        ),
        (
            bincode::deserialize::<VarCorvel<str>>(&raw(&[2, 0, 9, 0, b'a'])).unwrap_err(),
            "VarCorvelSlice<str>",
        ),
        (
            bincode::deserialize::<Corvel<u16>>(&raw(&[1, 2, 3])).unwrap_err(),
            "invalid length 3",
        ),
    ];
    for (error, expected) in errors {
        assert!(error.to_string().contains(expected), "{error}");
    }
}

/// Bytes that serialize with `serialize_bytes`, as the containers' raw images do.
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

    let error = serde_json::from_str::<&CorvelSlice<u32>>("[1, 2]")
        .unwrap_err()
        .to_string();
    assert!(
        error.contains("can only deserialize in zero-copy ways"),
        "{error}"
    );
    let error = serde_json::from_str::<&VarCorvelSlice<str>>(r#"["x"]"#)
        .unwrap_err()
        .to_string();
    assert!(
        error.contains("can only deserialize in zero-copy ways"),
        "{error}"
    );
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

/// A JSON array of `n` copies of `element`.
fn json_array(element: &str, n: usize) -> String {
    format!("[{}]", vec![element; n].join(","))
}

#[test]
fn values_that_do_not_fit_the_index_format_are_deserializer_errors() {
    type Parse = fn(&str) -> Result<usize, serde_json::Error>;
    let long = |n: usize| format!("[\"{}\"]", "x".repeat(n));
    let cases: [(&str, String, Parse, Option<&str>); 8] = [
        (
            "256 strings behind a one-byte index",
            json_array("\"\"", 256),
            |json| serde_json::from_str::<VarCorvel<str, Index8>>(json).map(|v| v.len()),
            Some("element count of 256 does not fit the Index8 index format"),
        ),
        (
            "255 strings fit it",
            json_array("\"\"", 255),
            |json| serde_json::from_str::<VarCorvel<str, Index8>>(json).map(|v| v.len()),
            None,
        ),
        (
            "256 bytes of data behind a one-byte index",
            format!("[{}]", json_array("0", 256)),
            |json| serde_json::from_str::<VarCorvel<[u8], Index8>>(json).map(|v| v.len()),
            Some("data length of 256 does not fit the Index8 index format"),
        ),
        (
            "65 536 strings behind the default index",
            json_array("\"\"", 65_536),
            |json| serde_json::from_str::<VarCorvel<str>>(json).map(|v| v.len()),
            Some("element count of 65536 does not fit the Index16 index format"),
        ),
        (
            "a 70 000-byte string behind the default index",
            long(70_000),
            |json| serde_json::from_str::<VarCorvel<str>>(json).map(|v| v.len()),
            Some("data length of 70000 does not fit the Index16 index format"),
        ),
        (
            "65 535 bytes fit it",
            long(65_535),
            |json| serde_json::from_str::<VarCorvel<str>>(json).map(|v| v.len()),
            None,
        ),
        (
            "the same string behind the wide index",
            long(70_000),
            |json| serde_json::from_str::<VarCorvel<str, Index32>>(json).map(|v| v.len()),
            None,
        ),
        (
            "two blobs that fit alone but not together, inside a struct",
            format!(
                "[[],[],[],[{},{}],\"\",[]]",
                json_array("0", 200),
                json_array("0", 56)
            ),
            |json| serde_json::from_str::<Catalog>(json).map(|c| c.blobs.len()),
            Some("data length of 256 does not fit the Index8 index format"),
        ),
    ];
    for (what, json, parse, expected) in cases {
        match (parse(&json), expected) {
            (Ok(_), None) => {}
            (Err(error), Some(expected)) => {
                assert!(error.to_string().contains(expected), "{what}: {error}")
            }
            (result, _) => panic!("{what}: {:?}", result.map_err(|e| e.to_string())),
        }
    }
}

/// Reads `T` from the bincode image `bytes` through a reader, which cannot lend its input.
fn from_reader<'de, T: Deserialize<'de>>(bytes: &[u8]) -> bincode::Result<T> {
    use bincode::Options;
    let options = bincode::DefaultOptions::new()
        .with_fixint_encoding()
        .allow_trailing_bytes();
    T::deserialize(&mut bincode::Deserializer::with_reader(bytes, options))
}

#[test]
fn boxed_slices_and_maps_deserialize_from_every_kind_of_input() {
    use corvel::maps::{CorvelMap, CorvelMapSlice};

    let ids = Corvel::<u32>::from([1u32, 2]);
    let names = VarCorvel::<str>::from(&["x", ""][..]);
    let map: CorvelMap<u32, str> = [(1u32, "one"), (2, "two")].into_iter().collect();
    let (ids_bin, names_bin, map_bin) = (
        bincode::serialize(&ids).unwrap(),
        bincode::serialize(&names).unwrap(),
        bincode::serialize(&map).unwrap(),
    );
    let (ids_json, names_json, map_json) = (
        serde_json::to_string(&ids).unwrap(),
        serde_json::to_string(&names).unwrap(),
        serde_json::to_string(&map).unwrap(),
    );
    for boxed in [
        bincode::deserialize::<Box<CorvelSlice<u32>>>(&ids_bin).unwrap(),
        from_reader::<Box<CorvelSlice<u32>>>(&ids_bin).unwrap(),
        serde_json::from_str::<Box<CorvelSlice<u32>>>(&ids_json).unwrap(),
    ] {
        assert_eq!(boxed.to_vec(), [1, 2]);
    }
    for boxed in [
        bincode::deserialize::<Box<VarCorvelSlice<str>>>(&names_bin).unwrap(),
        from_reader::<Box<VarCorvelSlice<str>>>(&names_bin).unwrap(),
        serde_json::from_str::<Box<VarCorvelSlice<str>>>(&names_json).unwrap(),
    ] {
        assert_eq!(boxed.iter().collect::<Vec<_>>(), ["x", ""]);
    }
    for boxed in [
        bincode::deserialize::<Box<CorvelMapSlice<u32, str>>>(&map_bin).unwrap(),
        from_reader::<Box<CorvelMapSlice<u32, str>>>(&map_bin).unwrap(),
        serde_json::from_str::<Box<CorvelMapSlice<u32, str>>>(&map_json).unwrap(),
    ] {
        assert_eq!((boxed.get(&1), boxed.get(&2)), (Some("one"), Some("two")));
    }
    // The owned containers from a reader, too.
    assert_eq!(from_reader::<Corvel<u32>>(&ids_bin).unwrap(), ids);
    assert_eq!(from_reader::<VarCorvel<str>>(&names_bin).unwrap(), names);
    assert_eq!(
        from_reader::<CorvelMap<u32, str>>(&map_bin)
            .unwrap()
            .get(&2),
        Some("two")
    );

    // Bytes handed over are validated as borrowed ones are: a count larger than the data.
    let corrupt = bincode::serialize(&Bytes(&[2, 0, 9, 0, b'a'])).unwrap();
    let error = from_reader::<Box<VarCorvelSlice<str>>>(&corrupt).unwrap_err();
    assert!(error.to_string().contains("VarCorvelSlice<str>"), "{error}");

    // A vector of vectors reads its elements as boxes.
    let nested = VarCorvel::<CorvelSlice<u32>>::from(&[vec![1u32, 2], vec![]][..]);
    let bytes = bincode::serialize(&nested).unwrap();
    assert_eq!(
        bincode::deserialize::<VarCorvel<CorvelSlice<u32>>>(&bytes).unwrap(),
        nested
    );
    let json = serde_json::to_string(&nested).unwrap();
    assert_eq!(json, "[[1,2],[]]");
    assert_eq!(
        serde_json::from_str::<VarCorvel<CorvelSlice<u32>>>(&json).unwrap(),
        nested
    );
}

#[test]
fn optional_values_serialize_as_options() {
    use corvel::ule::{encode_varule_to_box, OptionVarULE};

    let numbers: Corvel<Option<u32>> = Corvel::from([Some(7u32), None]);
    let json = serde_json::to_string(&numbers).unwrap();
    assert_eq!(json, "[7,null]");
    assert_eq!(
        serde_json::from_str::<Corvel<Option<u32>>>(&json).unwrap(),
        numbers
    );
    let bytes = bincode::serialize(&numbers).unwrap();
    let back: Corvel<Option<u32>> = bincode::deserialize(&bytes).unwrap();
    assert!(!back.is_owned() && back == numbers);

    let names: VarCorvel<OptionVarULE<str>> = VarCorvel::from(&[Some("ab"), None][..]);
    let json = serde_json::to_string(&names).unwrap();
    assert_eq!(json, r#"["ab",null]"#);
    assert_eq!(
        serde_json::from_str::<VarCorvel<OptionVarULE<str>>>(&json).unwrap(),
        names
    );
    let bytes = bincode::serialize(&names).unwrap();
    let back: VarCorvel<OptionVarULE<str>> = bincode::deserialize(&bytes).unwrap();
    assert!(!back.is_owned() && back == names);

    let one: Box<OptionVarULE<str>> = encode_varule_to_box(&Some("x"));
    let bytes = bincode::serialize(&*one).unwrap();
    let borrowed: &OptionVarULE<str> = bincode::deserialize(&bytes).unwrap();
    assert_eq!(borrowed.get(), Some("x"));
    let boxed: Box<OptionVarULE<str>> = serde_json::from_str("null").unwrap();
    assert!(boxed.is_none());
    // A `None` with bytes after it, and a present string that is not UTF-8.
    let raw = |bytes: &[u8]| bincode::serialize(&Bytes(bytes)).unwrap();
    assert!(bincode::deserialize::<Corvel<Option<u8>>>(&raw(&[0, 1])).is_err());
    for bad in [&[0u8, 1][..], &[1, 0xff]] {
        assert!(bincode::deserialize::<Box<OptionVarULE<str>>>(&raw(bad)).is_err());
    }
}
