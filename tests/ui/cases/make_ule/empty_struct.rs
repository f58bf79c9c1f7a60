// A struct without fields has no companion. The struct itself is still printed, and the
// impls that do not need the companion's body are still written after the error.

#[corvel::make_ule(UnitULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Unit;

#[corvel::make_ule(BracesULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Braces {}

#[corvel::make_ule(ParensULE)]
#[corvel::skip_derive(CorvelMapKV)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Parens();

// The struct is usable although its companion is missing.
fn use_unit() -> Unit {
    Unit
}

// Without `skip_derive(CorvelMapKV)` the map impl is written too; it names the companion
// that was never defined.
#[corvel::make_ule(MappedULE)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Mapped;
