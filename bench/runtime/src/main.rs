//! Run-time cost of macro-generated code, each figure a ratio against a baseline measured in
//! the same rounds: `validate_bytes` of generated `ULE` types against a plain copy of the
//! bytes and against a hand-written validator, and reading a `VarCorvel` of generated
//! `VarULE` values in place against deserialising the same values with bincode.

use std::borrow::Cow;
use std::cell::{Cell, RefCell};
use std::hint::black_box;
use std::time::{Duration, Instant};

use corvel::ule::{AsULE, ULE};
use corvel::vecs::Index32;
use corvel::{Corvel, VarCorvel};
use serde::{Deserialize, Serialize};

#[corvel::make_ule(RecordULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct Record {
    id: u32,
    delta: i16,
    tag: char,
    flag: bool,
}

#[corvel::make_ule(ColourULE)]
#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub enum Colour {
    Red = 0,
    Green = 1,
    Blue = 2,
    Alpha = 5,
}

#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct Person<'a> {
    age: u8,
    id: u32,
    name: Cow<'a, str>,
    tags: Corvel<'a, u32>,
}

/// The same values as owned data, for bincode.
#[derive(Serialize, Deserialize)]
pub struct OwnedPerson {
    age: u8,
    id: u32,
    name: String,
    tags: Vec<u32>,
}

const RECORD_SIZE: usize = 4 + 2 + 3 + 1;

/// What a careful programmer would write for `RecordULE`: length, then per value the `char`
/// and the `bool`; the integers accept every byte pattern.
fn validate_records_by_hand(bytes: &[u8]) -> bool {
    if bytes.len() % RECORD_SIZE != 0 {
        return false;
    }
    bytes.chunks_exact(RECORD_SIZE).all(|value| {
        let scalar = u32::from_le_bytes([value[6], value[7], value[8], 0]);
        char::from_u32(scalar).is_some() && value[9] <= 1
    })
}

fn validate_colours_by_hand(bytes: &[u8]) -> bool {
    bytes.iter().all(|&b| matches!(b, 0 | 1 | 2 | 5))
}

/// The same check without an early exit per byte, which lets the compiler vectorise it.
fn validate_colours_branch_free(bytes: &[u8]) -> bool {
    bytes.iter().fold(true, |ok, &b| ok & matches!(b, 0 | 1 | 2 | 5))
}

/// A small deterministic generator, so that every run validates the same bytes.
struct Lcg(u64);

impl Lcg {
    fn next(&mut self) -> u32 {
        self.0 = self.0.wrapping_mul(6364136223846793005).wrapping_add(1442695040888963407);
        (self.0 >> 33) as u32
    }
    fn below(&mut self, n: u32) -> u32 {
        self.next() % n
    }
    fn char(&mut self) -> char {
        loop {
            if let Some(c) = char::from_u32(self.below(0x11_0000)) {
                return c;
            }
        }
    }
}

/// Median wall time of each candidate over `rounds` rounds; within a round every candidate
/// runs once, in turn, so that a slow spell of the machine hits them all alike.
fn race(rounds: usize, candidates: &mut [(&str, &mut dyn FnMut())]) -> Vec<Duration> {
    let mut times: Vec<Vec<Duration>> = vec![Vec::with_capacity(rounds); candidates.len()];
    // One untimed round warms caches and faults in every buffer.
    for (_, run) in candidates.iter_mut() {
        run();
    }
    for _ in 0..rounds {
        for (i, (_, run)) in candidates.iter_mut().enumerate() {
            let start = Instant::now();
            run();
            times[i].push(start.elapsed());
        }
    }
    times
        .into_iter()
        .map(|mut t| {
            t.sort();
            t[t.len() / 2]
        })
        .collect()
}

fn report(figure: &str, names: &[&str], medians: &[Duration], per: usize, unit: &str) {
    let base = medians[0].as_secs_f64();
    for (name, median) in names.iter().zip(medians) {
        let secs = median.as_secs_f64();
        println!(
            "{figure}\t{name}\t{:.3} ms\t{:.2} ns/{unit}\t{:.2}x of {}",
            secs * 1e3,
            secs * 1e9 / per as f64,
            secs / base,
            names[0]
        );
    }
}

