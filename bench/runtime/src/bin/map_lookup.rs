//! Looking keys up in a map that arrives as bytes: a `CorvelMap` parsed (validated) in
//! place against a `BTreeMap` deserialised with bincode, measured side by side.
//!
//! Two maps, each with its own pair of figures: `u32 → u32` with 100 000 entries, and a
//! `#[make_ule]` key to a `#[make_varule]` value with 20 000 entries. For each:
//!
//! - `load_and_get`: from the bytes to the answer of one lookup (bincode's deserialisation
//!   against `CorvelMap::parse_bytes`, which validates the whole image, sortedness
//!   included);
//! - `get_10000`: 10 000 lookups, half of them misses, in a map already loaded.
//!
//! Within a round every candidate runs once, starting with a different one each round, after
//! one untimed warm-up round.
//! Each line gives the median time per run, the interquartile range of the times, and the
//! median with the interquartile range of the per-round ratio against the first candidate.
//!
//! Usage: `map_lookup [ROUNDS]` (default 101).

use std::borrow::Cow;
use std::collections::BTreeMap;
use std::hint::black_box;
use std::time::Instant;

use corvel::maps::CorvelMap;
use corvel::ule::AsULE;
use corvel::Corvel;
use serde::{Deserialize, Serialize};

#[corvel::make_ule(StationULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug, Serialize, Deserialize)]
pub struct Station {
    network: u16,
    id: u32,
}

#[corvel::make_varule(PersonULE)]
#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub struct Person<'a> {
    age: u8,
    name: Cow<'a, str>,
    tags: Corvel<'a, u32>,
}

/// The same values as owned data, for bincode.
#[derive(Serialize, Deserialize)]
pub struct OwnedPerson {
    age: u8,
    name: String,
    tags: Vec<u32>,
}

/// A small deterministic generator, so that every run sees the same data.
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
}

/// The times of each candidate over `rounds` rounds, in seconds; within a round every
/// candidate runs once, starting with a different one each round, so that a slow spell of
/// the machine hits them all alike.
fn race(rounds: usize, candidates: &mut [&mut dyn FnMut() -> u64]) -> Vec<Vec<f64>> {
    let n = candidates.len();
    let mut times = vec![Vec::with_capacity(rounds); n];
    // One untimed round warms caches and faults in every buffer.
    for run in candidates.iter_mut() {
        black_box(run());
    }
    for round in 0..rounds {
        for k in 0..n {
            let i = (round + k) % n;
            let start = Instant::now();
            black_box(candidates[i]());
            times[i].push(start.elapsed().as_secs_f64());
        }
    }
    times
}

/// The median and the interquartile range of `values`.
fn quartiles(values: &[f64]) -> (f64, f64, f64) {
    let mut sorted = values.to_vec();
    sorted.sort_by(f64::total_cmp);
    let at = |q: f64| sorted[((sorted.len() - 1) as f64 * q).round() as usize];
    (at(0.25), at(0.5), at(0.75))
}

fn report(figure: &str, names: &[&str], times: &[Vec<f64>]) {
    for (name, t) in names.iter().zip(times) {
        let (q1, median, q3) = quartiles(t);
        let ratios: Vec<f64> = times[0].iter().zip(t).map(|(base, x)| base / x).collect();
        let (r1, ratio, r3) = quartiles(&ratios);
        println!(
            "{figure}\t{name}\t{:.1} us\t(IQR {:.1}-{:.1})\t{}/{name} {ratio:.1}x (IQR {r1:.1}-{r3:.1})",
            median * 1e6,
            q1 * 1e6,
            q3 * 1e6,
            names[0],
        );
    }
}

/// Keys to look up: half of them present, half absent.
fn probes<K: Copy>(present: &[K], absent: impl Fn(&mut Lcg) -> K, rng: &mut Lcg) -> Vec<K> {
    (0..10_000)
        .map(|i| match i % 2 {
            0 => present[rng.below(present.len() as u32) as usize],
            _ => absent(rng),
        })
        .collect()
}

