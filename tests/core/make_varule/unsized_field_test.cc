// unsized_field_test.cc — classification of field types and the tail's layout fragments.
#include "make_varule/unsized_field.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "make_varule/expansion.h"
#include "support/golden.h"
#include "syntax/printer.h"

namespace corvel::make_varule {
namespace {

const std::string kIdentity =
    "Can only automatically detect corresponding VarULE types for path types that are Cow, "
    "Corvel, VarCorvel, Box, String, or Vec";
// The line break and the twelve blanks after it are part of the message.
const std::string kCount =
    "Can only automatically detect corresponding VarULE types for path types with at most one "
    "lifetime and at most one generic parameter. VarCorvelFormat\n"
    "            types are not currently supported";
const std::string kPathOrRef =
    "Can only automatically detect corresponding VarULE types for path and reference types";
const std::string kSegments =
    "Can only automatically detect corresponding VarULE types for path types with a single "
    "path segment";
const std::string kParen =
    "Can only automatically detect corresponding VarULE types for path types with none or "
    "angle bracketed generics";
// Used when the content is a path other than a plain str, as in Box<u32> or Cow<'a, String>.
// context is the name of the outer form, or the word "reference".
std::string non_str(const std::string& context) {
  return "Cannot automatically detect corresponding VarULE type for non-str path type inside a " +
         context;
}
// The counterpart for content that is neither a path nor a slice. An array belongs here, so &'a
// [u8; 4] gets this message while &'a u8 gets the one above.
std::string non_slice(const std::string& context) {
  return "Cannot automatically detect corresponding VarULE type for non-slice/path type inside "
         "a " +
         context;
}

// A type is a node with a token range into its item's tokens, so the item is needed to print it
// and must still be alive.
std::string type_text(TypeRef ty) {
  return syntax::print_tokens(ty.item->tokens, ty.node().tokens);
}

// The records as text: `Growable(Slice(u8))`, `Custom(a::Foo, N)`, or
// `UnsizedField { kind: Cow(Str), field: FieldInfo { accessor: name, index: 1 } }`.
std::string to_debug_string(const OwnULETy& own) {
  switch (own.kind) {
    case OwnULETy::Kind::Str: return "Str";
    case OwnULETy::Kind::Slice: return "Slice(" + type_text(own.elem) + ")";
  }
  // Reached only for a kind that the switch does not list.
  return "Str";
}

std::string to_debug_string(const UnsizedFieldKind& kind) {
  using Tag = UnsizedFieldKind::Tag;
  // An option is not a tag of its own: the tag and its data describe the inner form, and the
  // option member marks the wrapper. It must be looked at before the tag, or Option<String> would
  // print as plain Growable(Str).
  if (kind.option) {
    UnsizedFieldKind inner = kind;
    // Clearing the mark on the copy is what ends the recursion; the second call then goes on to
    // the switch.
    inner.option.reset();
    return "Option(" + to_debug_string(inner) + ")";
  }
  // The tag decides which members carry the data. The first five forms describe their content in
  // own, Corvel and VarCorvel keep their element type in ty, and Custom keeps the field's whole
  // type there, next to the override name.
  switch (kind.tag) {
    case Tag::Cow: return "Cow(" + to_debug_string(kind.own) + ")";
    case Tag::VarCorvelCow: return "VarCorvelCow(" + to_debug_string(kind.own) + ")";
    case Tag::Growable: return "Growable(" + to_debug_string(kind.own) + ")";
    case Tag::Boxed: return "Boxed(" + to_debug_string(kind.own) + ")";
    case Tag::Ref: return "Ref(" + to_debug_string(kind.own) + ")";
    case Tag::Corvel: return "Corvel(" + type_text(kind.ty) + ")";
    case Tag::VarCorvel: return "VarCorvel(" + type_text(kind.ty) + ")";
    case Tag::Custom:
      return "Custom(" + type_text(kind.ty) + ", " + std::string(kind.override_name.text) + ")";
  }
  return "?";
}

// The accessor is printed from tokens, so it can be a field name or, for a tuple struct, a
// position.
std::string to_debug_string(const UnsizedField& field) {
  return "UnsizedField { kind: " + to_debug_string(field.kind) +
         ", field: FieldInfo { accessor: " + syntax::print_tokens(field.field.accessor) +
         ", index: " + std::to_string(field.field.index) + " } }";
}

// `struct S<'a> { f: {ty} }`, parsed, for classifying `ty`.
syntax::Item field_of(const std::string& ty) { return parse("struct S<'a> { f: " + ty + " }"); }

// The result points to the item passed in, so callers keep that item in a named variable for as
// long as they use the type or a kind made from it. At least one field must exist.
TypeRef type_of(const syntax::Item& item) { return TypeRef{&item, item.fields.fields[0].ty}; }

// The debug text of the classification, or its message prefixed with "error: ".
std::string classify(const std::string& ty, std::optional<std::string> override_name) {
  syntax::Item item = field_of(ty);
  // type_of reads fields[0], so a type text that leaves the struct without a field has to be
  // caught before the call.
  if (item.fields.fields.empty()) return "<no field>";
  std::optional<syntax::Token> name;
  if (override_name) name = syntax::make_ident(syntax::intern(*override_name));
  syntax::Result<UnsizedFieldKind> kind = UnsizedFieldKind::create(type_of(item), name);
  // A refused type is returned as text with a prefix, which lets one expected string in the table
  // cover both outcomes.
  if (!kind) return "error: " + kind.error().message;
  return to_debug_string(kind.value());
}

TEST(UnsizedFieldKindTest, ClassifiesEveryForm) {
  struct Case {
    std::string ty;
    std::optional<std::string> override_name;
    std::string expected;
  };
  // The messages show which check comes first. An override is taken before the path is examined,
  // so a::b::Foo<'a, T> is accepted with one. Argument counts come before names: the unknown
  // Foo<3> gets the count message. A missing type argument is a matter of count, as in Cow<'a>,
  // but a missing lifetime is one of name, as in Cow<str>. Empty brackets differ from none, so
  // String<> is refused and String is not. A refused type inside an option gets the general
  // message, not the inner one: Option<Box<u32>> does not mention Box.
  const std::vector<Case> cases = {
      {"String", {}, "Growable(Str)"},
      {"Vec<u8>", {}, "Growable(Slice(u8))"},
      // A vector's element type is not looked at.
      {"Vec<str>", {}, "Growable(Slice(str))"},
      {"Box<str>", {}, "Boxed(Str)"},
      {"Box<[u16]>", {}, "Boxed(Slice(u16))"},
      {"&'a str", {}, "Ref(Str)"},
      {"&'a [u8]", {}, "Ref(Slice(u8))"},
      {"&'a mut [u8]", {}, "Ref(Slice(u8))"},
      {"&str", {}, "Ref(Str)"},
      {"Cow<'a, str>", {}, "Cow(Str)"},
      {"Cow<'a, [u8]>", {}, "Cow(Slice(u8))"},
      {"VarCorvelCow<'a, str>", {}, "VarCorvelCow(Str)"},
      {"Corvel<'a, u32>", {}, "Corvel(u32)"},
      {"VarCorvel<'a, str>", {}, "VarCorvel(str)"},
      // The argument order within the list does not matter.
      {"Cow<[u8], 'a>", {}, "Cow(Slice(u8))"},
      // With an override any path is taken as it is.
      {"Foo", "FooULE", "Custom(Foo, FooULE)"},
      {"a::b::Foo<'a, T>", "N", "Custom(" + token_text("a::b::Foo<'a, T>") + ", N)"},
      {"u32", "N", "Custom(u32, N)"},
      // A reference ignores the override; a tuple refuses it.
      {"&'a str", "N", "Ref(Str)"},
      {"(u8, u8)", "N", "error: " + kPathOrRef},
      {"(u8, u8)", {}, "error: " + kPathOrRef},
      {"[u8]", {}, "error: " + kPathOrRef},
      {"[u8; 4]", {}, "error: " + kPathOrRef},
      {"*const u8", {}, "error: " + kPathOrRef},
      // Recognised names need their lifetime (or its absence) to match.
      {"Corvel<u32>", {}, "error: " + kIdentity},
      {"Cow<str>", {}, "error: " + kIdentity},
      {"Vec<'a, u8>", {}, "error: " + kIdentity},
      {"Box<'a, str>", {}, "error: " + kIdentity},
      {"u32", {}, "error: " + kIdentity},
      {"Option<u8>", {}, "error: " + kIdentity},
      // An option of a recognised form, one level deep; of anything else it is sized, and
      // refused as any other name is.
      {"Option<Cow<'a, str>>", {}, "Option(Cow(Str))"},
      {"Option<String>", {}, "Option(Growable(Str))"},
      {"Option<Corvel<'a, u16>>", {}, "Option(Corvel(u16))"},
      {"Option<&'a [u8]>", {}, "Option(Ref(Slice(u8)))"},
      {"Option<Cow<'a, str>>", "N", "Custom(" + token_text("Option<Cow<'a, str>>") + ", N)"},
      {"Option<Option<String>>", {}, "error: " + kIdentity},
      {"Option<Box<u32>>", {}, "error: " + kIdentity},
      {"Option<[u8]>", {}, "error: " + kIdentity},
      {"Option<'a, String>", {}, "error: " + kIdentity},
      {"std::option::Option<String>", {}, "error: " + kSegments},
      {"r#String", {}, "error: " + kIdentity},
      // Argument counts and kinds.
      {"Cow<'a>", {}, "error: " + kCount},
      {"Cow<>", {}, "error: " + kCount},
      {"String<>", {}, "error: " + kCount},
      {"Cow<'a, 'b, str>", {}, "error: " + kCount},
      {"Corvel<'a, u8, u16>", {}, "error: " + kCount},
      {"Foo<N = u8>", {}, "error: " + kCount},
      {"Foo<3>", {}, "error: " + kCount},
      {"Fn(u8) -> u8", {}, "error: " + kParen},
      {"alloc::borrow::Cow<'a, str>", {}, "error: " + kSegments},
      {"::std::string::String", {}, "error: " + kSegments},
      // What the owning and borrowing forms may hold.
      {"Box<u32>", {}, "error: " + non_str("Box")},
      {"Box<::str>", {}, "error: " + non_str("Box")},
      {"Cow<'a, String>", {}, "error: " + non_str("Cow")},
      {"VarCorvelCow<'a, (u8,)>", {}, "error: " + non_slice("VarCorvelCow")},
      {"&'a [u8; 4]", {}, "error: " + non_slice("reference")},
      {"&'a u8", {}, "error: " + non_str("reference")},
  };
  for (const Case& c : cases) {
    // The override is dereferenced only when present; otherwise the failure text names the type
    // alone.
    EXPECT_EQ(classify(c.ty, c.override_name), c.expected)
        << "type: " << c.ty << (c.override_name ? " with override " + *c.override_name : "");
  }
}

TEST(UnsizedFieldKindTest, GenericsCountMessageKeepsItsLineBreak) {
  // The three literals add up to 89 + 60 + 45 = 194 characters, with the line break counted in the
  // second and the twelve blanks in the third. The length pins whitespace that is easy to alter
  // unnoticed when the literal is edited.
  EXPECT_EQ(kCount.size(), 194u);
  EXPECT_EQ(classify("Cow<'a, 'b, str>", {}), "error: " + kCount);
}

TEST(UnsizedFieldKindTest, MapsEachKindToItsTypesAndEncoderArgument) {
  struct Case {
    // ty and override_name are the input. varule_ty is the type stored in the companion,
    // encodeable_ty the type whose encoder is used, and encodeable_value the expression handed to
    // that encoder.
    std::string ty;
    std::optional<std::string> override_name;
    std::string varule_ty;
    std::string encodeable_ty;
    std::string encodeable_value;
    // Whether the field can be borrowed back from its stored form. It is false for String, Vec and
    // Box.
    bool has_tv;
  };
  // In most forms the field is dereferenced to its stored type, so both types agree and the
  // argument is `&*self.f`. With an override or an option, the field's own type does the encoding:
  // the types differ and the argument is `&self.f`. An option takes has_tv from its content, which
  // makes Option<Cow<'a, str>> true and Option<Vec<u8>> false.
  const std::vector<Case> cases = {
      {"Cow<'a, str>", {}, "str", "str", "&*self.f", true},
      {"VarCorvelCow<'a, [u8]>", {}, "[u8]", "[u8]", "&*self.f", true},
      {"Corvel<'a, u32>",
       {},
       "::corvel::CorvelSlice<u32>",
       "::corvel::CorvelSlice<u32>",
       "&*self.f",
       true},
      {"VarCorvel<'a, str>",
       {},
       "::corvel::VarCorvelSlice<str>",
       "::corvel::VarCorvelSlice<str>",
       "&*self.f",
       true},
      {"a::Foo<'a>", "FooULE", "FooULE", "a::Foo<'a>", "&self.f", true},
      {"String", {}, "str", "str", "&*self.f", false},
      {"Vec<u16>", {}, "[u16]", "[u16]", "&*self.f", false},
      {"Box<[u8]>", {}, "[u8]", "[u8]", "&*self.f", false},
      {"&'a [u8]", {}, "[u8]", "[u8]", "&*self.f", true},
      // An option is encoded by the runtime's encoder of options, from the field itself.
      {"Option<Cow<'a, str>>",
       {},
       "::corvel::ule::OptionVarULE<str>",
       "Option<Cow<'a, str>>",
       "&self.f",
       true},
      {"Option<Corvel<'a, u32>>",
       {},
       "::corvel::ule::OptionVarULE< ::corvel::CorvelSlice<u32> >",
       "Option<Corvel<'a, u32>>",
       "&self.f",
       true},
      {"Option<Vec<u8>>",
       {},
       "::corvel::ule::OptionVarULE<[u8]>",
       "Option<Vec<u8>>",
       "&self.f",
       false},
  };
  // Passed in as tokens, so the kind only adds the borrow in front and knows nothing about where
  // the value comes from.
  const syntax::TokenStream value = testing::lex_or_die("self.f");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ty);
    // The kind made below refers to types inside this item, so the item has to live until the end
    // of the loop body.
    syntax::Item item = field_of(c.ty);
    std::optional<syntax::Token> name;
    if (c.override_name) name = syntax::make_ident(syntax::intern(*c.override_name));
    syntax::Result<UnsizedFieldKind> kind = UnsizedFieldKind::create(type_of(item), name);
    // Stops before value() is called on a failed result.
    ASSERT_TRUE(kind.ok());
    EXPECT_TOKENS(kind.value().varule_ty(), c.varule_ty);
    EXPECT_TOKENS(kind.value().encodeable_ty(), c.encodeable_ty);
    EXPECT_TOKENS(kind.value().encodeable_value(value), c.encodeable_value);
    EXPECT_EQ(kind.value().has_tv(), c.has_tv);
  }
}

