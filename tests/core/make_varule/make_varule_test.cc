// make_varule_test.cc — the driver: the companion struct, output order, spans, errors (whole
// expansions are golden files in tests/golden/cases).
#include "make_varule/make_varule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_varule/expansion.h"
#include "make_varule/unsized_field.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_varule {
namespace {

using testing::compile_errors;
using testing::CompileError;
using testing::IsOnlyCompileError;

// The companion struct (and the accessor block) for each shape of input.
TEST(MakeVarUleTest, CompanionStructForEachShape) {
  // getters holds the full text of the `impl FooULE` item; for a companion without one, e.find has
  // to give back no tokens, which then equal the empty string.
  struct Case {
    std::string source;
    std::string companion;
    std::string getters;  // empty: no accessor block
  };
  // These attributes sit between the repr and the struct keyword. The repr is left out because it
  // varies: transparent when the input has a single field, C and packed otherwise. Two unsized
  // fields and no sized one still give C and packed, although the companion then has just one
  // field.
  const std::string attrs =
      R"(#[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Foo`]. See [`Foo`] for documentation."]
                               #[allow(missing_docs)])";
  // Two or more unsized fields share one MultiFieldsULE tail, and get_field takes an index counted
  // among the unsized fields alone. With fields b, x, r, y, the unsized ones are b and r, so r is
  // read at 0usize + 1 = 1usize although it stands third in the struct. In the tuple case the
  // accessor names follow the struct position instead: field_1 reads index 0 and field_2 reads
  // index 1.
  const std::vector<Case> cases = {
      // One field only: transparent, the tail keeps the field's visibility and name.
      {"pub struct Foo<'a> { pub name: Cow<'a, str> }",
       "#[repr(transparent)]" + attrs + "pub struct FooULE { pub name: str }", ""},
      {"pub(crate) struct Foo<'a>(u16, pub &'a [u8]);",
       "#[repr(C, packed)]" + attrs +
           "pub(crate) struct FooULE(<u16 as ::corvel::ule::AsULE>::ULE, pub [u8]);",
       ""},
      {"struct Foo { s: String, v: Vec<Rgb> }",
       "#[repr(C, packed)]" + attrs +
           "struct FooULE { unsized_fields: ::corvel::ule::MultiFieldsULE::<2usize, "
           "::corvel::vecs::Index16> }",
       R"(impl FooULE {
            #[doc = "Access the VarULE type behind the unsized `s` field"]
            pub fn s<'a>(&'a self) -> &'a str { unsafe { self.unsized_fields.get_field::<str>(0usize) } }
            #[doc = "Access the VarULE type behind the unsized `v` field"]
            pub fn v<'a>(&'a self) -> &'a [Rgb] { unsafe { self.unsized_fields.get_field::<[Rgb]>(1usize) } }
          })"},
      // Unsized fields before sized ones in a named struct: the tail goes last.
      {"#[corvel::format(corvel::vecs::Index32)] struct Foo<'a> { b: Box<str>, pub x: u8, r: &'a "
       "[Rgb], y: char }",
       "#[repr(C, packed)]" + attrs +
           "struct FooULE { pub x: <u8 as ::corvel::ule::AsULE>::ULE, y: <char as "
           "::corvel::ule::AsULE>::ULE,"
           " unsized_fields: ::corvel::ule::MultiFieldsULE::<2usize, corvel::vecs::Index32> }",
       R"(impl FooULE {
            #[doc = "Access the VarULE type behind the unsized `b` field"]
            pub fn b<'a>(&'a self) -> &'a str { unsafe { self.unsized_fields.get_field::<str>(0usize) } }
            #[doc = "Access the VarULE type behind the unsized `r` field"]
            pub fn r<'a>(&'a self) -> &'a [Rgb] { unsafe { self.unsized_fields.get_field::<[Rgb]>(1usize) } }
          })"},
      {"struct Foo<'a>(u8, Corvel<'a, u32>, VarCorvel<'a, str>);",
       "#[repr(C, packed)]" + attrs +
           "struct FooULE(<u8 as ::corvel::ule::AsULE>::ULE, "
           "::corvel::ule::MultiFieldsULE::<2usize, "
           "::corvel::vecs::Index16>);",
       R"(impl FooULE {
            #[doc = "Access the VarULE type behind tuple struct field #1"]
            pub fn field_1<'a>(&'a self) -> &'a ::corvel::CorvelSlice<u32> {
                unsafe { self.1.get_field::< ::corvel::CorvelSlice<u32> >(0usize) }
            }
            #[doc = "Access the VarULE type behind tuple struct field #2"]
            pub fn field_2<'a>(&'a self) -> &'a ::corvel::VarCorvelSlice<str> {
                unsafe { self.1.get_field::< ::corvel::VarCorvelSlice<str> >(1usize) }
            }
          })"},
      // The override names the stored type; the field's own attribute is gone.
      {"struct Foo<'a> { a: u8, #[corvel::varule(BarULE)] bar: Bar<'a> }",
       "#[repr(C, packed)]" + attrs +
           "struct FooULE { a: <u8 as ::corvel::ule::AsULE>::ULE, bar: BarULE }",
       ""},
  };
  // A failed ASSERT leaves the test body and ends the loop; a failed EXPECT lets the later cases
  // run. SCOPED_TRACE adds the source to either kind of failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Expansion e = expand(c.source);
    // The streamed part is evaluated only when the assertion fails, and then the list holds at
    // least one error, so index 0 exists.
    ASSERT_TRUE(compile_errors(e.out).empty()) << compile_errors(e.out)[0].message;
    // Guards the access to items[1] below. Item 0 is the input struct emitted again, so the
    // companion comes second.
    ASSERT_GE(e.items.size(), 3u);
    EXPECT_TOKENS(e.items[1], c.companion);
    EXPECT_TOKENS(e.find("impl FooULE"), c.getters);
  }
}

