//! `#[make_ule(Name)]` on structs and `#[repr(u8)]` enums: the companion round-trips every
//! value, orders and prints as the source type, hashes its bytes, and its validator accepts
//! exactly the byte images of valid values.

use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};

use corvel::maps::CorvelMapKV;
use corvel::ule::{AsULE, UleError, ULE};
use corvel::{Corvel, CorvelSlice};
use quickcheck::quickcheck;

#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
struct Point {
    x: u32,
    y: i16,
}

/// Field types with invalid byte patterns (`char`, `bool`) and the widest integers.
#[corvel::make_ule(RecordULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug)]
pub struct Record {
    pub letter: char,
    pub id: u64,
    flag: bool,
    delta: i64,
}

/// A tuple struct of one field: a transparent companion.
#[corvel::make_ule(LetterULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Letter(char);

/// A tuple struct of several fields.
#[corvel::make_ule(PairULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::skip_derive(CorvelMapKV)]
struct Pair(i8, u16);

#[corvel::make_ule(KindULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
enum Kind {
    A = 0,
    B = 1,
    C = 5,
}

/// Declared out of order, with a gap and the largest byte.
#[corvel::make_ule(LevelULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, Debug)]
#[corvel::derive(Debug, Hash)]
#[corvel::skip_derive(Ord)]
enum Level {
    High = 255,
    Low = 3,
    Mid = 0x40,
}

fn points() -> Vec<Point> {
    vec![
        Point { x: 7, y: -1 },
        Point { x: 0, y: 0 },
        Point {
            x: u32::MAX,
            y: i16::MIN,
        },
        Point { x: 7, y: i16::MAX },
        Point { x: 7, y: -300 },
        Point { x: 1 << 24, y: 1 },
    ]
}

fn records() -> Vec<Record> {
    vec![
        Record {
            letter: 'é',
            id: u64::MAX,
            flag: true,
            delta: i64::MIN,
        },
        Record {
            letter: 'a',
            id: 0,
            flag: false,
            delta: -1,
        },
        Record {
            letter: '\u{10FFFF}',
            id: 1 << 40,
            flag: true,
            delta: 5,
        },
        Record {
            letter: 'a',
            id: 0,
            flag: false,
            delta: -2,
        },
        Record {
            letter: '\u{E000}',
            id: 3,
            flag: false,
            delta: i64::MAX,
        },
        Record {
            letter: '\0',
            id: 3,
            flag: true,
            delta: 0,
        },
    ]
}

fn hash_of<T: Hash>(value: &T) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

fn hash_of_bytes(bytes: &[u8]) -> u64 {
    let mut hasher = DefaultHasher::new();
    hasher.write(bytes);
    hasher.finish()
}

#[test]
fn structs_round_trip() {
    for p in points() {
        assert_eq!(Point::from_unaligned(p.to_unaligned()), p);
    }
    for r in records() {
        assert_eq!(Record::from_unaligned(r.to_unaligned()), r);
    }
    for c in ['a', 'é', '\u{10FFFF}', '\0'] {
        assert_eq!(Letter::from_unaligned(Letter(c).to_unaligned()), Letter(c));
    }
    for (a, b) in [(-128, 0), (127, u16::MAX), (-1, 1)] {
        assert_eq!(Pair::from_unaligned(Pair(a, b).to_unaligned()), Pair(a, b));
    }
}

#[test]
fn companions_are_packed_fields_in_order() {
    assert_eq!(core::mem::size_of::<PointULE>(), 6);
    assert_eq!(core::mem::size_of::<RecordULE>(), 3 + 8 + 1 + 8);
    assert_eq!(core::mem::size_of::<LetterULE>(), 3);
    assert_eq!(core::mem::size_of::<PairULE>(), 3);
    assert_eq!(core::mem::align_of::<RecordULE>(), 1);
    // Each field's little-endian image, one after the other.
    let p = Point {
        x: 0x0403_0201,
        y: -2,
    }
    .to_unaligned();
    assert_eq!(p.as_bytes(), &[1, 2, 3, 4, 0xfe, 0xff]);
    // Field visibility is kept on the companion.
    let r = records()[0].to_unaligned();
    assert_eq!(char::from_unaligned(r.letter), 'é');
    assert_eq!(u64::from_unaligned(r.id), u64::MAX);
}

