//! `#[derive(VarULE)]` on user structs with an unsized last field: validation of the sized
//! prefix and of the tail, references into the parsed bytes, boxing and byte round trips.

use core::mem::size_of_val;
use core::ptr;

use corvel::ule::{AsULE, UleError, VarULE, ULE};

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct Entry {
    id: <u32 as corvel::ule::AsULE>::ULE,
    flags: u8,
    name: str,
}

/// A prefix with invalid byte patterns and a tail whose elements are two bytes long.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct Tagged(
    <char as corvel::ule::AsULE>::ULE,
    <bool as corvel::ule::AsULE>::ULE,
    [<u16 as corvel::ule::AsULE>::ULE],
);

/// No sized prefix at all: the tail starts at offset 0.
#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
struct Name(str);

const ENTRY_PREFIX: usize = 5;

fn entry_bytes(id: u32, flags: u8, name: &str) -> Vec<u8> {
    let mut out = id.to_le_bytes().to_vec();
    out.push(flags);
    out.extend_from_slice(name.as_bytes());
    out
}

fn entry_fields(entry: &Entry) -> (u32, u8, &str) {
    (u32::from_unaligned(entry.id), entry.flags, &entry.name)
}

fn tagged_bytes(letter: char, on: bool, values: &[u16]) -> Vec<u8> {
    let mut out = letter.to_unaligned().as_bytes().to_vec();
    out.extend_from_slice(on.to_unaligned().as_bytes());
    for v in values {
        out.extend_from_slice(&v.to_le_bytes());
    }
    out
}

#[test]
fn valid_entries_are_references_into_the_same_bytes() {
    for (id, flags, name) in [
        (1, 0, "corvel"),
        (0xffff_ffff, 0xff, ""),
        (42, 3, "zürich 🦀"),
    ] {
        let bytes = entry_bytes(id, flags, name);
        let entry = Entry::parse_bytes(&bytes).unwrap();
        assert!(ptr::eq(ptr::from_ref(entry).cast::<u8>(), bytes.as_ptr()));
        assert_eq!(size_of_val(entry), bytes.len());
        assert_eq!(entry_fields(entry), (id, flags, name));
        assert!(ptr::eq(entry.as_bytes(), &bytes[..]));
    }
}

#[test]
fn a_slice_shorter_than_the_sized_prefix_is_refused() {
    let bytes = entry_bytes(5, 6, "");
    assert_eq!(bytes.len(), ENTRY_PREFIX);
    for len in 0..ENTRY_PREFIX {
        assert_eq!(
            Entry::validate_bytes(&bytes[..len]),
            Err(UleError::parse::<Entry>()),
            "{len}"
        );
    }
    assert_eq!(Entry::validate_bytes(&bytes), Ok(()));
}

#[test]
fn a_tail_that_is_not_utf8_is_refused() {
    for bad in [&[0xff][..], &[b'a', 0xc3], &[0xed, 0xa0, 0x80]] {
        let mut bytes = entry_bytes(9, 9, "");
        bytes.extend_from_slice(bad);
        assert_eq!(
            Entry::validate_bytes(&bytes),
            Err(UleError::parse::<str>()),
            "{bad:?}"
        );
    }
}

#[test]
fn boxing_and_bytes_round_trip() {
    let bytes = entry_bytes(77, 1, "boxed entry");
    let entry = Entry::parse_bytes(&bytes).unwrap();
    let boxed: Box<Entry> = entry.to_boxed();
    assert_eq!(entry_fields(&boxed), (77, 1, "boxed entry"));
    assert_eq!(boxed.as_bytes(), &bytes[..]);
    assert!(!ptr::eq(boxed.as_bytes(), &bytes[..]));
    let again = Entry::parse_bytes(boxed.as_bytes()).unwrap();
    assert_eq!(entry_fields(again), (77, 1, "boxed entry"));
}

#[test]
fn every_sized_field_and_the_tail_are_checked() {
    let good = tagged_bytes('k', true, &[1, 0xffff, 300]);
    let tagged = Tagged::parse_bytes(&good).unwrap();
    assert_eq!(char::from_unaligned(tagged.0), 'k');
    assert!(bool::from_unaligned(tagged.1));
    let values: Vec<u16> = tagged.2.iter().map(|v| u16::from_unaligned(*v)).collect();
    assert_eq!(values, [1, 0xffff, 300]);
    assert_eq!(size_of_val(tagged), good.len());
    assert_eq!(tagged.to_boxed().as_bytes(), &good[..]);

    // A surrogate where the char is.
    let mut bad = good.clone();
    bad[..3].copy_from_slice(&[0x00, 0xd8, 0x00]);
    assert!(Tagged::validate_bytes(&bad).is_err());

    let mut bad = good.clone();
    bad[3] = 2;
    assert_eq!(
        Tagged::validate_bytes(&bad),
        <bool as AsULE>::ULE::validate_bytes(&[2]),
    );

    // A tail of two-byte elements cannot have an odd length.
    let mut odd = good.clone();
    odd.push(0);
    assert!(Tagged::validate_bytes(&odd).is_err());
    assert_eq!(Tagged::validate_bytes(&good[..4]), Ok(()));
    assert_eq!(
        Tagged::validate_bytes(&good[..3]),
        Err(UleError::parse::<Tagged>())
    );
}

#[test]
fn a_struct_without_a_prefix_is_its_tail() {
    let name = Name::parse_bytes("plain".as_bytes()).unwrap();
    assert_eq!(&name.0, "plain");
    assert!(ptr::eq(name.as_bytes(), "plain".as_bytes()));
    assert!(Name::validate_bytes(&[0x80]).is_err());
    assert_eq!(&Name::parse_bytes(&[]).unwrap().0, "");
    assert_eq!(&name.to_boxed().0, "plain");
}
