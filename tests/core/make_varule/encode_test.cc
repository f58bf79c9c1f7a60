// encode_test.cc — the EncodeAsVarULE impls for each shape of struct.
#include "make_varule/encode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_varule/expansion.h"
#include "support/golden.h"

namespace corvel::make_varule {
namespace {

// The four methods of the impl for the value, wrapped around the given bodies.
std::string value_impl(const std::string& header, const std::string& len, const std::string& write,
                       const std::string& try_len) {
  // Only the header and three bodies vary between shapes; the slices method is fixed and panics if
  // called, since the length and write methods do the work. The write method first asserts, in
  // debug builds, that `dst` has exactly the length the length method reports. The fallible length
  // is bound to `len` before being wrapped in `Ok`, so a `?` inside `try_len` leaves the method
  // early with the CapacityError.
  return header + R"( {
      fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
          ::core::unreachable!("other two methods implemented")
      }
      fn encode_var_ule_len(&self) -> usize { )" +
         len + R"( }
      fn encode_var_ule_write(&self, mut dst: &mut [u8]) {
          ::core::debug_assert_eq!(<Self as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_len(self), dst.len());
  )" + write +
         R"(}
      fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
          let len = )" +
         try_len + "; ::core::result::Result::Ok(len) } }";
}

// Covers a lone unsized field, a field with a user-named companion, sized fields ahead of the
// tail, and several unsized fields sharing one tail.
TEST(EncodeTest, ValueImplForEachShape) {
  struct Case {
    std::string source;
    // Serves twice: as the start of the expected text and as the key that finds the impl among the
    // output's items.
    std::string header;
    // Sizes of the sized fields added up, followed by the length of the unsized tail.
    std::string len;
    // Copies each sized field to its offset, then hands the rest of `dst` to the tail. The bare
    // `;` lines are tokens of the output too and have to be matched.
    std::string write;
    // The same sum as `len`, but with a `?` on each unsized length, and a further one on the
    // combined length when several fields share the tail.
    std::string try_len;
  };
  // Offsets chain over the sized fields: in the tuple row, field 0 fills `ZERO..ZERO + SIZE_0`,
  // field 1 fills `OFFSET_0..OFFSET_0 + SIZE_1`, and the tail starts at `OFFSET_1`. The constants
  // count sized fields, not source positions, so in the last row `a` is the second field yet uses
  // `SIZE_0`, and its bytes come before those of `s`. The unsized fields there are numbered on
  // their own: `s` is 0, `c` is 1, and the count is `2usize`. Owned fields are reborrowed with
  // `&*`, which is how a String is encoded as `str`.
  const std::vector<Case> cases = {
      // No sized field: the tail starts at ZERO.
      {"struct Foo<'a> { name: &'a str }",
       "unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a>",
       "<str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.name,)",
       R"(const ZERO: usize = 0;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[ZERO..];
          <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_write(&*self.name, out))",
       "<str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.name,)?"},
      // A user type is encoded from itself by plain borrow; no lifetime, no lifetime list.
      {"struct Foo { #[corvel::varule(BarULE)] bar: a::Bar }",
       "unsafe impl ::corvel::ule::EncodeAsVarULE<FooULE> for Foo",
       "<a::Bar as ::corvel::ule::EncodeAsVarULE<BarULE>>::encode_var_ule_len(&self.bar,)",
       R"(const ZERO: usize = 0;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[ZERO..];
          <a::Bar as ::corvel::ule::EncodeAsVarULE<BarULE>>::encode_var_ule_write(&self.bar, out))",
       "<a::Bar as ::corvel::ule::EncodeAsVarULE<BarULE>>::try_encode_var_ule_len(&self.bar,)?"},
      // Tuple struct: positions as accessors, offsets chained over the sized fields.
      {"struct Foo<'data>(u8, char, Box<[Rgb]>);",
       "unsafe impl<'data> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'data>",
       R"(::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>() +
          ::core::mem::size_of::<<char as ::corvel::ule::AsULE>::ULE>() +
          <[Rgb] as ::corvel::ule::EncodeAsVarULE<[Rgb]>>::encode_var_ule_len(&*self.2,))",
       R"(const ZERO: usize = 0;
          ;
          const SIZE_0: usize = ::core::mem::size_of::< <u8 as ::corvel::ule::AsULE>::ULE>();
          const OFFSET_0: usize = ZERO + SIZE_0;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[ZERO..ZERO + SIZE_0];
          let unaligned = ::corvel::ule::AsULE::to_unaligned(self.0);
          let unaligned_slice = &[unaligned];
          let src = <<u8 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
          out.copy_from_slice(src);
          ;
          ;
          const SIZE_1: usize = ::core::mem::size_of::< <char as ::corvel::ule::AsULE>::ULE>();
          const OFFSET_1: usize = OFFSET_0 + SIZE_1;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[OFFSET_0..OFFSET_0 + SIZE_1];
          let unaligned = ::corvel::ule::AsULE::to_unaligned(self.1);
          let unaligned_slice = &[unaligned];
          let src = <<char as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
          out.copy_from_slice(src);
          ;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[OFFSET_1..];
          <[Rgb] as ::corvel::ule::EncodeAsVarULE<[Rgb]>>::encode_var_ule_write(&*self.2, out))",
       R"(::core::mem::size_of::<<u8 as ::corvel::ule::AsULE>::ULE>() +
          ::core::mem::size_of::<<char as ::corvel::ule::AsULE>::ULE>() +
          <[Rgb] as ::corvel::ule::EncodeAsVarULE<[Rgb]>>::try_encode_var_ule_len(&*self.2,)?)"},
      // Several unsized fields, around a sized one, in the chosen index format.
      {"#[corvel::format(corvel::vecs::Index32)] struct Foo<'a> { s: String, a: u16, c: Corvel<'a, "
       "u32> }",
       "unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a>",
       R"(::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>() +
          ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index32>::compute_encoded_len_for([
              <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.s,),
              < ::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE< ::corvel::CorvelSlice<u32> >>::encode_var_ule_len(&*self.c,)
          ]))",
       R"(const ZERO: usize = 0;
          ;
          const SIZE_0: usize = ::core::mem::size_of::< <u16 as ::corvel::ule::AsULE>::ULE>();
          const OFFSET_0: usize = ZERO + SIZE_0;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[ZERO..ZERO + SIZE_0];
          let unaligned = ::corvel::ule::AsULE::to_unaligned(self.a);
          let unaligned_slice = &[unaligned];
          let src = <<u16 as ::corvel::ule::AsULE>::ULE as ::corvel::ule::ULE>::slice_as_bytes(unaligned_slice);
          out.copy_from_slice(src);
          ;
          #[expect(clippy::indexing_slicing)]
          let out = &mut dst[OFFSET_0..];
          let lengths = [
              <str as ::corvel::ule::EncodeAsVarULE<str>>::encode_var_ule_len(&*self.s,),
              < ::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE< ::corvel::CorvelSlice<u32> >>::encode_var_ule_len(&*self.c,)
          ];
          let mut multi = ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index32>::new_from_lengths_partially_initialized(lengths, out);
          unsafe {
              multi.set_field_at::<str, str>(0usize, &*self.s);
              multi.set_field_at::< ::corvel::CorvelSlice<u32> , ::corvel::CorvelSlice<u32> >(1usize, &*self.c);
          })",
       R"(::core::mem::size_of::<<u16 as ::corvel::ule::AsULE>::ULE>() +
          ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index32>::try_compute_encoded_len_for([
              <str as ::corvel::ule::EncodeAsVarULE<str>>::try_encode_var_ule_len(&*self.s,)? ,
              < ::corvel::CorvelSlice<u32> as ::corvel::ule::EncodeAsVarULE< ::corvel::CorvelSlice<u32> >>::try_encode_var_ule_len(&*self.c,)?
          ])?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Uses the default companion name, which is why the expected texts all say FooULE.
    const Expansion e = expand(c.source);
    // `find` gives an empty stream when no item starts with the header, so a changed or missing
    // impl shows up as a token mismatch.
    EXPECT_TOKENS(e.find(c.header), value_impl(c.header, c.len, c.write, c.try_len));
  }
}

