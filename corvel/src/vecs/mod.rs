//! The containers and the index formats of variable-size vectors.
//!
//! [`Corvel`] and [`CorvelSlice`] hold fixed-size values, [`VarCorvel`] and
//! [`VarCorvelSlice`] variable-size ones behind an index whose width is one of the
//! [`VarCorvelFormat`]s [`Index8`], [`Index16`] and [`Index32`]. [`VarCorvelCow`] holds one
//! variable-size value. [`CapacityError`] is what building a variable-size vector returns
//! when its contents do not fit its format.

pub(crate) mod capacity;
mod cow;
mod fixed;
mod format;
pub(crate) mod index;
pub(crate) mod order;
mod var;

pub use capacity::CapacityError;
pub use cow::VarCorvelCow;
pub use fixed::{Corvel, CorvelSlice, CorvelSliceIter};
pub use format::{Index16, Index32, Index8, VarCorvelFormat};
pub use var::{VarCorvel, VarCorvelSlice, VarCorvelSliceIter};
