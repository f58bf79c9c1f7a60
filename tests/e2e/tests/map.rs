//! `CorvelMap` with keys and values of macro-generated types: `#[make_ule]` structs and
//! enums as keys, `#[make_varule]` companions as keys and values. Lookups agree with a
//! `BTreeMap`, the keys follow the source type's `Ord` (not their bytes), images round-trip
//! and damaged ones are either refused or valid maps, and serde sees maps or bytes.

use std::borrow::Cow;
use std::collections::BTreeMap;

use corvel::maps::{CorvelMap, CorvelMapSlice, MapError};
use corvel::ule::{encode_varule_to_box, AsULE};
use corvel::{Corvel, VarCorvel};
use quickcheck::{Arbitrary, Gen, QuickCheck, TestResult};

/// Derived `Ord` goes by `major` first, then by `minor`, which the little-endian bytes of
/// the companion do not.
#[corvel::make_ule(VersionULE)]
#[derive(
    Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize,
)]
#[corvel::derive(Debug)]
pub struct Version {
    major: u16,
    minor: u32,
}

/// Ordered backwards by hand: the map must follow this order.
#[corvel::make_ule(DescendingULE)]
#[derive(Copy, Clone, PartialEq, Eq, Debug)]
pub struct Descending(i32);

impl PartialOrd for Descending {
    fn partial_cmp(&self, other: &Self) -> Option<std::cmp::Ordering> {
        Some(self.cmp(other))
    }
}

impl Ord for Descending {
    fn cmp(&self, other: &Self) -> std::cmp::Ordering {
        other.0.cmp(&self.0)
    }
}

/// Variants ordered by discriminant, declared out of order.
#[corvel::make_ule(LevelULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub enum Level {
    High = 9,
    Low = 1,
    Mid = 5,
}

#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize, Debug)]
pub struct Person<'a> {
    age: u8,
    #[serde(borrow)]
    name: Cow<'a, str>,
    #[serde(borrow)]
    scores: Corvel<'a, u32>,
}

/// As a key: ordered by `name`, then `id`, as the fields are declared.
#[corvel::make_varule(TagULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug)]
pub struct Tag<'a> {
    name: Cow<'a, str>,
    id: u16,
}

/// The owned model of a `Person`.
type OwnedPerson = (u8, String, Vec<u32>);

fn person(p: &OwnedPerson) -> Person<'_> {
    Person {
        age: p.0,
        name: Cow::Borrowed(&p.1),
        scores: Corvel::from(&p.2[..]),
    }
}

fn owned_person(p: &PersonULE) -> OwnedPerson {
    let p = Person::from(p);
    (p.age, p.name.into_owned(), p.scores.to_vec())
}

impl Arbitrary for Version {
    fn arbitrary(g: &mut Gen) -> Self {
        // Few majors, so that keys share them.
        Version {
            major: u16::arbitrary(g) % 3,
            minor: u32::arbitrary(g),
        }
    }
}

impl Arbitrary for Level {
    fn arbitrary(g: &mut Gen) -> Self {
        *g.choose(&[Level::High, Level::Low, Level::Mid]).unwrap()
    }
}

type Versions<'a> = CorvelMap<'a, Version, PersonULE>;

fn build(entries: &[(Version, OwnedPerson)]) -> Versions<'static> {
    entries.iter().map(|(k, v)| (*k, person(v))).collect()
}

fn entries_of(map: &Versions) -> Vec<(Version, OwnedPerson)> {
    map.iter()
        .map(|(k, v)| (Version::from_unaligned(*k), owned_person(v)))
        .collect()
}

/// Lookups agree with a `BTreeMap` of the same entries, and the image parses back equal.
fn agrees_with_btreemap(entries: Vec<(Version, OwnedPerson)>, probes: Vec<Version>) -> bool {
    let model: BTreeMap<Version, OwnedPerson> = entries.iter().cloned().collect();
    let map = build(&entries);
    let parsed = Versions::parse_bytes(map.as_bytes());
    entries_of(&map) == model.clone().into_iter().collect::<Vec<_>>()
        && model.keys().chain(&probes).all(|k| {
            map.get(k).map(owned_person).as_ref() == model.get(k)
                && map.contains_key(k) == model.contains_key(k)
        })
        && parsed.is_ok_and(|p| p == map && !p.is_owned())
}

