//! Run-time cost of macro-generated code, each figure a ratio against a baseline measured in
//! the same rounds: `validate_bytes` of generated `ULE` types against a plain copy of the
//! bytes and against a hand-written validator, reading `#[make_ule]` enums back from their
//! companion against a transmute of the byte, and reading a `VarCorvel` of generated `VarULE`
//! values in place against deserialising the same values with bincode.
//!
//! Every input but one fits in a core's L2 cache (1 MiB here; the sizes are printed last), so
//! that the figures measure the code and not the memory bus; the struct validator runs once
//! more on 32 MiB, beside a read-only pass over the same bytes (a copy's writes dominate there). A sample repeats the work until it
//! takes about a millisecond. One untimed round warms up, then each round runs every
//! candidate once, starting with a different one each round. Each line gives the median time
//! per value and the median of the per-round ratios against the first candidate, with their
//! interquartile range; generated code gets more lines: against the hand-written check, the
//! one ratio of like work, against a read-only pass over the same bytes (XOR of every byte,
//! which the compiler vectorises) and, for the enum, against a branch-free check of the same
//! set (`bench/run.sh` runs the whole in several processes, since the
//! others move from one process to the next).
//!
//! Usage: `corvel-runtime-bench [ROUNDS]` (default 31).

use std::borrow::Cow;
use std::cell::{Cell, RefCell};
use std::hint::black_box;
use std::time::Instant;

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
/// The size of the out-of-cache input.
const BIG: usize = 32 << 20;

