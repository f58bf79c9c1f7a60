//! `#[make_varule(Name)]`: every shape of struct encodes into its unsized companion, the
//! companion validates exactly the images it can read, its fields read back, and the
//! conversions, comparisons, hashing and serde impls behave as the source type does.

use std::borrow::Cow;
use std::cmp::Ordering;
use std::collections::hash_map::DefaultHasher;
use std::hash::{Hash, Hasher};

use corvel::maps::CorvelMapKV;
use corvel::ule::{encode_varule_to_box, EncodeAsVarULE, MultiFieldsULE, VarULE};
use corvel::vecs::{Index16, Index32};
use corvel::{Corvel, CorvelSlice, VarCorvel, VarCorvelCow, VarCorvelSlice};

/// Several unsized fields behind one sized field, with every optional impl switched on.
#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
pub struct Person<'a> {
    pub age: u8,
    #[serde(borrow)]
    pub name: Cow<'a, str>,
    #[serde(borrow)]
    pub tags: Corvel<'a, u32>,
}

/// One unsized field: the companion's tail is that field itself.
#[corvel::make_varule(NamedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Named<'a> {
    id: u16,
    name: &'a str,
}

/// A tuple struct with its unsized field last.
#[corvel::make_varule(PairULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Pair<'a>(u32, Cow<'a, [u8]>);

/// Owning fields cannot borrow back, so there is no `From` and no ordering.
#[corvel::make_varule(OwnedULE)]
#[corvel::skip_derive(Ord)]
#[derive(Clone, PartialEq, Eq, Debug)]
struct Owned {
    flag: bool,
    text: String,
    data: Vec<u8>,
    boxed: Box<str>,
}

/// The remaining borrowing kinds, in another index format, with the unsized fields first.
#[corvel::make_varule(ListsULE)]
#[corvel::format(corvel::vecs::Index32)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Lists<'a> {
    words: VarCorvel<'a, str>,
    title: VarCorvelCow<'a, str>,
    letter: char,
    bytes: &'a [u8],
}

/// A field stored as another companion through `#[corvel::varule(...)]`.
#[corvel::make_varule(OuterULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug)]
struct Outer<'a> {
    n: u32,
    #[corvel::varule(NamedULE)]
    inner: Named<'a>,
}

/// Ordered by `key` alone, so values with different bytes can compare equal.
#[corvel::make_varule(LooseULE)]
#[derive(Clone, Debug)]
struct Loose<'a> {
    key: u8,
    note: Cow<'a, str>,
}

impl PartialEq for Loose<'_> {
    fn eq(&self, other: &Self) -> bool {
        self.key == other.key
    }
}
impl Eq for Loose<'_> {}
impl PartialOrd for Loose<'_> {
    fn partial_cmp(&self, other: &Self) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}
impl Ord for Loose<'_> {
    fn cmp(&self, other: &Self) -> Ordering {
        self.key.cmp(&other.key)
    }
}

fn person() -> Person<'static> {
    Person {
        age: 42,
        name: Cow::Borrowed("Zoë"),
        tags: Corvel::from(&[7u32, 0xdead_beef][..]),
    }
}

/// Encodes `value`, checks the encoder's length against the bytes and parses them back.
fn round_trip<V, E>(value: &E) -> Box<V>
where
    V: VarULE + ?Sized,
    E: EncodeAsVarULE<V>,
{
    let boxed: Box<V> = encode_varule_to_box(value);
    assert_eq!(boxed.as_bytes().len(), value.encode_var_ule_len());
    let parsed = V::parse_bytes(boxed.as_bytes()).expect("an encoded value parses");
    assert_eq!(parsed.as_bytes(), boxed.as_bytes());
    boxed
}

fn hash_of<T: Hash + ?Sized>(value: &T) -> u64 {
    let mut hasher = DefaultHasher::new();
    value.hash(&mut hasher);
    hasher.finish()
}

#[test]
fn person_round_trips_through_its_companion() {
    let person = person();
    let ule: Box<PersonULE> = round_trip(&person);
    assert_eq!(ule.name(), "Zoë");
    assert_eq!(ule.tags().get(1), Some(0xdead_beef));
    assert_eq!(ule.age, 42);
    assert_eq!(Person::from(&*ule), person);
    // The reference impl encodes the same bytes.
    let by_ref: Box<PersonULE> = encode_varule_to_box(&&person);
    assert_eq!(by_ref.as_bytes(), ule.as_bytes());
}

#[test]
fn person_bytes_are_the_sized_fields_then_the_multi_field_tail() {
    let ule: Box<PersonULE> = round_trip(&person());
    let bytes = ule.as_bytes();
    assert_eq!(bytes[0], 42);
    let tail = MultiFieldsULE::<2, Index16>::parse_bytes(&bytes[1..]).expect("the tail parses");
    // SAFETY: the companion's validator checked both fields with these types.
    unsafe {
        assert_eq!(tail.get_field::<str>(0), "Zoë");
        let tags = tail.get_field::<CorvelSlice<u32>>(1);
        assert_eq!(tags.as_bytes(), &[7, 0, 0, 0, 0xef, 0xbe, 0xad, 0xde]);
    }
}

