//! `CorvelMap` against `BTreeMap` on random entries, and its validation on random, damaged
//! and hand-made bytes: lookups agree with the model, images parse back equal, and
//! whatever parsing accepts is a sorted map whose entries re-encode to the same bytes.

use std::borrow::Borrow;
use std::collections::BTreeMap;
use std::fmt::Debug;

use corvel::maps::{CorvelMap, CorvelMapKV, CorvelMapSlice, MapEncode, MapError, MapKey, MapValue};
use corvel::ule::{AsULE, UleError, VarULE};
use corvel::vecs::Index32;
use corvel::{CorvelSlice, VarCorvel, VarCorvelSlice};
use quickcheck::{Arbitrary, Gen, QuickCheck, TestResult};

const TESTS: u64 = 2000;

type GetType<T> = <T as CorvelMapKV<'static>>::GetType;

/// A map type under test, with the owned types its keys and values are given and read
/// back as, which order as the map's keys do.
trait Model: 'static {
    type K: MapKey + ?Sized;
    type V: MapValue + ?Sized;
    type KeyIn: Arbitrary + Ord + Debug + Borrow<Self::K>;
    type ValueIn: Arbitrary + PartialEq + Debug;
    fn build(entries: Vec<(Self::KeyIn, Self::ValueIn)>) -> CorvelMap<'static, Self::K, Self::V>;
    /// The image the entries would have if they were stored as given, unsorted.
    fn raw_image(entries: Vec<(Self::KeyIn, Self::ValueIn)>) -> Vec<u8>;
    fn key_out(key: &GetType<Self::K>) -> Self::KeyIn;
    fn value_out(value: &GetType<Self::V>) -> Self::ValueIn;
}

macro_rules! model {
    ($name:ident: $k:ty => $v:ty, from $ki:ty => $vi:ty, $key_out:expr, $value_out:expr) => {
        model!($name: $k => $v, from $ki => $vi, $key_out, $value_out, |k| k);
    };
    (
        $name:ident: $k:ty => $v:ty, from $ki:ty => $vi:ty,
        $key_out:expr, $value_out:expr, $key_in:expr
    ) => {
        struct $name;
        impl Model for $name {
            type K = $k;
            type V = $v;
            type KeyIn = $ki;
            type ValueIn = $vi;
            fn build(entries: Vec<($ki, $vi)>) -> CorvelMap<'static, $k, $v> {
                entries.into_iter().map(|(k, v)| ($key_in(k), v)).collect()
            }
            fn raw_image(entries: Vec<($ki, $vi)>) -> Vec<u8> {
                let (keys, values): (Vec<_>, Vec<_>) =
                    entries.into_iter().map(|(k, v)| ($key_in(k), v)).unzip();
                let keys = <<$k as MapValue>::Storage as MapEncode<_>>::encode(&keys);
                let values = <<$v as MapValue>::Storage as MapEncode<_>>::encode(&values);
                let keys_len = u32::try_from(keys.as_bytes().len()).unwrap();
                let mut image = keys_len.to_le_bytes().to_vec();
                image.extend_from_slice(keys.as_bytes());
                image.extend_from_slice(values.as_bytes());
                image
            }
            fn key_out(key: &GetType<$k>) -> $ki {
                $key_out(key)
            }
            fn value_out(value: &GetType<$v>) -> $vi {
                $value_out(value)
            }
        }
    };
}

model!(NumberToText: u32 => str, from u32 => String, |k: &_| u32::from_unaligned(*k), String::from);
model!(TextToNumber: str => u16, from String => u16, String::from, |v: &_| u16::from_unaligned(*v));
model!(BytesToBytes: [u8] => [u8], from Vec<u8> => Vec<u8>, <[u8]>::to_vec, <[u8]>::to_vec);
// Few keys, so that most entries repeat a key.
model!(SmallToChar: bool => char, from bool => char, |k: &bool| *k, |v: &_| char::from_unaligned(*v));
model!(PairToSigned: [u16; 2] => i64, from Pair => i64,
    |k: &_| Pair(<[u16; 2]>::from_unaligned(*k)), |v: &_| i64::from_unaligned(*v),
    |k: Pair| k.0);

