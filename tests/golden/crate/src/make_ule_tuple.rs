include!("../../cases/make_ule_tuple.expanded.rs");

#[cfg(test)]
mod tests {
    use super::S;
    use corvel::Corvel;

    #[test]
    fn round_trips_field_by_field() {
        let values = [S(0x0102, 3), S(0xffff, 0)];
        let stored: Corvel<S> = Corvel::from(&values[..]);
        assert_eq!(stored.as_bytes(), &[2, 1, 3, 0xff, 0xff, 0]);
        assert_eq!(Corvel::<S>::parse_bytes(stored.as_bytes()).unwrap().to_vec(), values);
        assert!(Corvel::<S>::parse_bytes(&[1, 2, 3, 4]).is_err());
    }

    #[test]
    fn companion_orders_as_the_source() {
        // The first field decides, though the first byte of the larger one is smaller.
        let stored: Corvel<S> = Corvel::from(&[S(0x0100, 0), S(0x00ff, 9)][..]);
        let ules = stored.as_ule_slice();
        assert!(ules[0] > ules[1]);
    }
}
