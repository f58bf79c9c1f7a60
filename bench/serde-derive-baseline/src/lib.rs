//! A crate that depends on serde_derive: its clean build compiles the derive crate and its
//! dependencies (syn, quote, proc-macro2), as the build of a crate using corvel-derive
//! compiles corvel-derive.

pub use serde_derive::{Deserialize, Serialize};
