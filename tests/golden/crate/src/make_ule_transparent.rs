include!("../../cases/make_ule_transparent.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{S, SULE};
    use corvel::Corvel;

    #[test]
    fn companion_is_the_field() {
        assert_eq!(core::mem::size_of::<SULE>(), 3);
        let stored: Corvel<S> = Corvel::from(&[S { a: [1, 2, 3] }][..]);
        assert_eq!(stored.as_bytes(), &[1, 2, 3]);
        assert_eq!(stored.get(0), Some(S { a: [1, 2, 3] }));
        assert!(Corvel::<S>::parse_bytes(&[1, 2, 3, 4]).is_err());
    }
}
