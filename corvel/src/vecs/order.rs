//! Orderings of the slice types that agree with their byte equality.
//!
//! The slices order by their values, which may compare equal (`0.0` and `-0.0`, or a
//! user type ordered by part of its fields) or be unordered (NaN) although their bytes
//! differ, or unordered although their bytes are the same. Their equality is byte
//! equality, and `Equal` must mean equal, so those cases are settled by the bytes: the
//! order is a refinement of the values' order, and a slice sorted by it is sorted by the
//! values.

use core::cmp::Ordering;

/// `by_values`, with ties between different bytes broken by the bytes.
#[inline]
pub(crate) fn total(by_values: Ordering, bytes: &[u8], other: &[u8]) -> Ordering {
    by_values.then_with(|| bytes.cmp(other))
}

/// `by_values`, with ties between different bytes broken by the bytes, and equal bytes
/// equal even where the values are unordered.
#[inline]
pub(crate) fn partial(by_values: Option<Ordering>, bytes: &[u8], other: &[u8]) -> Option<Ordering> {
    match by_values {
        Some(order) => Some(total(order, bytes, other)),
        None => (bytes == other).then_some(Ordering::Equal),
    }
}
