//! Hand-made byte images that try to break the index formats: counts and offsets that are
//! truncated, out of order, past the end, overflowing, or splitting a character. Each is
//! rejected with the error that names the right type, and the nearby valid images parse.

use corvel::ule::{MultiFieldsULE, UleError, VarULE};
use corvel::vecs::{Index16, Index32, Index8};
use corvel::{CorvelSlice, VarCorvelSlice};

type Strs16 = VarCorvelSlice<str, Index16>;

/// What the case tries, the bytes, and what parsing them gives.
type Case<T> = (&'static str, &'static [u8], Result<T, UleError>);

fn parse_strs<F: corvel::vecs::VarCorvelFormat>(bytes: &[u8]) -> Result<Vec<&str>, UleError> {
    VarCorvelSlice::<str, F>::parse_bytes(bytes).map(|s| s.iter().collect())
}

#[test]
fn string_vector_indexes() {
    let index = UleError::parse::<Strs16>();
    let utf8 = UleError::parse::<str>();
    let cases: &[Case<&[&str]>] = &[
        ("empty image", &[], Ok(&[])),
        ("count cut short", &[1], Err(index)),
        (
            "zero count: the empty vector has the empty image only",
            &[0, 0],
            Err(index),
        ),
        ("one empty string", &[1, 0], Ok(&[""])),
        ("one string, all the data", &[1, 0, b'a', b'b'], Ok(&["ab"])),
        ("table missing", &[2, 0], Err(index)),
        ("table cut short", &[2, 0, 0], Err(index)),
        (
            "count larger than the bytes",
            &[0xff, 0xff, 0, 0, b'a'],
            Err(index),
        ),
        ("start past the end", &[2, 0, 5, 0, b'a', b'b'], Err(index)),
        (
            "start at the end",
            &[2, 0, 2, 0, b'a', b'b'],
            Ok(&["ab", ""]),
        ),
        (
            "starts out of order",
            &[3, 0, 2, 0, 1, 0, b'a', b'b', b'c'],
            Err(index),
        ),
        (
            "start inside a two-byte character",
            &[2, 0, 1, 0, 0xc3, 0xa9],
            Err(utf8),
        ),
        (
            "start after the character",
            &[2, 0, 2, 0, 0xc3, 0xa9],
            Ok(&["é", ""]),
        ),
        (
            "broken UTF-8 in the last element",
            &[2, 0, 1, 0, b'a', 0xff],
            Err(utf8),
        ),
        (
            "high byte of a start set",
            &[2, 0, 1, 1, b'a', b'b'],
            Err(index),
        ),
    ];
    for (what, bytes, expected) in cases {
        let expected = expected.map(<[&str]>::to_vec);
        assert_eq!(parse_strs::<Index16>(bytes), expected, "{what}");
    }
}

#[test]
fn wide_and_narrow_indexes() {
    let index32 = UleError::parse::<VarCorvelSlice<str, Index32>>();
    let index8 = UleError::parse::<VarCorvelSlice<str, Index8>>();
    // A count of 2^32 - 1 asks for a table of 16 GiB.
    assert_eq!(
        parse_strs::<Index32>(&[0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0]),
        Err(index32)
    );
    // Every start of 2^32 - 1 lies past the end.
    assert_eq!(
        parse_strs::<Index32>(&[2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, b'a']),
        Err(index32)
    );
    assert_eq!(
        parse_strs::<Index32>(&[2, 0, 0, 0, 1, 0, 0, 0, b'a']),
        Ok(vec!["a", ""])
    );
    assert_eq!(
        parse_strs::<Index8>(&[3, 1, 1, b'a']),
        Ok(vec!["a", "", ""])
    );
    assert_eq!(parse_strs::<Index8>(&[3, 1, 0, b'a']), Err(index8));
    // Data past 255 bytes cannot have been written in this format, so it is not read either.
    let mut long = vec![1u8];
    long.extend(std::iter::repeat(b'x').take(255));
    assert_eq!(parse_strs::<Index8>(&long).map(|v| v[0].len()), Ok(255));
    long.push(b'x');
    assert_eq!(parse_strs::<Index8>(&long), Err(index8));
}

#[test]
fn element_errors_pass_through_nested_vectors() {
    // One vector of u16 values with an odd byte count.
    let odd = [1u8, 0, 1, 2, 3];
    assert_eq!(
        VarCorvelSlice::<CorvelSlice<u16>>::parse_bytes(&odd).err(),
        Some(UleError::length::<corvel::ule::RawBytesULE<2>>(3))
    );
    // A vector of vectors whose inner vector has a start past its end.
    let inner_broken = [1u8, 0, 2, 0, 9, 0, b'a', b'b'];
    assert_eq!(
        VarCorvelSlice::<VarCorvelSlice<str>>::parse_bytes(&inner_broken).err(),
        Some(UleError::parse::<VarCorvelSlice<str>>())
    );
    // Invalid chars inside a vector of char vectors.
    let surrogate = [1u8, 0, 0x00, 0xd8, 0x00];
    assert_eq!(
        VarCorvelSlice::<CorvelSlice<char>>::parse_bytes(&surrogate).err(),
        Some(UleError::parse::<corvel::ule::CharULE>())
    );
}