/// An array key, which quickcheck does not generate by itself.
#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Pair([u16; 2]);

impl Arbitrary for Pair {
    fn arbitrary(g: &mut Gen) -> Self {
        // Small numbers, so that keys share their first element.
        Pair([u16::arbitrary(g) % 4, u16::arbitrary(g)])
    }
}

impl Borrow<[u16; 2]> for Pair {
    fn borrow(&self) -> &[u16; 2] {
        &self.0
    }
}

type Entries<T> = Vec<(<T as Model>::KeyIn, <T as Model>::ValueIn)>;

fn entries_of<T: Model>(map: &CorvelMapSlice<T::K, T::V>) -> Entries<T> {
    map.iter()
        .map(|(k, v)| (T::key_out(k), T::value_out(v)))
        .collect()
}

/// A map built from `entries` holds what a `BTreeMap` built from them holds, in the same
/// order, finds the same values for those keys and for `probes`, and parses back from its
/// bytes as an equal, borrowed map.
fn agrees_with_btreemap<T: Model>(entries: Entries<T>, probes: Vec<T::KeyIn>) -> bool {
    let model: BTreeMap<T::KeyIn, T::ValueIn> = entries.iter().cloned().collect();
    let map = T::build(entries);
    let expected: Entries<T> = model.clone().into_iter().collect();
    let lookups_agree = model.keys().chain(&probes).all(|k| {
        map.get(k.borrow()).map(T::value_out).as_ref() == model.get::<T::KeyIn>(k)
            && map.contains_key(k.borrow()) == model.contains_key::<T::KeyIn>(k)
    });
    let parsed = CorvelMap::<T::K, T::V>::parse_bytes(map.as_bytes());
    map.len() == model.len()
        && map.is_empty() == model.is_empty()
        && entries_of::<T>(&map) == expected
        && map.keys().map(T::key_out).eq(model.keys().cloned())
        && map
            .values()
            .rev()
            .map(T::value_out)
            .eq(model.values().rev().cloned())
        && lookups_agree
        && parsed.is_ok_and(|p| !p.is_owned() && p == map)
}

/// Whatever parsing accepts has strictly increasing keys, finds each value by its key,
/// and is the only image of its entries.
fn accepted_is_canonical<T: Model>(bytes: &[u8]) -> bool {
    let Ok(map) = CorvelMap::<T::K, T::V>::parse_bytes(bytes) else {
        return true;
    };
    let entries = entries_of::<T>(&map);
    entries.windows(2).all(|w| w[0].0 < w[1].0)
        && entries
            .iter()
            .all(|(k, v)| map.get(k.borrow()).map(T::value_out).as_ref() == Some(v))
        && T::build(entries).as_bytes() == bytes
}

/// Entries stored in the order given are accepted exactly when there is at least one and
/// the keys increase strictly, and then give the map that building from them gives.
fn accepts_exactly_sorted_keys<T: Model>(entries: Entries<T>) -> bool {
    let sorted = !entries.is_empty() && entries.windows(2).all(|w| w[0].0 < w[1].0);
    let image = T::raw_image(entries.clone());
    match CorvelMap::<T::K, T::V>::parse_bytes(&image) {
        Ok(map) => sorted && map == T::build(entries),
        Err(_) => !sorted,
    }
}

/// One edit of a byte string; positions wrap around its length.
#[derive(Clone, Debug)]
enum Edit {
    Set(usize, u8),
    FlipBit(usize, u8),
    Insert(usize, u8),
    Remove(usize),
    Truncate(usize),
    /// Swaps the two halves at a position, which moves whole sections around.
    Rotate(usize),
}

