//! The examples of the macros' API documentation (`corvel-derive/src/lib.rs`) and the README's
//! quickstart, compiled and run. A proc-macro crate cannot run doctests that use its own
//! macros, so the examples are marked `ignore` there and copied here verbatim, one module
//! each; `examples_are_verbatim` fails when a copy drifts from its original (so rustfmt
//! leaves the copies as they are).

#[rustfmt::skip]
mod ule_derive {
    use corvel::ule::{AsULE, ULE};

    #[derive(corvel::ule::ULE, Clone, Copy, PartialEq, Debug)]
    #[repr(C, packed)]
    pub struct Entry {
        pub id: <u32 as AsULE>::ULE,
        pub flag: bool,
    }

    fn main() {
        let entry = Entry { id: 7u32.to_unaligned(), flag: true };
        let bytes = Entry::slice_as_bytes(&[entry, entry]).to_vec();
        assert_eq!(bytes, [7, 0, 0, 0, 1, 7, 0, 0, 0, 1]);

        let entries: &[Entry] = Entry::parse_bytes(&bytes).unwrap();
        assert_eq!(u32::from_unaligned(entries[1].id), 7);
        // Not a whole number of entries, and a `bool` byte that is neither 0 nor 1.
        assert!(Entry::parse_bytes(&bytes[..7]).is_err());
        assert!(Entry::parse_bytes(&[7, 0, 0, 0, 2]).is_err());
    }

    #[test]
    fn example() {
        main();
    }
}

#[rustfmt::skip]
mod varule_derive {
    use corvel::ule::{AsULE, VarULE};

    #[derive(corvel::ule::VarULE)]
    #[repr(C, packed)]
    pub struct Label {
        pub id: <u16 as AsULE>::ULE,
        pub text: str,
    }

    fn main() {
        let bytes = [42, 0, b'h', b'i'];
        let label: &Label = Label::parse_bytes(&bytes).unwrap();
        assert_eq!(u16::from_unaligned(label.id), 42);
        assert_eq!(&label.text, "hi");
        assert_eq!(label.as_bytes(), &bytes);
        // Too short for the `id`, and text that is not UTF-8.
        assert!(Label::parse_bytes(&[42]).is_err());
        assert!(Label::parse_bytes(&[42, 0, 0xff]).is_err());
    }

    #[test]
    fn example() {
        main();
    }
}

#[rustfmt::skip]
mod make_ule {
    use corvel::ule::AsULE;
    use corvel::Corvel;

    #[corvel::make_ule(PointULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Debug)]
    pub struct Point {
        pub x: u32,
        pub y: i16,
        pub tag: char,
    }

    #[corvel::make_ule(ShapeULE)]
    #[repr(u8)]
    #[derive(Copy, Clone, PartialEq, Eq, Debug)]
    pub enum Shape {
        Circle = 0,
        Square = 1,
        Star = 5,
    }

    fn main() {
        let points = [Point { x: 7, y: -2, tag: 'a' }, Point { x: 1, y: 3, tag: '€' }];
        let stored: Corvel<Point> = Corvel::from(&points[..]);
        // Each point is 4 + 2 + 3 bytes, without padding.
        assert_eq!(stored.as_bytes().len(), 18);
        let view: Corvel<Point> = Corvel::parse_bytes(stored.as_bytes()).unwrap();
        assert_eq!(view.get(1), Some(points[1]));
        assert!(points[1].to_unaligned() < points[0].to_unaligned());
        assert_eq!(format!("{:?}", points[0].to_unaligned()), "Point { x: 7, y: -2, tag: 'a' }");

        let shapes: Corvel<Shape> = Corvel::from(&[Shape::Star, Shape::Circle][..]);
        assert_eq!(shapes.as_bytes(), &[5, 0]);
        assert!(Corvel::<Shape>::parse_bytes(&[0, 2]).is_err());
        assert_eq!(Shape::new_from_u8(1), Some(Shape::Square));
        assert_eq!(Shape::new_from_u8(2), None);
    }

    #[test]
    fn example() {
        main();
    }
}

#[rustfmt::skip]
mod make_varule {
    use std::borrow::Cow;

    use corvel::ule::{encode_varule_to_box, VarULE};
    use corvel::{Corvel, VarCorvel};

    #[corvel::make_varule(PersonULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug, serde::Serialize, serde::Deserialize)]
    #[corvel::derive(Debug, Serialize, Deserialize)]
    pub struct Person<'a> {
        pub age: u8,
        #[serde(borrow)]
        pub name: Cow<'a, str>,
        #[serde(borrow)]
        pub scores: Corvel<'a, u32>,
    }

    fn main() {
        let people = [
            Person { age: 31, name: Cow::Borrowed("Ada"), scores: Corvel::from(&[9u32, 7][..]) },
            Person { age: 7, name: Cow::Borrowed("Bo"), scores: Corvel::from(&[][..]) },
        ];
        let stored: VarCorvel<PersonULE> = VarCorvel::from(&people[..]);

        // Read in place from the bytes, without copying: the name and the scores are views.
        let view: VarCorvel<PersonULE> = VarCorvel::parse_bytes(stored.as_bytes()).unwrap();
        let ada: &PersonULE = view.get(0).unwrap();
        assert_eq!(ada.name(), "Ada");
        assert_eq!(ada.scores().get(1), Some(7));
        assert_eq!(Person::from(ada), people[0]);
        assert!(view.get(1).unwrap() < ada);

        // One value on its own, and a truncated copy that no longer validates.
        let boxed: Box<PersonULE> = encode_varule_to_box(&people[0]);
        assert_eq!(format!("{boxed:?}"), format!("{:?}", people[0]));
        let bytes = boxed.as_bytes();
        assert!(PersonULE::parse_bytes(&bytes[..bytes.len() - 1]).is_err());

        // Human-readable formats see the struct; binary ones see the bytes.
        let json = serde_json::to_string(&*boxed).unwrap();
        assert_eq!(json, r#"{"age":31,"name":"Ada","scores":[9,7]}"#);
        let back: Box<PersonULE> = serde_json::from_str(&json).unwrap();
        assert_eq!(back, boxed);
    }

    #[test]
    fn example() {
        main();
    }
}

