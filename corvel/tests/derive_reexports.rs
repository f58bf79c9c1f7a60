//! The macros are reachable through the runtime crate: the derives beside their traits in
//! `corvel::ule`, the attribute macros at the root.
#![cfg(feature = "derive")]

use std::borrow::Cow;

use corvel::ule::{VarULE, ULE};
use corvel::{make_ule, make_varule};

#[derive(ULE, Copy, Clone, PartialEq, Debug)]
#[repr(C, packed)]
struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

#[derive(VarULE)]
#[repr(C, packed)]
struct Tagged {
    tag: u8,
    rest: str,
}

#[make_ule(PairULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Pair {
    a: u16,
    b: char,
}

#[make_varule(NamedULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Named<'a> {
    id: u32,
    name: Cow<'a, str>,
}

#[test]
fn reexported_macros_expand() {
    assert_eq!(
        Rgb::parse_bytes(&[1, 2, 3]).unwrap(),
        &[Rgb { r: 1, g: 2, b: 3 }]
    );
    assert_eq!(&Tagged::parse_bytes(b"\x07tail").unwrap().rest, "tail");
    let pairs: corvel::Corvel<Pair> = corvel::Corvel::from([Pair { a: 1, b: 'x' }]);
    assert_eq!(pairs.get(0), Some(Pair { a: 1, b: 'x' }));
    let named = Named {
        id: 3,
        name: Cow::Borrowed("three"),
    };
    let boxed: Box<NamedULE> = corvel::ule::encode_varule_to_box(&named);
    assert_eq!(
        Named::from(NamedULE::parse_bytes(boxed.as_bytes()).unwrap()),
        named
    );
}
