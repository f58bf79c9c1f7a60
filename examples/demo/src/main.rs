//! A tour of the four corvel macros: for a few values, the value, its unaligned bytes, the
//! zero-copy view read back from those bytes, and what validation says about a corrupted copy.

use std::borrow::Cow;
use std::fmt::Write as _;

use corvel::ule::{AsULE, VarULE, ULE};
use corvel::{Corvel, VarCorvel};

/// `#[derive(ULE)]`: a packed struct of byte-sized fields is its own unaligned form.
#[derive(corvel::ule::ULE, Clone, Copy, Debug, PartialEq)]
#[repr(C, packed)]
struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

/// `#[make_ule(PointULE)]`: an ordinary struct gets an unaligned companion.
#[corvel::make_ule(PointULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug)]
struct Point {
    x: u32,
    y: i16,
    tag: char,
}

/// `#[make_ule(ShapeULE)]` on an enum: one byte, valid only for the declared discriminants.
#[corvel::make_ule(ShapeULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
enum Shape {
    Circle = 0,
    Square = 1,
    Star = 5,
}

/// `#[derive(VarULE)]`: a packed struct whose last field is unsized.
#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct Label {
    id: <u32 as AsULE>::ULE,
    text: str,
}

/// `#[make_varule(PersonULE)]`: a struct with unsized fields gets an unsized companion.
#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug)]
struct Person<'a> {
    age: u8,
    name: Cow<'a, str>,
    tags: Corvel<'a, u32>,
}

fn hex(bytes: &[u8]) -> String {
    let mut out = String::new();
    for (i, b) in bytes.iter().enumerate() {
        if i > 0 {
            out.push(' ');
        }
        let _ = write!(out, "{b:02x}");
    }
    out
}

fn section(title: &str) {
    println!("\n== {title}");
}

fn main() {
    section("#[derive(ULE)] Rgb");
    let colours = [
        Rgb {
            r: 255,
            g: 128,
            b: 0,
        },
        Rgb { r: 1, g: 2, b: 3 },
    ];
    let bytes = Rgb::slice_as_bytes(&colours);
    println!("values:     {colours:?}");
    println!("bytes:      {}", hex(bytes));
    let view = Rgb::parse_bytes(bytes).expect("valid bytes");
    println!("read back:  {view:?}");
    println!(
        "truncated:  {:?}",
        Rgb::parse_bytes(&bytes[..5]).map(|_| ())
    );

    section("#[make_ule(PointULE)] Point");
    let points = [
        Point {
            x: 7,
            y: -2,
            tag: 'a',
        },
        Point {
            x: 70_000,
            y: 300,
            tag: '€',
        },
    ];
    let stored: Corvel<Point> = Corvel::from(&points[..]);
    println!("values:     {points:?}");
    println!("bytes:      {}", hex(stored.as_bytes()));
    let view: Corvel<Point> = Corvel::parse_bytes(stored.as_bytes()).expect("valid bytes");
    println!("read back:  {:?}", view.iter().collect::<Vec<_>>());
    println!("as ULE:     {:?}", points[1].to_unaligned());
    let mut corrupted = stored.as_bytes().to_vec();
    // The `char` of the second point (its last three bytes) becomes a surrogate, which no
    // `char` may hold.
    let end = corrupted.len();
    corrupted[end - 3..].copy_from_slice(&[0x00, 0xd8, 0x00]);
    println!("corrupted:  {}", hex(&corrupted));
    println!(
        "validation: {:?}",
        Corvel::<Point>::parse_bytes(&corrupted).map(|_| ())
    );

    section("#[make_ule(ShapeULE)] Shape");
    let shapes = [Shape::Circle, Shape::Star, Shape::Square];
    let stored: Corvel<Shape> = Corvel::from(&shapes[..]);
    println!("values:     {shapes:?}");
    println!("bytes:      {}", hex(stored.as_bytes()));
    println!("read back:  {:?}", stored.iter().collect::<Vec<_>>());
    println!(
        "from byte:  5 -> {:?}, 2 -> {:?}",
        Shape::new_from_u8(5),
        Shape::new_from_u8(2)
    );
    println!(
        "validation: {:?}",
        Corvel::<Shape>::parse_bytes(&[0, 2, 5]).map(|_| ())
    );

    section("#[derive(VarULE)] Label");
    let mut label_bytes = 42u32.to_le_bytes().to_vec();
    label_bytes.extend_from_slice("hello".as_bytes());
    let label = Label::parse_bytes(&label_bytes).expect("valid bytes");
    println!("bytes:      {}", hex(&label_bytes));
    println!(
        "read back:  id {} text {:?} (same address: {})",
        u32::from_unaligned(label.id),
        &label.text,
        core::ptr::eq(label.as_bytes().as_ptr(), label_bytes.as_ptr())
    );
    let mut corrupted = label_bytes.clone();
    corrupted[5] = 0xff;
    println!("corrupted:  {}", hex(&corrupted));
    println!(
        "validation: {:?}",
        Label::parse_bytes(&corrupted).map(|_| ())
    );

    section("#[make_varule(PersonULE)] Person");
    let people = vec![
        Person {
            age: 31,
            name: Cow::Borrowed("Ada"),
            tags: Corvel::from(&[1u32, 2][..]),
        },
        Person {
            age: 7,
            name: Cow::Borrowed("Bo"),
            tags: Corvel::new(),
        },
    ];
    let stored: VarCorvel<PersonULE> = VarCorvel::from(&people[..]);
    println!("values:     {people:?}");
    println!("bytes:      {}", hex(stored.as_bytes()));
    let view: VarCorvel<PersonULE> = VarCorvel::parse_bytes(stored.as_bytes()).expect("valid");
    for person in view.iter() {
        println!(
            "read back:  {person:?} (name {:?} and tags {:?} read in place)",
            person.name(),
            person.tags().iter().collect::<Vec<_>>()
        );
    }
    let one = corvel::ule::encode_varule_to_box::<_, PersonULE>(&people[0]);
    println!("one value:  {}", hex(one.as_bytes()));
    let back = Person::from(&*one);
    println!("converted:  {back:?}");
    let mut corrupted = one.as_bytes().to_vec();
    let last = corrupted.len() - 1;
    corrupted.truncate(last);
    println!("truncated:  {}", hex(&corrupted));
    println!(
        "validation: {:?}",
        PersonULE::parse_bytes(&corrupted).map(|_| ())
    );
}
