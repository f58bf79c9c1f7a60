// parser_test.cc — item model dumps for every syntax form, parse errors with their spans,
// nesting limits, invisible groups, and the identifier and literal helpers.
#include "syntax/parser.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"

namespace corvel::syntax {
namespace {

using ::corvel::testing::lex_or_die;
using ::corvel::testing::parse_item_or_die;

// Ranges are indexes into the item's own token stream, so a range must be read with the item it
// came from.
std::string text(const Item& item, TokenRange range) { return print_tokens(item.tokens, range); }

// Declared ahead because types and path arguments describe each other: a path type has arguments,
// and an argument can be a type.
std::string describe_type(const Item& item, TypeId id);

// Returns the arguments with their brackets, or an empty string for a segment without arguments,
// so the caller can append the result unconditionally.
std::string describe_args(const Item& item, const PathSegment& segment) {
  std::string out;
  switch (segment.args_kind) {
    case PathSegment::ArgsKind::None: return out;
    case PathSegment::ArgsKind::Angle: {
      out += '<';
      for (std::size_t i = 0; i < segment.args.size(); ++i) {
        const GenericArg& arg = segment.args[i];
        if (i > 0) out += ", ";
        // Each kind writes its own prefix, except for types, which already name their kind. That
        // tells `Foo<T>` from `Foo<3>`: the first gives `path(T)`, the second `const 3`.
        switch (arg.kind) {
          case GenericArg::Kind::Lifetime: out += "lifetime " + text(item, arg.tokens); break;
          case GenericArg::Kind::Type: out += describe_type(item, arg.type); break;
          case GenericArg::Kind::Const: out += "const " + text(item, arg.tokens); break;
          case GenericArg::Kind::AssocType:
            // The first token of the argument is the associated name. Generic arguments after it
            // are not shown, so `Gat<'x> = &'x u8` comes out as `assoc Gat=ref('x path(u8))`.
            out += "assoc " + std::string(item.tokens[arg.tokens.begin].text) + "=" +
                   describe_type(item, arg.type);
            break;
          case GenericArg::Kind::AssocConst: out += "assoc-const " + text(item, arg.tokens); break;
          case GenericArg::Kind::Constraint: out += "constraint " + text(item, arg.tokens); break;
        }
      }
      return out + '>';
    }
    case PathSegment::ArgsKind::Paren: {
      out += '(';
      for (std::size_t i = 0; i < segment.inputs.size(); ++i) {
        if (i > 0) out += ", ";
        out += describe_type(item, segment.inputs[i]);
      }
      out += ')';
      // A missing return type adds nothing, so `FnMut()` stays as written instead of gaining an
      // arrow to the unit type.
      if (segment.output != kNoType) out += " -> " + describe_type(item, segment.output);
      return out;
    }
  }
  return out;
}

// A compact nested form of a type node: `ref('a mut path(T))`, `path(a::b<path(C)>)`.
std::string describe_type(const Item& item, TypeId id) {
  // The id is checked before the lookup so that an absent type or an id past the end of the table
  // becomes readable text in the failure message instead of an out-of-range access.
  if (id == kNoType || id.value >= item.types.size()) return "<no type>";
  const TypeNode& node = item.type(id);
  // A lambda delays the recursion until a kind that has an element asks for it; the other kinds
  // never follow the field.
  auto elem = [&] { return describe_type(item, node.elem); };
  switch (node.kind) {
    case TypeNode::Kind::Path: {
      std::string out = "path(";
      // The self type is printed apart from the segments. `<T as Trait>::Assoc` has the self type
      // T and the segments Trait and Assoc, while `<T>::Assoc` has the single segment Assoc.
      if (node.qualified) out += "qself=" + describe_type(item, node.qself) + " ";
      if (node.leading_colon) out += "::";
      for (std::size_t i = 0; i < node.segments.size(); ++i) {
        if (i > 0) out += "::";
        out += item.tok(node.segments[i].ident).text;
        out += describe_args(item, node.segments[i]);
      }
      return out + ")";
    }
    case TypeNode::Kind::Reference: {
      std::string out = "ref(";
      // The lifetime is optional and stands before `mut`, in source order, so `&'a mut T` gives
      // `ref('a mut path(T))`.
      if (node.lifetime) out += text(item, *node.lifetime) + " ";
      if (node.is_mut) out += "mut ";
      return out + elem() + ")";
    }
    case TypeNode::Kind::Slice: return "slice(" + elem() + ")";
    // The length is kept as a token range and not as a node, so `2 * M` is printed as written.
    case TypeNode::Kind::Array: return "array(" + elem() + "; " + text(item, node.len) + ")";
    // A one-element tuple and a parenthesised type differ only by a comma in the source: `(u8,)`
    // lands here and `(u8)` in the Paren case.
    case TypeNode::Kind::Tuple: {
      std::string out = "tuple(";
      for (std::size_t i = 0; i < node.elems.size(); ++i) {
        if (i > 0) out += ", ";
        out += describe_type(item, node.elems[i]);
      }
      return out + ")";
    }
    case TypeNode::Kind::Paren: return "paren(" + elem() + ")";
    case TypeNode::Kind::Ptr:
      return std::string(node.is_mut ? "ptr(mut " : "ptr(const ") + elem() + ")";
    // For this kind and those below, just the name is returned. Cases that use them check how a
    // type is classified, while its extent is checked through the tokens in describe_field_type.
    case TypeNode::Kind::FnPtr: return "fnptr";
    case TypeNode::Kind::Never: return "never";
    case TypeNode::Kind::Infer: return "infer";
    case TypeNode::Kind::TraitObject: return "dyn";
    case TypeNode::Kind::ImplTrait: return "impl";
    case TypeNode::Kind::Macro: return "macro";
  }
  // Each kind listed above returns, so this is reached only by a value outside the cases.
  return "?";
}

std::string describe_attr(const Item& item, const Attribute& attr) {
  std::string out = "attr " + text(item, attr.path);
  switch (attr.args_kind) {
    case Attribute::ArgsKind::None: break;
    // The argument range leaves out the delimiters, so `#[r[x]]` and `#[c{y}]` both use the
    // `list(...)` form whatever bracket was written.
    case Attribute::ArgsKind::Delimited: out += " list(" + text(item, attr.args) + ")"; break;
    case Attribute::ArgsKind::NameValue: out += " value(" + text(item, attr.args) + ")"; break;
  }
  return out;
}

void dump_fields(const Item& item, const Fields& fields, std::string_view indent,
                 std::string& out) {
  for (const Field& field : fields.fields) {
    for (const Attribute& attr : field.attrs) {
      out += std::string(indent) + describe_attr(item, attr) + "\n";
    }
    out += std::string(indent) + "field ";
    // The printed text is tested and not the range, because an empty invisible group takes two
    // tokens but prints as nothing and means private.
    std::string vis = text(item, field.vis.tokens);
    if (!vis.empty()) out += "[" + vis + "] ";
    // Fields of tuple structs and tuple variants have no name, so their line goes straight to the
    // type.
    if (field.name) out += std::string(item.tok(*field.name).text) + ": ";
    out += describe_type(item, field.ty) + "\n";
  }
}

// One line per node of the item model.
std::string dump(const Item& item) {
  std::string out;
  // Attributes come first and in source order. Doc comments are among them, since the lexer has
  // already turned them into `#[doc = ...]`.
  for (const Attribute& attr : item.attrs) out += describe_attr(item, attr) + "\n";
  if (!item.vis.tokens.empty()) out += "vis " + text(item, item.vis.tokens) + "\n";
  switch (item.kind) {
    case ItemKind::Struct: out += "struct "; break;
    case ItemKind::Enum: out += "enum "; break;
    case ItemKind::Union: out += "union "; break;
  }
  out += std::string(item.name_token().text) + "\n";
  for (const GenericParam& param : item.generics.params) {
    for (const Attribute& attr : param.attrs) out += "  " + describe_attr(item, attr) + "\n";
    switch (param.kind) {
      case GenericParam::Kind::Lifetime: out += "param lifetime "; break;
      case GenericParam::Kind::Type: out += "param type "; break;
      case GenericParam::Kind::Const: out += "param const "; break;
    }
    out += text(item, param.name);
    // The colon is tracked apart from the bounds: `'d:` has a colon and no bounds and prints ` : `
    // with nothing after it, whereas `'a` prints no colon.
    if (param.has_colon) out += " : " + text(item, param.bounds);
    // The part after the bar is the whole parameter as written. It is the one place in the dump
    // where a default such as `= u8` or an attribute on the parameter can be seen.
    out += " | " + text(item, param.tokens) + "\n";
  }
  if (item.generics.where_clause) out += text(item, *item.generics.where_clause) + "\n";
  switch (item.fields.kind) {
    case Fields::Kind::Named: out += "named\n"; break;
    case Fields::Kind::Unnamed: out += "unnamed\n"; break;
    case Fields::Kind::Unit:
      // An enum has no fields of its own, so calling it a unit would be misleading; its content
      // follows as variants.
      if (item.kind != ItemKind::Enum) out += "unit\n";
      break;
  }
  dump_fields(item, item.fields, "  ", out);
  for (const Variant& variant : item.variants) {
    for (const Attribute& attr : variant.attrs) out += "  " + describe_attr(item, attr) + "\n";
    out += "variant " + std::string(item.tok(variant.name).text);
    if (variant.discriminant) out += " = " + text(item, *variant.discriminant);
    out += "\n";
    // The kind of a variant's fields is not printed, so `F()` and `F` would give the same line.
    // Named and unnamed fields still differ by their names.
    dump_fields(item, variant.fields, "  ", out);
  }
  return out;
}

// Parses `struct S { f: <type> }` and describes the field's type; also checks that the
// node's tokens are exactly the type as written.
std::string describe_field_type(std::string_view type) {
  std::string source = "struct S { f: " + std::string(type) + " }";
  Item item = parse_item_or_die(source);
  // A failed parse has already been reported and gives an item without fields, so this guard keeps
  // the index below valid.
  if (item.fields.fields.size() != 1) return "<no field>";
  const TypeNode& node = item.type(item.fields.fields[0].ty);
  // The type is lexed a second time on its own, so a node range that is one token too short or too
  // long shows up even when the description is right.
  EXPECT_EQ(text(item, node.tokens), print_tokens(lex_or_die(type))) << type;
  return describe_type(item, item.fields.fields[0].ty);
}

struct TypeCase {
  std::string_view type;
  std::string_view expected;
};

TEST(ParseItem, TypeForms) {
  const TypeCase cases[] = {
      {"u8", "path(u8)"},
      {"::std::vec::Vec<u8>", "path(::std::vec::Vec<path(u8)>)"},
      {"Vec::<u8>", "path(Vec<path(u8)>)"},
      {"self::A", "path(self::A)"},
      {"super::super::A", "path(super::super::A)"},
      {"crate::a::B", "path(crate::a::B)"},
      {"Self", "path(Self)"},
      {"r#type", "path(r#type)"},
      {"T::Assoc<'a>", "path(T::Assoc<lifetime 'a>)"},
      {"Option<Vec<Vec<u8>>>", "path(Option<path(Vec<path(Vec<path(u8)>)>)>)"},
      {"Foo<'a, T, 3, -1, { N + 1 }, true>",
       "path(Foo<lifetime 'a, path(T), const 3, const - 1, const { N + 1 }, const true>)"},
      {"Tr<Item = u8, C = 3, D = { 2 }, Gat<'x> = &'x u8, B: Clone + 'a,>",
       "path(Tr<assoc Item=path(u8), assoc-const C = 3, assoc-const D = { 2 }, "
       "assoc Gat=ref('x path(u8)), constraint B : Clone + 'a>)"},
      {"Fn(u8, &str) -> bool", "path(Fn(path(u8), ref(path(str))) -> path(bool))"},
      {"FnMut()", "path(FnMut())"},
      {"<T as Trait>::Assoc", "path(qself=path(T) Trait::Assoc)"},
      {"<T>::Assoc", "path(qself=path(T) Assoc)"},
      {"<Vec<T> as ::core::iter::IntoIterator>::Item",
       "path(qself=path(Vec<path(T)>) ::core::iter::IntoIterator::Item)"},
      {"&'a mut T", "ref('a mut path(T))"},
      {"&T", "ref(path(T))"},
      {"&&T", "ref(ref(path(T)))"},
      {"&mut [u8]", "ref(mut slice(path(u8)))"},
      {"[u8]", "slice(path(u8))"},
      {"[u8; 4]", "array(path(u8); 4)"},
      {"[[u8; N]; 2 * M]", "array(array(path(u8); N); 2 * M)"},
      {"()", "tuple()"},
      {"(u8,)", "tuple(path(u8))"},
      {"(u8, u16)", "tuple(path(u8), path(u16))"},
      {"(u8, u16,)", "tuple(path(u8), path(u16))"},
      {"(u8)", "paren(path(u8))"},
      {"*const u8", "ptr(const path(u8))"},
      {"*mut *const u8", "ptr(mut ptr(const path(u8)))"},
      {"fn()", "fnptr"},
      {"fn(u8) -> u16", "fnptr"},
      {"unsafe extern \"C\" fn(x: u8, _: u16) -> !", "fnptr"},
      {"for<'a> fn(&'a u8)", "fnptr"},
      {"extern fn()", "fnptr"},
      {"!", "never"},
      {"_", "infer"},
      {"impl Iterator<Item = u8> + Clone", "impl"},
      {"dyn Tr + Send + 'a", "dyn"},
      {"dyn for<'a> Fn(&'a u8) + ?Sized", "dyn"},
      {"&dyn Tr", "ref(dyn)"},
      {"Box<dyn Fn(u8) -> u8 + Send + 'static>", "path(Box<dyn>)"},
      {"Tr + Send", "dyn"},
      {"for<'a> Tr<'a>", "dyn"},
      {"m!(u8)", "macro"},
      {"a::m![x]", "macro"},
      {"m! {}", "macro"},
  };
  // Each type goes through a complete struct, so the closing brace after it also tests that the
  // type parser stops in time.
  for (const TypeCase& c : cases) {
    EXPECT_EQ(describe_field_type(c.type), c.expected) << "type: " << c.type;
  }
}

TEST(ParseItem, NamedStructWithAttributesVisibilityAndGenerics) {
  // The source mixes the forms on purpose: a colon without bounds, each style of default, an
  // attribute on a parameter and trailing commas in the parameter, where and field lists.
  Item item = parse_item_or_die(R"(
    /// Docs.
    #[derive(Clone, Copy)]
    #[::corvel::x = "v" + 1]
    #[a::b]
    #[r[x] ]
    #[c{y}]
    pub(crate) struct Foo<'a, 'b: 'a + 'c, 'd:, T, U: Clone + ?Sized + 'a + for<'x> Fn(&'x u8),
                          V = u8, W: Copy = u16, const N: usize, const M: u8 = 3,
                          const K: i8 = -1, const J: usize = X, const L: usize = { 1 + 2 },
                          #[attr] X,>
    where T: A, 'a: 'b, for<'x> F: Fn(&'x T),
    {
      #[field_attr] pub a: &'a T,
      pub(super) b: u8,
      pub(self) c: u8,
      pub(in crate::m) d: u8,
      r#type: u8,
    }
  )");
  // Token texts are in the canonical printed form: one space between tokens, none after a
  // joint punct.
  EXPECT_EQ(dump(item), R"(attr doc value(" Docs.")
attr derive list(Clone , Copy)
attr :: corvel :: x value("v" + 1)
attr a :: b
attr r list(x)
attr c list(y)
vis pub ( crate )
struct Foo
param lifetime 'a | 'a
param lifetime 'b : 'a + 'c | 'b : 'a + 'c
param lifetime 'd :  | 'd :
param type T | T
param type U : Clone + ? Sized + 'a + for < 'x > Fn ( & 'x u8 ) | U : Clone + ? Sized + 'a + for < 'x > Fn ( & 'x u8 )
param type V | V = u8
param type W : Copy | W : Copy = u16
param const N : usize | const N : usize
param const M : u8 | const M : u8 = 3
param const K : i8 | const K : i8 = - 1
param const J : usize | const J : usize = X
param const L : usize | const L : usize = { 1 + 2 }
  attr attr
param type X | # [ attr ] X
where T : A , 'a : 'b , for < 'x > F : Fn ( & 'x T )
named
  attr field_attr
  field [pub] a: ref('a path(T))
  field [pub ( super )] b: path(u8)
  field [pub ( self )] c: path(u8)
  field [pub ( in crate :: m )] d: path(u8)
  field r#type: path(u8)
)");
  // Index 0 is the attribute made from the doc comment, so derive is the second one.
  const Attribute& derive = item.attrs[1];
  EXPECT_EQ(derive.segments.size(), 1u);
  // args_group is the index of the opening delimiter itself, while args covers only what lies
  // between the delimiters.
  EXPECT_TRUE(item.tok(derive.args_group).is_open(Delimiter::Paren));
  EXPECT_EQ(text(item, derive.tokens), "# [ derive ( Clone , Copy ) ]");
  // The leading `::` is a flag and not an empty segment, so `::corvel::x` counts two segments.
  EXPECT_TRUE(item.attrs[2].leading_colon);
  EXPECT_EQ(item.attrs[2].segments.size(), 2u);
  EXPECT_TRUE(item.generics.has_lifetime());
  EXPECT_TRUE(item.generics.has_type_or_const());
  EXPECT_EQ(item.tok(item.keyword).text, "struct");
  // The range of a field starts at its first attribute and ends before the separating comma.
  EXPECT_EQ(text(item, item.fields.fields[0].tokens), "# [ field_attr ] pub a : & 'a T");
  // lex_or_die numbers spans from 1 in token order, so id - 1 is the token's index. The span must
  // reach from the opening angle bracket to the closing one.
  Span generics = item.generics_span();
  EXPECT_EQ(item.tokens[generics.first - 1].text, "<");
  EXPECT_EQ(item.tokens[generics.last - 1].text, ">");
}

