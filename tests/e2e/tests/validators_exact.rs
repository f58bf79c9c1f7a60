//! Every kind of generated validator is exact: an image it accepts converts back to values
//! whose encoding is that same image, and the encoding of every value is accepted. Random
//! images and mutated encodings are tried; where validity is simple to state, the verdict is
//! also checked against that statement.

use std::borrow::Cow;
use std::fmt::Debug;

use corvel::ule::{encode_varule_to_box, AsULE, MultiFieldsULE, VarULE, ULE};
use corvel::vecs::Index16;
use corvel::Corvel;
use quickcheck::{Arbitrary, QuickCheck};

/// Fields with invalid byte patterns (`char`, `bool`) next to one without (`u16`).
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct Entry {
    id: <u16 as AsULE>::ULE,
    letter: <char as AsULE>::ULE,
    flag: bool,
}

#[corvel::make_ule(ShadeULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
enum Shade {
    Dark = 0,
    Mid = 7,
    Light = 255,
}

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct Labelled {
    letter: <char as AsULE>::ULE,
    flag: bool,
    text: str,
}

/// One unsized field: the tail is a `str`.
#[corvel::make_varule(TagULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Tag<'a> {
    id: u16,
    letter: char,
    name: Cow<'a, str>,
}

/// Several unsized fields: the tail is a `MultiFieldsULE`.
#[corvel::make_varule(RecordULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Record<'a> {
    flag: bool,
    name: Cow<'a, str>,
    data: Cow<'a, [u8]>,
    letters: Corvel<'a, char>,
}

/// Another companion nested as one of several unsized fields.
#[corvel::make_varule(DeepULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Deep<'a> {
    #[corvel::varule(TagULE)]
    tag: Tag<'a>,
    note: Cow<'a, str>,
}

/// One validator under test.
trait Kind {
    type Value: Arbitrary + Debug;
    fn encode(value: &Self::Value) -> Vec<u8>;
    /// Validates `bytes`; when they are accepted, converts them back to values and returns
    /// the encoding of those.
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>>;
    /// Whether `bytes` is valid, where that is simple to say without the validator.
    fn expected_valid(_bytes: &[u8]) -> Option<bool> {
        None
    }
}

fn is_char(bytes: &[u8]) -> bool {
    char::from_u32(u32::from_le_bytes([bytes[0], bytes[1], bytes[2], 0])).is_some()
}

fn is_str(bytes: &[u8]) -> bool {
    std::str::from_utf8(bytes).is_ok()
}

/// The fields of a multi-field tail, as the runtime splits it (the container format is the
/// runtime's; whether each field is valid is what the generated validator decides).
fn multi_fields<const N: usize>(bytes: &[u8]) -> Option<Vec<&[u8]>> {
    let multi = MultiFieldsULE::<N, Index16>::parse_bytes(bytes).ok()?;
    (0..N).map(|i| multi.field_bytes(i)).collect()
}

fn var_bytes<V: VarULE + ?Sized, E: corvel::ule::EncodeAsVarULE<V>>(value: &E) -> Vec<u8> {
    let boxed: Box<V> = encode_varule_to_box(value);
    boxed.as_bytes().to_vec()
}

struct Entries;
impl Kind for Entries {
    type Value = Vec<(u16, char, bool)>;
    fn encode(value: &Self::Value) -> Vec<u8> {
        let mut out = Vec::new();
        for &(id, letter, flag) in value {
            out.extend_from_slice(id.to_unaligned().as_bytes());
            out.extend_from_slice(letter.to_unaligned().as_bytes());
            out.push(u8::from(flag));
        }
        out
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let entries = Entry::parse_bytes(bytes).ok()?;
        let values: Vec<(u16, char, bool)> = entries
            .iter()
            .map(|entry| {
                let Entry { id, letter, flag } = *entry;
                (u16::from_unaligned(id), char::from_unaligned(letter), flag)
            })
            .collect();
        Some(Self::encode(&values))
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        Some(bytes.len() % 6 == 0 && bytes.chunks(6).all(|c| is_char(&c[2..5]) && c[5] <= 1))
    }
}

struct Shades;
impl Kind for Shades {
    /// Variant numbers, taken modulo the number of variants.
    type Value = Vec<u8>;
    fn encode(value: &Self::Value) -> Vec<u8> {
        let shades = [Shade::Dark, Shade::Mid, Shade::Light];
        value
            .iter()
            .map(|&i| shades[usize::from(i) % 3].to_unaligned().0.get())
            .collect()
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let shades = ShadeULE::parse_bytes(bytes).ok()?;
        Some(
            shades
                .iter()
                .map(|&s| Shade::from_unaligned(s) as u8)
                .collect(),
        )
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        Some(bytes.iter().all(|b| [0, 7, 255].contains(b)))
    }
}

