include!("../../cases/make_varule_optional_fields.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Contact, ContactULE};
    use corvel::ule::{encode_varule_to_box, OptionVarULE, UleError, VarULE};
    use corvel::{Corvel, CorvelSlice};
    use std::borrow::Cow;

    fn contacts() -> [Contact<'static>; 2] {
        [
            Contact {
                id: 7,
                age: Some(31),
                name: Cow::Borrowed("Ada"),
                nick: Some(Cow::Borrowed("ad")),
                scores: Some(Corvel::from([3u16, 0xffff])),
            },
            Contact {
                id: 8,
                age: None,
                name: Cow::Borrowed("Bo"),
                nick: None,
                scores: Some(Corvel::from([])),
            },
        ]
    }

    #[test]
    fn round_trips_present_and_absent_values() {
        for contact in contacts() {
            let boxed: Box<ContactULE> = encode_varule_to_box(&contact);
            let parsed = ContactULE::parse_bytes(boxed.as_bytes()).unwrap();
            assert_eq!(Contact::from(parsed), contact);
        }
        let [ada, bo] = contacts().map(|c| encode_varule_to_box::<_, ContactULE>(&c));
        assert_eq!(ada.nick().get(), Some("ad"));
        assert_eq!(bo.nick().get(), None);
        assert_eq!(bo.scores().get().map(CorvelSlice::len), Some(0));
        // The id, then the age's presence byte and value: a `None` keeps its byte, zeroed.
        assert_eq!(&ada.as_bytes()[..6], &[7, 0, 0, 0, 1, 31]);
        assert_eq!(&bo.as_bytes()[..6], &[8, 0, 0, 0, 0, 0]);
        assert!(*ada < *bo);
    }

    #[test]
    fn validation_checks_the_options() {
        let boxed: Box<ContactULE> = encode_varule_to_box(&contacts()[1]);
        let valid = boxed.as_bytes();
        // An absent age whose value byte is not zero, and a presence byte that is neither.
        for (at, byte, error) in [
            (5, 1, UleError::parse::<<Option<u8> as corvel::ule::AsULE>::ULE>()),
            (4, 2, UleError::parse::<<Option<u8> as corvel::ule::AsULE>::ULE>()),
            // The tail ends with the nick's `None` and the scores' `Some` of no values.
            (valid.len() - 2, 2, UleError::parse::<OptionVarULE<str>>()),
            (valid.len() - 1, 3, UleError::parse::<OptionVarULE<CorvelSlice<u16>>>()),
        ] {
            let mut bytes = valid.to_vec();
            bytes[at] = byte;
            assert_eq!(ContactULE::parse_bytes(&bytes).err(), Some(error), "{at}");
        }
    }
}