#[test]
fn multi_field_indexes() {
    let index = UleError::parse::<MultiFieldsULE<3, Index16>>();
    let cases: &[Case<[&[u8]; 3]>] = &[
        ("no index", &[], Err(index)),
        ("index cut short", &[0, 0, 0], Err(index)),
        ("three empty fields", &[0, 0, 0, 0], Ok([b"", b"", b""])),
        (
            "all data in the last field",
            &[0, 0, 0, 0, b'a'],
            Ok([b"", b"", b"a"]),
        ),
        (
            "one byte each",
            &[1, 0, 2, 0, b'a', b'b', b'c'],
            Ok([b"a", b"b", b"c"]),
        ),
        ("starts out of order", &[2, 0, 1, 0, b'a', b'b'], Err(index)),
        ("start past the end", &[0, 0, 3, 0, b'a', b'b'], Err(index)),
        ("largest start", &[0xff, 0xff, 0xff, 0xff, b'a'], Err(index)),
    ];
    for (what, bytes, expected) in cases {
        let parsed = MultiFieldsULE::<3, Index16>::parse_bytes(bytes)
            .map(|m| [0, 1, 2].map(|i| m.field_bytes(i).unwrap()));
        assert_eq!(parsed, *expected, "{what}");
    }
    let multi = MultiFieldsULE::<3, Index16>::parse_bytes(&[1, 0, 1, 0, 0xc3, 0xa9]).unwrap();
    // SAFETY: validation only; the split character is caught field by field.
    unsafe {
        assert_eq!(
            multi.validate_field::<str>(0),
            Err(UleError::parse::<str>())
        );
        assert_eq!(multi.validate_field::<str>(1), Ok(()));
        assert_eq!(
            multi.validate_field::<str>(2),
            Err(UleError::parse::<str>())
        );
        assert_eq!(multi.validate_field::<str>(3), Err(index));
    }
    assert!(MultiFieldsULE::<2, Index8>::parse_bytes(&[1, b'a']).is_ok());
    assert!(MultiFieldsULE::<2, Index8>::parse_bytes(&[2, b'a']).is_err());
    assert!(MultiFieldsULE::<1, Index8>::parse_bytes(&[0; 256]).is_err());
    assert!(MultiFieldsULE::<3, Index32>::parse_bytes(&[0, 0, 0, 0, 0, 0, 0]).is_err());
}

#[test]
fn fixed_size_images() {
    // Lengths that are no multiple of the element size, and invalid element patterns.
    assert_eq!(
        CorvelSlice::<u32>::parse_bytes(&[0; 7]).err(),
        Some(UleError::length::<corvel::ule::RawBytesULE<4>>(7))
    );
    assert_eq!(
        CorvelSlice::<bool>::parse_bytes(&[1, 0, 2]).err(),
        Some(UleError::parse::<bool>())
    );
    for bad in [[0x00, 0xd8, 0x00], [0xff, 0xdf, 0x00], [0x00, 0x00, 0x11]] {
        assert_eq!(
            CorvelSlice::<char>::parse_bytes(&bad).err(),
            Some(UleError::parse::<corvel::ule::CharULE>()),
            "{bad:x?}"
        );
    }
    assert_eq!(
        CorvelSlice::<char>::parse_bytes(&[0xff, 0xff, 0x10])
            .unwrap()
            .get(0),
        Some('\u{10FFFF}')
    );
    assert!(<[corvel::ule::CharULE] as VarULE>::parse_bytes(&[0x41, 0, 0]).is_ok());
}

/// A zero-sized value whose ULE form is not: a slice of it takes no memory, however long,
/// while its encoding would be three bytes per element.
#[derive(Copy, Clone)]
struct Nothing;

/// `len` values of `Nothing`, made without a loop.
fn nothings(len: usize) -> &'static [Nothing] {
    // SAFETY: a dangling, aligned pointer is valid for reads of any number of values of a
    // zero-sized type, which cover no memory and need no initialisation.
    unsafe { std::slice::from_raw_parts(std::ptr::NonNull::<Nothing>::dangling().as_ptr(), len) }
}

