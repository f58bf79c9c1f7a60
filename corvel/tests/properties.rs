//! Properties of every byte format, on random values and random or damaged bytes:
//! encoded values parse back equal, parsing never panics on any input, and whatever
//! parsing accepts re-encodes to exactly the bytes it came from (each value has one image).

use std::fmt::Debug;
use std::marker::PhantomData;

use corvel::ule::{encode_varule_to_box, AsULE, MultiFieldsULE, OptionVarULE, RawBytesULE, VarULE};
use corvel::vecs::{Index16, Index32, Index8, VarCorvelFormat};
use corvel::{Corvel, CorvelSlice, VarCorvel, VarCorvelSlice};
use quickcheck::{Arbitrary, Gen, QuickCheck, TestResult};

const TESTS: u64 = 3000;

/// A byte format under test: how a value is encoded, and how bytes decode into a value.
trait Format {
    type Value: Arbitrary + Debug + PartialEq;
    /// The size of the generated values: small enough for the narrowest index format to
    /// hold most of them.
    const GEN_SIZE: usize = 30;
    /// Whether the value fits the format at all: the narrow index formats refuse large
    /// data, the fallible constructors with an error and the others with a panic.
    fn fits(_value: &Self::Value) -> bool {
        true
    }
    fn encode(value: &Self::Value) -> Vec<u8>;
    /// The encoding through the fallible constructor, `None` when it refuses the value;
    /// formats with a limit implement it.
    fn try_encode(value: &Self::Value) -> Option<Vec<u8>> {
        Some(Self::encode(value))
    }
    /// `None` when the bytes are rejected.
    fn decode(bytes: &[u8]) -> Option<Self::Value>;
}

/// One edit of a byte string; positions wrap around its length.
#[derive(Clone, Debug)]
enum Edit {
    Set(usize, u8),
    FlipBit(usize, u8),
    Insert(usize, u8),
    Remove(usize),
    Truncate(usize),
}

impl Arbitrary for Edit {
    fn arbitrary(g: &mut Gen) -> Self {
        let at = usize::arbitrary(g);
        let byte = u8::arbitrary(g);
        match u8::arbitrary(g) % 5 {
            0 => Edit::Set(at, byte),
            1 => Edit::FlipBit(at, byte % 8),
            2 => Edit::Insert(at, byte),
            3 => Edit::Remove(at),
            _ => Edit::Truncate(at),
        }
    }
}

fn apply(mut bytes: Vec<u8>, edits: &[Edit]) -> Vec<u8> {
    for edit in edits {
        let len = bytes.len();
        match *edit {
            Edit::Set(at, b) if len > 0 => bytes[at % len] = b,
            Edit::FlipBit(at, bit) if len > 0 => bytes[at % len] ^= 1 << bit,
            Edit::Insert(at, b) => bytes.insert(at % (len + 1), b),
            Edit::Remove(at) if len > 0 => {
                bytes.remove(at % len);
            }
            Edit::Truncate(at) => bytes.truncate(at % (len + 1)),
            _ => {}
        }
    }
    bytes
}

/// Whatever is accepted re-encodes to the same bytes.
fn accepted_is_canonical<T: Format>(bytes: &[u8]) -> bool {
    match T::decode(bytes) {
        Some(value) => T::encode(&value) == bytes,
        None => true,
    }
}

fn check<T: Format + 'static>() {
    fn round_trip<T: Format>(value: T::Value) -> TestResult {
        if !T::fits(&value) {
            return TestResult::discard();
        }
        TestResult::from_bool(T::decode(&T::encode(&value)).as_ref() == Some(&value))
    }
    fn fallible<T: Format>(value: T::Value) -> bool {
        match T::try_encode(&value) {
            Some(bytes) => T::fits(&value) && bytes == T::encode(&value),
            None => !T::fits(&value),
        }
    }
    fn random<T: Format>(bytes: Vec<u8>) -> bool {
        accepted_is_canonical::<T>(&bytes)
    }
    fn damaged<T: Format>(value: T::Value, edits: Vec<Edit>) -> TestResult {
        if !T::fits(&value) {
            return TestResult::discard();
        }
        // A few edits keep the bytes close to a valid image, where mistakes hide.
        let edits = &edits[..edits.len().min(3)];
        TestResult::from_bool(accepted_is_canonical::<T>(&apply(T::encode(&value), edits)))
    }
    let qc = || QuickCheck::new().tests(TESTS).gen(Gen::new(T::GEN_SIZE));
    qc().quickcheck(round_trip::<T> as fn(T::Value) -> TestResult);
    qc().quickcheck(fallible::<T> as fn(T::Value) -> bool);
    qc().quickcheck(random::<T> as fn(Vec<u8>) -> bool);
    qc().quickcheck(damaged::<T> as fn(T::Value, Vec<Edit>) -> TestResult);
}

