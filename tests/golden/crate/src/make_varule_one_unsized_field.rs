include!("../../cases/make_varule_one_unsized_field.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Foo, FooULE};
    use corvel::ule::{encode_varule_to_box, UleError, VarULE};
    use corvel::VarCorvel;
    use std::borrow::Cow;

    fn foo() -> Foo<'static> {
        Foo { a: 0x0102_0304, name: Cow::Borrowed("héllo") }
    }

    #[test]
    fn round_trips_through_the_companion() {
        let boxed: Box<FooULE> = encode_varule_to_box(&foo());
        assert_eq!(boxed.as_bytes(), b"\x04\x03\x02\x01h\xc3\xa9llo");
        let parsed = FooULE::parse_bytes(boxed.as_bytes()).unwrap();
        assert_eq!(Foo::from(parsed), foo());
        let owned: Box<FooULE> = parsed.to_owned();
        assert!(*owned == *parsed);

        let list: VarCorvel<FooULE> = VarCorvel::from(&[foo(), Foo { a: 1, name: "".into() }][..]);
        let reparsed = VarCorvel::<FooULE>::parse_bytes(list.as_bytes()).unwrap();
        assert_eq!(Foo::from(reparsed.get(0).unwrap()), foo());
        assert_eq!(reparsed.get(1).map(|f| Foo::from(f).a), Some(1));
    }

    #[test]
    fn refuses_a_short_prefix_and_a_broken_tail() {
        assert_eq!(FooULE::parse_bytes(&[1, 2]).err(), Some(UleError::parse::<FooULE>()));
        assert_eq!(FooULE::parse_bytes(b"\0\0\0\0\xff").err(), Some(UleError::parse::<str>()));
    }

    #[test]
    fn companion_orders_as_the_source() {
        // `a` decides, though the bytes of the smaller one compare larger.
        let small: Box<FooULE> = encode_varule_to_box(&Foo { a: 0xff, name: "z".into() });
        let large: Box<FooULE> = encode_varule_to_box(&Foo { a: 0x100, name: "a".into() });
        assert!(*small < *large);
        assert!(small.as_bytes() > large.as_bytes());
    }

    #[test]
    fn map_key_types_name_the_containers() {
        fn container_of<'a, K: corvel::maps::CorvelMapKV<'a> + ?Sized>(
            c: K::Container,
        ) -> K::Container {
            c
        }
        let foos = container_of::<FooULE>(VarCorvel::from(&[foo()][..]));
        assert_eq!(foos.len(), 1);
    }
}