TEST(MakeVarUleTest, ReemitsTheItemWithoutHelperAttributes) {
  // The three derive attributes differ only in their path, so a filter that looked at the last
  // segment alone would also drop `derive` and `other::derive`. The field carries one foreign and
  // one corvel attribute for the same purpose, and the foreign one must survive in its place.
  const Expansion e = expand(R"(
    /// Docs stay.
    #[derive(Debug)]
    #[corvel::derive(Debug)]
    #[corvel::skip_derive(Ord)]
    #[other::derive(Debug)]
    pub struct Foo<'a> {
        #[serde(borrow)]
        #[corvel::varule(BarULE)]
        bar: Bar<'a>,
    }
  )");
  ASSERT_FALSE(e.items.empty());
  // A doc comment is compared in its attribute form, and the space after the slashes belongs to
  // the string. The expected text must therefore keep the leading blank in " Docs stay.".
  EXPECT_TOKENS(e.items[0], R"(
    #[doc = " Docs stay."]
    #[derive(Debug)]
    #[other::derive(Debug)]
    pub struct Foo<'a> {
        #[serde(borrow)]
        bar: Bar<'a>,
    }
  )");
}

// The head of an item: its tokens up to its first top-level brace group.
std::string head_of(const syntax::TokenStream& item) {
  // Parentheses and brackets do not stop the walk, so attributes such as `#[repr(C, packed)]`
  // remain part of the head. An item without braces, such as the size constant, is kept whole,
  // including its value and semicolon.
  syntax::TokenStream head;
  for (const syntax::Token& token : item.tokens()) {
    if (token.is_open(syntax::Delimiter::Brace)) break;
    head.push(token);
  }
  head.close_all();
  return syntax::print_tokens(head);
}

