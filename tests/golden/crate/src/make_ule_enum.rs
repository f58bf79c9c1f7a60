include!("../../cases/make_ule_enum.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Color, ColorULE};
    use corvel::ule::{AsULE, ULE};
    use corvel::Corvel;

    #[test]
    fn accepts_exactly_the_discriminants() {
        let accepted: Vec<u8> =
            (0..=255u8).filter(|&b| ColorULE::parse_bytes(&[b]).is_ok()).collect();
        assert_eq!(accepted, [0, 1, 5, 255]);
        assert_eq!(Color::new_from_u8(1), Some(Color::Green));
        assert_eq!(Color::new_from_u8(2), None);
    }

    #[test]
    fn round_trips_and_orders_by_discriminant() {
        let colors: Corvel<Color> = Corvel::from([Color::Blue, Color::Red, Color::White]);
        assert_eq!(colors.as_bytes(), &[5, 0, 255]);
        let parsed = Corvel::<Color>::parse_bytes(&[1, 5]).unwrap();
        assert_eq!(parsed.to_vec(), [Color::Green, Color::Blue]);
        assert!(Corvel::<Color>::parse_bytes(&[1, 2]).is_err());
        assert!(Color::Red.to_unaligned() < Color::Green.to_unaligned());
    }
}
