//! Optional fields with no annotation: `Option` of any type with an unaligned form in
//! `#[make_ule]` structs and as sized fields of `#[make_varule]` structs, and `Option` of
//! strings and lists as unsized fields of `#[make_varule]` structs. Each stores, validates,
//! reads back, compares and serializes as the plain values do; whatever bytes validate read
//! back without a panic, damaged ones included.

use std::borrow::Cow;

use corvel::ule::{encode_varule_to_box, AsULE, OptionVarULE, VarULE, ULE};
use corvel::{Corvel, CorvelSlice, VarCorvel};
use quickcheck::{Arbitrary, Gen, QuickCheck, TestResult};

#[corvel::make_ule(DayULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub enum Day {
    Mon = 1,
    Sun = 7,
}

#[corvel::make_ule(SpanULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct Span(pub u16, pub Option<u16>);

/// Optional fields of a `#[make_ule]` struct, of primitives and of `#[make_ule]` types.
#[corvel::make_ule(SlotULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
pub struct Slot {
    pub id: u32,
    pub day: Option<Day>,
    pub span: Option<Span>,
    pub mark: Option<char>,
}

/// Optional sized and unsized fields side by side, with serde, `Debug` and `Hash`.
#[corvel::make_varule(EntryULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
pub struct Entry<'a> {
    pub slot: Option<Slot>,
    #[serde(borrow)]
    pub title: Option<Cow<'a, str>>,
    #[serde(borrow)]
    pub counts: Option<Corvel<'a, u16>>,
    #[serde(borrow)]
    pub tags: Option<VarCorvel<'a, str>>,
    #[serde(borrow)]
    pub note: Option<&'a str>,
}

/// One optional unsized field and nothing else: the companion is a transparent wrapper of
/// the `OptionVarULE`.
#[corvel::make_varule(MaybeNameULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct MaybeName<'a>(pub Option<Cow<'a, str>>);

/// Owning options: no borrowing conversion, so no ordering either.
#[corvel::make_varule(OwnedULE)]
#[corvel::skip_derive(Ord)]
#[derive(Clone, PartialEq, Eq, Debug)]
pub struct Owned {
    pub text: Option<String>,
    pub data: Option<Vec<u8>>,
    pub boxed: Option<Box<[u8]>>,
}

fn entries() -> Vec<Entry<'static>> {
    let slot = Slot {
        id: 9,
        day: Some(Day::Sun),
        span: Some(Span(1, None)),
        mark: None,
    };
    vec![
        Entry {
            slot: Some(slot),
            title: Some("first".into()),
            counts: Some(Corvel::from([1u16, 2])),
            tags: Some(VarCorvel::from(&["a", ""][..])),
            note: Some("n"),
        },
        Entry {
            slot: None,
            title: None,
            counts: None,
            tags: None,
            note: None,
        },
        Entry {
            slot: Some(Slot { day: None, ..slot }),
            title: Some("".into()),
            counts: Some(Corvel::from([])),
            tags: Some(VarCorvel::new()),
            note: None,
        },
    ]
}

#[test]
fn make_ule_options_store_and_read_back() {
    let slots: Vec<Slot> = entries().iter().filter_map(|e| e.slot).collect();
    let stored: Corvel<Slot> = Corvel::from(&slots);
    // 4 + (1 + 1) + (1 + 2 + 3) + (1 + 3) bytes a slot.
    assert_eq!(stored.as_bytes().len(), 16 * slots.len());
    let view: Corvel<Slot> = Corvel::parse_bytes(stored.as_bytes()).unwrap();
    assert_eq!(view.iter().collect::<Vec<_>>(), slots);
    // A day byte that is no discriminant, behind a present day, is refused; so is one
    // behind an absent day, which must be zero.
    let mut bytes = stored.as_bytes().to_vec();
    bytes[5] = 2;
    assert!(Corvel::<Slot>::parse_bytes(&bytes).is_err());
    let absent = Slot {
        day: None,
        ..slots[0]
    }
    .to_unaligned();
    let mut bytes = ULE::as_bytes(&absent).to_vec();
    assert_eq!(bytes[4..6], [0, 0]);
    bytes[5] = 7;
    assert!(Corvel::<Slot>::parse_bytes(&bytes).is_err());
    assert_eq!(
        format!("{absent:?}"),
        "Slot { id: 9, day: None, span: Some(Span(1, None)), mark: None }"
    );
}

