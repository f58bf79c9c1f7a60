include!("../../cases/make_ule_named.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Point, PointULE};
    use corvel::ule::UleError;
    use corvel::Corvel;

    fn points() -> [Point; 2] {
        [Point { x: 7, y: 'é' }, Point { x: u32::MAX, y: '\u{10FFFF}' }]
    }

    #[test]
    fn round_trips_and_refuses_a_surrogate() {
        let stored: Corvel<Point> = Corvel::from(&points()[..]);
        assert_eq!(stored.as_bytes().len(), 2 * core::mem::size_of::<PointULE>());
        let parsed = Corvel::<Point>::parse_bytes(stored.as_bytes()).unwrap();
        assert_eq!(parsed.to_vec(), points());
        // A surrogate in the char field of the second point.
        let mut bad = stored.as_bytes().to_vec();
        bad[11..14].copy_from_slice(&[0x00, 0xd8, 0x00]);
        assert_eq!(
            Corvel::<Point>::parse_bytes(&bad),
            Err(UleError::parse::<corvel::ule::CharULE>())
        );
    }

    #[test]
    fn companion_orders_and_prints_as_the_point() {
        let stored: Corvel<Point> = Corvel::from(&points()[..]);
        let ules = stored.as_ule_slice();
        assert!(ules[0] < ules[1]);
        assert_eq!(format!("{:?}", ules[0]), "Point { x: 7, y: 'é' }");
    }

    #[test]
    fn map_key_types_name_the_containers() {
        fn container_of<'a, K: corvel::maps::CorvelMapKV<'a> + ?Sized>(
            c: K::Container,
        ) -> K::Container {
            c
        }
        let stored = container_of::<Point>(Corvel::from(&points()[..]));
        assert_eq!(stored.get(1), Some(points()[1]));
    }
}