/// Whatever parsing accepts is sorted, finds every value by its key, and re-encodes to the
/// same bytes.
fn accepted_is_canonical(bytes: &[u8]) -> bool {
    let Ok(map) = Versions::parse_bytes(bytes) else {
        return true;
    };
    let entries = entries_of(&map);
    entries.windows(2).all(|w| w[0].0 < w[1].0)
        && entries
            .iter()
            .all(|(k, v)| map.get(k).map(owned_person).as_ref() == Some(v))
        && build(&entries).as_bytes() == bytes
}

#[test]
fn make_ule_keys_and_make_varule_values() {
    fn damaged(entries: Vec<(Version, OwnedPerson)>, edits: Vec<(usize, u8)>) -> TestResult {
        if entries.is_empty() {
            return TestResult::discard();
        }
        let mut bytes = build(&entries).as_bytes().to_vec();
        let len = bytes.len();
        for &(at, byte) in edits.iter().take(3) {
            bytes[at % len] = byte;
        }
        TestResult::from_bool(accepted_is_canonical(&bytes))
    }
    fn cut(entries: Vec<(Version, OwnedPerson)>, at: usize) -> bool {
        let bytes = build(&entries).as_bytes().to_vec();
        let at = at % (bytes.len() + 1);
        accepted_is_canonical(&bytes[..at]) && accepted_is_canonical(&bytes[at..])
    }
    let qc = || QuickCheck::new().tests(1000).gen(Gen::new(12));
    qc().quickcheck(agrees_with_btreemap as fn(_, _) -> bool);
    qc().quickcheck(damaged as fn(_, _) -> TestResult);
    qc().quickcheck(cut as fn(_, _) -> bool);
    fn random(bytes: Vec<u8>) -> bool {
        accepted_is_canonical(&bytes)
    }
    qc().quickcheck(random as fn(_) -> bool);
}

#[test]
fn keys_follow_the_source_order_not_the_bytes() {
    let versions: CorvelMap<Version, u8> = [
        (
            Version {
                major: 1,
                minor: 256,
            },
            0,
        ),
        (Version { major: 0, minor: 7 }, 1),
        (Version { major: 1, minor: 1 }, 2),
    ]
    .into_iter()
    .collect();
    let keys: Vec<Version> = versions.keys_slice().iter().collect();
    assert_eq!(
        keys,
        [(0, 7), (1, 1), (1, 256)].map(|(major, minor)| Version { major, minor })
    );
    // The companion's generated `Ord` agrees with the map's order.
    let ules: Vec<VersionULE> = versions.keys().copied().collect();
    assert!(ules.windows(2).all(|w| w[0] < w[1]));

    let descending: CorvelMap<Descending, u8> =
        [(Descending(1), 1), (Descending(3), 3), (Descending(2), 2)]
            .into_iter()
            .collect();
    assert_eq!(descending.values_slice().to_vec(), [3, 2, 1]);
    assert_eq!(descending.get_copied(&Descending(2)), Some(2));
    // An ascending image is out of order for this key type.
    let ascending = [8, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 2];
    assert_eq!(
        CorvelMap::<Descending, u8>::parse_bytes(&ascending).err(),
        Some(MapError::Unsorted { index: 1 })
    );

    let levels: CorvelMap<Level, str> = [
        (Level::Mid, "mid"),
        (Level::High, "high"),
        (Level::Low, "low"),
    ]
    .into_iter()
    .collect();
    assert_eq!(levels.values().collect::<Vec<_>>(), ["low", "mid", "high"]);
    assert_eq!(levels.get(&Level::High), Some("high"));
    // A byte that is no variant is refused as a key.
    let mut bad = levels.as_bytes().to_vec();
    bad[4] = 2;
    assert!(matches!(
        CorvelMap::<Level, str>::parse_bytes(&bad),
        Err(MapError::Keys(_))
    ));
}

