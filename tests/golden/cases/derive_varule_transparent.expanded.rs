// The expected expansion of derive_varule_transparent.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

#[repr(transparent)]
struct S([u8]);

const __IMPL_VarULE_FOR_S_ULE_SIZE: usize = 0;

unsafe impl ::corvel::ule::VarULE for S {
    #[inline]
    fn validate_bytes(bytes_one: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        ::core::debug_assert_eq!(ZERO, __IMPL_VarULE_FOR_S_ULE_SIZE);
        let ::core::option::Option::Some(last_field_bytes) = bytes_one.get(ZERO..) else {
            return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>());
        };
        const ZERO: usize = 0;
        <[u8] as ::corvel::ule::VarULE>::validate_bytes(last_field_bytes)?;
        const _: () = {
            #[repr(C)]
            #[allow(dead_code)]
            struct Probe {
                byte: u8,
                value: S,
            }
            let buffer = [0u8; __IMPL_VarULE_FOR_S_ULE_SIZE + 2];
            let start = buffer.as_ptr();
            let probe = ::core::ptr::slice_from_raw_parts(start, 0) as *const Probe;
            let this = ::core::ptr::slice_from_raw_parts(start, 0) as *const S;
            ::core::assert!(unsafe {
                ::corvel::ule::__field_at::<S, _>(start, ::core::ptr::addr_of!((*probe).value), 1)
            }, "derive(VarULE) must be applied to a struct whose alignment is 1: its values are read in place from bytes at any address; was its repr changed by an attribute macro after the derive?");
            ::core::assert!(unsafe {
                ::corvel::ule::__field_at::<[u8], _>(start, ::core::ptr::addr_of!((*this).0), __IMPL_VarULE_FOR_S_ULE_SIZE)
            } && ZERO == __IMPL_VarULE_FOR_S_ULE_SIZE, "derive(VarULE) read other fields than the struct has: the last field does not start where the sizes of the others add up to; was it changed by an attribute macro after the derive, a type macro, or a constant named like one the derive declares (ZERO, SIZE_n, OFFSET_n)?");
        };
        ::core::result::Result::Ok(())
    }
    #[inline]
    unsafe fn from_bytes_unchecked(bytes: &[u8]) -> &Self {
        unsafe {
            let unsized_bytes = bytes.get_unchecked(__IMPL_VarULE_FOR_S_ULE_SIZE..);
            let unsized_ref = <[u8] as ::corvel::ule::VarULE>::from_bytes_unchecked(unsized_bytes);
            let (_ptr, metadata) = ::core::mem::transmute::<&[u8], (usize, usize)>(unsized_ref);
            let entire_struct_as_slice: *const [u8] = ::core::ptr::slice_from_raw_parts(bytes.as_ptr(), metadata);
            &*(entire_struct_as_slice as *const Self)
        }
    }
}