impl corvel::ule::AsULE for Nothing {
    type ULE = corvel::ule::CharULE;
    fn to_unaligned(self) -> Self::ULE {
        corvel::ule::CharULE::from_char('\0')
    }
    fn from_unaligned(_: Self::ULE) -> Self {
        Nothing
    }
}

/// Vectors and tails built from values that their index format cannot hold: the `try_`
/// constructors return the error, the panicking ones panic with the same text, and the
/// largest values that fit build both ways.
#[test]
fn values_that_do_not_fit_are_refused_before_anything_is_written() {
    use corvel::vecs::CapacityError;
    use corvel::{VarCorvel, VarCorvelCow};

    /// Builds the value, through the fallible constructor or the panicking one.
    type Build = fn(fallible: bool) -> Result<usize, CapacityError>;
    fn strs<F: corvel::vecs::VarCorvelFormat>(
        elements: &[String],
        fallible: bool,
    ) -> Result<usize, CapacityError> {
        if fallible {
            VarCorvel::<str, F>::try_from_elements(elements).map(|v| v.as_bytes().len())
        } else {
            Ok(VarCorvel::<str, F>::from(elements).as_bytes().len())
        }
    }
    fn multi<const N: usize, F: corvel::vecs::VarCorvelFormat>(
        lengths: [usize; N],
        fallible: bool,
    ) -> Result<usize, CapacityError> {
        if fallible {
            MultiFieldsULE::<N, F>::try_compute_encoded_len_for(lengths)
        } else {
            Ok(MultiFieldsULE::<N, F>::compute_encoded_len_for(lengths))
        }
    }
    fn cow<V: VarULE + ?Sized, E: corvel::ule::EncodeAsVarULE<V> + ?Sized>(
        value: &E,
        fallible: bool,
    ) -> Result<usize, CapacityError> {
        if fallible {
            VarCorvelCow::<V>::try_from_encodeable(value).map(|v| v.as_bytes().len())
        } else {
            Ok(VarCorvelCow::<V>::from_encodeable(value).as_bytes().len())
        }
    }
    /// `count` strings of `len` bytes.
    fn n(count: usize, len: usize) -> Vec<String> {
        vec!["x".repeat(len); count]
    }

    /// The encoded length, or the start of the error's text and the name of the `try_`
    /// constructor that the panic names.
    type Expected = Result<usize, (&'static str, &'static str)>;
    let cases: [(&str, Build, Expected); 12] = [
        (
            "256 elements behind a one-byte index",
            |f| strs::<Index8>(&n(256, 0), f),
            Err(("element count of 256 does not fit the Index8 index format (at most 255); use a wider \
                 format: `VarCorvel<T, corvel::vecs::Index32>` in place of `VarCorvel<T, Index8>`", "VarCorvel::try_from_elements")),
        ),
        (
            "255 elements fit it",
            |f| strs::<Index8>(&n(255, 0), f),
            Ok(255),
        ),
        (
            "256 bytes of data behind a one-byte index",
            |f| strs::<Index8>(&n(2, 128), f),
            Err(("data length of 256 does not fit the Index8 index format (at most 255)", "VarCorvel::try_from_elements")),
        ),
        (
            "65 536 elements behind the default index",
            |f| strs::<Index16>(&n(65_536, 0), f),
            Err(("element count of 65536 does not fit the Index16 index format (at most 65535)", "VarCorvel::try_from_elements")),
        ),
        (
            "70 000 bytes of data behind the default index",
            |f| strs::<Index16>(&n(1, 70_000), f),
            Err(("data length of 70000 does not fit the Index16 index format (at most 65535); use a \
                 wider format: `VarCorvel<T, corvel::vecs::Index32>` in place of `VarCorvel<T>`", "VarCorvel::try_from_elements")),
        ),
        (
            "65 535 bytes fit it",
            |f| strs::<Index16>(&n(1, 65_535), f),
            Ok(65_537),
        ),
        (
            "the wide index holds more",
            |f| strs::<Index32>(&n(2, 70_000), f),
            Ok(140_008),
        ),
        (
            "an inner vector that does not fit, inside one that does",
            |f| cow::<VarCorvelSlice<VarCorvelSlice<str, Index8>>, _>(&[n(256, 0)][..], f),
            Err(("element count of 256 does not fit the Index8 index format", "VarCorvelCow::try_from_encodeable")),
        ),
        (
            "fields that do not fit a multi-field tail together",
            |f| multi::<2, Index16>([70_000, 0], f),
            Err(("data length of 70000 does not fit the Index16 index format (at most 65535); use a \
                 wider format: `#[corvel::format(corvel::vecs::Index32)]` on the `#[make_varule]` \
                 struct", "MultiFieldsULE::try_compute_encoded_len_for")),
        ),
        (
            "fields that fit it",
            |f| multi::<3, Index8>([250, 0, 5], f),
            Ok(257),
        ),
        (
            "a vector whose encoded length overflows usize",
            |f| cow::<CorvelSlice<Nothing>, _>(nothings(usize::MAX / 2), f),
            Err(("encoded length overflows usize", "VarCorvelCow::try_from_encodeable")),
        ),
        (
            "elements whose total length overflows usize",
            |f| {
                let half = nothings(usize::MAX / 6 + 1);
                cow::<VarCorvelSlice<CorvelSlice<Nothing>, Index32>, _>(&[half, half][..], f)
            },
            Err(("data length overflows usize", "VarCorvelCow::try_from_encodeable")),
        ),
    ];
    for (what, build, expected) in cases {
        let fallible = build(true).map_err(|error| error.to_string());
        match expected {
            Ok(len) => {
                assert_eq!(fallible, Ok(len), "{what}");
                assert_eq!(build(false), Ok(len), "{what}");
            }
            Err((message, fallible_name)) => {
                let error = fallible.expect_err(what);
                assert!(error.starts_with(message), "{what}: {error}");
                // The panic has the error's text and names the constructor that returns it.
                let panic = std::panic::catch_unwind(|| build(false)).expect_err(what);
                let text = panic.downcast_ref::<String>().map_or("", String::as_str);
                assert_eq!(
                    text,
                    format!(
                        "corvel: {error}; or build it with `{fallible_name}`, which returns this \
                         as an error"
                    ),
                    "{what}"
                );
            }
        }
    }
}