#[test]
fn make_varule_options_round_trip_and_compare() {
    let values = entries();
    let stored: VarCorvel<EntryULE> = VarCorvel::from(&values);
    let view: VarCorvel<EntryULE> = VarCorvel::parse_bytes(stored.as_bytes()).unwrap();
    for (i, value) in values.iter().enumerate() {
        let ule = view.get(i).unwrap();
        assert_eq!(&Entry::from(ule), value);
        assert_eq!(format!("{ule:?}"), format!("{value:?}"));
    }
    let first = view.get(0).unwrap();
    assert_eq!(first.title().get(), Some("first"));
    assert_eq!(
        first.counts().get().map(CorvelSlice::to_vec),
        Some(vec![1, 2])
    );
    assert_eq!(first.tags().get().and_then(|t| t.get(0)), Some("a"));
    assert!(view.get(1).unwrap().note().is_none());
    // The companions order as the entries do: `None` first.
    let mut sorted: Vec<&EntryULE> = view.iter().collect();
    sorted.sort();
    let mut expected = values.clone();
    expected.sort();
    assert_eq!(
        sorted.into_iter().map(Entry::from).collect::<Vec<_>>(),
        expected
    );

    let alone: Box<MaybeNameULE> = encode_varule_to_box(&MaybeName(Some("x".into())));
    assert_eq!(
        (alone.0.get(), alone.as_bytes()),
        (Some("x"), &[1, b'x'][..])
    );
    assert_eq!(MaybeName::from(&*alone), MaybeName(Some("x".into())));
    let none: Box<MaybeNameULE> = encode_varule_to_box(&MaybeName(None));
    assert_eq!(none.as_bytes(), &[0]);
    assert!(*none < *alone);
    assert!(MaybeNameULE::parse_bytes(&[0, 0]).is_err());

    let owned = Owned {
        text: Some("t".into()),
        data: None,
        boxed: Some(Box::new([1, 2])),
    };
    let boxed: Box<OwnedULE> = encode_varule_to_box(&owned);
    assert_eq!(boxed.text().get(), Some("t"));
    assert_eq!(boxed.data().get(), None);
    assert_eq!(boxed.boxed().get(), Some(&[1u8, 2][..]));
}

#[test]
fn make_varule_options_serialize_as_the_struct() {
    let values = entries();
    let boxed: Box<EntryULE> = encode_varule_to_box(&values[0]);
    let json = serde_json::to_string(&*boxed).unwrap();
    assert_eq!(
        json,
        r#"{"slot":{"id":9,"day":"Sun","span":[1,null],"mark":null},"title":"first","counts":[1,2],"tags":["a",""],"note":"n"}"#
    );
    let back: Box<EntryULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(back, boxed);
    let none: Box<EntryULE> = encode_varule_to_box(&values[1]);
    let json = serde_json::to_string(&*none).unwrap();
    assert_eq!(
        json,
        r#"{"slot":null,"title":null,"counts":null,"tags":null,"note":null}"#
    );
    let bytes = bincode::serialize(&*boxed).unwrap();
    let borrowed: &EntryULE = bincode::deserialize(&bytes).unwrap();
    assert_eq!(borrowed, &*boxed);
}

impl serde::Serialize for Slot {
    fn serialize<S: serde::Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        use serde::ser::SerializeStruct;
        let mut s = serializer.serialize_struct("Slot", 4)?;
        s.serialize_field("id", &self.id)?;
        s.serialize_field("day", &self.day.map(|d| format!("{d:?}")))?;
        s.serialize_field("span", &self.span.map(|Span(a, b)| (a, b)))?;
        s.serialize_field("mark", &self.mark)?;
        s.end()
    }
}

impl<'de> serde::Deserialize<'de> for Slot {
    fn deserialize<D: serde::Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        #[derive(serde::Deserialize)]
        struct Plain {
            id: u32,
            day: Option<String>,
            span: Option<(u16, Option<u16>)>,
            mark: Option<char>,
        }
        let plain = Plain::deserialize(deserializer)?;
        let day = match plain.day.as_deref() {
            None => None,
            Some("Mon") => Some(Day::Mon),
            Some("Sun") => Some(Day::Sun),
            Some(other) => return Err(serde::de::Error::custom(format!("no day {other}"))),
        };
        Ok(Slot {
            id: plain.id,
            day,
            span: plain.span.map(|(a, b)| Span(a, b)),
            mark: plain.mark,
        })
    }
}