struct DumpCase {
  std::string_view source;
  std::string_view expected;
};

// The where clause stands before the body of a named struct but after the fields of a tuple
// struct. Commas inside a discriminant, as in `f::<u8, u16>()` or `1 as Tr<A, B>`, must not end
// the variant.
TEST(ParseItem, BodiesAndWhereClauses) {
  const DumpCase cases[] = {
      {"struct S;", "struct S\nunit\n"},
      {"struct S<T> where T: Copy;", "struct S\nparam type T | T\nwhere T : Copy\nunit\n"},
      {"struct S<T>(pub T, crate::A, pub (u8, u16)) where T: Copy,;",
       "struct S\nparam type T | T\nwhere T : Copy\nunnamed\n  field [pub] path(T)\n"
       "  field path(crate::A)\n  field [pub] tuple(path(u8), path(u16))\n"},
      {"struct S(pub(crate) u8,);", "struct S\nunnamed\n  field [pub ( crate )] path(u8)\n"},
      {"struct S<T> where {}", "struct S\nparam type T | T\nwhere\nnamed\n"},
      {"struct S {}", "struct S\nnamed\n"},
      {"struct S();", "struct S\nunnamed\n"},
      {"union U<T> where T: Copy { a: u8, b: T }",
       "union U\nparam type T | T\nwhere T : Copy\nnamed\n  field a: path(u8)\n"
       "  field b: path(T)\n"},
      {"enum E<T> where T: Tr { #[a] A = 1, B = -2, C = (1 << 3) + f(4, 5), D(u8) = 7, "
       "E { x: u8 }, F(), G = f::<u8, u16>(), H = 1 as Tr<A, B>, }",
       "enum E\nparam type T | T\nwhere T : Tr\n  attr a\nvariant A = 1\nvariant B = - 2\n"
       "variant C = ( 1 << 3 ) + f ( 4 , 5 )\nvariant D = 7\n  field path(u8)\nvariant E\n"
       "  field x: path(u8)\nvariant F\nvariant G = f ::< u8 , u16 > ( )\n"
       "variant H = 1 as Tr < A , B >\n"},
      {"enum E {}", "enum E\n"},
      {"struct union;", "struct union\nunit\n"},
      {"union r#union { a: u8 }", "union r#union\nnamed\n  field a: path(u8)\n"},
  };
  for (const DumpCase& c : cases) {
    EXPECT_EQ(dump(parse_item_or_die(c.source)), c.expected) << "source: " << c.source;
  }
}