#[test]
fn make_varule_keys() {
    let tags: CorvelMap<TagULE, u32> = [
        (
            Tag {
                name: "b".into(),
                id: 1,
            },
            10u32,
        ),
        (
            Tag {
                name: "a".into(),
                id: 9,
            },
            20,
        ),
        (
            Tag {
                name: "a".into(),
                id: 2,
            },
            30,
        ),
        (
            Tag {
                name: "b".into(),
                id: 1,
            },
            40,
        ),
    ]
    .into_iter()
    .collect();
    let keys: Vec<Tag> = tags.keys().map(Tag::from).collect();
    assert_eq!(
        keys,
        [("a", 2), ("a", 9), ("b", 1)].map(|(name, id)| Tag {
            name: name.into(),
            id
        })
    );
    // By an encoded key, or by the source struct without encoding it.
    let key = encode_varule_to_box::<_, TagULE>(&Tag {
        name: "b".into(),
        id: 1,
    });
    assert_eq!(tags.get_copied(&key), Some(40));
    let probe = Tag {
        name: "a".into(),
        id: 9,
    };
    assert_eq!(
        tags.get_by(|k| Tag::from(k).cmp(&probe))
            .map(|v| u32::from_unaligned(*v)),
        Some(20)
    );
    assert!(!tags.contains_key(&encode_varule_to_box::<_, TagULE>(&Tag {
        name: "c".into(),
        id: 0
    })));
    let read = CorvelMap::<TagULE, u32>::parse_bytes(tags.as_bytes()).unwrap();
    assert_eq!(read, tags);
}

/// A map as a field of a `#[make_varule]` struct, read in place with the rest of it.
#[test]
fn maps_as_fields() {
    type Index = CorvelMapSlice<u16, str>;

    #[corvel::make_varule(ChapterULE)]
    #[corvel::skip_derive(Ord)]
    #[derive(Clone, PartialEq, Eq, Debug)]
    pub struct Chapter<'a> {
        number: u8,
        title: Cow<'a, str>,
        #[corvel::varule(Index)]
        pages: CorvelMap<'a, u16, str>,
    }

    let chapters = [
        Chapter {
            number: 1,
            title: "Start".into(),
            pages: [(3u16, "intro"), (1, "cover")].into_iter().collect(),
        },
        Chapter {
            number: 2,
            title: "End".into(),
            pages: CorvelMap::new(),
        },
    ];
    let stored: VarCorvel<ChapterULE> = VarCorvel::from(&chapters[..]);
    let read = VarCorvel::<ChapterULE>::parse_bytes(stored.as_bytes()).unwrap();
    let first = Chapter::from(read.get(0).unwrap());
    assert!(!first.pages.is_owned());
    assert_eq!(first.pages.get(&3), Some("intro"));
    assert_eq!(Chapter::from(read.get(1).unwrap()), chapters[1]);
}

#[test]
fn serde_sees_maps_and_bytes() {
    let owned: Vec<(String, OwnedPerson)> = vec![
        ("zed".into(), (40, "Zed".into(), vec![1, 2])),
        ("amy".into(), (7, "Amy".into(), vec![])),
    ];
    let map: CorvelMap<str, PersonULE> =
        owned.iter().map(|(k, v)| (k.as_str(), person(v))).collect();
    let json = serde_json::to_string(&map).unwrap();
    assert_eq!(
        json,
        r#"{"amy":{"age":7,"name":"Amy","scores":[]},"zed":{"age":40,"name":"Zed","scores":[1,2]}}"#
    );
    let back: CorvelMap<str, PersonULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, map);

    let versions = build(&[(Version { major: 2, minor: 0 }, (1, "x".into(), vec![3]))]);
    let bytes = bincode::serialize(&versions).unwrap();
    let read: Versions = bincode::deserialize(&bytes).unwrap();
    assert!(!read.is_owned() && read == versions);
    let slice: &CorvelMapSlice<Version, PersonULE> = bincode::deserialize(&bytes).unwrap();
    assert_eq!(slice.len(), 1);
}
