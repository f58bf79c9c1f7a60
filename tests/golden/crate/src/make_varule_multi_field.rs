include!("../../cases/make_varule_multi_field.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Record, RecordULE};
    use corvel::ule::{encode_varule_to_box, UleError, VarULE};
    use corvel::{Corvel, VarCorvel, VarCorvelCow};
    use std::borrow::Cow;

    fn record() -> Record<'static> {
        Record {
            id: 0xbeef,
            name: Cow::Borrowed("record"),
            values: Corvel::from([1u32, 2, 0xffff_ffff]),
            tags: VarCorvel::from(&["a", "", "long tag"][..]),
            flag: true,
            blob: VarCorvelCow::new_borrowed(&[0xff, 0x00][..]),
            alias: "rec",
        }
    }

    #[test]
    fn round_trips_every_field() {
        let boxed: Box<RecordULE> = encode_varule_to_box(&&record());
        let parsed = RecordULE::parse_bytes(boxed.as_bytes()).unwrap();
        assert_eq!(Record::from(parsed), record());
        assert_eq!(parsed.tags().get(2), Some("long tag"));
        assert_eq!(parsed.values().get(2), Some(0xffff_ffff));
        assert_eq!(parsed.alias(), "rec");
    }

    #[test]
    fn validates_each_field_with_its_own_type() {
        let boxed: Box<RecordULE> = encode_varule_to_box(&record());
        let mut bytes = boxed.as_bytes().to_vec();
        let name_at = bytes.windows(6).position(|w| w == b"record").unwrap();
        bytes[name_at] = 0xff;
        assert_eq!(RecordULE::parse_bytes(&bytes).err(), Some(UleError::parse::<str>()));
        // An invalid bool in the sized prefix.
        let mut bytes = boxed.as_bytes().to_vec();
        bytes[2] = 2;
        assert_eq!(RecordULE::parse_bytes(&bytes).err(), Some(UleError::parse::<bool>()));
        // Cutting into any field but the last leaves an offset past the end of the data.
        for end in 0..boxed.as_bytes().len() - "rec".len() {
            assert!(RecordULE::parse_bytes(&boxed.as_bytes()[..end]).is_err(), "{end}");
        }
    }

    #[test]
    fn companion_orders_as_the_source() {
        let mut later = record();
        later.id = 0xbef0;
        let first: Box<RecordULE> = encode_varule_to_box(&record());
        let second: Box<RecordULE> = encode_varule_to_box(&later);
        assert!(*first < *second);
    }
}