TEST(ParseItem, GenericsQueries) {
  Item none = parse_item_or_die("struct Name;");
  EXPECT_FALSE(none.generics.list);
  EXPECT_FALSE(none.generics.has_lifetime());
  EXPECT_FALSE(none.generics.has_type_or_const());
  // Without a parameter list there is no bracket to point at, so the span falls back to the item's
  // name and an error about generics still has a place in the source.
  EXPECT_EQ(none.generics_span().first, none.name_token().span);
  Item lifetimes = parse_item_or_die("struct S<'a, 'b>(&'a u8, &'b u8);");
  EXPECT_TRUE(lifetimes.generics.has_lifetime());
  EXPECT_FALSE(lifetimes.generics.has_type_or_const());
  // A const parameter counts together with type parameters, not with lifetimes.
  Item consts = parse_item_or_die("struct S<const N: usize>([u8; N]);");
  EXPECT_FALSE(consts.generics.has_lifetime());
  EXPECT_TRUE(consts.generics.has_type_or_const());
}

// The text of the tokens an error span covers in the lexed `source` (span ids are token
// indexes + 1 there), or `<call site>`.
std::string span_text(const TokenStream& tokens, Span span) {
  // The call-site id belongs to no token, so it must be caught before 1 is subtracted.
  if (span.first == kCallSite) return "<call site>";
  // Ids are inclusive and start at 1, ranges are half open and start at 0. A span from 2 to 4
  // becomes the range 1 to 4, that is, the tokens 1, 2 and 3.
  return print_tokens(tokens, TokenRange{TokenIndex{span.first - 1}, TokenIndex{span.last}});
}