fn main() {
    let rounds: usize = std::env::args().nth(1).and_then(|a| a.parse().ok()).unwrap_or(31);
    let mut rng = Lcg(0x5eed);

    // 1. A million `RecordULE` values: generated validator, copy, hand-written validator.
    const N: usize = 1_000_000;
    let records: Vec<Record> = (0..N)
        .map(|_| Record {
            id: rng.next(),
            delta: rng.next() as i16,
            tag: rng.char(),
            flag: rng.below(2) == 1,
        })
        .collect();
    let stored: Corvel<Record> = Corvel::alloc_from_slice(&records);
    let bytes = stored.as_bytes().to_vec();
    assert_eq!(bytes.len(), N * RECORD_SIZE);
    assert!(RecordULE::validate_bytes(&bytes).is_ok() && validate_records_by_hand(&bytes));
    let mut copy = vec![0u8; bytes.len()];
    let ok = Cell::new(true);
    let medians = race(
        rounds,
        &mut [
            ("copy", &mut || copy.copy_from_slice(black_box(&bytes))),
            ("generated", &mut || {
                ok.set(ok.get() & RecordULE::validate_bytes(black_box(&bytes)).is_ok())
            }),
            ("by_hand", &mut || ok.set(ok.get() & validate_records_by_hand(black_box(&bytes)))),
        ],
    );
    assert!(ok.get() && copy == bytes);
    report("validate_struct", &["copy", "generated", "by_hand"], &medians, N, "value");

    // 2. A million `ColourULE` bytes.
    let colours: Vec<Colour> = (0..N)
        .map(|_| [Colour::Red, Colour::Green, Colour::Blue, Colour::Alpha][rng.below(4) as usize])
        .collect();
    let stored: Corvel<Colour> = Corvel::alloc_from_slice(&colours);
    let bytes = stored.as_bytes().to_vec();
    assert!(ColourULE::validate_bytes(&bytes).is_ok() && validate_colours_by_hand(&bytes));
    let mut copy = vec![0u8; bytes.len()];
    let medians = race(
        rounds,
        &mut [
            ("copy", &mut || copy.copy_from_slice(black_box(&bytes))),
            ("generated", &mut || {
                ok.set(ok.get() & ColourULE::validate_bytes(black_box(&bytes)).is_ok())
            }),
            ("by_hand", &mut || ok.set(ok.get() & validate_colours_by_hand(black_box(&bytes)))),
            ("branch_free", &mut || {
                ok.set(ok.get() & validate_colours_branch_free(black_box(&bytes)))
            }),
        ],
    );
    assert!(ok.get() && copy == bytes);
    report(
        "validate_enum",
        &["copy", "generated", "by_hand", "branch_free"],
        &medians,
        N,
        "value",
    );

    // 3. A hundred thousand `PersonULE` values read in place against bincode into owned data.
    const M: usize = 100_000;
    let owned: Vec<OwnedPerson> = (0..M)
        .map(|_| OwnedPerson {
            age: rng.below(100) as u8,
            id: rng.next(),
            name: (0..4 + rng.below(12)).map(|_| char::from(b'a' + rng.below(26) as u8)).collect(),
            tags: (0..rng.below(5)).map(|_| rng.next()).collect(),
        })
        .collect();
    let people: Vec<Person> = owned
        .iter()
        .map(|p| Person {
            age: p.age,
            id: p.id,
            name: Cow::Borrowed(&p.name),
            tags: Corvel::alloc_from_slice(&p.tags),
        })
        .collect();
    let stored: VarCorvel<PersonULE, Index32> = VarCorvel::from_elements(&people);
    let var_bytes = stored.as_bytes().to_vec();
    let bincode_bytes = bincode::serialize(&owned).expect("bincode encodes");

    // Every field of every value goes into the checksum, so no read can be skipped.
    let read_in_place = |view: &VarCorvel<PersonULE, Index32>| -> u64 {
        view.iter()
            .map(|p| {
                let tags: u64 = p.tags().iter().map(u64::from).sum();
                u64::from(p.age) + u64::from(u32::from_unaligned(p.id)) + p.name().len() as u64 + tags
            })
            .sum()
    };
    let read_owned = |values: &[OwnedPerson]| -> u64 {
        values
            .iter()
            .map(|p| {
                let tags: u64 = p.tags.iter().map(|&t| u64::from(t)).sum();
                u64::from(p.age) + u64::from(p.id) + p.name.len() as u64 + tags
            })
            .sum()
    };
    let parsed: VarCorvel<PersonULE, Index32> =
        VarCorvel::parse_bytes(&var_bytes).expect("valid bytes");
    let expected = read_owned(&owned);
    assert_eq!(read_in_place(&parsed), expected);
    let sums = RefCell::new(Vec::new());
    let medians = race(
        rounds,
        &mut [
            ("bincode", &mut || {
                let values: Vec<OwnedPerson> =
                    bincode::deserialize(black_box(&bincode_bytes)).expect("bincode decodes");
                sums.borrow_mut().push(read_owned(&values));
            }),
            ("read_in_place", &mut || sums.borrow_mut().push(read_in_place(black_box(&parsed)))),
            ("parse_and_read", &mut || {
                let view: VarCorvel<PersonULE, Index32> =
                    VarCorvel::parse_bytes(black_box(&var_bytes)).expect("valid bytes");
                sums.borrow_mut().push(read_in_place(&view));
            }),
        ],
    );
    assert!(sums.borrow().iter().all(|&s| s == expected));
    report(
        "varcorvel_read",
        &["bincode", "read_in_place", "parse_and_read"],
        &medians,
        M,
        "value",
    );
    println!(
        "sizes\tvalidate_struct {} B\tvalidate_enum {} B\tvarcorvel {} B\tbincode {} B",
        N * RECORD_SIZE,
        N,
        var_bytes.len(),
        bincode_bytes.len()
    );
}
