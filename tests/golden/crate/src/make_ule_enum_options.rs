include!("../../cases/make_ule_enum_options.expanded.rs");

#[cfg(test)]
mod tests {
    use super::*;
    use core::hash::{Hash, Hasher};
    use corvel::ule::AsULE;
    use std::collections::hash_map::DefaultHasher;

    fn hash_of<T: Hash>(value: &T) -> u64 {
        let mut hasher = DefaultHasher::new();
        value.hash(&mut hasher);
        hasher.finish()
    }

    #[test]
    fn every_combination_reads_only_its_discriminant() {
        assert!(matches!(Plain::new_from_u8(3), Some(Plain::A)));
        assert!(Plain::new_from_u8(4).is_none());
        assert!(Unordered::new_from_u8(3).is_some());
        assert!(NoMapKey::new_from_u8(0).is_none());
        assert!(Hashed::new_from_u8(3).is_some());
        assert!(Debugged::new_from_u8(255).is_none());
        assert!(matches!(Everything::from_unaligned(Everything::A.to_unaligned()), Everything::A));
    }

    #[test]
    fn switches_add_what_they_name() {
        let mut hasher = DefaultHasher::new();
        hasher.write(&[3]);
        assert_eq!(hash_of(&Hashed::A.to_unaligned()), hasher.finish());
        assert_eq!(hash_of(&Everything::A.to_unaligned()), hasher.finish());
        assert_eq!(format!("{:?}", Debugged::A.to_unaligned()), "A");
        assert_eq!(format!("{:?}", Everything::A.to_unaligned()), "A");
    }
}