struct ErrorCase {
  std::string_view source;
  std::string_view message;
  std::string_view at;
};

// Input that runs out inside a group is reported at the group's closing delimiter; at the top
// level no token is left, so the call site is used. An unexpected group is covered as a whole,
// which is why some cases expect `{ }`.
TEST(ParseItem, ErrorsWithTheirSpans) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", "<call site>"},
      {"fn foo() {}", "expected one of: `struct`, `enum`, `union`", "fn"},
      {"#[a] pub(crate) fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn"},
      {"pub trait T {}", "expected one of: `struct`, `enum`, `union`", "trait"},
      {"union {}", "expected one of: `struct`, `enum`, `union`", "union"},
      {"crate struct S;", "expected one of: `struct`, `enum`, `union`", "crate"},
      {"struct S {} x", "unexpected token", "x"},
      {"struct S; struct T;", "unexpected token", "struct"},
      {"struct {}", "expected identifier", "{ }"},
      {"struct", "unexpected end of input, expected identifier", "<call site>"},
      {"struct fn {}", "expected identifier, found keyword `fn`", "fn"},
      {"struct _;", "expected identifier, found keyword `_`", "_"},
      {"struct S<T {}", "expected `,` or `>`", "{ }"},
      {"struct S<T", "unexpected end of input, expected `,` or `>`", "<call site>"},
      {"struct S<T>> {}", "expected one of: `where`, `{`, `(`, `;`", ">"},
      {"struct S { a: Vec<u8 }", "unexpected end of input, expected `,` or `>`", "}"},
      {"struct S { a: Vec<u8>> }", "expected `,`", ">"},
      {"struct S { a u8 }", "expected `:`", "u8"},
      {"struct S { a: u8 b: u8 }", "expected `,`", "b"},
      {"struct S { a: }", "unexpected end of input, expected type", "}"},
      {"struct S { a: 5 }", "expected type", "5"},
      {"struct S { a: struct }", "expected type", "struct"},
      {"struct S { a: *u8 }", "expected `const` or `mut`", "u8"},
      {"struct S { a: [u8, 4] }", "expected `;` or `]`", ","},
      {"struct S { a: [u8;] }", "unexpected end of input, expected expression", "]"},
      {"struct S { a: (u8 u16) }", "expected `,` or `)`", "u16"},
      {"struct S { a: a::fn }", "expected identifier, found keyword `fn`", "fn"},
      {"struct S { a: m! }", "unexpected end of input, expected `(`, `[` or `{`", "}"},
      {"struct S(u8)", "unexpected end of input, expected `;`", "<call site>"},
      {"struct S(u8) {}", "expected `;`", "{ }"},
      {"struct S where T: A {} x", "unexpected token", "x"},
      {"struct S<T> where T A;", "expected `:`", "A"},
      {"#![inner] struct S;",
       "inner attributes are not permitted here; an outer attribute is `#[...]`", "#! [ inner ]"},
      {"# struct S;", "expected `[`", "struct"},
      {"#[] struct S;", "unexpected end of input, expected identifier", "]"},
      {"#[a b] struct S;", "expected `=` or a delimited argument list after the attribute path",
       "b"},
      {"#[a =] struct S;", "unexpected end of input, expected expression", "]"},
      {"#[a(x) y] struct S;", "unexpected token", "y"},
      {"pub(in) struct S;", "unexpected end of input, expected identifier", ")"},
      {"enum E { pub A }", "visibility qualifiers are not permitted on enum variants", "pub"},
      {"enum E { pub(crate) A }", "visibility qualifiers are not permitted on enum variants",
       "pub ( crate )"},
      {"enum E { A = }", "unexpected end of input, expected expression", "}"},
      {"enum E { A = , B }", "expected expression", ","},
      {"enum E { A B }", "expected `,`", "B"},
      {"enum E;", "expected `{`", ";"},
      {"enum E(u8);", "expected `{`", "( u8 )"},
      {"union U;", "expected `{`", ";"},
      {"struct S<const N> {}", "expected `:`", ">"},
      {"struct S<const N: usize = a::b> {}", "expected `,` or `>`", ":"},
      {"struct S<T: for<'a Fn()> {}", "expected `,` or `>`", "Fn"},
      {"struct S { a: Tr<a::B = C> }", "expected `,` or `>`", "="},
      {"struct S { a: dyn }", "unexpected end of input, expected trait bound", "}"},
      {"struct S { a: &dyn A + B }", "expected `,`", "+"},
  };
  for (const ErrorCase& c : cases) {
    TokenStream tokens = lex_or_die(c.source);
    // parse_item takes the stream by move, and the tokens are needed again below to turn the span
    // into text.
    TokenStream copy = tokens;
    Result<Item> result = parse_item(std::move(tokens));
    // Reading the error of a successful parse would be meaningless, so the test ends at the first
    // source that is accepted.
    ASSERT_FALSE(result.ok()) << "source: " << c.source;
    EXPECT_EQ(result.error().message, c.message) << "source: " << c.source;
    // The place is compared as text and not as ids, so a case can be edited without counting its
    // tokens.
    EXPECT_EQ(span_text(copy, result.error().span), c.at) << "source: " << c.source;
  }
}