/// Whether elements of these encoded lengths fit the format `F`.
fn fits_format<F: VarCorvelFormat>(lengths: impl Iterator<Item = usize>, count: usize) -> bool {
    count <= F::MAX_VALUE && lengths.sum::<usize>() <= F::MAX_VALUE
}

/// `[T::ULE]` as a plain `VarULE` slice.
struct UleSlice<T>(PhantomData<T>);

impl<T: AsULE + Arbitrary + Debug + PartialEq> Format for UleSlice<T> {
    type Value = Vec<T>;
    fn encode(value: &Vec<T>) -> Vec<u8> {
        let unaligned: Vec<T::ULE> = value.iter().map(|&v| v.to_unaligned()).collect();
        encode_varule_to_box::<_, [T::ULE]>(&unaligned)
            .as_bytes()
            .to_vec()
    }
    fn decode(bytes: &[u8]) -> Option<Vec<T>> {
        let slice = <[T::ULE] as VarULE>::parse_bytes(bytes).ok()?;
        Some(slice.iter().map(|&u| T::from_unaligned(u)).collect())
    }
}

struct Str;

impl Format for Str {
    type Value = String;
    fn encode(value: &String) -> Vec<u8> {
        encode_varule_to_box::<_, str>(value).as_bytes().to_vec()
    }
    fn decode(bytes: &[u8]) -> Option<String> {
        <str as VarULE>::parse_bytes(bytes).ok().map(String::from)
    }
}

struct Fixed<T>(PhantomData<T>);

impl<T: AsULE + Arbitrary + Debug + PartialEq> Format for Fixed<T> {
    type Value = Vec<T>;
    fn encode(value: &Vec<T>) -> Vec<u8> {
        Corvel::from(value).as_bytes().to_vec()
    }
    fn decode(bytes: &[u8]) -> Option<Vec<T>> {
        CorvelSlice::<T>::parse_bytes(bytes)
            .ok()
            .map(CorvelSlice::to_vec)
    }
}

struct VarStr<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for VarStr<F> {
    type Value = Vec<String>;
    fn fits(value: &Vec<String>) -> bool {
        fits_format::<F>(value.iter().map(String::len), value.len())
    }
    fn encode(value: &Vec<String>) -> Vec<u8> {
        VarCorvel::<str, F>::from(value).as_bytes().to_vec()
    }
    fn try_encode(value: &Vec<String>) -> Option<Vec<u8>> {
        let v = VarCorvel::<str, F>::try_from_elements(value).ok()?;
        Some(v.as_bytes().to_vec())
    }
    fn decode(bytes: &[u8]) -> Option<Vec<String>> {
        let slice = VarCorvelSlice::<str, F>::parse_bytes(bytes).ok()?;
        Some(slice.iter().map(String::from).collect())
    }
}

/// Byte slices as elements: every valid table is accepted, so this tests the index alone.
struct VarBytes<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for VarBytes<F> {
    type Value = Vec<Vec<u8>>;
    fn fits(value: &Vec<Vec<u8>>) -> bool {
        fits_format::<F>(value.iter().map(Vec::len), value.len())
    }
    fn encode(value: &Vec<Vec<u8>>) -> Vec<u8> {
        VarCorvel::<[u8], F>::from(value).as_bytes().to_vec()
    }
    fn try_encode(value: &Vec<Vec<u8>>) -> Option<Vec<u8>> {
        let v = VarCorvel::<[u8], F>::try_from_elements(value).ok()?;
        Some(v.as_bytes().to_vec())
    }
    fn decode(bytes: &[u8]) -> Option<Vec<Vec<u8>>> {
        let slice = VarCorvelSlice::<[u8], F>::parse_bytes(bytes).ok()?;
        Some(slice.iter().map(<[u8]>::to_vec).collect())
    }
}

