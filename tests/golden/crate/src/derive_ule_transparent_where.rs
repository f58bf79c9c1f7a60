include!("../../cases/derive_ule_transparent_where.expanded.rs");

#[cfg(test)]
mod tests {
    use super::W;
    use corvel::ule::{AsULE, UleError, ULE};

    #[test]
    fn reads_the_wrapped_bytes() {
        let parsed = W::parse_bytes(&[4, 3, 2, 1, 8, 7, 6, 5]).unwrap();
        let read: Vec<u32> = parsed.iter().map(|w| u32::from_unaligned(w.0)).collect();
        assert_eq!(read, [0x0102_0304, 0x0506_0708]);
        assert_eq!(W::slice_as_bytes(parsed), &[4, 3, 2, 1, 8, 7, 6, 5]);
        assert_eq!(W::parse_bytes(&[1, 2, 3]).err(), Some(UleError::length::<W>(3)));
    }
}