// Rebuilds lexed `source` with `«` and `»` (space separated) turned into the delimiters of
// invisible groups, as macro_rules hands over `$ty` and `$expr` fragments.
TokenStream with_invisible_groups(std::string_view source) {
  TokenStream lexed = lex_or_die(source);
  TokenStream out;
  // Each marker is replaced by exactly one delimiter token, so the indexes of all other tokens,
  // and the links between ordinary brackets, stay as the lexer made them.
  for (const Token& t : lexed.tokens()) {
    if (t.is_ident("«")) {
      // The delimiters keep the spans of their markers, so an error that points at the group still
      // leads to a position in the source.
      out.open(Delimiter::None, t.span);
    } else if (t.is_ident("»")) {
      out.close(t.span);
    } else {
      out.push(t);
    }
  }
  // A marker without its counterpart is a mistake in the test source and is reported here, before
  // it can look like a parser error.
  EXPECT_TRUE(out.balanced()) << source;
  return out;
}

Item parse_invisible_or_die(std::string_view source) {
  // Does the work of parse_item_or_die for sources with markers: a refusal is recorded and an
  // empty item returned, so callers check a size before they index.
  Result<Item> result = parse_item(with_invisible_groups(source));
  if (!result.ok()) {
    ADD_FAILURE() << result.error().message << "\nsource: " << source;
    return Item{};
  }
  return std::move(result.value());
}

TEST(ParseItem, InvisibleGroupsAroundTypesAreSeenThrough) {
  Item item = parse_invisible_or_die(
      "struct S<T: « Clone » + « ?Sized »> { a: « u8 », b: &'static « dyn Fn() + Sync », "
      "c: « « impl Tr » », d: Vec<« u8 »>, e: Foo<« 3 »>, f: « « [u8] » » }");
  const std::vector<Field>& f = item.fields.fields;
  ASSERT_EQ(f.size(), 6u);
  // The description is the one a plain `u8` would give, because the group adds no node of its own.
  EXPECT_EQ(describe_type(item, f[0].ty), "path(u8)");
  EXPECT_EQ(describe_type(item, f[1].ty), "ref('static dyn)");
  EXPECT_EQ(describe_type(item, f[3].ty), "path(Vec<path(u8)>)");
  EXPECT_EQ(describe_type(item, f[4].ty), "path(Foo<const 3>)");
  EXPECT_EQ(describe_type(item, f[5].ty), "slice(path(u8))");
  // The node covers the group's delimiters.
  const TypeNode& a = item.type(f[0].ty);
  EXPECT_TRUE(item.tokens[a.tokens.begin].is_open(Delimiter::None));
  // The end of a range is exclusive, so the closing delimiter is the token before it.
  EXPECT_TRUE(item.tokens[a.tokens.end - 1].is_close());
  // Only trait objects and impl types keep their grouping, and only once; other types
  // print without it.
  EXPECT_FALSE(item.tokens[a.tokens.begin].none_as_parens);
  // Both delimiters carry the mark, so the printer can decide at either of them without looking up
  // the other.
  EXPECT_TRUE(item.tokens[a.tokens.begin].none_flatten);
  EXPECT_TRUE(item.tokens[a.tokens.end - 1].none_flatten);
  // The field's type is the reference; the group belongs to the type it refers to, so the element
  // is followed first.
  const TypeNode& b = item.type(item.type(f[1].ty).elem);
  EXPECT_TRUE(item.tokens[b.tokens.begin].none_as_parens);
  EXPECT_TRUE(item.tokens[b.tokens.end - 1].none_as_parens);
  // The double group around `impl Tr` must print one pair of parentheses. The trait object behind
  // the reference needs its pair, since `&dyn A + B` is refused by the parser.
  EXPECT_TOKENS(item.tokens,
                "struct S<T: Clone + ?Sized> { a: u8, b: &'static (dyn Fn() + Sync), "
                "c: (impl Tr), d: Vec<u8>, e: Foo<3>, f: [u8] }");
}

