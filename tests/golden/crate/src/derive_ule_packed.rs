include!("../../cases/derive_ule_packed.expanded.rs");

#[cfg(test)]
mod tests {
    use super::S;
    use corvel::ule::{UleError, ULE};

    #[test]
    fn reads_whole_elements_only() {
        let values = [S { a: 1, b: [2, 3, 4] }, S { a: 5, b: [6, 7, 8] }];
        let bytes = S::slice_as_bytes(&values);
        assert_eq!(bytes, &[1, 2, 3, 4, 5, 6, 7, 8]);
        assert_eq!(S::parse_bytes(bytes).unwrap(), &values);
        assert_eq!(S::parse_bytes(&bytes[..7]), Err(UleError::length::<S>(7)));
    }
}