impl Arbitrary for Edit {
    fn arbitrary(g: &mut Gen) -> Self {
        let at = usize::arbitrary(g);
        let byte = u8::arbitrary(g);
        match u8::arbitrary(g) % 6 {
            0 => Edit::Set(at, byte),
            1 => Edit::FlipBit(at, byte % 8),
            2 => Edit::Insert(at, byte),
            3 => Edit::Remove(at),
            4 => Edit::Truncate(at),
            _ => Edit::Rotate(at),
        }
    }
}

fn apply(mut bytes: Vec<u8>, edits: &[Edit]) -> Vec<u8> {
    for edit in edits {
        let len = bytes.len();
        match *edit {
            Edit::Set(at, b) if len > 0 => bytes[at % len] = b,
            Edit::FlipBit(at, bit) if len > 0 => bytes[at % len] ^= 1 << bit,
            Edit::Insert(at, b) => bytes.insert(at % (len + 1), b),
            Edit::Remove(at) if len > 0 => {
                bytes.remove(at % len);
            }
            Edit::Truncate(at) => bytes.truncate(at % (len + 1)),
            Edit::Rotate(at) if len > 0 => bytes.rotate_left(at % len),
            _ => {}
        }
    }
    bytes
}

fn check<T: Model>() {
    fn agrees<T: Model>(entries: Entries<T>, probes: Vec<T::KeyIn>) -> bool {
        agrees_with_btreemap::<T>(entries, probes)
    }
    fn random<T: Model>(bytes: Vec<u8>) -> bool {
        accepted_is_canonical::<T>(&bytes)
    }
    fn damaged<T: Model>(entries: Entries<T>, edits: Vec<Edit>) -> TestResult {
        if entries.is_empty() {
            return TestResult::discard();
        }
        // A few edits keep the bytes close to a valid image, where mistakes hide.
        let edits = &edits[..edits.len().min(3)];
        let bytes = apply(T::build(entries).as_bytes().to_vec(), edits);
        TestResult::from_bool(accepted_is_canonical::<T>(&bytes))
    }
    let qc = || QuickCheck::new().tests(TESTS).gen(Gen::new(20));
    qc().quickcheck(agrees::<T> as fn(Entries<T>, Vec<T::KeyIn>) -> bool);
    // Short lists, so that some of them happen to be sorted.
    QuickCheck::new()
        .tests(TESTS)
        .gen(Gen::new(4))
        .quickcheck(accepts_exactly_sorted_keys::<T> as fn(Entries<T>) -> bool);
    qc().quickcheck(random::<T> as fn(Vec<u8>) -> bool);
    qc().quickcheck(damaged::<T> as fn(Entries<T>, Vec<Edit>) -> TestResult);
}

#[test]
fn fixed_size_keys_variable_size_values() {
    check::<NumberToText>();
}

#[test]
fn variable_size_keys_fixed_size_values() {
    check::<TextToNumber>();
}

#[test]
fn variable_size_keys_and_values() {
    check::<BytesToBytes>();
}

#[test]
fn fixed_size_keys_and_values() {
    check::<SmallToChar>();
    check::<PairToSigned>();
}

