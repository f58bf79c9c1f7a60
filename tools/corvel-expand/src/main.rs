//! `corvel-expand` built by cargo. The program is `main.cc` beside this crate, compiled with
//! the macros' C++ core by `build.rs` into a static library; the C++ `main` in it is the
//! binary's entry point, so this crate adds no code of its own.
#![cfg_attr(not(test), no_main)]

// The build logic shared with corvel-derive's build script, tested here: a build script
// cannot have tests of its own.
#[cfg(test)]
#[allow(dead_code)]
#[path = "../../../corvel-derive/core_build.rs"]
mod core_build;

#[cfg(test)]
#[path = "../../../corvel-derive/parallel.rs"]
mod parallel;

#[cfg(test)]
mod core_build_tests;
