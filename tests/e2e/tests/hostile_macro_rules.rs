//! Items written by `macro_rules!` with fragments where the item grammar wants a path or a
//! literal and nothing else: attribute paths (`#[$repr(C, packed)]`, `#[$doc = $text]`,
//! `#[$helper(Debug)]`), `pub(in $scope)`, `<u16 as $Trait>::ULE`, and `extern $abi fn()`
//! and `for<$x> $Trait` in where-clauses. rustc hands each fragment over in an
//! invisible group; the macros read through it, and print it back without the parentheses
//! that would not parse in any of these places.

/// Every type has it, for every lifetime: a bound that holds, written with `for<'x>`.
pub trait Marker<'x> {}
impl<T> Marker<'_> for T {}

mod paths {
    use std::borrow::Cow;

    use corvel::ule::{encode_varule_to_box, AsULE, VarULE, ULE};

    macro_rules! items {
        (
            repr = $repr:path, derive = $derive:path, allow = $allow:path, doc = $doc:path,
            helper = $helper:path, scope = $scope:path, as_ule = $as_ule:path,
            marker = $marker:path, x = $x:lifetime, abi = $abi:literal, one = $one:expr, three = $three:literal, text = $text:literal
        ) => {
            #[derive(corvel::ule::ULE, Clone, Copy)]
            #[$repr(C, packed)]
            #[$doc = $text]
            pub struct Fixed
            where
                extern $abi fn(): Copy,
                u8: for<$x> $marker,
            {
                #[$allow(unused)]
                pub(in $scope) a: <u16 as $as_ule>::ULE,
                pub(in $scope) flag: bool,
            }

            #[derive(corvel::ule::VarULE)]
            #[$repr(C, packed)]
            pub struct Tail
            where
                extern $abi fn(): Copy,
            {
                pub(in $scope) id: <u16 as $as_ule>::ULE,
                pub(in $scope) rest: [u8],
            }

            #[corvel::make_ule(PairULE)]
            #[$derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
            #[$helper(Debug)]
            pub struct Pair
            where
                extern $abi fn(): Copy,
                u8: for<$x> $marker,
            {
                #[$allow(unused)]
                pub(in $scope) a: u16,
                pub(in $scope) b: char,
            }

            #[corvel::make_ule(ShadeULE)]
            #[$repr(u8)]
            #[$derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
            pub enum Shade {
                Light = $one,
                #[$doc = $text]
                Dark = $three,
            }

            #[corvel::make_varule(NoteULE)]
            #[$derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
            #[$helper(Debug)]
            pub struct Note<'a>
            where
                extern $abi fn(): Copy,
                u8: for<$x> $marker,
            {
                #[$allow(unused)]
                pub(in $scope) id: u16,
                pub(in $scope) text: Cow<'a, str>,
            }
        };
    }

    items!(
        repr = repr, derive = derive, allow = allow, doc = doc, helper = corvel::derive,
        scope = crate::paths, as_ule = AsULE, marker = crate::Marker<'x>, x = 'x, abi = "C", one = 1,
        three = 3, text = "Documented through a fragment."
    );

    #[test]
    fn fragments_in_paths_attributes_and_where_clauses_expand_as_written_ones() {
        // `#[$repr(C, packed)]` is the repr: three bytes, the bool checked.
        assert_eq!(core::mem::size_of::<Fixed>(), 3);
        assert!(Fixed::parse_bytes(&[1, 0, 1]).is_ok());
        assert!(Fixed::parse_bytes(&[1, 0, 2]).is_err());
        let fixed = Fixed::parse_bytes(&[7, 1, 0]).unwrap()[0];
        assert_eq!((u16::from_unaligned(fixed.a), fixed.flag), (263, false));

        let tail = Tail::parse_bytes(&[1, 0, 9, 9]).unwrap();
        assert_eq!(&tail.rest, &[9, 9]);

        // `#[$helper(Debug)]` is the helper attribute, read and removed.
        let pair = Pair { a: 513, b: 'p' };
        let ule = pair.to_unaligned();
        assert_eq!(Pair::from_unaligned(ule), pair);
        assert_eq!(format!("{ule:?}"), format!("{pair:?}"));

        // `#[$repr(u8)]` is the enum's repr; the discriminants are the fragments' values.
        assert!(ShadeULE::parse_bytes(&[1, 3]).is_ok());
        assert!(ShadeULE::parse_bytes(&[2]).is_err());
        assert_eq!(Shade::new_from_u8(1), Some(Shade::Light));
        assert_eq!(Shade::new_from_u8(3), Some(Shade::Dark));

        let note = Note {
            id: 4,
            text: Cow::Borrowed("four"),
        };
        let boxed: Box<NoteULE> = encode_varule_to_box(&note);
        assert_eq!(Note::from(&*boxed), note);
        assert_eq!(format!("{:?}", &*boxed), format!("{note:?}"));
    }
}
