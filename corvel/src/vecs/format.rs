//! The index formats of variable-size vectors: how wide their counts and offsets are.

use core::fmt::Debug;
use core::hash::Hash;

mod private {
    /// Keeps the set of formats closed: the index code trusts their widths.
    pub trait Sealed {
        /// The name used in panic messages.
        const NAME: &'static str;
    }
}

pub(crate) use private::Sealed;

/// The width of the counts and offsets in the index of a
/// [`VarCorvelSlice`](crate::VarCorvelSlice) or a
/// [`MultiFieldsULE`](crate::ule::MultiFieldsULE): [`Index8`], [`Index16`] (the default)
/// or [`Index32`].
///
/// A narrower format makes a smaller index but limits the data: an encoding whose element
/// count or data length exceeds [`MAX_VALUE`](Self::MAX_VALUE) is refused when it is built
/// (with a panic by the `From` impls, with a [`CapacityError`](super::CapacityError) by the
/// `try_` constructors and by deserialization), and rejected by validation when it is
/// parsed. The default [`Index16`] holds at most 65 535 elements and 65 535 bytes of data
/// (64 KiB less one byte); [`Index32`] is the way out for more. The trait is sealed.
pub trait VarCorvelFormat:
    Sealed + Copy + Debug + Default + Eq + Ord + Hash + Send + Sync + 'static
{
    /// Bytes per stored count or offset, little-endian.
    const INDEX_WIDTH: usize;
    /// The largest element count and the largest data length, in bytes, the format holds.
    const MAX_VALUE: usize;
}

/// Counts and offsets of one byte: at most 255 elements and 255 bytes of data.
#[derive(Copy, Clone, Debug, Default, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Index8;

/// Counts and offsets of two bytes: at most 65 535 elements and 65 535 bytes of data.
/// The default format.
#[derive(Copy, Clone, Debug, Default, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Index16;

/// Counts and offsets of four bytes: at most `u32::MAX` elements and bytes of data (or
/// `usize::MAX` on targets whose `usize` is narrower).
#[derive(Copy, Clone, Debug, Default, PartialEq, Eq, PartialOrd, Ord, Hash)]
pub struct Index32;

/// `2^(8 * width) - 1`, capped at `usize::MAX`.
const fn max_for_width(width: u32) -> usize {
    let bits = 8 * width;
    if bits >= usize::BITS {
        usize::MAX
    } else {
        (1usize << bits) - 1
    }
}

impl Sealed for Index8 {
    const NAME: &'static str = "Index8";
}
impl VarCorvelFormat for Index8 {
    const INDEX_WIDTH: usize = 1;
    const MAX_VALUE: usize = max_for_width(1);
}

impl Sealed for Index16 {
    const NAME: &'static str = "Index16";
}
impl VarCorvelFormat for Index16 {
    const INDEX_WIDTH: usize = 2;
    const MAX_VALUE: usize = max_for_width(2);
}

impl Sealed for Index32 {
    const NAME: &'static str = "Index32";
}
impl VarCorvelFormat for Index32 {
    const INDEX_WIDTH: usize = 4;
    const MAX_VALUE: usize = max_for_width(4);
}
