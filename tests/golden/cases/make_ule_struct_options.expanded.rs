// The expected expansion of make_ule_struct_options.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Plain {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for Plain {
    type ULE = PlainULE;
    fn to_unaligned(self) -> Self::ULE {
        PlainULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Plain`]"]
#[allow(missing_docs)]
struct PlainULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for PlainULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<PlainULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<PlainULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const PlainULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl ::core::cmp::PartialOrd for PlainULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for PlainULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Plain as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = <Plain as ::corvel::ule::AsULE>::from_unaligned(*other);
        <Plain as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl<'a>::corvel::maps::CorvelMapKV<'a> for Plain {
    type Container = ::corvel::Corvel<'a, Plain>;
    type Slice = ::corvel::CorvelSlice<Plain>;
    type GetType = PlainULE;
    type OwnedType = Plain;
}

#[derive(Copy, Clone)]
struct Unordered {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for Unordered {
    type ULE = UnorderedULE;
    fn to_unaligned(self) -> Self::ULE {
        UnorderedULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Unordered`]"]
#[allow(missing_docs)]
struct UnorderedULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for UnorderedULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<UnorderedULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<UnorderedULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const UnorderedULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl<'a>::corvel::maps::CorvelMapKV<'a> for Unordered {
    type Container = ::corvel::Corvel<'a, Unordered>;
    type Slice = ::corvel::CorvelSlice<Unordered>;
    type GetType = UnorderedULE;
    type OwnedType = Unordered;
}

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct NoMapKey {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for NoMapKey {
    type ULE = NoMapKeyULE;
    fn to_unaligned(self) -> Self::ULE {
        NoMapKeyULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`NoMapKey`]"]
#[allow(missing_docs)]
struct NoMapKeyULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for NoMapKeyULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<NoMapKeyULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<NoMapKeyULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const NoMapKeyULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl ::core::cmp::PartialOrd for NoMapKeyULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for NoMapKeyULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <NoMapKey as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = <NoMapKey as ::corvel::ule::AsULE>::from_unaligned(*other);
        <NoMapKey as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Hashed {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for Hashed {
    type ULE = HashedULE;
    fn to_unaligned(self) -> Self::ULE {
        HashedULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Hashed`]"]
#[allow(missing_docs)]
struct HashedULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for HashedULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<HashedULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<HashedULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const HashedULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl ::core::cmp::PartialOrd for HashedULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for HashedULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Hashed as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = <Hashed as ::corvel::ule::AsULE>::from_unaligned(*other);
        <Hashed as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

#[expect(clippy::derive_hash_xor_eq)]
impl ::core::hash::Hash for HashedULE {
    fn hash<H>(&self, state: &mut H) where H: ::core::hash::Hasher {
        state.write(<HashedULE as ::corvel::ule::ULE>::slice_as_bytes(&[*self]));
    }
}

impl<'a>::corvel::maps::CorvelMapKV<'a> for Hashed {
    type Container = ::corvel::Corvel<'a, Hashed>;
    type Slice = ::corvel::CorvelSlice<Hashed>;
    type GetType = HashedULE;
    type OwnedType = Hashed;
}

#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct Debugged {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for Debugged {
    type ULE = DebuggedULE;
    fn to_unaligned(self) -> Self::ULE {
        DebuggedULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Debugged`]"]
#[allow(missing_docs)]
struct DebuggedULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for DebuggedULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<DebuggedULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<DebuggedULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const DebuggedULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

impl ::core::cmp::PartialOrd for DebuggedULE {
    fn partial_cmp(&self, other: &Self) -> ::core::option::Option<::core::cmp::Ordering> {
        ::core::option::Option::Some(::core::cmp::Ord::cmp(self, other))
    }
}

impl ::core::cmp::Ord for DebuggedULE {
    fn cmp(&self, other: &Self) -> ::core::cmp::Ordering {
        let this = <Debugged as ::corvel::ule::AsULE>::from_unaligned(*self);
        let other = <Debugged as ::corvel::ule::AsULE>::from_unaligned(*other);
        <Debugged as ::core::cmp::Ord>::cmp(&this, &other)
    }
}

impl ::core::fmt::Debug for DebuggedULE {
    fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        let this = <Debugged as ::corvel::ule::AsULE>::from_unaligned(*self);
        <Debugged as ::core::fmt::Debug>::fmt(&this, f)
    }
}

impl<'a>::corvel::maps::CorvelMapKV<'a> for Debugged {
    type Container = ::corvel::Corvel<'a, Debugged>;
    type Slice = ::corvel::CorvelSlice<Debugged>;
    type GetType = DebuggedULE;
    type OwnedType = Debugged;
}

#[derive(Copy, Clone, Debug)]
struct Everything {
    a: u8,
    b: i32,
}

impl ::corvel::ule::AsULE for Everything {
    type ULE = EverythingULE;
    fn to_unaligned(self) -> Self::ULE {
        EverythingULE {
            a: <u8 as ::corvel::ule::AsULE>::to_unaligned(self.a),
            b: <i32 as ::corvel::ule::AsULE>::to_unaligned(self.b)
        }
    }
    fn from_unaligned(unaligned: Self::ULE) -> Self {
        Self {
            a: <u8 as ::corvel::ule::AsULE>::from_unaligned(unaligned.a),
            b: <i32 as ::corvel::ule::AsULE>::from_unaligned(unaligned.b)
        }
    }
}

#[repr(C, packed)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for [`Everything`]"]
#[allow(missing_docs)]
struct EverythingULE {
    a: <u8 as ::corvel::ule::AsULE>::ULE,
    b: <i32 as ::corvel::ule::AsULE>::ULE
}

unsafe impl ::corvel::ule::ULE for EverythingULE {
    #[inline]
    fn validate_bytes(bytes_all: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        const SIZE: usize = ::core::mem::size_of::<EverythingULE>();
        const _: () = ::core::assert!(SIZE != 0, "derive(ULE) must be applied to a struct whose size is not zero: a zero-sized value has no bytes, so a slice of them cannot be read back from bytes");
        const _: () = ::core::assert!(::core::mem::align_of::<EverythingULE>() == 1, "derive(ULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
        #[expect(clippy::modulo_one)]
        if bytes_all.len() % SIZE != 0 {
            return ::core::result::Result::Err(::corvel::ule::UleError::length::<Self>(bytes_all.len()));
        }
        #[expect(clippy::indexing_slicing)]
        for bytes_one in bytes_all.chunks_exact(SIZE) {
            const ZERO: usize = 0;;
            const SIZE_0: usize = ::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_0: usize = ZERO + SIZE_0;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(ZERO..ZERO + SIZE_0) {
                <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };;
            const SIZE_1: usize = ::core::mem::size_of::<<i32 as ::corvel::ule::AsULE>::ULE>();
            const OFFSET_1: usize = OFFSET_0 + SIZE_1;
            if let ::core::option::Option::Some(bytes) = bytes_one.get(OFFSET_0..OFFSET_0 + SIZE_1) {
                <<i32 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::validate_bytes(bytes)?;
            } else {
                return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
            };
            const _: () = {
                let buffer = [0u8; SIZE];
                let start = buffer.as_ptr();
                let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const EverythingULE;
                ::core::assert!(unsafe {
                    ::corvel::ule::__field_at::<<u8 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).a), ZERO)
                } && unsafe {
                    ::corvel::ule::__field_at::<<i32 as ::corvel::ule::AsULE>::ULE, _>(start, ::core::ptr::addr_of!((*this).b), OFFSET_0)
                }, "derive(ULE) read other fields than the struct has: a field does not start where the sizes of the fields before it add up to; was the struct changed by an attribute macro after the derive?");
            };
            ::core::debug_assert_eq!(OFFSET_1, SIZE);
            const _: () = ::core::assert!(OFFSET_1 == SIZE, "derive(ULE) read other fields than the struct has: their sizes do not add up to the struct's size; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (SIZE, ZERO, SIZE_n, OFFSET_n)?");
        }
        ::core::result::Result::Ok(())
    }
}

#[expect(clippy::derive_hash_xor_eq)]
impl ::core::hash::Hash for EverythingULE {
    fn hash<H>(&self, state: &mut H) where H: ::core::hash::Hasher {
        state.write(<EverythingULE as ::corvel::ule::ULE>::slice_as_bytes(&[*self]));
    }
}

impl ::core::fmt::Debug for EverythingULE {
    fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        let this = <Everything as ::corvel::ule::AsULE>::from_unaligned(*self);
        <Everything as ::core::fmt::Debug>::fmt(&this, f)
    }
}