TEST(ParseItem, InvisibleGroupsElsewhere) {
  Item item =
      parse_invisible_or_die("#[« repr(C) »] « pub(crate) » struct S { « » a: u8, « pub » b: u8 }");
  EXPECT_EQ(dump(item),
            "attr repr list(C)\nvis pub ( crate )\nstruct S\nnamed\n  field a: path(u8)\n"
            "  field [pub] b: path(u8)\n");
  // The empty group before `a` is its visibility: two delimiter tokens that print as nothing, so
  // the dump shows the field as private.
  EXPECT_EQ(item.fields.fields[0].vis.tokens.size(), 2u);
  // As parentheses, the attribute's content would not be an attribute.
  EXPECT_TRUE(item.tokens[item.attrs[0].tokens.begin + 2].none_flatten);

  // `$lt` fragments: a lifetime in an invisible group, wherever a lifetime may stand.
  Item lt = parse_invisible_or_die(
      "struct L<« 'a », 'b: « 'a »> where « 'b »: « « 'a » » { a: &« 'a » u8, "
      "b: Cow<« 'a », str>, c: Box<dyn Tr + « 'a »>, d: for<« 'x »> fn(&'x u8) }");
  // A grouped lifetime must be recognised as a lifetime parameter and not be taken for the start
  // of a type parameter.
  ASSERT_EQ(lt.generics.params.size(), 2u);
  EXPECT_EQ(lt.generics.params[0].kind, GenericParam::Kind::Lifetime);
  EXPECT_TOKENS(lt.tokens,
                "struct L<'a, 'b: 'a> where 'b: 'a { a: &'a u8, "
                "b: Cow<'a, str>, c: Box<dyn Tr + 'a>, d: for<'x> fn(&'x u8) }");
  // The lifetime's text comes out without its group, both in a reference and as a path argument.
  EXPECT_EQ(describe_type(lt, lt.fields.fields[0].ty), "ref('a path(u8))");
  EXPECT_EQ(describe_type(lt, lt.fields.fields[1].ty), "path(Cow<lifetime 'a, path(str)>)");

  Item e = parse_invisible_or_die(
      "enum E { A = « 1 + 2 » * 3, B = « 5 », C = « « 7 » », D = « (4) », E = « » }");
  ASSERT_EQ(e.variants.size(), 5u);
  // Grouping is printed where it carries meaning: `« 1 + 2 » * 3` needs parentheses or its value
  // would change from 9 to 7. A lone literal needs none, and `(4)` does not get a second pair.
  EXPECT_TOKENS(e.tokens, "enum E { A = (1 + 2) * 3, B = 5, C = 7, D = (4), E = }");
  // This discriminant has an operator and several literals, so it has no single literal to offer.
  EXPECT_EQ(single_literal(e.tokens, *e.variants[0].discriminant), std::nullopt);
  // B wraps its literal in one group and C in two; both must be seen through.
  for (std::size_t v : {1, 2}) {
    std::optional<TokenIndex> lit = single_literal(e.tokens, *e.variants[v].discriminant);
    ASSERT_TRUE(lit) << v;
    // The index must name the literal itself and not the delimiter of the group around it.
    EXPECT_TRUE(e.tok(*lit).is_literal());
  }
}

// `$path` and `$literal` fragments where the grammar takes nothing but a path or a literal,
// as rustc hands them over: read through, and printed back without grouping, since
// parentheses would not parse there (`#[(a::b)(c)]`, `pub(in (crate::m))`, `extern ("C")`,
// `for<'x> (Tr<'x>)`).
TEST(ParseItem, InvisibleGroupsAroundPathsAndLiterals) {
  struct Case {
    std::string_view source;
    std::string_view printed;
  };
  const Case cases[] = {
      {"#[« repr »(C, packed)] #[« doc » = \"x\"] #[« « a::b » »(c)] struct S;",
       "#[repr(C, packed)] #[doc = \"x\"] #[a::b(c)] struct S;"},
      {"pub(in « crate::m ») struct S { pub(in « « self » ») a: u8 }",
       "pub(in crate::m) struct S { pub(in self) a: u8 }"},
      {"struct S<T: ?« Sized » + « a::Tr », const N: usize = « M »> where u8: for<'x> « Tr<'x> »;",
       "struct S<T: ?Sized + a::Tr, const N: usize = M> where u8: for<'x> Tr<'x> ;"},
      {"struct S(<u8 as « a::Tr »>::X, unsafe extern « « \"C\" » » fn(), Box<dyn « Tr<A = B> »>);",
       "struct S(<u8 as a::Tr>::X, unsafe extern \"C\" fn(), Box<dyn Tr<A = B> >);"},
      {"struct S(Foo<« -1 », « « 2 » », « { 3 } »>);", "struct S(Foo< -1, 2, { 3 }>);"},
  };
  for (const Case& c : cases) {
    Item item = parse_invisible_or_die(c.source);
    // TokensEq ignores whitespace in the expected text but not whether punctuation is joint, which
    // is why some of the printed forms have a space in odd places, as in `Tr<A = B> >`.
    EXPECT_TOKENS(item.tokens, c.printed);
    for (std::uint32_t i = 0; i < item.tokens.size(); ++i) {
      const Token& t = item.tokens[i];
      if (!t.is_open(Delimiter::None)) continue;
      // The printed text alone would not show a mark missing on one side, so each group is checked
      // at both ends, nested groups included.
      EXPECT_TRUE(t.none_flatten && item.tokens[t.partner].none_flatten)
          << "group at token " << i << " of " << c.source;
    }
  }
  // The first source is parsed again to check the model behind the printed text.
  Item attrs = parse_invisible_or_die(cases[0].source);
  ASSERT_EQ(attrs.attrs.size(), 3u);
  EXPECT_EQ(attrs.attrs[0].segments.size(), 1u);
  // The segment index points past the opening delimiter to the identifier inside.
  EXPECT_TRUE(attrs.tok(attrs.attrs[0].segments[0]).is_ident("repr"));
  EXPECT_EQ(attrs.attrs[1].args_kind, Attribute::ArgsKind::NameValue);
  // `a::b` lies under two groups and still counts two segments, the same as when written directly.
  EXPECT_EQ(attrs.attrs[2].segments.size(), 2u);
  EXPECT_FALSE(attrs.attrs[2].leading_colon);

  // A bound list stays grouped: `&dyn A + B` would not mean `&dyn (A + B)`.
  Item list = parse_invisible_or_die("struct S<'a>(&'a dyn « Tr<u8> + Send »);");
  // The stream has one invisible group, the one around the bound list, so this loop checks a
  // single token.
  for (const Token& t : list.tokens.tokens()) {
    if (t.is_open(Delimiter::None)) {
      EXPECT_FALSE(t.none_flatten);
    }
  }

  // Nothing may follow a `$path`, and an ABI is one literal.
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"#[« a »::b] struct S;",
       "expected `=` or a delimited argument list after the attribute path"},
      {"pub(in « a »::b) struct S;", "unexpected token"},
      {"struct S(extern « \"C\" x » fn());", "expected `fn`"},
      {"struct S<T: ?« Sized »::X>;", "expected `,` or `>`"},
  };
  for (const auto& [source, message] : refused) {
    // The messages are those of the plain grammar: once the group has been read, whatever follows
    // it is met as an ordinary unexpected token.
    Result<Item> result = parse_item(with_invisible_groups(source));
    ASSERT_FALSE(result.ok()) << source;
    EXPECT_EQ(result.error().message, message) << source;
  }
}