/// `u16` slices as elements, stored as `[RawBytesULE<2>]`.
struct VarU16Slices<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for VarU16Slices<F> {
    type Value = Vec<Vec<u16>>;
    fn fits(value: &Vec<Vec<u16>>) -> bool {
        fits_format::<F>(value.iter().map(|v| 2 * v.len()), value.len())
    }
    fn encode(value: &Vec<Vec<u16>>) -> Vec<u8> {
        VarCorvel::<[RawBytesULE<2>], F>::from(&Self::unaligned(value))
            .as_bytes()
            .to_vec()
    }
    fn try_encode(value: &Vec<Vec<u16>>) -> Option<Vec<u8>> {
        let v = VarCorvel::<[RawBytesULE<2>], F>::try_from_elements(&Self::unaligned(value));
        Some(v.ok()?.as_bytes().to_vec())
    }
    fn decode(bytes: &[u8]) -> Option<Vec<Vec<u16>>> {
        let slice = VarCorvelSlice::<[RawBytesULE<2>], F>::parse_bytes(bytes).ok()?;
        Some(
            slice
                .iter()
                .map(|s| s.iter().map(|&u| u16::from_unaligned(u)).collect())
                .collect(),
        )
    }
}

impl<F> VarU16Slices<F> {
    fn unaligned(value: &[Vec<u16>]) -> Vec<Vec<RawBytesULE<2>>> {
        value
            .iter()
            .map(|v| v.iter().map(|&x| x.to_unaligned()).collect())
            .collect()
    }
}

/// `u16` vectors as elements, stored as `CorvelSlice<u16>`.
struct VarCorvels<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for VarCorvels<F> {
    type Value = Vec<Vec<u16>>;
    fn fits(value: &Vec<Vec<u16>>) -> bool {
        fits_format::<F>(value.iter().map(|v| 2 * v.len()), value.len())
    }
    fn encode(value: &Vec<Vec<u16>>) -> Vec<u8> {
        VarCorvel::<CorvelSlice<u16>, F>::from(value)
            .as_bytes()
            .to_vec()
    }
    fn try_encode(value: &Vec<Vec<u16>>) -> Option<Vec<u8>> {
        let v = VarCorvel::<CorvelSlice<u16>, F>::try_from_elements(value).ok()?;
        Some(v.as_bytes().to_vec())
    }
    fn decode(bytes: &[u8]) -> Option<Vec<Vec<u16>>> {
        let slice = VarCorvelSlice::<CorvelSlice<u16>, F>::parse_bytes(bytes).ok()?;
        Some(slice.iter().map(CorvelSlice::to_vec).collect())
    }
}

/// Three fields of different types: a string, bytes and `u16` values.
struct Multi<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for Multi<F> {
    type Value = (String, Vec<u8>, Vec<u16>);
    fn fits((text, bytes, numbers): &Self::Value) -> bool {
        fits_format::<F>([text.len(), bytes.len(), 2 * numbers.len()].into_iter(), 3)
    }
    fn encode(value: &Self::Value) -> Vec<u8> {
        let lengths = [value.0.len(), value.1.len(), value.2.len() * 2];
        Self::write(
            value,
            MultiFieldsULE::<3, F>::compute_encoded_len_for(lengths),
        )
    }
    fn try_encode(value: &Self::Value) -> Option<Vec<u8>> {
        let lengths = [value.0.len(), value.1.len(), value.2.len() * 2];
        let len = MultiFieldsULE::<3, F>::try_compute_encoded_len_for(lengths).ok()?;
        Some(Self::write(value, len))
    }
    fn decode(bytes: &[u8]) -> Option<Self::Value> {
        let multi = MultiFieldsULE::<3, F>::parse_bytes(bytes).ok()?;
        // SAFETY: each field is read with the type it was validated with.
        unsafe {
            multi.validate_field::<str>(0).ok()?;
            multi.validate_field::<[u8]>(1).ok()?;
            multi.validate_field::<CorvelSlice<u16>>(2).ok()?;
            Some((
                multi.get_field::<str>(0).to_owned(),
                multi.get_field::<[u8]>(1).to_vec(),
                multi.get_field::<CorvelSlice<u16>>(2).to_vec(),
            ))
        }
    }
}

impl<F: VarCorvelFormat> Multi<F> {
    /// Writes the three fields into `len` bytes, their encoded length.
    fn write((text, bytes, numbers): &(String, Vec<u8>, Vec<u16>), len: usize) -> Vec<u8> {
        let lengths = [text.len(), bytes.len(), numbers.len() * 2];
        let mut out = vec![0u8; len];
        let multi =
            MultiFieldsULE::<3, F>::new_from_lengths_partially_initialized(lengths, &mut out);
        // SAFETY: the fields are read back with the types they are written with.
        unsafe {
            multi.set_field_at::<str, String>(0, text);
            multi.set_field_at::<[u8], Vec<u8>>(1, bytes);
            multi.set_field_at::<CorvelSlice<u16>, Vec<u16>>(2, numbers);
        }
        out
    }
}

