//! The smallest use of zerocopy's derives that makes a clean build compile the runtime, the
//! derive crate and their dependencies.

use zerocopy::{AsBytes, FromBytes, Unaligned};

#[derive(FromBytes, AsBytes, Unaligned, Clone, Copy)]
#[repr(C, packed)]
pub struct Nothing {
    pub a: u8,
}