TEST(MakeVarUleTest, OutputOrderWithEveryOption) {
  // Two unsized fields are needed to bring in the accessor block, and one sized field to give the
  // size constant a term. The derive list switches on the impls that are not emitted by default:
  // compare the shorter list in the next test.
  const Expansion e = expand(R"(
    #[corvel::derive(Serialize, Deserialize, Debug, Hash)]
    struct Foo<'a> { a: u32, x: Cow<'a, str>, y: &'a [u8] }
  )");
  std::vector<std::string> heads;
  for (const syntax::TokenStream& item : e.items) heads.push_back(head_of(item));
  // The position of the optional impls is fixed by the generator and differs from the derive list:
  // ToOwned stands between Debug and Hash, though Hash directly follows Debug in the attribute.
  // Deserialize yields two impls, one for the boxed companion and one for a reference to it. The
  // constant is `0 +` one size_of term per sized field; here that is just `a`, since x and y live
  // in the tail.
  const std::vector<std::string> sources = {
      "struct Foo<'a>",
      R"(#[repr(C, packed)]
         #[doc = "[`VarULE`](corvel::ule::VarULE) type for [`Foo`]. See [`Foo`] for documentation."]
         #[allow(missing_docs)]
         struct FooULE)",
      "impl FooULE",
      "unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a>",
      "unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo<'a>",
      "impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a>",
      "impl<'a> ::core::convert::From<& 'a FooULE> for Foo<'a>",
      "const __IMPL_VarULE_FOR_FooULE_ULE_SIZE: usize = 0 + "
      "::core::mem::size_of::< <u32 as ::corvel::ule::AsULE>::ULE>();",
      "unsafe impl ::corvel::ule::VarULE for FooULE",
      "impl ::core::cmp::PartialOrd for FooULE",
      "impl ::core::cmp::Ord for FooULE",
      "impl ::core::cmp::PartialEq for FooULE",
      "impl ::core::cmp::Eq for FooULE",
      "impl<'a> ::corvel::maps::CorvelMapKV<'a> for FooULE",
      "impl ::corvel::__corvel_internal_reexport::serde::Serialize for FooULE",
      "impl<'de> ::corvel::__corvel_internal_reexport::serde::Deserialize<'de> for "
      "::corvel::__corvel_internal_reexport::boxed::Box<FooULE>",
      "impl<'a, 'de: 'a> ::corvel::__corvel_internal_reexport::serde::Deserialize<'de> for &'a "
      "FooULE",
      "impl ::core::fmt::Debug for FooULE",
      "impl ::corvel::__corvel_internal_reexport::borrow::ToOwned for FooULE",
      "#[expect(clippy::derive_hash_xor_eq)] impl ::core::hash::Hash for FooULE",
  };
  // token_text brings the hand-written heads to the printer's spacing, which the strings from
  // head_of already have. Without it, line breaks and blanks in the literals would count as
  // differences.
  std::vector<std::string> expected;
  for (const std::string& source : sources) expected.push_back(token_text(source));
  // Comparing the whole vectors checks order and count together, so an extra or missing item fails
  // as well as a misplaced one.
  EXPECT_EQ(heads, expected);
}

TEST(MakeVarUleTest, SwitchedOffImplsAreLeftOut) {
  // Skipping Ord takes away both PartialOrd and Ord, while PartialEq and Eq stay. With one unsized
  // field and no sized one there is also no accessor block, and the size constant is a bare 0.
  const Expansion e = expand(R"(
    #[corvel::skip_derive(Ord, CorvelMapKV, ToOwned, From)]
    struct Foo<'a> { x: Cow<'a, str> }
  )");
  std::vector<std::string> heads;
  for (const syntax::TokenStream& item : e.items) heads.push_back(head_of(item));
  // The second entry is taken from the output itself, so this list fixes the companion's place but
  // not its text, which CompanionStructForEachShape compares.
  const std::vector<std::string> expected = {
      token_text("struct Foo<'a>"),
      head_of(e.items[1]),
      token_text("unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a>"),
      token_text("unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo<'a>"),
      token_text("impl<'a> ::corvel::__corvel_internal_reexport::Tavlin<'a, FooULE> for Foo<'a>"),
      token_text("const __IMPL_VarULE_FOR_FooULE_ULE_SIZE: usize = 0;"),
      token_text("unsafe impl ::corvel::ule::VarULE for FooULE"),
      token_text("impl ::core::cmp::PartialEq for FooULE"),
      token_text("impl ::core::cmp::Eq for FooULE"),
  };
  EXPECT_EQ(heads, expected);
}