// In the reference impl `self` is a `&&Foo`, so `*self` is the `&Foo` that the value's methods
// take. Spelling out `<Foo as ...>` selects the value's impl; the calls must not resolve back to
// the impl being defined. Each result is passed on unchanged, so the fallible length needs no `Ok`
// of its own.
TEST(EncodeTest, ReferenceImplForwardsToTheValue) {
  const Expansion e = expand("struct Foo { v: Vec<u8> }");
  // The `&'_` in the search text tells this impl from the value's, whose header reads the same up
  // to `for`.
  EXPECT_TOKENS(e.find("unsafe impl ::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo"), R"(
    unsafe impl ::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo {
        fn encode_var_ule_as_slices<R>(&self, cb: impl ::core::ops::FnOnce(&[&[u8]]) -> R) -> R {
            ::core::unreachable!("other two methods implemented")
        }
        fn encode_var_ule_len(&self) -> usize { <Foo as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_len(*self) }
        fn encode_var_ule_write(&self, mut dst: &mut [u8]) { <Foo as ::corvel::ule::EncodeAsVarULE<FooULE>>::encode_var_ule_write(*self, dst) }
        fn try_encode_var_ule_len(&self) -> ::core::result::Result<usize, ::corvel::vecs::CapacityError> {
            <Foo as ::corvel::ule::EncodeAsVarULE<FooULE>>::try_encode_var_ule_len(*self)
        }
    }
  )");
}

}  // namespace
}  // namespace corvel::make_varule