#[test]
fn ule_slices() {
    check::<UleSlice<u16>>();
    check::<UleSlice<bool>>();
    check::<UleSlice<char>>();
    check::<UleSlice<i8>>();
}

#[test]
fn strings() {
    check::<Str>();
}

#[test]
fn fixed_size_vectors() {
    check::<Fixed<u32>>();
    check::<Fixed<char>>();
    check::<Fixed<i64>>();
    check::<Fixed<bool>>();
}

#[test]
fn string_vectors() {
    check::<VarStr<Index8>>();
    check::<VarStr<Index16>>();
    check::<VarStr<Index32>>();
}

#[test]
fn byte_vectors() {
    check::<VarBytes<Index8>>();
    check::<VarBytes<Index16>>();
    check::<VarBytes<Index32>>();
}

#[test]
fn vectors_of_u16_slices() {
    check::<VarU16Slices<Index8>>();
    check::<VarU16Slices<Index16>>();
    check::<VarU16Slices<Index32>>();
    check::<VarCorvels<Index16>>();
}

#[test]
fn multi_field_values() {
    check::<Multi<Index8>>();
    check::<Multi<Index16>>();
    check::<Multi<Index32>>();
}

/// A float from a few values whose equality differs from the equality of their bytes:
/// both zeros, NaNs of three patterns, and ordinary numbers to order them against.
#[derive(Clone, Copy, Debug)]
struct Float(f32);

impl Arbitrary for Float {
    fn arbitrary(g: &mut Gen) -> Self {
        let nan = f32::from_bits(0x7fc0_0001);
        let choices = [
            0.0,
            -0.0,
            f32::NAN,
            -f32::NAN,
            nan,
            1.0,
            -1.0,
            f32::INFINITY,
        ];
        Float(*g.choose(&choices).unwrap())
    }
}

/// Float slices are equal when their bytes are, as every `VarULE` value; their ordering
/// says `Equal` exactly then, is antisymmetric and transitive, and keeps the order of the
/// values wherever that is strict. The vectors over them compare their values.
#[test]
fn float_slices_compare_as_their_bytes() {
    use std::cmp::Ordering;

    fn consistent(values: Vec<Vec<Float>>) -> TestResult {
        if values.len() < 3 {
            return TestResult::discard();
        }
        let values: Vec<Vec<f32>> = values
            .iter()
            .map(|v| v.iter().map(|f| f.0).collect())
            .collect();
        let owned: Vec<Corvel<f32>> = values.iter().map(Corvel::from).collect();
        let slices: Vec<&CorvelSlice<f32>> = owned.iter().map(|c| &**c).collect();
        let nested: Vec<VarCorvel<CorvelSlice<f32>>> =
            values.windows(2).map(VarCorvel::from).collect();
        for (x, y) in [(0, 1), (1, 2), (0, 2), (1, 0), (2, 1), (2, 0), (0, 0)] {
            let (a, b) = (slices[x], slices[y]);
            let equal_bytes = a.as_bytes() == b.as_bytes();
            let order = a.partial_cmp(b);
            let by_values = values[x].partial_cmp(&values[y]);
            let ok = (a == b) == equal_bytes
                && (order == Some(Ordering::Equal)) == equal_bytes
                && order == b.partial_cmp(a).map(Ordering::reverse)
                && (by_values == Some(Ordering::Equal)
                    || by_values.is_none()
                    || order == by_values)
                && (owned[x] == owned[y]) == (values[x] == values[y]);
            if !ok {
                return TestResult::failed();
            }
            if let (Some(m), Some(n)) = (nested.get(x), nested.get(y)) {
                let equal_bytes = m.as_bytes() == n.as_bytes();
                if (m == n) != equal_bytes
                    || (m.partial_cmp(n) == Some(Ordering::Equal)) != equal_bytes
                {
                    return TestResult::failed();
                }
            }
        }
        let (a, b, c) = (slices[0], slices[1], slices[2]);
        let less =
            |p: &CorvelSlice<f32>, q: &CorvelSlice<f32>| p.partial_cmp(q) == Some(Ordering::Less);
        TestResult::from_bool(!(less(a, b) && less(b, c)) || less(a, c))
    }
    QuickCheck::new()
        .tests(TESTS)
        .gen(Gen::new(4))
        .quickcheck(consistent as fn(Vec<Vec<Float>>) -> TestResult);
}

/// A `#[make_ule]` struct and enum to hold in options. The enum has no discriminant 0, so
/// the zeros of a `None` are not a valid value of it.
#[corvel::make_ule(StampULE)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Stamp {
    day: u16,
    tick: u8,
}

