// The expected expansion of make_ule_transparent.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct S {
    a: [u8; 3],
}

impl ::corvel::ule::AsULE for S {
    type ULE = SULE;
    fn to_unaligned(self) -> Self::ULE {
        SULE {
            a: <[u8; 3] as ::corvel::ule::AsULE>::to_unaligned(self.a)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <[u8; 3] as ::corvel::ule::AsULE>::from_unaligned(unaligned.a)
        }
    }
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`S`]"]
#[allow(missing_docs)]
struct SULE {
    a: <[u8; 3] as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for SULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<SULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<SULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<[u8; 3] as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<[u8; 3] as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const SULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<[u8; 3] as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_0, SIZE);
            const _: () = ::core::assert!(OFFSET_0 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl ::core::cmp::PartialOrd for SULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for SULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <S as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = <S as ::corvel::ule::AsULE>::from_unaligned(*other);
        <S as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl<'a>::corvel::maps::CorvelMapKV<'a> for S {
    type Container = ::corvel::Corvel<'a, S>;
    type Slice = ::corvel::CorvelSlice<S>;
    type GetType = SULE;
    type OwnedType = S;
}