TEST(ParseItem, NestingIsBoundedNotACrash) {
  constexpr int kDepth = 10000;
  auto nested = [](std::string_view open, std::string_view inner, std::string_view close,
                   int depth) {
    // Repeats the opening text, puts the inner text once and repeats the closing text: `(`, `u8`,
    // `)` and depth 2 give `((u8))`. An empty closing text serves prefixes such as `&`.
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  const std::string too_deep[] = {
      "struct S { a: " + nested("(", "u8", ")", kDepth) + " }",
      "struct S { a: " + nested("Vec<", "u8", ">", kDepth) + " }",
      "struct S { a: " + nested("&", "u8", "", kDepth) + " }",
      "struct S { a: " + nested("[", "u8", "]", kDepth) + " }",
      "struct S { a: " + nested("dyn Fn(", "u8", ")", kDepth) + " }",
      "struct S<T: " + nested("(", "Tr", ")", kDepth) + "> {}",
  };
  for (const std::string& source : too_deep) {
    // The lexer has to accept these sources, so the error that is checked comes from the parser.
    // Each source nests through a different construct, and all of them must meet the same limit
    // before the call stack runs out.
    Result<Item> result = parse_item(lex_or_die(source));
    // Forty characters are enough to name the construct; the whole source would flood the log with
    // thousands of brackets.
    ASSERT_FALSE(result.ok()) << source.substr(0, 40);
    EXPECT_EQ(result.error().message, "nesting too deep") << source.substr(0, 40);
  }
  // Invisible groups count as nesting too.
  Result<Item> invisible =
      parse_item(with_invisible_groups("struct S { a: " + nested("« ", "u8", " »", kDepth) + " }"));
  ASSERT_FALSE(invisible.ok());
  EXPECT_EQ(invisible.error().message, "nesting too deep");

  // Attribute arguments are not parsed, so any depth is fine there.
  parse_item_or_die("#[a" + nested("(", "x", ")", kDepth) + "] struct S;");
  // Below the limit, deep types parse.
  Item ok = parse_item_or_die("struct S { a: " + nested("(", "u8", ")", 100) + " }");
  // One node for each of the 100 parentheses and one for the `u8` inside.
  EXPECT_EQ(ok.types.size(), 101u);
}

TEST(ParseItem, MillionTokenAttributeParses) {
  std::string source = "#[a(";
  // Each round adds two tokens, `x` and a comma, so 500,000 rounds give the 1,000,000 tokens
  // counted below without the parentheses.
  for (int i = 0; i < 500000; ++i) source += "x,";
  source += ")] struct S { a: u8 }";
  Item item = parse_item_or_die(source);
  ASSERT_EQ(item.attrs.size(), 1u);
  EXPECT_EQ(item.attrs[0].args.size(), 1000000u);
}

TEST(ItemPrint, LeavesOutRemovedRangesEvenInsideGroups) {
  Item item = parse_item_or_die(
      "#[a] #[corvel::x] pub struct S { #[corvel::y] #[keep] a: u8, #[corvel::z(1)] b: u16 }");
  // The later calls still use ranges from the original parse, so removing one range must not shift
  // the indexes of the tokens after it.
  item.remove(item.attrs[1].tokens);
  item.remove(item.fields.fields[0].attrs[0].tokens);
  item.remove(item.fields.fields[1].attrs[0].tokens);
  // A range inside an already removed one changes nothing.
  item.remove(TokenRange{item.attrs[1].tokens.begin + 1, item.attrs[1].tokens.end});
  EXPECT_TOKENS(item.print(), "#[a] pub struct S { #[keep] a: u8, b: u16 }");
  TokenStream printed = item.print();
  EXPECT_TRUE(printed.balanced());
  // Groups in the copy are relinked.
  for (TokenIndex i{0}; i < printed.end(); ++i) {
    if (printed[i].is_open()) {
      EXPECT_EQ(printed[printed[i].partner].partner, i);
    }
  }
  // With nothing removed, printing must reproduce the item unchanged.
  Item untouched = parse_item_or_die("struct S(u8);");
  EXPECT_TOKENS(untouched.print(), "struct S(u8);");
}

TEST(ParseItem, RefusesStreamsWithUnclosedGroups) {
  // The stream is built by hand because the lexer refuses an unclosed delimiter itself and would
  // never hand over such input.
  TokenStream tokens;
  tokens.push_ident("struct");
  tokens.push_ident("S");
  tokens.open(Delimiter::Brace);
  Result<Item> result = parse_item(std::move(tokens));
  ASSERT_FALSE(result.ok());
  // No source text stands behind these tokens, so the error can only name the call site.
  EXPECT_EQ(result.error().span.first, kCallSite);
}

struct IdentCase {
  std::string_view source;
  std::string_view message;  // empty: accepted
  std::string_view at;
};

// `union` is accepted because it is a keyword just in some positions, and `r#type` because the raw
// prefix makes it an ordinary identifier. A second token is refused even after a valid first one.
TEST(ParseIdent, AcceptsExactlyOneNonKeywordIdentifier) {
  const IdentCase cases[] = {
      {"Foo", "", ""},
      {"r#type", "", ""},
      {"union", "", ""},
      {"", "unexpected end of input, expected identifier", "<call site>"},
      {"fn", "expected identifier, found keyword `fn`", "fn"},
      {"_", "expected identifier, found keyword `_`", "_"},
      {"Self", "expected identifier, found keyword `Self`", "Self"},
      {"1", "expected identifier", "1"},
      {"::", "expected identifier", ":"},
      {"(A)", "expected identifier", "( A )"},
      {"A, B", "unexpected token", ","},
      {"A B", "unexpected token", "B"},
  };
  for (const IdentCase& c : cases) {
    TokenStream tokens = lex_or_die(c.source);
    // The stream is passed without a move here, so it can be used again below to look up the
    // identifier or the span.
    Result<TokenIndex> result = parse_ident(tokens);
    if (c.message.empty()) {
      ASSERT_TRUE(result.ok()) << c.source;
      // An accepted stream holds one token, so its index has to be 0.
      EXPECT_EQ(*result, TokenIndex{0});
      continue;
    }
    ASSERT_FALSE(result.ok()) << c.source;
    EXPECT_EQ(result.error().message, c.message) << c.source;
    EXPECT_EQ(span_text(tokens, result.error().span), c.at) << c.source;
  }
}

TEST(ParseIdentList, CommaSeparatedIdentifiersOnly) {
  struct Case {
    std::string_view source;
    // An absent value means the tokens are not such a list, while an empty list is a valid answer.
    // Empty input gives the second and a lone comma the first.
    std::optional<std::vector<std::string_view>> expected;
  };
  using List = std::vector<std::string_view>;
  const Case cases[] = {
      {"", List{}},
      {"a", List{"a"}},
      {"C, packed", List{"C", "packed"}},
      {"a, b,", List{"a", "b"}},
      {"r#type", List{"r#type"}},
      {",", std::nullopt},
      {"a,,b", std::nullopt},
      {"a b", std::nullopt},
      {"C, align(8)", std::nullopt},
      {"a::b", std::nullopt},
      {"1", std::nullopt},
      {"fn", std::nullopt},
      {"a, _", std::nullopt},
  };
  for (const Case& c : cases) {
    TokenStream tokens = lex_or_die(c.source);
    auto result = parse_ident_list(tokens, tokens.all());
    // Presence is compared first, so that the code below may read the expected value whenever
    // there is a result.
    ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.source;
    if (!result) continue;
    List names;
    // The result holds indexes and not names, so each is looked up in the stream; the `r#` prefix
    // is part of the text.
    for (TokenIndex i : *result) names.push_back(tokens[i].text);
    EXPECT_EQ(names, *c.expected) << c.source;
  }
  // Only the given range is read.
  TokenStream tokens = lex_or_die("repr(C, packed)");
  // The tokens are `repr` 0, `(` 1, `C` 2, the comma 3, `packed` 4 and `)` 5. The range 2 to 5
  // leaves out the parentheses, which the list parser would refuse.
  auto inner = parse_ident_list(tokens, TokenRange{TokenIndex{2}, TokenIndex{5}});
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->size(), 2u);
}