#[test]
fn companions_order_as_the_source() {
    let mut sorted = points();
    sorted.sort();
    let mut ules: Vec<PointULE> = points().into_iter().map(AsULE::to_unaligned).collect();
    ules.sort();
    let back: Vec<Point> = ules.into_iter().map(Point::from_unaligned).collect();
    assert_eq!(back, sorted);

    let mut sorted = records();
    sorted.sort();
    let mut ules: Vec<RecordULE> = records().into_iter().map(AsULE::to_unaligned).collect();
    ules.sort();
    let back: Vec<Record> = ules.into_iter().map(Record::from_unaligned).collect();
    assert_eq!(back, sorted);

    let a = Pair(-1, 0).to_unaligned();
    let b = Pair(1, 0).to_unaligned();
    assert!(a < b);
    assert_eq!(a.partial_cmp(&b), Some(core::cmp::Ordering::Less));
}

fn point_order_matches(a: (u32, i16), b: (u32, i16)) -> bool {
    let (a, b) = (Point { x: a.0, y: a.1 }, Point { x: b.0, y: b.1 });
    a.to_unaligned().cmp(&b.to_unaligned()) == a.cmp(&b)
        && Point::from_unaligned(a.to_unaligned()) == a
}

fn record_order_matches(a: (char, u64, bool, i64), b: (char, u64, bool, i64)) -> bool {
    let a = Record {
        letter: a.0,
        id: a.1,
        flag: a.2,
        delta: a.3,
    };
    let b = Record {
        letter: b.0,
        id: b.1,
        flag: b.2,
        delta: b.3,
    };
    a.to_unaligned().cmp(&b.to_unaligned()) == a.cmp(&b)
        && (a.to_unaligned() == b.to_unaligned()) == (a == b)
        && Record::from_unaligned(a.to_unaligned()) == a
}

#[test]
fn order_and_round_trip_hold_for_any_values() {
    quickcheck(point_order_matches as fn((u32, i16), (u32, i16)) -> bool);
    quickcheck(record_order_matches as fn((char, u64, bool, i64), (char, u64, bool, i64)) -> bool);
}

#[test]
fn hash_covers_the_bytes() {
    for p in points() {
        let ule = p.to_unaligned();
        assert_eq!(hash_of(&ule), hash_of_bytes(ule.as_bytes()));
    }
    for level in [Level::High, Level::Low, Level::Mid] {
        let ule = level.to_unaligned();
        assert_eq!(hash_of(&ule), hash_of_bytes(&[level as u8]));
    }
    assert_ne!(
        hash_of(&Level::Low.to_unaligned()),
        hash_of(&Level::Mid.to_unaligned())
    );
}

#[test]
fn debug_prints_the_source_value() {
    for p in points() {
        assert_eq!(format!("{:?}", p.to_unaligned()), format!("{p:?}"));
    }
    let r = records()[0];
    assert_eq!(format!("{:#?}", r.to_unaligned()), format!("{r:#?}"));
    assert_eq!(format!("{:?}", Level::Mid.to_unaligned()), "Mid");
}

#[test]
fn struct_validation_rejects_corrupted_images() {
    let image: Vec<u8> = records()
        .into_iter()
        .flat_map(|r| r.to_unaligned().as_bytes().to_vec())
        .collect();
    let size = core::mem::size_of::<RecordULE>();
    assert_eq!(RecordULE::validate_bytes(&image), Ok(()));
    assert_eq!(RecordULE::validate_bytes(&[]), Ok(()));
    let parsed = RecordULE::parse_bytes(&image).unwrap();
    let back: Vec<Record> = parsed.iter().copied().map(Record::from_unaligned).collect();
    assert_eq!(back, records());

    // Truncated, or with a byte too many.
    for len in [image.len() - 1, size - 1, 1, image.len() + 1] {
        let mut bytes = image.clone();
        bytes.resize(len, 0);
        assert_eq!(
            RecordULE::validate_bytes(&bytes),
            Err(UleError::length::<RecordULE>(len))
        );
    }

    // A surrogate in the third value's `char`; the field's own error comes through.
    let mut bad_char = image.clone();
    bad_char[2 * size..2 * size + 3].copy_from_slice(&[0x00, 0xD8, 0x00]);
    let char_error = <char as AsULE>::ULE::validate_bytes(&[0x00, 0xD8, 0x00]).unwrap_err();
    assert_eq!(RecordULE::validate_bytes(&bad_char), Err(char_error));
    // Above the last scalar value.
    bad_char[2 * size..2 * size + 3].copy_from_slice(&[0x00, 0x00, 0x11]);
    assert!(RecordULE::validate_bytes(&bad_char).is_err());

    // A `bool` byte of 2 in the last value.
    let mut bad_bool = image.clone();
    bad_bool[5 * size + 11] = 2;
    assert_eq!(
        RecordULE::validate_bytes(&bad_bool),
        Err(UleError::parse::<bool>())
    );
    bad_bool[5 * size + 11] = 1;
    assert_eq!(RecordULE::validate_bytes(&bad_bool), Ok(()));

    // Every bit pattern of the two integer fields is valid.
    assert_eq!(PointULE::validate_bytes(&[0xff; 12]), Ok(()));
    assert_eq!(
        PointULE::validate_bytes(&[0xff; 11]),
        Err(UleError::length::<PointULE>(11))
    );
}