#[test]
fn corrupted_images_are_refused() {
    let good = round_trip::<PersonULE, _>(&person()).as_bytes().to_vec();
    assert!(PersonULE::parse_bytes(&good).is_ok());
    assert!(PersonULE::parse_bytes(&[]).is_err());
    assert!(PersonULE::parse_bytes(&good[..good.len() - 1]).is_err());
    // "ë" is C3 AB; C3 followed by an ASCII byte is not UTF-8.
    let at = good
        .windows(2)
        .position(|w| w == [0xc3, 0xab])
        .expect("the name's bytes");
    let mut bad = good.clone();
    bad[at + 1] = b'x';
    assert!(PersonULE::parse_bytes(&bad).is_err());

    let named = round_trip::<NamedULE, _>(&Named { id: 1, name: "a" })
        .as_bytes()
        .to_vec();
    assert!(NamedULE::parse_bytes(&named[..1]).is_err());
    assert!(NamedULE::parse_bytes(&[named[0], named[1], 0xff]).is_err());

    let owned = Owned {
        flag: true,
        text: "t".into(),
        data: vec![1],
        boxed: "b".into(),
    };
    let mut image = round_trip::<OwnedULE, _>(&owned).as_bytes().to_vec();
    assert_eq!(image[0], 1);
    image[0] = 2;
    assert!(OwnedULE::parse_bytes(&image).is_err(), "2 is not a bool");
}

#[test]
fn single_unsized_field_is_the_tail_itself() {
    let named = Named {
        id: 0x0102,
        name: "hi",
    };
    let ule: Box<NamedULE> = round_trip(&named);
    assert_eq!(ule.as_bytes(), &[0x02, 0x01, b'h', b'i']);
    assert_eq!(&ule.name, "hi");
    assert_eq!(Named::from(&*ule), named);

    let empty = Named { id: 7, name: "" };
    assert_eq!(round_trip::<NamedULE, _>(&empty).as_bytes(), &[7, 0]);
}

#[test]
fn tuple_struct_round_trips() {
    let pair = Pair(0x0a0b_0c0d, Cow::Owned(vec![1, 2, 3]));
    let ule: Box<PairULE> = round_trip(&pair);
    assert_eq!(ule.as_bytes(), &[0x0d, 0x0c, 0x0b, 0x0a, 1, 2, 3]);
    assert_eq!(&ule.1, &[1u8, 2, 3][..]);
    let back = Pair::from(&*ule);
    assert_eq!(back, pair);
    assert!(matches!(back.1, Cow::Borrowed(_)), "rebuilt by borrowing");
}

#[test]
fn owning_fields_read_back_through_the_getters() {
    let owned = Owned {
        flag: true,
        text: "text".into(),
        data: vec![1, 0xff],
        boxed: "box".into(),
    };
    let ule: Box<OwnedULE> = round_trip(&owned);
    assert_eq!(ule.text(), "text");
    assert_eq!(ule.data(), &[1, 0xff]);
    assert_eq!(ule.boxed(), "box");
    assert_eq!(ule.as_bytes()[0], 1);
}

#[test]
fn every_borrowing_kind_converts_back() {
    let words: VarCorvel<str> = VarCorvel::from(&["ab", "", "cde"][..]);
    let lists = Lists {
        words,
        title: VarCorvelCow::from("title"),
        letter: 'ß',
        bytes: &[9, 8],
    };
    let ule: Box<ListsULE> = round_trip(&lists);
    assert_eq!(ule.words().get(2), Some("cde"));
    assert_eq!(ule.title(), "title");
    assert_eq!(ule.bytes(), &[9, 8]);
    assert_eq!(Lists::from(&*ule), lists);
    // Sized fields come first, then the tail in the chosen index format.
    let bytes = ule.as_bytes();
    assert_eq!(&bytes[..3], &[0xdf, 0x00, 0x00]);
    let tail = MultiFieldsULE::<3, Index32>::parse_bytes(&bytes[3..]).expect("Index32 tail");
    // SAFETY: the companion's validator checked the field with this type.
    assert_eq!(unsafe { tail.get_field::<str>(1) }, "title");

    let outer = Outer {
        n: 5,
        inner: Named { id: 3, name: "in" },
    };
    let ule: Box<OuterULE> = round_trip(&outer);
    assert_eq!(ule.as_bytes(), &[5, 0, 0, 0, 3, 0, b'i', b'n']);
    assert_eq!(&ule.inner.name, "in");
    assert_eq!(Outer::from(&*ule), outer);
    assert_eq!(format!("{:?}", ule), format!("{:?}", outer));
}

