include!("../../cases/make_ule_struct_options.expanded.rs");

#[cfg(test)]
mod tests {
    use super::*;
    use core::hash::{Hash, Hasher};
    use corvel::ule::AsULE;
    use corvel::Corvel;
    use std::collections::hash_map::DefaultHasher;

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
    fn every_combination_round_trips() {
        let plain: Corvel<Plain> = Corvel::from(&[Plain { a: 1, b: -2 }][..]);
        assert_eq!(plain.as_bytes(), &[1, 0xfe, 0xff, 0xff, 0xff]);
        let unordered: Corvel<Unordered> = Corvel::from(&[Unordered { a: 1, b: -2 }][..]);
        assert_eq!(unordered.as_bytes(), plain.as_bytes());
        let everything = Everything { a: 1, b: -2 }.to_unaligned();
        assert_eq!(Everything::from_unaligned(everything).b, -2);
        assert!(Corvel::<NoMapKey>::parse_bytes(&[1, 2, 3]).is_err());
    }

    #[test]
    fn switches_add_what_they_name() {
        let small = Plain { a: 1, b: 0x100 }.to_unaligned();
        let large = Plain { a: 2, b: 0 }.to_unaligned();
        assert!(small < large);
        assert!(NoMapKey { a: 0, b: 1 }.to_unaligned() < NoMapKey { a: 1, b: 0 }.to_unaligned());
        assert_eq!(hash_of(&Hashed { a: 1, b: 2 }.to_unaligned()), hash_of_bytes(&[1, 2, 0, 0, 0]));
        let debugged = Debugged { a: 1, b: -2 };
        assert_eq!(format!("{:?}", debugged.to_unaligned()), format!("{debugged:?}"));
        let everything = Everything { a: 3, b: 4 }.to_unaligned();
        assert_eq!(format!("{everything:?}"), "Everything { a: 3, b: 4 }");
        assert_eq!(hash_of(&everything), hash_of_bytes(&[3, 4, 0, 0, 0]));
    }
}
