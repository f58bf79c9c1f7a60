// The expected expansion of make_ule_enum_options.rs, written by CORVEL_GOLDEN=overwrite.
// Compared as tokens (layout does not matter) by tests/core/lib/golden_files_test.cc,
// compiled and run by tests/golden/crate.

#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum Plain {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Plain"]
pub(crate) struct PlainULE(::corvel::ule::EnumByte<Plain>);

unsafe impl ::corvel::ule::ULE for PlainULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Plain {
    type ULE = PlainULE;
    fn to_unaligned(self) -> Self::ULE {
        PlainULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Plain {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<PlainULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(PlainULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Plain::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

impl<'a>::corvel::maps::CorvelMapKV<'a> for Plain {
    type Container = ::corvel::Corvel<'a, Plain>;
    type Slice = ::corvel::CorvelSlice<Plain>;
    type GetType = PlainULE;
    type OwnedType = Plain;
}

#[repr(u8)]
#[derive(Copy, Clone)]
pub(crate) enum Unordered {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Unordered"]
pub(crate) struct UnorderedULE(::corvel::ule::EnumByte<Unordered>);

unsafe impl ::corvel::ule::ULE for UnorderedULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Unordered {
    type ULE = UnorderedULE;
    fn to_unaligned(self) -> Self::ULE {
        UnorderedULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Unordered {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<UnorderedULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(UnorderedULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Unordered::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

impl<'a>::corvel::maps::CorvelMapKV<'a> for Unordered {
    type Container = ::corvel::Corvel<'a, Unordered>;
    type Slice = ::corvel::CorvelSlice<Unordered>;
    type GetType = UnorderedULE;
    type OwnedType = Unordered;
}

#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum NoMapKey {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for NoMapKey"]
pub(crate) struct NoMapKeyULE(::corvel::ule::EnumByte<NoMapKey>);

unsafe impl ::corvel::ule::ULE for NoMapKeyULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for NoMapKey {
    type ULE = NoMapKeyULE;
    fn to_unaligned(self) -> Self::ULE {
        NoMapKeyULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl NoMapKey {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<NoMapKeyULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(NoMapKeyULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && NoMapKey::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
pub(crate) enum Hashed {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Hashed"]
pub(crate) struct HashedULE(::corvel::ule::EnumByte<Hashed>);

unsafe impl ::corvel::ule::ULE for HashedULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Hashed {
    type ULE = HashedULE;
    fn to_unaligned(self) -> Self::ULE {
        HashedULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Hashed {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<HashedULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(HashedULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Hashed::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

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

#[repr(u8)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
pub(crate) enum Debugged {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[derive(::core::cmp::Ord, ::core::cmp::PartialOrd)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Debugged"]
pub(crate) struct DebuggedULE(::corvel::ule::EnumByte<Debugged>);

unsafe impl ::corvel::ule::ULE for DebuggedULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Debugged {
    type ULE = DebuggedULE;
    fn to_unaligned(self) -> Self::ULE {
        DebuggedULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Debugged {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<DebuggedULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(DebuggedULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Debugged::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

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

#[repr(u8)]
#[derive(Copy, Clone, Debug)]
pub(crate) enum Everything {
    A = 3,
}

#[repr(transparent)]
#[derive(::core::marker::Copy, ::core::clone::Clone, ::core::cmp::PartialEq, ::core::cmp::Eq)]
#[doc = "[`ULE`](corvel::ule::ULE) type for Everything"]
pub(crate) struct EverythingULE(::corvel::ule::EnumByte<Everything>);

unsafe impl ::corvel::ule::ULE for EverythingULE {
    #[inline]
    fn validate_bytes(bytes: &[u8]) -> ::core::result::Result<(), ::corvel::ule::UleError> {
        for byte in bytes {
            match *byte {
                3u8 => {}
                _ => return ::core::result::Result::Err(::corvel::ule::UleError::parse::<Self>())
            }
        }
        ::core::result::Result::Ok(())
    }
}

impl ::corvel::ule::AsULE for Everything {
    type ULE = EverythingULE;
    fn to_unaligned(self) -> Self::ULE {
        EverythingULE(unsafe {
            ::corvel::ule::EnumByte::new_unchecked(self as u8)
        })
    }
    fn from_unaligned(other: Self::ULE) -> Self {
        unsafe {
            ::core::mem::transmute::<u8, Self>(other.0.get())
        }
    }
}

impl Everything {
    #[doc = r" Attempt to construct the value from its corresponding integer,"]
    #[doc = r" returning `None` if not possible"]
    pub(crate) fn new_from_u8(value: u8) -> ::core::option::Option<Self> {
        if ::core::result::Result::is_ok(&<EverythingULE as ::corvel::ule::ULE>::validate_bytes(&[value])) {
            let byte = unsafe {
                ::corvel::ule::EnumByte::new_unchecked(value)
            };
            ::core::option::Option::Some(::corvel::ule::AsULE::from_unaligned(EverythingULE(byte)))
        } else {
            ::core::option::Option::None
        }
    }
}

const _: () = ::core::assert!(true && Everything::A as u8 == 3u8, "#[make_ule] read other variants than the enum has: a discriminant it accepts is not the one the enum gives that variant; was the enum changed by an attribute macro after #[make_ule]?");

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