#[test]
fn var_corvel_of_companions() {
    let people = [
        person(),
        Person {
            age: 1,
            name: Cow::Borrowed(""),
            tags: Corvel::from(&[][..]),
        },
        Person {
            age: 2,
            name: Cow::Owned("B".into()),
            tags: Corvel::from(&[1u32][..]),
        },
    ];
    let list: VarCorvel<PersonULE> = VarCorvel::from(&people[..]);
    let reparsed: VarCorvel<PersonULE> = VarCorvel::parse_bytes(list.as_bytes()).unwrap();
    assert_eq!(reparsed.len(), people.len());
    for (i, expected) in people.iter().enumerate() {
        assert_eq!(&Person::from(reparsed.get(i).unwrap()), expected);
    }
    let slice: &VarCorvelSlice<PersonULE> = &reparsed;
    assert_eq!(slice.iter().map(|p| p.age).collect::<Vec<_>>(), [42, 1, 2]);
}

#[test]
fn equality_follows_bytes_and_ordering_follows_values() {
    let a: Box<LooseULE> = round_trip(&Loose {
        key: 1,
        note: "x".into(),
    });
    let b: Box<LooseULE> = round_trip(&Loose {
        key: 1,
        note: "y".into(),
    });
    let c: Box<LooseULE> = round_trip(&Loose {
        key: 2,
        note: "a".into(),
    });
    assert!(*a != *b);
    assert_eq!(a.cmp(&b), Ordering::Equal);
    assert_eq!(a.partial_cmp(&b), Some(Ordering::Equal));
    assert_eq!(b.cmp(&c), Ordering::Less, "by key, although \"y\" > \"a\"");
    assert!(
        *a == *round_trip::<LooseULE, _>(&Loose {
            key: 1,
            note: "x".into()
        })
    );

    let older = Person {
        age: 50,
        ..person()
    };
    let x: Box<PersonULE> = round_trip(&person());
    let y: Box<PersonULE> = round_trip(&older);
    assert_eq!(x.cmp(&y), person().cmp(&older));
}

#[test]
fn to_owned_debug_and_hash() {
    let person = person();
    let ule: Box<PersonULE> = round_trip(&person);
    let owned: Box<PersonULE> = (*ule).to_owned();
    assert_eq!(owned.as_bytes(), ule.as_bytes());
    assert_eq!(format!("{:?}", ule), format!("{:?}", person));
    let mut hasher = DefaultHasher::new();
    hasher.write(ule.as_bytes());
    assert_eq!(hash_of(&*ule), hasher.finish());
    let older: Box<PersonULE> = round_trip(&Person {
        age: 43,
        ..person.clone()
    });
    assert_ne!(hash_of(&*ule), hash_of(&*older));
}

// The companion is a map value with these types. A compile-time check: naming `kv_types`
// needs its bounds to hold, so this file builds only if they do.
fn kv_types<'a>()
where
    PersonULE: CorvelMapKV<
        'a,
        Container = VarCorvel<'a, PersonULE>,
        Slice = VarCorvelSlice<PersonULE>,
        GetType = PersonULE,
        OwnedType = Box<PersonULE>,
    >,
{
}
const _: fn() = kv_types;

#[test]
fn serde_sees_the_value_or_the_bytes() {
    let person = person();
    let ule: Box<PersonULE> = round_trip(&person);

    let json = serde_json::to_string(&*ule).unwrap();
    assert_eq!(json, serde_json::to_string(&person).unwrap());
    let from_json: Box<PersonULE> = serde_json::from_str(&json).unwrap();
    assert_eq!(from_json.as_bytes(), ule.as_bytes());
    let error = serde_json::from_str::<&PersonULE>(&json).unwrap_err();
    assert!(
        error
            .to_string()
            .contains("&PersonULE can only deserialize in zero-copy ways"),
        "{error}"
    );

    let encoded = bincode::serialize(&*ule).unwrap();
    let mut expected = (ule.as_bytes().len() as u64).to_le_bytes().to_vec();
    expected.extend_from_slice(ule.as_bytes());
    assert_eq!(encoded, expected);
    let borrowed: &PersonULE = bincode::deserialize(&encoded).unwrap();
    assert_eq!(borrowed.as_bytes(), ule.as_bytes());
    let range = encoded.as_ptr_range();
    assert!(
        range.contains(&borrowed.as_bytes().as_ptr()),
        "borrowed from the input"
    );
    let boxed: Box<PersonULE> = bincode::deserialize(&encoded).unwrap();
    assert_eq!(boxed.as_bytes(), ule.as_bytes());
    // A reader cannot lend its input: the box is made from the bytes it hands over, which are
    // validated all the same.
    let from_reader: Box<PersonULE> = bincode::deserialize_from(&encoded[..]).unwrap();
    assert_eq!(from_reader.as_bytes(), ule.as_bytes());

    let mut corrupt = encoded.clone();
    corrupt.truncate(encoded.len() - 1);
    corrupt[..8].copy_from_slice(&((ule.as_bytes().len() - 1) as u64).to_le_bytes());
    let parse_error = PersonULE::parse_bytes(&ule.as_bytes()[..ule.as_bytes().len() - 1])
        .unwrap_err()
        .to_string();
    let error = bincode::deserialize::<&PersonULE>(&corrupt).unwrap_err();
    assert_eq!(error.to_string(), parse_error);
    let error = bincode::deserialize_from::<_, Box<PersonULE>>(&corrupt[..]).unwrap_err();
    assert_eq!(error.to_string(), parse_error);
}