/// Each valid image that a hand edit turns into one of the invalid ones is refused with
/// the error that names the fault; nothing panics.
#[test]
fn hand_made_images() {
    type Map = CorvelMapSlice<u16, str>;
    // {1: "a", 7: "bc"}: header, keys [1, 7], values as a VarCorvelSlice<str, Index32>.
    let good: &[u8] = &[
        4, 0, 0, 0, 1, 0, 7, 0, 2, 0, 0, 0, 1, 0, 0, 0, b'a', b'b', b'c',
    ];
    let map = Map::parse_bytes(good).unwrap();
    assert_eq!(map.iter().map(|(_, v)| v).collect::<Vec<_>>(), ["a", "bc"]);
    let built: CorvelMap<u16, str> = [(7, "bc"), (1, "a")].into_iter().collect();
    assert_eq!(built.as_bytes(), good);

    let keys = UleError::length::<corvel::ule::RawBytesULE<2>>(3);
    let values = UleError::parse::<VarCorvelSlice<str, Index32>>();
    let cases: &[(&str, &[u8], MapError)] = &[
        (
            "header cut short",
            &[4, 0, 0],
            MapError::InvalidLength { len: 3 },
        ),
        (
            "key section past the end",
            &[9, 0, 0, 0, 1, 0, 7, 0],
            MapError::InvalidLength { len: 8 },
        ),
        (
            "a key cut in half",
            &[3, 0, 0, 0, 1, 0, 7, 1, 0, 0, 0, b'a'],
            MapError::Keys(keys),
        ),
        (
            "value index broken",
            &[2, 0, 0, 0, 1, 0, 1, 0, 0],
            MapError::Values(values),
        ),
        (
            "value not UTF-8",
            &[2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0xff],
            MapError::Values(UleError::parse::<str>()),
        ),
        (
            "two keys, one value",
            &[4, 0, 0, 0, 1, 0, 7, 0, 1, 0, 0, 0, b'a'],
            MapError::CountMismatch { keys: 2, values: 1 },
        ),
        (
            "one key, no value",
            &[2, 0, 0, 0, 1, 0],
            MapError::CountMismatch { keys: 1, values: 0 },
        ),
        (
            "a header and nothing else: the empty map has the empty image only",
            &[0, 0, 0, 0],
            MapError::NoEntries,
        ),
        (
            "keys out of order",
            &[
                4, 0, 0, 0, 7, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, b'a', b'b', b'c',
            ],
            MapError::Unsorted { index: 1 },
        ),
        (
            "keys out of order in their numeric value, not in their bytes",
            &[
                4, 0, 0, 0, 0, 1, 0xff, 0, 2, 0, 0, 0, 1, 0, 0, 0, b'a', b'b', b'c',
            ],
            MapError::Unsorted { index: 1 },
        ),
        (
            "a key repeated",
            &[
                4, 0, 0, 0, 7, 0, 7, 0, 2, 0, 0, 0, 1, 0, 0, 0, b'a', b'b', b'c',
            ],
            MapError::DuplicateKey { index: 1 },
        ),
    ];
    for &(what, bytes, error) in cases {
        assert_eq!(Map::parse_bytes(bytes).err(), Some(error), "{what}");
        assert!(CorvelMap::<u16, str>::parse_bytes(bytes).is_err(), "{what}");
        assert!(<Map as VarULE>::validate_bytes(bytes).is_err(), "{what}");
    }
    assert_eq!(
        <Map as VarULE>::validate_bytes(&[1, 2]),
        Err(UleError::length::<Map>(2))
    );
    assert_eq!(
        <Map as VarULE>::validate_bytes(&[0, 0, 0, 0]),
        Err(UleError::parse::<Map>())
    );
    assert_eq!(
        Map::parse_bytes(&[]).map(|m| (m.is_empty(), m.len())),
        Ok((true, 0))
    );
}

#[test]
fn errors_say_what_is_wrong() {
    let cases = [
        (
            MapError::InvalidLength { len: 3 },
            "3 bytes are too short for the map header and its keys",
        ),
        (
            MapError::Keys(UleError::parse::<str>()),
            "invalid map keys: could not parse bytes as type str",
        ),
        (
            MapError::CountMismatch { keys: 2, values: 1 },
            "the map has 2 keys but 1 values",
        ),
        (MapError::NoEntries, "a non-empty map image holds no entry"),
        (
            MapError::Unsorted { index: 4 },
            "map key 4 is smaller than the key before it",
        ),
        (
            MapError::DuplicateKey { index: 1 },
            "map key 1 is equal to the key before it",
        ),
    ];
    for (error, message) in cases {
        assert_eq!(error.to_string(), message);
    }
    let error = MapError::Values(UleError::parse::<str>());
    let source = std::error::Error::source(&error).map(ToString::to_string);
    assert_eq!(source.as_deref(), Some("could not parse bytes as type str"));
}