#[test]
fn enum_validation_accepts_exactly_the_discriminants() {
    for byte in 0..=255u8 {
        let expected = if matches!(byte, 0 | 1 | 5) {
            Ok(())
        } else {
            Err(UleError::parse::<KindULE>())
        };
        assert_eq!(KindULE::validate_bytes(&[byte]), expected, "byte {byte}");
        let expected = if matches!(byte, 3 | 0x40 | 255) {
            Ok(())
        } else {
            Err(UleError::parse::<LevelULE>())
        };
        assert_eq!(LevelULE::validate_bytes(&[byte]), expected, "byte {byte}");
    }
    assert_eq!(KindULE::validate_bytes(&[]), Ok(()));
    assert_eq!(KindULE::validate_bytes(&[0, 1, 5, 5, 0]), Ok(()));
    assert_eq!(
        KindULE::validate_bytes(&[0, 1, 5, 2]),
        Err(UleError::parse::<KindULE>())
    );
    let parsed = KindULE::parse_bytes(&[5, 0, 1]).unwrap();
    let kinds: Vec<Kind> = parsed.iter().copied().map(Kind::from_unaligned).collect();
    assert_eq!(kinds, [Kind::C, Kind::A, Kind::B]);
}

#[test]
fn enums_round_trip_and_convert_from_bytes() {
    for kind in [Kind::A, Kind::B, Kind::C] {
        assert_eq!(Kind::from_unaligned(kind.to_unaligned()), kind);
        assert_eq!(kind.to_unaligned().as_bytes(), &[kind as u8]);
    }
    for level in [Level::High, Level::Low, Level::Mid] {
        assert_eq!(Level::from_unaligned(level.to_unaligned()), level);
    }
    assert_eq!(Kind::new_from_u8(5), Some(Kind::C));
    assert_eq!(Kind::new_from_u8(0), Some(Kind::A));
    assert_eq!(Kind::new_from_u8(2), None);
    assert_eq!(Kind::new_from_u8(255), None);
    assert_eq!(Level::new_from_u8(0x40), Some(Level::Mid));
    assert_eq!(Level::new_from_u8(4), None);
}

#[test]
fn enum_companion_orders_by_discriminant() {
    let mut ules: Vec<KindULE> = [Kind::C, Kind::A, Kind::B, Kind::A]
        .into_iter()
        .map(AsULE::to_unaligned)
        .collect();
    ules.sort();
    let back: Vec<Kind> = ules.into_iter().map(Kind::from_unaligned).collect();
    assert_eq!(back, [Kind::A, Kind::A, Kind::B, Kind::C]);
}

#[test]
fn corvel_of_points_reads_back() {
    let values = points();
    let vector: Corvel<Point> = Corvel::from(&values[..]);
    for (i, p) in values.iter().enumerate() {
        assert_eq!(vector.get(i), Some(*p));
    }
    assert_eq!(vector.get(values.len()), None);
    let bytes = vector.as_bytes();
    assert_eq!(bytes.len(), values.len() * 6);
    let borrowed: Corvel<Point> = Corvel::parse_bytes(bytes).unwrap();
    for (i, p) in values.iter().enumerate() {
        assert_eq!(borrowed.get(i), Some(*p));
    }
    assert!(Corvel::<Point>::parse_bytes(&bytes[1..]).is_err());

    let kinds: Corvel<Kind> = Corvel::parse_bytes(&[5, 1, 0]).unwrap();
    assert_eq!(kinds.get(0), Some(Kind::C));
    assert!(Corvel::<Kind>::parse_bytes(&[5, 2]).is_err());
}

// The map types name the source's vector, its slice and its companion. A compile-time check:
// naming `map_kv_types::<T>` needs its bounds to hold, so this file builds only if they do.
fn map_kv_types<'a, T>()
where
    T: CorvelMapKV<'a, Container = Corvel<'a, T>, Slice = CorvelSlice<T>, OwnedType = T>,
    T: AsULE<ULE = <T as CorvelMapKV<'a>>::GetType>,
{
}
const _: [fn(); 4] = [
    map_kv_types::<Point>,
    map_kv_types::<Record>,
    map_kv_types::<Kind>,
    map_kv_types::<Level>,
];