fn numbers(rounds: usize, rng: &mut Lcg) {
    const N: usize = 100_000;
    // Even keys only, so that odd probes miss.
    let model: BTreeMap<u32, u32> = (0..N).map(|_| (rng.next() & !1, rng.next())).collect();
    let map: CorvelMap<u32, u32> = model.iter().map(|(&k, &v)| (k, v)).collect();
    let bincode_bytes = bincode::serialize(&model).expect("bincode encodes");
    let corvel_bytes = map.as_bytes().to_vec();
    let keys: Vec<u32> = model.keys().copied().collect();
    let probes = probes(&keys, |rng| rng.next() | 1, rng);
    let probe = keys[keys.len() / 3];

    let expected = u64::from(model[&probe]);
    let mut load_btree = || {
        let m: BTreeMap<u32, u32> = bincode::deserialize(black_box(&bincode_bytes)).expect("valid");
        u64::from(m[&black_box(probe)])
    };
    let mut load_corvel = || {
        let m = CorvelMap::<u32, u32>::parse_bytes(black_box(&corvel_bytes)).expect("valid");
        u64::from(m.get_copied(&black_box(probe)).expect("present"))
    };
    assert_eq!((load_btree(), load_corvel()), (expected, expected));
    let times = race(rounds, &mut [&mut load_btree, &mut load_corvel]);
    report("u32_load_and_get", &["btreemap", "corvelmap"], &times);

    let parsed = CorvelMap::<u32, u32>::parse_bytes(&corvel_bytes).expect("valid");
    let mut get_btree = || {
        let m = black_box(&model);
        probes
            .iter()
            .map(|k| m.get(k).map_or(1, |&v| u64::from(v)))
            .sum::<u64>()
    };
    let mut get_corvel = || {
        let m = black_box(&parsed);
        probes
            .iter()
            .map(|k| m.get_copied(k).map_or(1, u64::from))
            .sum::<u64>()
    };
    assert_eq!(get_btree(), get_corvel());
    let times = race(rounds, &mut [&mut get_btree, &mut get_corvel]);
    report("u32_get_10000", &["btreemap", "corvelmap"], &times);
    println!(
        "u32_sizes\tbincode {} B\tcorvelmap {} B",
        bincode_bytes.len(),
        corvel_bytes.len()
    );
}

fn people(rounds: usize, rng: &mut Lcg) {
    const N: usize = 20_000;
    let station = |rng: &mut Lcg| Station {
        network: rng.below(8) as u16,
        id: rng.next() & !1,
    };
    let model: BTreeMap<Station, OwnedPerson> = (0..N)
        .map(|_| {
            let key = station(rng);
            let value = OwnedPerson {
                age: rng.below(100) as u8,
                name: (0..4 + rng.below(12))
                    .map(|_| char::from(b'a' + rng.below(26) as u8))
                    .collect(),
                tags: (0..rng.below(5)).map(|_| rng.next()).collect(),
            };
            (key, value)
        })
        .collect();
    let map: CorvelMap<Station, PersonULE> = model
        .iter()
        .map(|(&k, p)| {
            let person = Person {
                age: p.age,
                name: Cow::Borrowed(&p.name),
                tags: Corvel::alloc_from_slice(&p.tags),
            };
            (k, person)
        })
        .collect();
    let bincode_bytes = bincode::serialize(&model).expect("bincode encodes");
    let corvel_bytes = map.as_bytes().to_vec();
    let keys: Vec<Station> = model.keys().copied().collect();
    let probes = probes(
        &keys,
        |rng| Station {
            id: rng.next() | 1,
            ..station(rng)
        },
        rng,
    );
    let probe = keys[keys.len() / 3];

    // Every field of the value found goes into the checksum, so no read can be skipped.
    let read_owned = |p: &OwnedPerson| {
        u64::from(p.age) + p.name.len() as u64 + p.tags.iter().map(|&t| u64::from(t)).sum::<u64>()
    };
    let read_in_place = |p: &PersonULE| {
        u64::from(p.age) + p.name().len() as u64 + p.tags().iter().map(u64::from).sum::<u64>()
    };
    let expected = read_owned(&model[&probe]);
    let mut load_btree = || {
        let m: BTreeMap<Station, OwnedPerson> =
            bincode::deserialize(black_box(&bincode_bytes)).expect("valid");
        read_owned(&m[&black_box(probe)])
    };
    let mut load_corvel = || {
        let m =
            CorvelMap::<Station, PersonULE>::parse_bytes(black_box(&corvel_bytes)).expect("valid");
        read_in_place(m.get(&black_box(probe)).expect("present"))
    };
    assert_eq!((load_btree(), load_corvel()), (expected, expected));
    let times = race(rounds, &mut [&mut load_btree, &mut load_corvel]);
    report("people_load_and_get", &["btreemap", "corvelmap"], &times);

    let parsed = CorvelMap::<Station, PersonULE>::parse_bytes(&corvel_bytes).expect("valid");
    let mut get_btree = || {
        let m = black_box(&model);
        probes
            .iter()
            .map(|k| m.get(k).map_or(1, read_owned))
            .sum::<u64>()
    };
    let mut get_corvel = || {
        let m = black_box(&parsed);
        probes
            .iter()
            .map(|k| m.get(k).map_or(1, read_in_place))
            .sum::<u64>()
    };
    assert_eq!(get_btree(), get_corvel());
    let times = race(rounds, &mut [&mut get_btree, &mut get_corvel]);
    report("people_get_10000", &["btreemap", "corvelmap"], &times);
    println!(
        "people_sizes\tbincode {} B\tcorvelmap {} B\tstation {} B",
        bincode_bytes.len(),
        corvel_bytes.len(),
        std::mem::size_of::<<Station as AsULE>::ULE>()
    );
}

fn main() {
    let rounds: usize = std::env::args()
        .nth(1)
        .and_then(|a| a.parse().ok())
        .unwrap_or(101);
    let mut rng = Lcg(0x5eed);
    numbers(rounds, &mut rng);
    people(rounds, &mut rng);
}