/// A slot's plain values: the id, the day (`true` for Sunday), the span and the mark.
type PlainSlot = (u32, Option<bool>, Option<(u16, Option<u16>)>, Option<char>);

/// The plain values an `Entry` is built from, owned, so that quickcheck can make them.
#[derive(Clone, Debug)]
struct Plain {
    slot: Option<PlainSlot>,
    title: Option<String>,
    counts: Option<Vec<u16>>,
    tags: Option<Vec<String>>,
    note: Option<String>,
}

impl Arbitrary for Plain {
    fn arbitrary(g: &mut Gen) -> Self {
        Plain {
            slot: Arbitrary::arbitrary(g),
            title: Arbitrary::arbitrary(g),
            counts: Arbitrary::arbitrary(g),
            tags: Arbitrary::arbitrary(g),
            note: Arbitrary::arbitrary(g),
        }
    }
}

impl Plain {
    fn entry(&self) -> Entry<'_> {
        Entry {
            slot: self.slot.map(|(id, day, span, mark)| Slot {
                id,
                day: day.map(|sun| if sun { Day::Sun } else { Day::Mon }),
                span: span.map(|(a, b)| Span(a, b)),
                mark,
            }),
            title: self.title.as_deref().map(Cow::Borrowed),
            counts: self.counts.as_ref().map(Corvel::from),
            tags: self.tags.as_ref().map(VarCorvel::from),
            note: self.note.as_deref(),
        }
    }
}

/// Edits of one byte: positions wrap around the length.
#[derive(Clone, Debug)]
struct Damage(Vec<(usize, u8)>);

impl Arbitrary for Damage {
    fn arbitrary(g: &mut Gen) -> Self {
        let count = usize::arbitrary(g) % 3 + 1;
        Damage(
            (0..count)
                .map(|_| (usize::arbitrary(g), u8::arbitrary(g)))
                .collect(),
        )
    }
}

/// Whatever validates reads back in full, without a panic, and re-encodes to the same bytes.
fn reads_back_canonically(bytes: &[u8]) -> bool {
    match EntryULE::parse_bytes(bytes) {
        Ok(ule) => {
            let entry = Entry::from(ule);
            let _ = format!("{ule:?}");
            encode_varule_to_box::<_, EntryULE>(&entry).as_bytes() == bytes
        }
        Err(_) => true,
    }
}

#[test]
fn entries_match_their_plain_values_and_damage_never_panics() {
    fn round_trip(plain: Plain) -> bool {
        let entry = plain.entry();
        let boxed: Box<EntryULE> = encode_varule_to_box(&entry);
        let parsed = EntryULE::parse_bytes(boxed.as_bytes()).unwrap();
        Entry::from(parsed) == entry
            && parsed.title().get() == plain.title.as_deref()
            && parsed.counts().get().map(CorvelSlice::to_vec) == plain.counts
            && parsed.note().get() == plain.note.as_deref()
            && parsed.slot.get().map(Slot::from_unaligned) == entry.slot
    }
    fn damaged(plain: Plain, damage: Damage) -> TestResult {
        let mut bytes = encode_varule_to_box::<_, EntryULE>(&plain.entry())
            .as_bytes()
            .to_vec();
        for &(at, byte) in &damage.0 {
            let len = bytes.len();
            bytes[at % len] = byte;
        }
        TestResult::from_bool(reads_back_canonically(&bytes))
    }
    fn random(bytes: Vec<u8>) -> bool {
        reads_back_canonically(&bytes)
    }
    let qc = || QuickCheck::new().tests(2000).gen(Gen::new(12));
    qc().quickcheck(round_trip as fn(Plain) -> bool);
    qc().quickcheck(damaged as fn(Plain, Damage) -> TestResult);
    qc().quickcheck(random as fn(Vec<u8>) -> bool);
}

/// The unsized options alone: the byte 0, or 1 and the value.
#[test]
fn optional_unsized_values_have_the_documented_layout() {
    let some: Box<OptionVarULE<str>> = encode_varule_to_box(&Some("ab"));
    assert_eq!(some.as_bytes(), b"\x01ab");
    let none: Box<OptionVarULE<CorvelSlice<u16>>> = encode_varule_to_box(&None::<Vec<u16>>);
    assert_eq!(none.as_bytes(), &[0]);
}