TEST(UnsizedFieldTest, DebugTextNamesTheRecordAndItsField) {
  syntax::Item item = parse("struct S<'a>(u8, Vec<u8>);");
  // The number passed next to the field is the one that appears as index in the debug text; the
  // accessor of an unnamed field is its position, here also 1.
  syntax::Result<UnsizedField> field = UnsizedField::create(item, item.fields.fields[1], 1, {});
  ASSERT_TRUE(field.ok());
  EXPECT_EQ(to_debug_string(field.value()),
            "UnsizedField { kind: Growable(Slice(u8)), field: FieldInfo { accessor: 1, index: 1 "
            "} }");
  // The u8 of the same struct shows that creating the record passes on the classification error
  // unchanged.
  syntax::Result<UnsizedField> sized = UnsizedField::create(item, item.fields.fields[0], 0, {});
  ASSERT_FALSE(sized.ok());
  EXPECT_EQ(sized.error().message, kIdentity);
}

TEST(UnsizedFieldsTest, RefusesAnEmptyTail) {
  // At least one unsized field is a precondition of the tail. EmptyTailIsNeverReported in the
  // driver's test checks that this message does not reach the user.
  syntax::Result<UnsizedFields> tail = UnsizedFields::create({}, std::nullopt);
  ASSERT_FALSE(tail.ok());
  EXPECT_EQ(tail.error().message, "Must have at least one unsized field");
}

