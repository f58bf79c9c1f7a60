include!("../../cases/make_varule_index8_tuple.expanded.rs");

#[cfg(test)]
mod tests {
    use super::{Tiny, TinyULE};
    use corvel::ule::{encode_varule_to_box, try_encode_varule_to_box, VarULE};
    use std::borrow::Cow;

    #[test]
    fn round_trips_in_one_byte_offsets() {
        let tiny = Tiny(9, Cow::Borrowed(&[1, 2, 3]), Cow::Borrowed("xyz"));
        let boxed: Box<TinyULE> = encode_varule_to_box(&tiny);
        assert_eq!(boxed.as_bytes(), &[9, 3, 1, 2, 3, b'x', b'y', b'z']);
        assert_eq!(boxed.field_1(), &[1, 2, 3]);
        assert_eq!(boxed.field_2(), "xyz");
        assert_eq!(Tiny::from(&*boxed), tiny);
        assert!(TinyULE::parse_bytes(&[9, 4, 1, 2, 3]).is_err());
    }

    #[test]
    fn refuses_what_the_format_cannot_index() {
        let big = Tiny(0, Cow::Owned(vec![0; 200]), Cow::Owned("y".repeat(56)));
        assert!(try_encode_varule_to_box::<_, TinyULE>(&big).is_err());
        let result = std::panic::catch_unwind(|| encode_varule_to_box::<_, TinyULE>(&big));
        let message = result.err().and_then(|e| e.downcast::<String>().ok()).unwrap();
        assert!(message.contains("does not fit the Index8 index format"), "{message}");
    }
}