TEST(MakeVarUleTest, SeveralUnsizedFieldsValidateThroughTheMultiFieldTail) {
  const Expansion e = expand("struct Foo { a: u8, s: String, v: Vec<Rgb> }");
  // The impl is flattened to one string so that fragments can be searched for inside it. The
  // fragments go through token_text and so share the printer's spacing.
  const std::string varule = syntax::print_tokens(e.find("unsafe impl ::corvel::ule::VarULE"));
  // The leading semicolon ties the fragment to the end of the statement before it. The order
  // matters: multi must be parsed from last_field_bytes before its fields are validated, index 0
  // as str and index 1 as [Rgb]. The const block names Self::s and Self::v, so the validator
  // depends on the accessor block being emitted with those method names.
  const std::string validator = token_text(R"(
    ;
    let multi = ::corvel::ule::MultiFieldsULE::<2usize, ::corvel::vecs::Index16>::parse_bytes(last_field_bytes)?;
    unsafe {
        multi.validate_field::<str>(0usize)?;
        multi.validate_field::<[Rgb]>(1usize)?;
    }
    const {
        ::corvel::ule::__getter_type_is::<Self, str, _>(Self::s);
        ::corvel::ule::__getter_type_is::<Self, [Rgb], _>(Self::v);
    };
  )");
  // The tail's type and offset check names the multi-field tail.
  const std::string tail_check = token_text(R"(
    ::corvel::ule::__field_at::< ::corvel::ule::MultiFieldsULE::<2usize, ::corvel::vecs::Index16> , _>(start, ::core::ptr::addr_of!((*this).unsized_fields), __IMPL_VarULE_FOR_FooULE_ULE_SIZE)
  )");
  EXPECT_NE(varule.find(validator), std::string::npos) << varule;
  EXPECT_NE(varule.find(tail_check), std::string::npos) << varule;
  // The direct validate_bytes call on the tail type must be absent when there are several unsized
  // fields. This needle does not pass through token_text, so its blanks have to match the
  // printer's spacing by hand; a search for absence would otherwise succeed whatever the output
  // held.
  EXPECT_EQ(varule.find("as :: corvel :: ule :: VarULE > :: validate_bytes"), std::string::npos);
}

TEST(MakeVarUleTest, GeneratedIdentifiersCarryTheirSpans) {
  const std::string source = "struct Foo<'a>(u8, Cow<'a, str>, &'a [u8]);";
  // This parse only supplies the expected spans. The generator gets its own parse of the same
  // text, so the comparison relies on equal text producing equal spans.
  const syntax::Item input = parse(source);
  // The span of a field's first token. The fields here have neither name nor visibility, so for
  // index 1 this is the token `Cow`, and for index 0 it is `u8`.
  auto field_span = [&](std::size_t i) {
    return input.tokens[input.fields.fields[i].tokens.begin].span;
  };
  // A span picked by hand shows that the companion's name keeps what the caller passed in. For
  // that reason make_varule_impl is called directly here instead of through expand.
  const syntax::SpanId ule_span = 9000;
  const syntax::TokenStream out =
      make_varule_impl(syntax::make_ident("FooULE", ule_span), parse(source));
  // Assembled by hand from the same three parts, so that find can pick out one item of the
  // directly generated output.
  const Expansion e{parse(source), out, split_items(out)};
  const syntax::TokenStream encode =
      e.find("unsafe impl<'a> ::corvel::ule::EncodeAsVarULE<FooULE> for Foo<'a>");
  ASSERT_FALSE(encode.empty());

  struct Expected {
    std::string_view ident;
    syntax::SpanId span;
  };
  // An accessor name such as field_1 points at the field it reads, the struct's name at the name
  // in the input, and helper variables at the call site. A diagnostic on generated code thus lands
  // on the user's field where there is one.
  const std::vector<Expected> in_output = {
      {"FooULE", ule_span},         {"field_1", field_span(1)},   {"field_2", field_span(2)},
      {"multi", syntax::kCallSite}, {"other", syntax::kCallSite}, {"Foo", input.name_token().span},
  };
  // The number in SIZE_0 and OFFSET_0 is that of the sized field at position 0, the u8, so both
  // must carry its span. They are looked up in the encoder impl alone.
  const std::vector<Expected> in_encode = {
      {"SIZE_0", field_span(0)},  {"OFFSET_0", field_span(0)}, {"lengths", syntax::kCallSite},
      {"out", syntax::kCallSite}, {"dst", syntax::kCallSite},  {"unaligned", syntax::kCallSite},
  };
  // Every occurrence of the identifier has to carry the expected span, not just the first one
  // found.
  auto check = [](const syntax::TokenStream& tokens, const std::vector<Expected>& expected) {
    for (const Expected& x : expected) {
      std::size_t seen = 0;
      for (const syntax::Token& token : tokens.tokens()) {
        if (!token.is_ident(x.ident)) continue;
        ++seen;
        EXPECT_EQ(token.span, x.span) << x.ident;
      }
      // Without the counter, an identifier that is missing from the output would pass, since the
      // span comparison would simply not run.
      EXPECT_GT(seen, 0u) << x.ident << " not emitted";
    }
  };
  check(out, in_output);
  check(encode, in_encode);
}