#[test]
fn building_sorts_and_keeps_the_last_of_equal_keys() {
    let map: CorvelMap<str, u32> =
        CorvelMap::from(&[("b", 1), ("a", 2), ("b", 3), ("c", 4), ("a", 5)][..]);
    assert_eq!(map.keys().collect::<Vec<_>>(), ["a", "b", "c"]);
    assert_eq!(
        map.values()
            .map(|v| u32::from_unaligned(*v))
            .collect::<Vec<_>>(),
        [5, 3, 4]
    );
    assert_eq!((map.key_at(2), map.key_at(3)), (Some("c"), None));
    assert_eq!((map.search("bb"), map.search("c")), (Err(2), Ok(2)));
    // Every way in gives the same map.
    let owned_keys = vec![(String::from("a"), 5u32), ("c".into(), 4), ("b".into(), 3)];
    assert_eq!(CorvelMap::<str, u32>::from(owned_keys), map);
    assert_eq!(
        CorvelMap::<str, u32>::from([("c", 4), ("b", 3), ("a", 5)]),
        map
    );
    // Integer keys sort by value, not by their little-endian bytes.
    let numbers: CorvelMap<i32, u8> = [(256, 1), (-1, 2), (1, 3)].into_iter().collect();
    let keys: Vec<i32> = numbers.keys_slice().iter().collect();
    assert_eq!(keys, [-1, 1, 256]);
    assert_eq!(numbers.values_slice().to_vec(), [2, 3, 1]);
    assert_eq!(numbers.get_copied(&256), Some(1));
    assert_eq!(
        numbers.get_by(|k| i32::from_unaligned(*k).cmp(&1)),
        Some(&3)
    );
    assert!(CorvelMap::<str, u8>::from_entries(Vec::<(&str, u8)>::new()).is_empty());
    assert_eq!(CorvelMap::<str, u8>::new().as_bytes(), &[] as &[u8]);
}

#[test]
#[should_panic(expected = "a map cannot hold zero-sized keys or values")]
fn zero_sized_values_are_refused() {
    let _: CorvelMap<u8, [u8; 0]> = [(1u8, [])].into_iter().collect();
}