TEST(IsKeyword, StrictAndReservedKeywordsOnly) {
  // `_` belongs here because the lexer makes it an identifier token, and an identifier parser has
  // to refuse it as a name.
  for (std::string_view k : {"as", "async", "crate", "dyn", "fn", "self", "Self", "super",
                             "abstract", "try", "yield", "unsized", "_"}) {
    EXPECT_TRUE(is_keyword(k)) << k;
  }
  // The comparison is exact: case matters, so `Fn` is no keyword although `fn` is one, and the raw
  // form `r#fn` is a plain identifier.
  for (std::string_view k : {"union", "macro_rules", "r#fn", "'static", "Fn", "u8", "auto"}) {
    EXPECT_FALSE(is_keyword(k)) << k;
  }
}

TEST(IntegerLiteralValue, IntegersOfAnyRadixThatFit64Bits) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  // The radix decides what a suffix is: in `0x1f32` the letters are digits, giving 7986, while
  // `1f32` is a float and has no integer value. One above the 64-bit maximum gives no value
  // instead of wrapping to 0.
  const Case cases[] = {
      {"0", 0},
      {"255u8", 255},
      {"1_000_000", 1000000},
      {"0x1f32", 0x1f32},
      {"0xFF_u8", 255},
      {"0o17", 15},
      {"0b1010_1010", 170},
      {"42usize", 42},
      {"7i128", 7},
      {"18446744073709551615", UINT64_MAX},
      {"0xffff_ffff_ffff_ffff", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"1f32", std::nullopt},
      {"1u7", std::nullopt},
      {"0o8", std::nullopt},
      {"0b2", std::nullopt},
      {"0x", std::nullopt},
      {"-1", std::nullopt},
      {"\"1\"", std::nullopt},
      {"'1'", std::nullopt},
      {"true", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(integer_literal_value(c.text), c.value) << c.text;
}

TEST(SingleLiteral, OneLiteralTokenOnly) {
  for (std::string_view source : {"5", "\"s\"", "b'x'", "1.5"}) {
    TokenStream tokens = lex_or_die(source);
    EXPECT_EQ(single_literal(tokens, tokens.all()), TokenIndex{0}) << source;
  }
  // `-5` is a punct and a literal, and `true` is an identifier token. Visible brackets count as
  // tokens of their own, unlike the invisible groups tested with the enum discriminants.
  for (std::string_view source : {"", "-5", "a", "true", "5 6", "(5)", "{ 5 }"}) {
    TokenStream tokens = lex_or_die(source);
    EXPECT_EQ(single_literal(tokens, tokens.all()), std::nullopt) << source;
  }
}

}  // namespace
}  // namespace corvel::syntax