// One rejected input, or an accepted one when message is empty; underlined is not read in that
// case.
struct ErrorCase {
  std::string source;
  std::string message;
  std::string underlined;  // source text the error's span covers
};

const std::string kGenerics =
    "#[make_varule] must be applied to a struct without any type or const parameters and at most "
    "one lifetime";
const std::string kBounds = "#[make_varule] must be applied to a struct without lifetime bounds";
// kGenerics, kBounds and kFields all begin with this text. The messages are therefore compared
// whole, as a prefix match could not tell these checks apart.
const std::string kStruct = "#[make_varule] must be applied to a struct";
const std::string kFields = "#[make_varule] must be applied to a struct with at least one field";
const std::string kTupleOrder =
    "#[make_varule] requires its unsized fields to be at the end for tuple structs";
const std::string kIdentity =
    "Can only automatically detect corresponding VarULE types for path types that are Cow, "
    "Corvel, VarCorvel, Box, String, or Vec";

TEST(MakeVarUleTest, ReportsTheFirstFailingCheckAtItsSpan) {
  // Inputs with two faults fix the order of the checks, because only the first may be reported:
  // `#[corvel::derive(Nope)]` on a struct with two lifetimes gives the generics message. Spans
  // differ by check: the parameter list for generics and bounds, the whole item for a wrong kind
  // or no fields, the single identifier for an unknown derive. That last message also leaves out
  // the valid names, so `skip_derive(Ord, Nope)` mentions Nope alone. For tuple order, the span is
  // the first unsized field with a sized one after it: in (u8, Cow, u16, &str) that is the Cow.
  const std::vector<ErrorCase> cases = {
      {"struct S<'a, 'b> { x: Cow<'a, str> }", kGenerics, "<'a, 'b>"},
      {"struct S<T> { x: Vec<T> }", kGenerics, "<T>"},
      {"struct S<const N: usize> { x: Vec<u8> }", kGenerics, "<const N: usize>"},
      {"struct S<'a, T> { x: &'a [T] }", kGenerics, "<'a, T>"},
      // Generics are checked before helper attributes are read.
      {"#[corvel::derive(Nope)] struct S<'a, 'b> { x: String }", kGenerics, "<'a, 'b>"},
      // Helper attributes are read before the item's kind and lifetime bounds are looked at.
      {"#[corvel::derive(Nope)] enum E { A }",
       "Found unknown derive attribute for #[make_varule]: #[corvel::derive(Nope)]", "Nope"},
      {"#[corvel::skip_derive(Ord, Nope)] struct S<'a: 'static> { x: String }",
       "Found unknown derive attribute for #[make_varule]: #[corvel::skip_derive(Nope)]", "Nope"},
      {"#[corvel::derive] struct S { x: String }",
       "#[corvel::derive(..)] takes in a comma separated list of identifiers", "#[corvel::derive]"},
      {"#[corvel::format(A)] #[corvel::format(B)] struct S { x: String }",
       "Can only specify a single VarCorvelFormat via #[corvel::format(..)]",
       "#[corvel::format(B)]"},
      {"#[corvel::other] struct S { x: String }",
       "Found unknown or duplicate attribute for #[make_varule]", "#[corvel::other]"},
      {"struct S<'a: 'static> { x: &'a str }", kBounds, "<'a: 'static>"},
      {"struct S<'a:> { x: &'a str }", kBounds, "<'a:>"},
      {"enum E { A(String) }", kStruct, "enum E { A(String) }"},
      {"#[corvel::derive(Debug)] union U { x: u32 }", kStruct,
       "#[corvel::derive(Debug)] union U { x: u32 }"},
      {"struct S;", kFields, "struct S;"},
      {"struct S {}", kFields, "struct S {}"},
      {"pub struct S();", kFields, "pub struct S();"},
      // Field attributes are read, in order, before any field is classified.
      {"struct S<'a> { x: Cow<'a, str>, #[corvel::varule(A, B)] y: Bar }",
       "Found multiple #[corvel::varule()] on one field", "B"},
      {"struct S { a: u32, #[corvel::nope] b: u32 }",
       "Found unusable #[corvel::] attrs on field, only #[corvel::varule()] supported",
       "#[corvel::nope]"},
      {"struct S { #[corvel::varule] x: Bar, #[corvel::nope] y: u8 }",
       "#[corvel::varule(..)] takes in a comma separated list of identifiers", "#[corvel::varule]"},
      // No unsized field: the reason the last field is not one, at that field.
      {"struct S { a: u32, b: char }", kIdentity, "b: char"},
      {"struct S { a: String, b: (u8, u8) }", "", ""},
      {"struct S(u32, pub Box<u32>);",
       "Cannot automatically detect corresponding VarULE type for non-str path type inside a Box",
       "pub Box<u32>"},
      {"struct S { a: Vec<u8>, b: u32 }", "", ""},
      {"struct S { a: u32, b: (u8, u8) }",
       "Can only automatically detect corresponding VarULE types for path and reference types",
       "b: (u8, u8)"},
      {"struct S(Vec<u8>, u32);", kTupleOrder, "Vec<u8>"},
      {"struct S<'a>(u8, pub Cow<'a, str>, u16, &'a str);", kTupleOrder, "pub Cow<'a, str>"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    const Expansion e = expand(c.source);
    if (c.message.empty()) {
      // Accepted: unsized fields may come first in a named struct.
      EXPECT_TRUE(compile_errors(e.out).empty());
      continue;
    }
    CompileError error;
    // These checks end the expansion, so the error has to be the only output. The Tavlin error in
    // the next test differs: it takes the place of one impl among the others.
    ASSERT_TRUE(IsOnlyCompileError(e.out, &error));
    EXPECT_EQ(error.message, c.message);
    // Both sides are token text, so blanks in the case's source do not matter, only which tokens
    // the span covers.
    EXPECT_EQ(underlined(e.source, error.span), token_text(c.underlined));
  }
}

TEST(MakeVarUleTest, TavlinErrorStandsInOtherwiseCompleteOutput) {
  // Both fields could be borrowed back, but the structs declare no lifetime parameter. The 'static
  // inside the second field's type does not count as one.
  const std::vector<std::string> sources = {
      "struct Foo { #[corvel::varule(BarULE)] bar: Bar }",
      "struct Foo { a: u8, s: &'static str }",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const Expansion e = expand(source);
    const std::vector<CompileError> errors = compile_errors(e.out);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Can only generate Tavlin impls for types with lifetimes");
    // No single token is to blame for a missing lifetime, so the span is the whole struct.
    EXPECT_EQ(underlined(e.source, errors[0].span), token_text(source));
    // In Tavlin's place: after the encoders, before the VarULE impl.
    std::vector<std::string> heads;
    for (const syntax::TokenStream& item : e.items) heads.push_back(head_of(item));
    // Guards the highest index read below, 6.
    ASSERT_GE(heads.size(), 7u);
    EXPECT_EQ(heads[3],
              token_text("unsafe impl ::corvel::ule::EncodeAsVarULE<FooULE> for &'_ Foo"));
    // The message sits inside the macro's braces, where head_of stops, which leaves only the macro
    // path.
    EXPECT_EQ(heads[4], token_text("::core::compile_error!"));
    // Index 5 is the size constant, which comes right before this impl in the order tests. A From
    // impl would have pushed the VarULE impl to 7, so its absence is checked here too.
    EXPECT_EQ(heads[6], token_text("unsafe impl ::corvel::ule::VarULE for FooULE"));
  }
}

// Whatever the fields, the tail's internal precondition never surfaces: the driver reports a
// field's classification, or the tuple-order message, or succeeds.
TEST(MakeVarUleTest, EmptyTailIsNeverReported) {
  // ty may start with a field attribute, which the loop below splits off. is_unsized says whether
  // the field can go in the tail.
  struct Shape {
    std::string ty;
    bool is_unsized;
  };
  const std::vector<Shape> shapes = {
      {"u32", false},          {"(u8, u8)", false},
      {"Box<u32>", false},     {"Cow<'a>", false},
      {"String", true},        {"&'a str", true},
      {"Cow<'a, [u8]>", true}, {"#[corvel::varule(BarULE)] Bar", true},
  };

  // The text UnsizedFields::create gives for an empty list.
  const std::string internal = "Must have at least one unsized field";
  // Tries each sequence of one to three shapes, in named and in tuple structs. With 8 shapes that
  // is 8 + 64 + 512 = 584 sources per struct form, 1168 in total.
  for (const bool named : {true, false}) {
    for (std::size_t count = 1; count <= 3; ++count) {
      // One shape index per field, counted up like the digits of a number with the first field as
      // the fastest digit.
      std::vector<std::size_t> pick(count, 0);
      while (true) {
        std::string body;
        bool any_unsized = false;
        for (std::size_t k = 0; k < count; ++k) {
          if (k > 0) body += ", ";
          const Shape& shape = shapes[pick[k]];
          std::string ty = shape.ty;
          std::string attr;
          // In a named struct the attribute has to come before the field name, so it is cut from
          // the type here. The first `]` ends the attribute, and + 2 steps over it and the one
          // blank that follows. The attribute is copied first because the next statement
          // overwrites ty.
          if (ty.rfind("#[", 0) == 0) {
            attr = ty.substr(0, ty.find(']') + 1) + " ";
            ty = ty.substr(ty.find(']') + 2);
          }
          body += attr + (named ? "f" + std::to_string(k) + ": " : "") + ty;
          any_unsized = any_unsized || shape.is_unsized;
        }
        const std::string source =
            named ? "struct S<'a> { " + body + " }" : "struct S<'a>(" + body + ");";
        const Expansion e = expand(source);
        for (const CompileError& error : compile_errors(e.out)) {
          EXPECT_NE(error.message, internal) << source;
        }
        // Without an unsized field the expansion must fail. With one, either outcome is valid,
        // since a tuple such as (String, u32) is refused for its order, so only some output is
        // required.
        if (!any_unsized) {
          EXPECT_TRUE(IsOnlyCompileError(e.out)) << source;
        } else {
          EXPECT_FALSE(e.items.empty()) << source;
        }
        // Advances to the next combination. A digit that reaches shapes.size() goes back to 0 and
        // carries into the next: for two fields, [7, 0] becomes [0, 1]. When the last digit
        // overflows as well, k equals count and the enumeration is complete; testing k < count
        // first keeps the increment inside the vector.
        std::size_t k = 0;
        while (k < count && ++pick[k] == shapes.size()) pick[k++] = 0;
        if (k == count) break;
      }
    }
  }
}

}  // namespace
}  // namespace corvel::make_varule