// The quickstart declares `Rgb` and `Label` to show the derives, without using them.
#[allow(dead_code)]
#[rustfmt::skip]
mod readme_quickstart {
    use std::borrow::Cow;

    use corvel::ule::AsULE;
    use corvel::{Corvel, VarCorvel};

    // Its own unaligned form: `unsafe impl ULE` with a validator that checks the length and
    // each field's bytes.
    #[derive(corvel::ule::ULE, Clone, Copy)]
    #[repr(C, packed)]
    pub struct Rgb {
        pub r: u8,
        pub g: u8,
        pub b: u8,
    }

    // A packed struct whose last field is unsized: `unsafe impl VarULE`, the validator and the
    // constructor of a `&Label` from bytes.
    #[derive(corvel::ule::VarULE)]
    #[repr(C, packed)]
    pub struct Label {
        pub id: <u16 as AsULE>::ULE,
        pub text: str,
    }

    // An ordinary struct (or a `#[repr(u8)]` enum): the struct itself, plus `PointULE` holding
    // the same fields unaligned, the `AsULE` conversion between the two, ordering, `Debug` on
    // request and map-key support. `Corvel<Point>` then stores points as packed bytes.
    #[corvel::make_ule(PointULE)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Debug)]
    pub struct Point {
        pub x: u32,
        pub y: i16,
    }

    // A struct with unsized fields: the struct itself, plus the unsized `PersonULE` (the sized
    // fields unaligned, then the string and the list as one tail), the encoder from `Person`,
    // the conversion from `&PersonULE` back to a borrowing `Person`, byte equality, ordering as
    // `Person` orders, `Debug` on request and an owned form. `VarCorvel<PersonULE>` then stores
    // people in one buffer and reads them in place.
    #[corvel::make_varule(PersonULE)]
    #[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
    #[corvel::derive(Debug)]
    pub struct Person<'a> {
        pub age: u8,
        pub name: Cow<'a, str>,
        pub scores: Corvel<'a, u32>,
    }

    fn main() {
        let points: Corvel<Point> = Corvel::from(&[Point { x: 1, y: -1 }][..]);
        let people = [Person { age: 7, name: "Bo".into(), scores: Corvel::from(&[3u32][..]) }];
        let stored: VarCorvel<PersonULE> = VarCorvel::from(&people[..]);
        let read: VarCorvel<PersonULE> = VarCorvel::parse_bytes(stored.as_bytes()).unwrap();
        assert_eq!(read.get(0).unwrap().name(), "Bo");
        assert_eq!(points.get(0), Some(Point { x: 1, y: -1 }));
    }

    #[test]
    fn example() {
        main();
    }
}

/// The ```` ```ignore ```` blocks of the API documentation, without their `///` prefixes.
fn documented_examples(source: &str) -> Vec<Vec<String>> {
    let mut blocks = Vec::new();
    let mut current: Option<Vec<String>> = None;
    for line in source.lines() {
        let Some(doc) = line.trim_start().strip_prefix("///") else {
            continue;
        };
        let doc = doc.strip_prefix(' ').unwrap_or(doc);
        match (&mut current, doc.trim()) {
            (None, "```ignore") => current = Some(Vec::new()),
            (Some(_), "```") => blocks.extend(current.take()),
            (Some(block), _) => block.push(doc.trim().to_string()),
            (None, _) => {}
        }
    }
    blocks
}

/// The ```` ```rust ```` blocks of a Markdown file.
fn markdown_examples(source: &str) -> Vec<Vec<String>> {
    let mut blocks = Vec::new();
    let mut current: Option<Vec<String>> = None;
    for line in source.lines() {
        match (&mut current, line.trim()) {
            (None, "```rust") => current = Some(Vec::new()),
            (Some(_), "```") => blocks.extend(current.take()),
            (Some(block), _) => block.push(line.trim().to_string()),
            (None, _) => {}
        }
    }
    blocks
}

#[test]
fn examples_are_verbatim() {
    let docs = include_str!("../../../corvel-derive/src/lib.rs");
    let readme = include_str!("../../../README.md");
    let here: Vec<&str> = include_str!("doc_examples.rs")
        .lines()
        .map(str::trim)
        .collect();
    let mut examples = documented_examples(docs);
    assert_eq!(examples.len(), 4, "one example per macro");
    examples.extend(markdown_examples(readme));
    assert_eq!(examples.len(), 5, "and the quickstart");
    for example in &examples {
        let found = here
            .windows(example.len())
            .any(|window| window.iter().zip(example).all(|(a, b)| a == b));
        assert!(found, "not copied here verbatim:\n{}", example.join("\n"));
    }
}
