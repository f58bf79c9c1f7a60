//! Zero-copy maps: sorted keys and their values in one validated byte image, looked up by
//! binary search.
//!
//! [`CorvelMap<K, V>`](CorvelMap) is the map, borrowed from bytes or owned, and
//! [`CorvelMapSlice<K, V>`](CorvelMapSlice) its unsized form, which has the accessors and
//! documents the byte layout. Keys and values are any types with a [`CorvelMapKV`] impl:
//! the primitive types, arrays, `str`, `[u8]`, and the types that `#[make_ule]` and
//! `#[make_varule]` generate it for. [`MapKey`], [`MapValue`] and the storage traits say
//! how each is stored and ordered.
//!
//! ```
//! use corvel::maps::CorvelMap;
//!
//! let map: CorvelMap<str, u32> = [("b", 2), ("a", 1), ("b", 3)].into_iter().collect();
//! assert_eq!(map.len(), 2);
//! assert_eq!(map.get_copied("b"), Some(3));
//! assert_eq!(map.keys().collect::<Vec<_>>(), ["a", "b"]);
//!
//! let read = CorvelMap::<str, u32>::parse_bytes(map.as_bytes()).unwrap();
//! assert_eq!(read, map);
//! assert!(CorvelMap::<str, u32>::parse_bytes(&map.as_bytes()[1..]).is_err());
//! ```

mod error;
mod kv;
mod map;
#[cfg(feature = "serde")]
mod serde;
mod slice;
mod storage;

pub use error::MapError;
pub use kv::CorvelMapKV;
pub use map::CorvelMap;
pub use slice::{CorvelMapSlice, Iter};
pub use storage::{MapEncode, MapKey, MapKeyStorage, MapStorage, MapValue, Store};