/// Every buffer of up to five bytes over an alphabet of counts, offsets, UTF-8 lead and
/// continuation bytes and the largest byte, parsed as each indexed type: parsing never
/// panics, and what it accepts reads back in full and re-encodes to the same bytes.
#[test]
fn every_small_buffer_parses_or_is_refused() {
    use corvel::vecs::VarCorvelFormat;
    use corvel::VarCorvel;

    const ALPHABET: [u8; 8] = [0, 1, 2, 3, 5, 0x7f, 0xc3, 0xff];
    fn strs<F: VarCorvelFormat>(bytes: &[u8]) {
        if let Ok(slice) = VarCorvelSlice::<str, F>::parse_bytes(bytes) {
            let elements: Vec<&str> = slice.iter().collect();
            assert_eq!(elements.len(), slice.len());
            assert_eq!(VarCorvel::<str, F>::from(&elements).as_bytes(), bytes);
        }
    }
    fn nested(bytes: &[u8]) {
        type Inner = VarCorvelSlice<str, Index8>;
        if let Ok(slice) = VarCorvelSlice::<Inner, Index8>::parse_bytes(bytes) {
            let elements: Vec<Vec<&str>> = slice.iter().map(|s| s.iter().collect()).collect();
            let inner: Vec<VarCorvel<str, Index8>> = elements.iter().map(VarCorvel::from).collect();
            assert_eq!(VarCorvel::<Inner, Index8>::from(&inner).as_bytes(), bytes);
        }
    }
    fn numbers(bytes: &[u8]) {
        if let Ok(slice) = VarCorvelSlice::<CorvelSlice<u16>>::parse_bytes(bytes) {
            let elements: Vec<Vec<u16>> = slice.iter().map(CorvelSlice::to_vec).collect();
            assert_eq!(
                VarCorvel::<CorvelSlice<u16>>::from(&elements).as_bytes(),
                bytes
            );
        }
    }
    fn fields<F: VarCorvelFormat>(bytes: &[u8]) {
        if let Ok(multi) = MultiFieldsULE::<3, F>::parse_bytes(bytes) {
            let lengths = [0, 1, 2].map(|i| multi.field_bytes(i).map_or(usize::MAX, <[u8]>::len));
            let total = MultiFieldsULE::<3, F>::try_compute_encoded_len_for(lengths);
            assert_eq!(total, Ok(bytes.len()));
            // SAFETY: validation only.
            let _ = unsafe { multi.validate_field::<str>(2) };
        }
    }
    let checks: [fn(&[u8]); 8] = [
        strs::<Index8>,
        strs::<Index16>,
        strs::<Index32>,
        nested,
        numbers,
        fields::<Index8>,
        fields::<Index16>,
        |bytes| drop(CorvelSlice::<char>::parse_bytes(bytes).map(|s| s.to_vec())),
    ];
    let mut buffer = Vec::new();
    for len in 0..=5u32 {
        for code in 0..ALPHABET.len().pow(len) {
            buffer.clear();
            buffer
                .extend((0..len).map(|i| ALPHABET[code / ALPHABET.len().pow(i) % ALPHABET.len()]));
            for check in checks {
                check(&buffer);
            }
        }
    }
}
