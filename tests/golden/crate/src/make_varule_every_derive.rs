include!("../../cases/make_varule_every_derive.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Foo, FooULE};
    use core::hash::{Hash, Hasher};
    use corvel::ule::{encode_varule_to_box, VarULE};
    use std::borrow::Cow;
    use std::collections::hash_map::DefaultHasher;

    fn hash_of<T: Hash + ?Sized>(value: &T) -> u64 {
        let mut hasher = DefaultHasher::new();
        value.hash(&mut hasher);
        hasher.finish()
    }

    fn boxed() -> Box<FooULE> {
        encode_varule_to_box(&Foo { a: 3, name: Cow::Borrowed("three") })
    }

    #[test]
    fn debug_and_hash() {
        let foo = Foo { a: 3, name: Cow::Borrowed("three") };
        assert_eq!(format!("{:?}", boxed()), format!("{foo:?}"));
        let mut bytes = DefaultHasher::new();
        bytes.write(boxed().as_bytes());
        assert_eq!(hash_of(&*boxed()), bytes.finish());
    }

    #[test]
    fn serde_in_readable_and_binary_formats() {
        let json = serde_json::to_string(&*boxed()).unwrap();
        assert_eq!(json, r#"{"a":3,"name":"three"}"#);
        let back: Box<FooULE> = serde_json::from_str(&json).unwrap();
        assert!(*back == *boxed());
        let err = serde_json::from_str::<&FooULE>(&json).unwrap_err().to_string();
        assert!(err.contains("&FooULE can only deserialize in zero-copy ways"), "{err}");

        let bin = bincode::serialize(&*boxed()).unwrap();
        let borrowed: &FooULE = bincode::deserialize(&bin).unwrap();
        assert!(*borrowed == *boxed());
        let owned: Box<FooULE> = bincode::deserialize(&bin).unwrap();
        assert!(*owned == *boxed());
        // A broken tail is reported through the deserializer's error.
        let mut broken = bin.clone();
        *broken.last_mut().unwrap() = 0xff;
        let err = bincode::deserialize::<&FooULE>(&broken).unwrap_err().to_string();
        assert!(err.contains("could not parse bytes as type str"), "{err}");
    }
}
