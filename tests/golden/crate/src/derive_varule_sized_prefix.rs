include!("../../cases/derive_varule_sized_prefix.expanded.rs");

#[cfg(test)]
mod tests {
    use super::S;
    use corvel::ule::{AsULE, UleError, VarULE};

    #[test]
    fn reads_the_prefix_then_the_tail() {
        let s = S::parse_bytes(b"\x01\0\0\0\x02\0h\xc3\xa9").unwrap();
        assert_eq!(u32::from_unaligned(s.a), 1);
        assert_eq!(u16::from_unaligned(s.b), 2);
        assert_eq!(&s.rest, "hé");
        assert_eq!(s.as_bytes().len(), 9);
        assert_eq!(&S::parse_bytes(b"\x01\0\0\0\x02\0").unwrap().rest, "");
    }

    #[test]
    fn refuses_a_short_prefix_and_a_broken_tail() {
        assert_eq!(S::parse_bytes(&[1, 0, 0, 0, 2]).err(), Some(UleError::parse::<S>()));
        assert_eq!(S::parse_bytes(b"\x01\0\0\0\x02\0\xff").err(), Some(UleError::parse::<str>()));
    }
}