#[corvel::make_ule(LevelULE)]
#[repr(u8)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
enum Level {
    Low = 3,
    High = 200,
}

/// A record with optional fields of every kind of sized type: a number, a `char`, a
/// `bool`, an array, and `#[make_ule]` types.
#[corvel::make_ule(ReadingULE)]
#[derive(Copy, Clone, Debug, PartialEq, Eq, PartialOrd, Ord)]
struct Reading {
    id: u32,
    value: Option<i16>,
    unit: Option<char>,
    ok: Option<bool>,
    pair: Option<[u8; 2]>,
    at: Option<Stamp>,
    level: Option<Level>,
}

impl Arbitrary for Reading {
    fn arbitrary(g: &mut Gen) -> Self {
        let stamp = |g: &mut Gen| Stamp {
            day: u16::arbitrary(g),
            tick: u8::arbitrary(g),
        };
        let level = |g: &mut Gen| *g.choose(&[Level::Low, Level::High]).unwrap();
        Reading {
            id: u32::arbitrary(g),
            value: Arbitrary::arbitrary(g),
            unit: Arbitrary::arbitrary(g),
            ok: Arbitrary::arbitrary(g),
            pair: bool::arbitrary(g).then(|| [u8::arbitrary(g), u8::arbitrary(g)]),
            at: bool::arbitrary(g).then(|| stamp(g)),
            level: bool::arbitrary(g).then(|| level(g)),
        }
    }
}

#[test]
fn optional_sized_values() {
    check::<Fixed<Option<u32>>>();
    check::<Fixed<Option<char>>>();
    check::<Fixed<Option<bool>>>();
    check::<Fixed<Option<i64>>>();
    check::<Fixed<Option<Option<u8>>>>();
    check::<Fixed<Reading>>();
    check::<UleSlice<Option<char>>>();
}

/// The unaligned options order and compare as the options do.
#[test]
fn optional_sized_values_compare_as_options() {
    fn agree<T: AsULE + Ord>(a: Option<T>, b: Option<T>) -> bool
    where
        T::ULE: Ord,
    {
        let (x, y) = (a.to_unaligned(), b.to_unaligned());
        x.cmp(&y) == a.cmp(&b) && (x == y) == (a == b)
    }
    let qc = || QuickCheck::new().tests(TESTS);
    qc().quickcheck(agree::<char> as fn(Option<char>, Option<char>) -> bool);
    qc().quickcheck(agree::<bool> as fn(Option<bool>, Option<bool>) -> bool);
}

/// One optional string, as `OptionVarULE<str>`.
struct OptionalStr;

impl Format for OptionalStr {
    type Value = Option<String>;
    fn encode(value: &Option<String>) -> Vec<u8> {
        encode_varule_to_box::<_, OptionVarULE<str>>(value)
            .as_bytes()
            .to_vec()
    }
    fn decode(bytes: &[u8]) -> Option<Option<String>> {
        let parsed = OptionVarULE::<str>::parse_bytes(bytes).ok()?;
        Some(parsed.get().map(String::from))
    }
}

/// Optional `u16` lists as the elements of a vector, as `OptionVarULE<CorvelSlice<u16>>`.
struct OptionalLists<F>(PhantomData<F>);

impl<F: VarCorvelFormat> Format for OptionalLists<F> {
    type Value = Vec<Option<Vec<u16>>>;
    fn fits(value: &Self::Value) -> bool {
        let lengths = value
            .iter()
            .map(|v| 1 + v.as_ref().map_or(0, |v| 2 * v.len()));
        fits_format::<F>(lengths, value.len())
    }
    fn encode(value: &Self::Value) -> Vec<u8> {
        VarCorvel::<OptionVarULE<CorvelSlice<u16>>, F>::from(value)
            .as_bytes()
            .to_vec()
    }
    fn try_encode(value: &Self::Value) -> Option<Vec<u8>> {
        let v = VarCorvel::<OptionVarULE<CorvelSlice<u16>>, F>::try_from_elements(value).ok()?;
        Some(v.as_bytes().to_vec())
    }
    fn decode(bytes: &[u8]) -> Option<Self::Value> {
        let slice = VarCorvelSlice::<OptionVarULE<CorvelSlice<u16>>, F>::parse_bytes(bytes).ok()?;
        Some(
            slice
                .iter()
                .map(|o| o.get().map(CorvelSlice::to_vec))
                .collect(),
        )
    }
}

#[test]
fn optional_unsized_values() {
    check::<OptionalStr>();
    check::<OptionalLists<Index8>>();
    check::<OptionalLists<Index16>>();
}
