include!("../../cases/derive_varule_transparent.expanded.rs");

#[cfg(test)]
mod tests {
    use super::S;
    use corvel::ule::VarULE;

    #[test]
    fn wraps_the_whole_buffer() {
        let s = S::parse_bytes(&[1, 2, 3]).unwrap();
        assert_eq!(&s.0, &[1, 2, 3]);
        assert_eq!(s.as_bytes(), &[1, 2, 3]);
        assert_eq!(&s.to_boxed().0, &[1, 2, 3]);
        assert!(S::parse_bytes(&[]).unwrap().0.is_empty());
    }
}