struct Labels;
impl Kind for Labels {
    type Value = (char, bool, String);
    fn encode((letter, flag, text): &Self::Value) -> Vec<u8> {
        let mut out = letter.to_unaligned().as_bytes().to_vec();
        out.push(u8::from(*flag));
        out.extend_from_slice(text.as_bytes());
        out
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let labelled = Labelled::parse_bytes(bytes).ok()?;
        let (letter, flag) = (labelled.letter, labelled.flag);
        let value = (char::from_unaligned(letter), flag, labelled.text.to_owned());
        (labelled.as_bytes().len() == bytes.len()).then(|| Self::encode(&value))
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        Some(bytes.len() >= 4 && is_char(&bytes[..3]) && bytes[3] <= 1 && is_str(&bytes[4..]))
    }
}

struct Tags;
impl Kind for Tags {
    type Value = (u16, char, String);
    fn encode((id, letter, name): &Self::Value) -> Vec<u8> {
        var_bytes::<TagULE, _>(&Tag {
            id: *id,
            letter: *letter,
            name: Cow::Borrowed(name),
        })
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let tag = Tag::from(TagULE::parse_bytes(bytes).ok()?);
        Some(var_bytes::<TagULE, _>(&tag))
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        Some(bytes.len() >= 5 && is_char(&bytes[2..5]) && is_str(&bytes[5..]))
    }
}

struct Records;
impl Kind for Records {
    type Value = (bool, String, Vec<u8>, Vec<char>);
    fn encode((flag, name, data, letters): &Self::Value) -> Vec<u8> {
        var_bytes::<RecordULE, _>(&Record {
            flag: *flag,
            name: Cow::Borrowed(name),
            data: Cow::Borrowed(data),
            letters: Corvel::from(&letters[..]),
        })
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let record = Record::from(RecordULE::parse_bytes(bytes).ok()?);
        Some(var_bytes::<RecordULE, _>(&record))
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        let Some((flag, tail)) = bytes.split_first() else {
            return Some(false);
        };
        let valid = multi_fields::<3>(tail)
            .is_some_and(|f| is_str(f[0]) && f[2].len() % 3 == 0 && f[2].chunks(3).all(is_char));
        Some(*flag <= 1 && valid)
    }
}

struct Deeps;
impl Kind for Deeps {
    type Value = (u16, char, String, String);
    fn encode((id, letter, name, note): &Self::Value) -> Vec<u8> {
        var_bytes::<DeepULE, _>(&Deep {
            tag: Tag {
                id: *id,
                letter: *letter,
                name: Cow::Borrowed(name),
            },
            note: Cow::Borrowed(note),
        })
    }
    fn reencode(bytes: &[u8]) -> Option<Vec<u8>> {
        let deep = Deep::from(DeepULE::parse_bytes(bytes).ok()?);
        Some(var_bytes::<DeepULE, _>(&deep))
    }
    fn expected_valid(bytes: &[u8]) -> Option<bool> {
        Some(
            multi_fields::<2>(bytes)
                .is_some_and(|f| Tags::expected_valid(f[0]) == Some(true) && is_str(f[1])),
        )
    }
}

/// Accepted images re-encode to themselves, and the verdict is the expected one.
fn accepted_images_round_trip<K: Kind>(bytes: Vec<u8>) -> bool {
    let again = K::reencode(&bytes);
    if K::expected_valid(&bytes).is_some_and(|valid| valid != again.is_some()) {
        return false;
    }
    again.map_or(true, |again| again == bytes)
}

/// A value's encoding is accepted and round-trips; mutating it (overwriting bytes, then
/// perhaps cutting it short) gives an image that must pass the first property.
fn encodings_are_accepted<K: Kind>(value: K::Value, edits: Vec<(u16, u8)>, cut: u8) -> bool {
    let mut bytes = K::encode(&value);
    if K::reencode(&bytes).as_deref() != Some(&bytes[..]) {
        return false;
    }
    if !bytes.is_empty() {
        for (at, byte) in edits {
            let len = bytes.len();
            bytes[usize::from(at) % len] = byte;
        }
        let keep = bytes.len() - usize::from(cut) % 4 % (bytes.len() + 1);
        bytes.truncate(keep);
    }
    accepted_images_round_trip::<K>(bytes)
}

fn check<K: Kind + 'static>() {
    let mut qc = QuickCheck::new().tests(2000);
    qc.quickcheck(accepted_images_round_trip::<K> as fn(Vec<u8>) -> bool);
    qc.quickcheck(encodings_are_accepted::<K> as fn(K::Value, Vec<(u16, u8)>, u8) -> bool);
}

#[test]
fn ule_struct_validator_is_exact() {
    check::<Entries>();
}

#[test]
fn ule_enum_validator_is_exact() {
    check::<Shades>();
}

#[test]
fn varule_derive_validator_is_exact() {
    check::<Labels>();
}

#[test]
fn make_varule_validator_with_one_unsized_field_is_exact() {
    check::<Tags>();
}

#[test]
fn make_varule_validator_with_several_unsized_fields_is_exact() {
    check::<Records>();
}

#[test]
fn make_varule_validator_with_a_nested_companion_is_exact() {
    check::<Deeps>();
}