#[test]
fn borrowed_and_owned_forms() {
    let owned: CorvelMap<u8, str> = [(2u8, "two"), (1, "one")].into_iter().collect();
    let bytes = owned.as_bytes().to_vec();
    let borrowed = CorvelMap::<u8, str>::parse_bytes(&bytes).unwrap();
    assert!(owned.is_owned() && !borrowed.is_owned() && !borrowed.clone().is_owned());
    assert_eq!(borrowed, owned);
    let kept: CorvelMap<'static, u8, str> = borrowed.clone().into_owned();
    assert!(kept.is_owned());
    assert_eq!(kept.get(&1), Some("one"));
    let from_box = CorvelMap::<u8, str>::parse_byte_box(bytes.clone().into_boxed_slice()).unwrap();
    assert!(from_box.is_owned() && from_box == owned);
    assert!(CorvelMap::<u8, str>::parse_byte_box(Box::new([1])).is_err());
    assert_eq!(&*borrowed.into_box(), owned.as_slice());
    assert_eq!(format!("{owned:?}"), r#"{1: "one", 2: "two"}"#);
    assert_eq!(
        format!("{:?}", CorvelMap::<char, u16>::from([('b', 9u16)])),
        "{'b': 9}"
    );
    assert!(CorvelMap::<u8, str>::default().is_empty());
    let iter = owned.iter();
    assert_eq!(iter.len(), 2);
    assert_eq!(
        (&owned).into_iter().next_back().map(|(_, v)| v),
        Some("two")
    );
}

/// A map is a `VarULE` value too, so maps nest in vectors and read back in place.
#[test]
fn maps_nest_in_vectors() {
    let maps: Vec<CorvelMap<str, u32>> = vec![
        [("x", 1u32)].into_iter().collect(),
        CorvelMap::new(),
        [("y", 2u32), ("z", 3)].into_iter().collect(),
    ];
    let stored: VarCorvel<CorvelMapSlice<str, u32>> = VarCorvel::from(&maps);
    let read = VarCorvel::<CorvelMapSlice<str, u32>>::parse_bytes(stored.as_bytes()).unwrap();
    assert_eq!(read.get(2).unwrap().get_copied("z"), Some(3));
    assert!(read.get(1).unwrap().is_empty());
    let unsorted = [4, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0];
    let nested: VarCorvel<[u8]> = VarCorvel::from(&[&unsorted[..]][..]);
    assert!(VarCorvel::<CorvelMapSlice<u16, u16>>::parse_bytes(nested.as_bytes()).is_err());
    // Fixed-size types are stored as vectors of their own, variable-size ones with wide
    // offsets.
    let empty = CorvelMap::<u16, str>::new();
    let _: (&CorvelSlice<u16>, &VarCorvelSlice<str, Index32>) =
        (empty.keys_slice(), empty.values_slice());
}

#[cfg(feature = "serde")]
mod serde_forms {
    use super::*;

    fn sample() -> CorvelMap<'static, str, u32> {
        [("one", 1u32), ("three", 3), ("two", 2)]
            .into_iter()
            .collect()
    }

    #[test]
    fn human_readable_formats_see_a_map() {
        let json = serde_json::to_string(&sample()).unwrap();
        assert_eq!(json, r#"{"one":1,"three":3,"two":2}"#);
        let back: CorvelMap<str, u32> = serde_json::from_str(&json).unwrap();
        assert!(back.is_owned() && back == sample());
        // Out of order and repeated keys are taken as a BTreeMap takes them.
        let messy: CorvelMap<str, u32> =
            serde_json::from_str(r#"{"two":5,"one":1,"three":3,"two":2}"#).unwrap();
        assert_eq!(messy, sample());
        let numbers: CorvelMap<u16, [u8]> = [(10u16, &[1u8, 2][..])].into_iter().collect();
        let json = serde_json::to_string(&numbers).unwrap();
        assert_eq!(json, r#"{"10":[1,2]}"#);
        assert_eq!(
            serde_json::from_str::<CorvelMap<u16, [u8]>>(&json).unwrap(),
            numbers
        );
        assert!(serde_json::from_str::<&CorvelMapSlice<str, u32>>(r#"{"a":1}"#).is_err());
    }

    #[test]
    fn binary_formats_borrow_the_image() {
        let bytes = bincode::serialize(&sample()).unwrap();
        let back: CorvelMap<str, u32> = bincode::deserialize(&bytes).unwrap();
        assert!(!back.is_owned() && back == sample());
        let slice: &CorvelMapSlice<str, u32> = bincode::deserialize(&bytes).unwrap();
        assert_eq!(slice, sample().as_slice());
        // Reading from a stream cannot lend its input, so the map owns a copy, and a
        // slice cannot be had at all.
        use bincode::Options;
        use serde::Deserialize;
        let options = bincode::DefaultOptions::new()
            .with_fixint_encoding()
            .allow_trailing_bytes();
        let mut stream = bincode::Deserializer::with_reader(&bytes[..], options);
        let copied = CorvelMap::<str, u32>::deserialize(&mut stream).unwrap();
        assert!(copied.is_owned() && copied == sample());
        let mut stream = bincode::Deserializer::with_reader(&bytes[..], options);
        assert!(<&CorvelMapSlice<str, u32>>::deserialize(&mut stream).is_err());
        // A damaged image is refused, with the map's error in the message: here the key
        // section runs past the end (bincode's length prefix takes the first 8 bytes).
        let mut damaged = bytes.clone();
        damaged[8..12].copy_from_slice(&[0xff; 4]);
        let error = bincode::deserialize::<CorvelMap<str, u32>>(&damaged).unwrap_err();
        assert!(
            error.to_string().contains("too short for the map header"),
            "{error}"
        );
    }
}