/// What a careful programmer would write for `RecordULE`: length, then per value the `char`
/// and the `bool`; the integers accept every byte pattern.
fn validate_records_by_hand(bytes: &[u8]) -> bool {
    if !bytes.len().is_multiple_of(RECORD_SIZE) {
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
    bytes
        .iter()
        .fold(true, |ok, &b| ok & matches!(b, 0 | 1 | 2 | 5))
}

/// Reads every byte once and writes nothing: the floor of any validator that looks at every
/// byte.
fn read_only_pass(bytes: &[u8]) -> u8 {
    bytes.iter().fold(0, |acc, &b| acc ^ b)
}

/// A small deterministic generator, so that every run validates the same bytes.
struct Lcg(u64);

impl Lcg {
    fn next(&mut self) -> u32 {
        self.0 = self
            .0
            .wrapping_mul(6364136223846793005)
            .wrapping_add(1442695040888963407);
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

/// Times of each candidate, one per round, each of `reps` runs; within a round every candidate
/// runs once, starting with a different one each round, so that a slow spell of the machine
/// hits them all alike.
fn race(rounds: usize, reps: usize, candidates: &mut [(&str, &mut dyn FnMut())]) -> Vec<Vec<f64>> {
    let n = candidates.len();
    let mut times: Vec<Vec<f64>> = vec![Vec::with_capacity(rounds); n];
    // One untimed round warms caches and faults in every buffer.
    for (_, run) in candidates.iter_mut() {
        for _ in 0..reps {
            run();
        }
    }
    for round in 0..rounds {
        for k in 0..n {
            let i = (round + k) % n;
            let run = &mut candidates[i].1;
            let start = Instant::now();
            for _ in 0..reps {
                run();
            }
            times[i].push(start.elapsed().as_secs_f64() / reps as f64);
        }
    }
    times
}

/// The median and the interquartile range of `values`.
fn quartiles(values: &[f64]) -> (f64, f64, f64) {
    let mut v = values.to_vec();
    v.sort_by(f64::total_cmp);
    let at = |q: f64| v[((v.len() - 1) as f64 * q).round() as usize];
    (at(0.5), at(0.25), at(0.75))
}

/// How many runs make a sample of about a millisecond, judged by one run of `run`.
fn reps_for(run: &mut dyn FnMut()) -> usize {
    let start = Instant::now();
    run();
    let once = start.elapsed().as_secs_f64().max(1e-7);
    ((1e-3 / once).ceil() as usize).clamp(1, 100_000)
}

fn report(figure: &str, names: &[&str], times: &[Vec<f64>], per: usize, unit: &str) {
    let line = |name: &str, t: &[f64], base: usize| {
        let (median, _, _) = quartiles(t);
        let ratios: Vec<f64> = t.iter().zip(&times[base]).map(|(a, b)| a / b).collect();
        let (r, lo, hi) = quartiles(&ratios);
        println!(
            "{figure}\t{name}\t{:.2} ns/{unit}\t{r:.2}x\t{lo:.2}-{hi:.2}\t{} rounds\tof {}",
            median * 1e9 / per as f64,
            t.len(),
            names[base]
        );
    };
    for (name, t) in names.iter().zip(times) {
        line(name, t, 0);
    }
    // Against the same check written by hand, the like-for-like figure: the ratios to a copy
    // compare unlike work and move between processes far more than within one. Then against
    // a read-only pass and a branch-free check, where the figure has them.
    let find = |wanted: &str| names.iter().position(|name| *name == wanted);
    for baseline in ["by_hand", "read_only", "branch_free"] {
        if let (Some(generated), Some(base)) = (find("generated"), find(baseline)) {
            line("generated", &times[generated], base);
        }
    }
}

/// Runs `candidates` in alternation and prints their line of the report.
fn bench(figure: &str, rounds: usize, per: usize, candidates: &mut [(&str, &mut dyn FnMut())]) {
    let reps = reps_for(&mut *candidates[0].1);
    let times = race(rounds, reps, candidates);
    let names: Vec<&str> = candidates.iter().map(|(name, _)| *name).collect();
    report(figure, &names, &times, per, "value");
}

fn main() {
    let rounds: usize = std::env::args()
        .nth(1)
        .and_then(|a| a.parse().ok())
        .unwrap_or(31);
    let mut rng = Lcg(0x5eed);

    // 1. 25,600 `RecordULE` values (256 KiB): generated validator, copy, hand-written one.
    const N: usize = 25_600;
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
    let folded = Cell::new(0u8);
    bench(
        "validate_struct",
        rounds,
        N,
        &mut [
            ("copy", &mut || copy.copy_from_slice(black_box(&bytes))),
            ("generated", &mut || {
                ok.set(ok.get() & RecordULE::validate_bytes(black_box(&bytes)).is_ok())
            }),
            ("by_hand", &mut || {
                ok.set(ok.get() & validate_records_by_hand(black_box(&bytes)))
            }),
            ("read_only", &mut || {
                folded.set(folded.get() ^ read_only_pass(black_box(&bytes)))
            }),
        ],
    );
    assert!(ok.get() && copy == bytes);
    // The same values repeated to 32 MiB, far past L2 and the 32 MiB L3's share of a core.
    let big: Vec<u8> = bytes
        .iter()
        .copied()
        .cycle()
        .take(BIG / RECORD_SIZE * RECORD_SIZE)
        .collect();
    let mut big_copy = vec![0u8; big.len()];
    bench(
        "validate_struct_32MiB",
        rounds,
        big.len() / RECORD_SIZE,
        &mut [
            ("copy", &mut || big_copy.copy_from_slice(black_box(&big))),
            ("generated", &mut || {
                ok.set(ok.get() & RecordULE::validate_bytes(black_box(&big)).is_ok())
            }),
            ("by_hand", &mut || {
                ok.set(ok.get() & validate_records_by_hand(black_box(&big)))
            }),
            ("read_only", &mut || {
                folded.set(folded.get() ^ read_only_pass(black_box(&big)))
            }),
        ],
    );
    assert!(ok.get() && big_copy == big);
    black_box(folded.get());

    // 2. 262,144 `ColourULE` bytes (256 KiB): validation, and reading the enums back.
    const E: usize = 262_144;
    let colours: Vec<Colour> = (0..E)
        .map(|_| [Colour::Red, Colour::Green, Colour::Blue, Colour::Alpha][rng.below(4) as usize])
        .collect();
    let stored: Corvel<Colour> = Corvel::alloc_from_slice(&colours);
    let bytes = stored.as_bytes().to_vec();
    assert!(ColourULE::validate_bytes(&bytes).is_ok() && validate_colours_by_hand(&bytes));
    let mut copy = vec![0u8; bytes.len()];
    bench(
        "validate_enum",
        rounds,
        E,
        &mut [
            ("copy", &mut || copy.copy_from_slice(black_box(&bytes))),
            ("generated", &mut || {
                ok.set(ok.get() & ColourULE::validate_bytes(black_box(&bytes)).is_ok())
            }),
            ("by_hand", &mut || {
                ok.set(ok.get() & validate_colours_by_hand(black_box(&bytes)))
            }),
            ("branch_free", &mut || {
                ok.set(ok.get() & validate_colours_branch_free(black_box(&bytes)))
            }),
            ("read_only", &mut || {
                folded.set(folded.get() ^ read_only_pass(black_box(&bytes)))
            }),
        ],
    );
    assert!(ok.get() && copy == bytes);
    // Reading back: `from_unaligned` of each companion against a transmute of each byte,
    // the cheapest read an enum of this layout can have; both sum the discriminants.
    let companions: &[ColourULE] = ColourULE::parse_bytes(&bytes).expect("valid colours");
    let expected: u64 = colours.iter().map(|&c| c as u64).sum();
    let sums = RefCell::new(Vec::new());
    bench(
        "read_enum",
        rounds,
        E,
        &mut [
            ("transmute", &mut || {
                let sum: u64 = black_box(&bytes[..])
                    .iter()
                    // SAFETY: every byte was validated above as a discriminant of `Colour`,
                    // a `#[repr(u8)]` enum.
                    .map(|&b| unsafe { std::mem::transmute::<u8, Colour>(b) } as u64)
                    .sum();
                sums.borrow_mut().push(sum);
            }),
            ("from_unaligned", &mut || {
                let sum: u64 = black_box(companions)
                    .iter()
                    .map(|&c| Colour::from_unaligned(c) as u64)
                    .sum();
                sums.borrow_mut().push(sum);
            }),
        ],
    );
    assert!(sums.borrow().iter().all(|&s| s == expected));

    // 3. 10,000 `PersonULE` values read in place against bincode into owned data.
    const M: usize = 10_000;
    let owned: Vec<OwnedPerson> = (0..M)
        .map(|_| OwnedPerson {
            age: rng.below(100) as u8,
            id: rng.next(),
            name: (0..4 + rng.below(12))
                .map(|_| char::from(b'a' + rng.below(26) as u8))
                .collect(),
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
                u64::from(p.age)
                    + u64::from(u32::from_unaligned(p.id))
                    + p.name().len() as u64
                    + tags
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
    bench(
        "varcorvel_read",
        rounds,
        M,
        &mut [
            ("bincode", &mut || {
                let values: Vec<OwnedPerson> =
                    bincode::deserialize(black_box(&bincode_bytes)).expect("bincode decodes");
                sums.borrow_mut().push(read_owned(&values));
            }),
            ("read_in_place", &mut || {
                sums.borrow_mut().push(read_in_place(black_box(&parsed)))
            }),
            ("parse_and_read", &mut || {
                let view: VarCorvel<PersonULE, Index32> =
                    VarCorvel::parse_bytes(black_box(&var_bytes)).expect("valid bytes");
                sums.borrow_mut().push(read_in_place(&view));
            }),
        ],
    );
    assert!(sums.borrow().iter().all(|&s| s == expected));
    println!(
        "sizes\tvalidate_struct {} B\tvalidate_struct_32MiB {} B\tvalidate_enum {} B\tvarcorvel {} B\tbincode {} B",
        N * RECORD_SIZE,
        BIG / RECORD_SIZE * RECORD_SIZE,
        E,
        var_bytes.len(),
        bincode_bytes.len()
    );
}