// Every tail fragment for one struct; "-" marks an absent optional fragment.
struct TailCase {
  std::string source;
  // Without a value, the multi-field tail uses ::corvel::vecs::Index16. A tail with a single field
  // does not mention a format at all.
  std::optional<std::string> format;
  // vis, setter and accessor describe the tail as a member of the companion. The setter is the
  // name with its colon, and is empty in a tuple struct; the accessor is the name or the position.
  std::string ty, vis, setter, accessor, validator, getters;
  bool has_tv;
};

// The dash keeps a missing fragment apart from one that is present but has no tokens.
std::string optional_text(const std::optional<syntax::TokenStream>& tokens) {
  return tokens ? syntax::print_tokens(*tokens) : "-";
}

TEST(UnsizedFieldsTest, TailFragmentsForOneAndSeveralFields) {
  // A single unsized field passes its own type, visibility and name on to the tail and needs
  // neither validator nor getters. Several fields give a tail with no visibility, even where one
  // of them is pub, and reach the user through pub getters. In the last case the tail stands at
  // position 1, after the lone u8, and holds three fields: field_1 to field_3 read indices 0 to 2
  // from self.1. One Vec among the fields is enough to make has_tv false for the whole tail.
  const std::vector<TailCase> cases = {
      {"struct S<'a> { a: u8, pub name: Cow<'a, str> }",
       {},
       "str",
       "pub",
       "name:",
       "name",
       "-",
       "-",
       true},
      {"struct S<'a>(u8, pub(crate) &'a [u8]);", {}, "[u8]", "pub(crate)", "", "1", "-", "-", true},
      {"struct S { #[corvel::varule(BarULE)] pub bar: Bar }",
       {},
       "BarULE",
       "pub",
       "bar:",
       "bar",
       "-",
       "-",
       true},
      {"struct S<'a> { a: u8, pub x: Cow<'a, str>, y: Vec<u16> }",
       {},
       "::corvel::ule::MultiFieldsULE::<2usize, ::corvel::vecs::Index16>",
       "",
       "unsized_fields:",
       "unsized_fields",
       R"(let multi = ::corvel::ule::MultiFieldsULE::<2usize, ::corvel::vecs::Index16>::parse_bytes(last_field_bytes)?;
          unsafe {
              multi.validate_field::<str>(0usize)?;
              multi.validate_field::<[u16]>(1usize)?;
          }
          const {
              ::corvel::ule::__getter_type_is::<Self, str, _>(Self::x);
              ::corvel::ule::__getter_type_is::<Self, [u16], _>(Self::y);
          };)",
       R"(#[doc = "Access the VarULE type behind the unsized `x` field"]
          pub fn x<'a>(&'a self) -> &'a str {
              unsafe { self.unsized_fields.get_field::<str>(0usize) }
          }
          #[doc = "Access the VarULE type behind the unsized `y` field"]
          pub fn y<'a>(&'a self) -> &'a [u16] {
              unsafe { self.unsized_fields.get_field::<[u16]>(1usize) }
          })",
       false},
      {"struct S<'data>(u8, Cow<'data, str>, pub &'data [u8], Corvel<'data, u32>);",
       "corvel::vecs::Index32", "::corvel::ule::MultiFieldsULE::<3usize, corvel::vecs::Index32>",
       "", "", "1",
       R"(let multi = ::corvel::ule::MultiFieldsULE::<3usize, corvel::vecs::Index32>::parse_bytes(last_field_bytes)?;
          unsafe {
              multi.validate_field::<str>(0usize)?;
              multi.validate_field::<[u8]>(1usize)?;
              multi.validate_field::< ::corvel::CorvelSlice<u32> >(2usize)?;
          }
          const {
              ::corvel::ule::__getter_type_is::<Self, str, _>(Self::field_1);
              ::corvel::ule::__getter_type_is::<Self, [u8], _>(Self::field_2);
              ::corvel::ule::__getter_type_is::<Self, ::corvel::CorvelSlice<u32> , _>(Self::field_3);
          };)",
       R"(#[doc = "Access the VarULE type behind tuple struct field #1"]
          pub fn field_1<'a>(&'a self) -> &'a str {
              unsafe { self.1.get_field::<str>(0usize) }
          }
          #[doc = "Access the VarULE type behind tuple struct field #2"]
          pub fn field_2<'a>(&'a self) -> &'a [u8] {
              unsafe { self.1.get_field::<[u8]>(1usize) }
          }
          #[doc = "Access the VarULE type behind tuple struct field #3"]
          pub fn field_3<'a>(&'a self) -> &'a ::corvel::CorvelSlice<u32> {
              unsafe { self.1.get_field::< ::corvel::CorvelSlice<u32> >(2usize) }
          })",
       true},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.source);
    // The classified fields point into this item, so it is declared before the tail and outlives
    // it.
    syntax::Item item = parse(c.source);
    std::optional<syntax::TokenStream> format;
    if (c.format) format = testing::lex_or_die(syntax::intern(*c.format));
    // classify_fields picks out the fields that go in the tail, so the leading u8 of these structs
    // does not appear in the fragments or their indices.
    syntax::Result<UnsizedFields> tail = UnsizedFields::create(classify_fields(item), format);
    ASSERT_TRUE(tail.ok());
    const UnsizedFields& fields = tail.value();
    EXPECT_TOKENS(fields.varule_ty(), c.ty);
    EXPECT_TOKENS(fields.varule_vis(), c.vis);
    EXPECT_TOKENS(fields.varule_setter(), c.setter);
    EXPECT_TOKENS(fields.varule_accessor(), c.accessor);
    // The dash is compared as it stands, and real fragments are first brought to the printer's
    // spacing. EXPECT_EQ on strings is used because the value may be absent, which a token
    // comparison could not express.
    EXPECT_EQ(optional_text(fields.varule_validator()),
              c.validator == "-" ? "-" : token_text(c.validator));
    EXPECT_EQ(optional_text(fields.maybe_multi_getters()),
              c.getters == "-" ? "-" : token_text(c.getters));
    // This answer covers the whole tail: one field that owns its data decides it for the others.
    EXPECT_EQ(fields.has_tv(), c.has_tv);
  }
}

}  // namespace
}  // namespace corvel::make_varule
