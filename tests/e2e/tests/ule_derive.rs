//! `#[derive(ULE)]` on user structs: the generated validator accepts exactly the byte images
//! of valid values, field by field and value by value, and parsing reads the right fields.

use core::mem::size_of;

use corvel::ule::{AsULE, UleError, ULE};

#[derive(corvel::ule::ULE, Clone, Copy, Debug, PartialEq, Eq)]
#[repr(C, packed)]
struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

/// Fields with invalid byte patterns (char, bool) after one without (u32).
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct Record {
    id: <u32 as corvel::ule::AsULE>::ULE,
    letter: <char as corvel::ule::AsULE>::ULE,
    flag: <bool as corvel::ule::AsULE>::ULE,
}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
struct Letter(<char as corvel::ule::AsULE>::ULE);

/// Derived structs nest: the outer validator defers to the inner ones.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct Pair(Rgb, Record);

/// Two bools: small enough to try every byte image.
#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C)]
#[repr(packed)]
struct Flags {
    a: <bool as corvel::ule::AsULE>::ULE,
    b: <bool as corvel::ule::AsULE>::ULE,
}

type IdUle = <u32 as AsULE>::ULE;
type LetterUle = <char as AsULE>::ULE;
type FlagUle = <bool as AsULE>::ULE;

const ID_AT: usize = 0;
const LETTER_AT: usize = ID_AT + size_of::<IdUle>();
const FLAG_AT: usize = LETTER_AT + size_of::<LetterUle>();
const RECORD_SIZE: usize = FLAG_AT + size_of::<FlagUle>();

fn record_bytes(id: u32, letter: char, flag: bool) -> Vec<u8> {
    let mut out = Vec::new();
    out.extend_from_slice(id.to_unaligned().as_bytes());
    out.extend_from_slice(letter.to_unaligned().as_bytes());
    out.extend_from_slice(flag.to_unaligned().as_bytes());
    out
}

fn records_image() -> Vec<u8> {
    [
        record_bytes(7, 'a', true),
        record_bytes(0xdead_beef, 'é', false),
        record_bytes(0, '🦀', true),
    ]
    .concat()
}

/// A byte pattern that no value of the field's type has.
fn invalid_letter() -> [u8; 3] {
    // U+D800 is a surrogate, not a char.
    let bytes = [0x00, 0xd8, 0x00];
    assert!(LetterUle::validate_bytes(&bytes).is_err());
    bytes
}

#[test]
fn struct_of_bytes_accepts_every_whole_number_of_values() {
    assert_eq!(size_of::<Rgb>(), 3);
    let bytes: Vec<u8> = (0..=255u8).chain(0..=8).collect();
    for len in 0..bytes.len() {
        let result = Rgb::validate_bytes(&bytes[..len]);
        if len % 3 == 0 {
            assert_eq!(result, Ok(()), "length {len}");
        } else {
            assert_eq!(result, Err(UleError::length::<Rgb>(len)), "length {len}");
        }
    }
    let parsed = Rgb::parse_bytes(&[1, 2, 3, 4, 5, 6]).unwrap();
    assert_eq!(
        parsed,
        &[Rgb { r: 1, g: 2, b: 3 }, Rgb { r: 4, g: 5, b: 6 }]
    );
}

#[test]
fn valid_records_parse_to_their_values() {
    assert_eq!(size_of::<Record>(), RECORD_SIZE);
    let image = records_image();
    let records = Record::parse_bytes(&image).unwrap();
    assert_eq!(records.len(), 3);
    assert_eq!(records.as_ptr().cast::<u8>(), image.as_ptr());
    let values: Vec<(u32, char, bool)> = records
        .iter()
        .map(|r| {
            let Record { id, letter, flag } = *r;
            (
                u32::from_unaligned(id),
                char::from_unaligned(letter),
                bool::from_unaligned(flag),
            )
        })
        .collect();
    assert_eq!(
        values,
        [(7, 'a', true), (0xdead_beef, 'é', false), (0, '🦀', true)]
    );
    assert_eq!(Record::slice_as_bytes(records), &image[..]);
}

#[test]
fn a_length_that_is_not_a_multiple_is_refused() {
    let image = records_image();
    for len in [1, RECORD_SIZE - 1, RECORD_SIZE + 1, image.len() - 1] {
        assert_eq!(
            Record::validate_bytes(&image[..len]),
            Err(UleError::length::<Record>(len)),
            "length {len}"
        );
    }
    assert_eq!(Record::validate_bytes(&[]), Ok(()));
}

#[test]
fn an_invalid_field_in_any_value_is_refused_with_the_fields_error() {
    let image = records_image();
    let letter_error = LetterUle::validate_bytes(&invalid_letter()).unwrap_err();
    let flag_error = FlagUle::validate_bytes(&[2]).unwrap_err();
    for value in 0..3 {
        let base = value * RECORD_SIZE;

        let mut bad = image.clone();
        bad[base + LETTER_AT..base + FLAG_AT].copy_from_slice(&invalid_letter());
        assert_eq!(
            Record::validate_bytes(&bad),
            Err(letter_error),
            "letter of value {value}"
        );

        // Past the last scalar value.
        let mut bad = image.clone();
        bad[base + LETTER_AT..base + FLAG_AT].copy_from_slice(&[0x00, 0x00, 0x11]);
        assert!(
            Record::validate_bytes(&bad).is_err(),
            "letter of value {value}"
        );

        for flag in [2u8, 0x80, 0xff] {
            let mut bad = image.clone();
            bad[base + FLAG_AT] = flag;
            assert_eq!(
                Record::validate_bytes(&bad),
                Err(flag_error),
                "flag of value {value}"
            );
        }

        // The id has no invalid patterns: any bytes there are fine.
        let mut other = image.clone();
        other[base + ID_AT..base + LETTER_AT].copy_from_slice(&[0xff; 4]);
        assert_eq!(Record::validate_bytes(&other), Ok(()));
    }
}

#[test]
fn every_image_of_two_bools_is_judged_by_both_bytes() {
    for a in 0..=255u8 {
        for b in 0..=255u8 {
            let valid = a <= 1 && b <= 1;
            assert_eq!(Flags::validate_bytes(&[a, b]).is_ok(), valid, "[{a}, {b}]");
            // The second value of a slice is checked as carefully as the first.
            assert_eq!(
                Flags::validate_bytes(&[1, 0, a, b]).is_ok(),
                valid,
                "[1, 0, {a}, {b}]"
            );
        }
    }
    let parsed = Flags::parse_bytes(&[1, 0]).unwrap();
    assert!(bool::from_unaligned(parsed[0].a));
    assert!(!bool::from_unaligned(parsed[0].b));
}

#[test]
fn transparent_tuple_struct_validates_its_one_field() {
    let mut image = Vec::new();
    for c in ['x', 'ß', '\u{10ffff}'] {
        image.extend_from_slice(c.to_unaligned().as_bytes());
    }
    let letters = Letter::parse_bytes(&image).unwrap();
    let chars: Vec<char> = letters.iter().map(|l| char::from_unaligned(l.0)).collect();
    assert_eq!(chars, ['x', 'ß', '\u{10ffff}']);

    image[3..6].copy_from_slice(&invalid_letter());
    assert!(Letter::validate_bytes(&image).is_err());
    assert_eq!(
        Letter::validate_bytes(&image[..4]),
        Err(UleError::length::<Letter>(4))
    );
}

#[test]
fn nested_derived_structs_check_the_inner_fields() {
    let mut image = [vec![9, 8, 7], record_bytes(1, 'q', false)].concat();
    assert_eq!(image.len(), size_of::<Pair>());
    let pairs = Pair::parse_bytes(&image).unwrap();
    let Pair(rgb, record) = pairs[0];
    assert_eq!(rgb, Rgb { r: 9, g: 8, b: 7 });
    let Record { letter, .. } = record;
    assert_eq!(char::from_unaligned(letter), 'q');

    image[3 + FLAG_AT] = 3;
    assert_eq!(Pair::validate_bytes(&image), FlagUle::validate_bytes(&[3]));
}
