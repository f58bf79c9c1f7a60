// fuzz_items.cc — structure-aware: the input drives a writer of plausible struct and enum
// definitions, and all four macros run on each one through lib::expand.
//
// The writer picks from tables of the shapes users write (and get wrong): repr variants,
// helper attributes, generics, visibilities, field types of every kind the generators
// classify, names that collide with generated ones, discriminant expressions, and
// invisible groups where macro_rules! leaves them: around a `$ty`, `$path`, `$lifetime`,
// `$vis`, `$meta`, `$expr` or `$literal`, never around an `$ident` or a `$tt`. Every
// expansion is checked for what must hold whatever the input: the host can rebuild every
// token, groups match, a derive's failure is one compile error and nothing else, no
// internal error shows, and the same input expands to the same output.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "abi/wire.h"
#include "fuzz_support.h"
#include "lib/entry_points.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/printer.h"

namespace {

using corvel::fuzz::fail;

// FUZZ_ITEMS_TRACE set: each pick from a table ("pick SIZE BYTE": the table's size, the
// index of the input byte that chose) and the item written go to standard error.
bool trace() {
  static const bool on = std::getenv("FUZZ_ITEMS_TRACE") != nullptr;
  return on;
}
using corvel::lib::Macro;
using corvel::syntax::TokenStream;

constexpr std::string_view kItemAttrs[] = {
    "#[repr(C, packed)]",
    "#[repr(transparent)]",
    "#[repr(C)]",
    "#[repr(packed)]",
    "#[repr(u8)]",
    "#[repr(C, packed(2))]",
    "#[repr(c, packed)]",
    "#[repr(packed, C)]",
    "#[repr(C, align(8))]",
    "#[__fuzz_open repr(C, packed) __fuzz_close]",
    "#[repr(__fuzz_open u8 __fuzz_close)]",
    "#[cfg_attr(all(), repr(C, packed))]",
    "#[derive(Clone, Copy)]",
    "/// Docs with \"quotes\", a \\ and \u00e9.\n",
    "/** block doc */",
    "#[doc = \"x\"]",
    "#![doc = \"inner\"]",
    "#[corvel::derive(Debug)]",
    "#[corvel::derive(Hash, Debug,)]",
    "#[corvel::derive(Serialize, Deserialize)]",
    "#[corvel::derive(Bogus)]",
    "#[corvel::derive]",
    "#[corvel::derive = \"x\"]",
    "#[corvel::derive(a::b)]",
    "#[corvel::derive()]",
    "#[corvel::skip_derive(Ord)]",
    "#[corvel::skip_derive(CorvelMapKV, ToOwned, From)]",
    "#[corvel::skip_derive(Nope)]",
    "#[corvel::format(corvel::vecs::Index32)]",
    "#[corvel::format]",
    "#[corvel::format()]",
    "#[corvel::other]",
    "#[corvel::derive::x(Debug)]",
    "#[other::derive(Debug)]",
    "#[::corvel::derive(Debug)]",
    "#[allow(dead_code)]",
    "#[cfg(any())]",
    "#[__fuzz_open repr __fuzz_close(C, packed)]",
    "#[__fuzz_open __fuzz_open repr __fuzz_close __fuzz_close(u8)]",
    "#[__fuzz_open doc __fuzz_close = __fuzz_open \"x\" __fuzz_close]",
    "#[__fuzz_open corvel::derive __fuzz_close(Debug)]",
    "#[__fuzz_open corvel::skip_derive __fuzz_close(Ord)]",
};

constexpr std::string_view kVisibilities[] = {
    "",
    "pub ",
    "pub(crate) ",
    "pub(super) ",
    "pub(self) ",
    "pub(in crate::m) ",
    "__fuzz_open pub __fuzz_close ",
    "__fuzz_open __fuzz_close ",
    "pub(in __fuzz_open crate::m __fuzz_close) ",
    "__fuzz_open pub(in __fuzz_open self __fuzz_close) __fuzz_close ",
};

constexpr std::string_view kItemNames[] = {
    "S",    "r#Struct", "\u00dcn\u00ef", "Option", "Result", "Ok", "Some",
    "From", "None",     "Err",           "Self",   "struct", "_",
};

constexpr std::string_view kGenerics[] = {
    "",
    "",
    "",
    "<'a>",
    "<'a>",
    "<'a, 'b>",
    "<T>",
    "<'a, T: Clone>",
    "<'a: 'b, 'b>",
    "<'a:>",
    "<const N: usize>",
    "<'a,>",
    "<#[cfg(all())] 'a>",
    "<>",
    "<T = u8>",
    "<'a, const N: usize = 3>",
    "<__fuzz_open 'a __fuzz_close>",
    "<'static>",
    "<__fuzz_open __fuzz_open 'a __fuzz_close __fuzz_close: 'static>",
    "<T: ?__fuzz_open Sized __fuzz_close>",
    "<T: for<'x> __fuzz_open Fn(&'x u8) __fuzz_close + __fuzz_open a::Tr __fuzz_close>",
    "<const N: i8 = __fuzz_open -1 __fuzz_close>",
    "<const N: usize = __fuzz_open M __fuzz_close>",
};

constexpr std::string_view kWhereClauses[] = {
    "",
    "",
    "",
    " where u8: Copy",
    " where T: Clone,",
    " where for<'x> &'x u8: Copy",
    " where 'a: 'static",
    " where",
    " where extern __fuzz_open \"C\" __fuzz_close fn(): Copy",
    " where u8: for<__fuzz_open 'x __fuzz_close> __fuzz_open Tr<'x> __fuzz_close",
};

constexpr std::string_view kFieldAttrs[] = {
    "",
    "",
    "",
    "",
    "#[corvel::varule(InnerULE)]",
    "#[corvel::varule(A, B)]",
    "#[corvel::varule()]",
    "#[corvel::varule]",
    "#[corvel::varule(A)] #[corvel::varule(B)]",
    "#[corvel::other]",
    "#[serde(borrow)]",
    "/// field doc\n",
    "#[cfg(any())]",
    "#[doc = __fuzz_open \"x\" __fuzz_close]",
    "#[__fuzz_open corvel::varule __fuzz_close(InnerULE)]",
    "#[__fuzz_open allow __fuzz_close(unused)]",
};

// Plain names, names the generated code uses for its own locals, constants and methods,
// and names that are not identifiers at all.
constexpr std::string_view kFieldNames[] = {
    "a",
    "b",
    "c",
    "r#type",
    "bytes",
    "other",
    "this",
    "SIZE",
    "OFFSET_0",
    "field_0",
    "unaligned",
    "multi",
    "out",
    "dst",
    "bytes_all",
    "bytes_one",
    "last_field_bytes",
    "lengths",
    "ZERO",
    "\u00fcn\u00ef",
    "self",
    "_",
    "r#Struct",
    "unsized_fields",
    "metadata",
    "src",
    "unaligned_slice",
    "f",
    "state",
    "serializer",
    "deserializer",
};

// Types with no type inside them. `$` in the composite forms below stands for another type.
constexpr std::string_view kLeafTypes[] = {
    "u8",
    "u16",
    "u32",
    "i64",
    "char",
    "bool",
    "()",
    "str",
    "[u8]",
    "Self",
    "_",
    "!",
    "String",
    "T",
    "corvel::ule::RawBytesULE<4>",
    "<u32 as corvel::ule::AsULE>::ULE",
    "Option<u8>",
    "fn(u8) -> u8",
    "*const u8",
    "dyn Fn() + Sync",
    "impl Copy",
    "m!(x)",
    "::core::primitive::u8",
    "Vec",
    "Cow<'a>",
    "Cow<'a, 'b, str>",
    "Corvel<u32>",
    "Vec<'a, u8>",
    "InnerULE",
    "a::B<'a, u8>",
    "Box<u32>",
    "for<'x> fn(&'x u8)",
    "[u8; 4]",
    "&'a [u8; 4]",
    "Fn(u8) -> u8",
    "Iterator<Item = u8>",
    "Foo<N = 3>",
    "Foo<{ 1 + 2 }>",
    "Foo<-1>",
    "Foo<true>",
    "Foo<T: Copy>",
    "dyn for<'x> Fn(&'x u8) + 'a",
    "(?Sized)",
    "extern __fuzz_open \"C\" __fuzz_close fn()",
    "<u32 as __fuzz_open corvel::ule::AsULE __fuzz_close>::ULE",
    "corvel::ule::RawBytesULE<__fuzz_open 4 __fuzz_close>",
    "Foo<__fuzz_open -1 __fuzz_close>",
    "Box<dyn __fuzz_open a::Tr __fuzz_close + Send>",
};

// A `$ty` from macro_rules!.
constexpr std::string_view kInvisibleType = "__fuzz_open $ __fuzz_close";

constexpr std::string_view kCompositeTypes[] = {
    "[$; 3]",
    "[$]",
    "($, $)",
    "($,)",
    "($)",
    "&'a $",
    "&$",
    "&'static $",
    "&'a mut $",
    "Cow<'a, $>",
    "Vec<$>",
    "Box<$>",
    "Corvel<'a, $>",
    "VarCorvel<'a, $>",
    "VarCorvelCow<'a, $>",
    "Option<$>",
    "Box<dyn Fn($) -> $>",
    kInvisibleType,
    "&'static __fuzz_open dyn Fn() + Sync __fuzz_close",
    "<$ as corvel::ule::AsULE>::ULE",
    "<$>::X",
    "*mut $",
    "[$; N]",
    "corvel::CorvelSlice<$>",
    "Cow<'a, str>",
    "Cow<'a, [$]>",
    "&__fuzz_open 'a __fuzz_close $",
    "Cow<__fuzz_open 'a __fuzz_close, $>",
    "Box<dyn Fn($) + __fuzz_open 'a __fuzz_close>",
};

constexpr std::string_view kVariantNames[] = {"A", "B", "C", "r#Enum", "\u00c4", "None", "Some"};

constexpr std::string_view kVariantBodies[] = {"", "", "", "", "(u8)", " { x: u8 }", "()"};

constexpr std::string_view kDiscriminants[] = {
    "",
    "",
    " = 0",
    " = 1",
    " = 2",
    " = 255",
    " = 256",
    " = -1",
    " = 0x10u8",
    " = 1 + 2",
    " = __fuzz_open 1 + 2 __fuzz_close",
    " = __fuzz_open 7 __fuzz_close",
    " = { 3 }",
    " = 'a'",
    " = 1u16",
    " = X::<A, B>",
    " = 0b1",
    " = 0o7_u8",
    " = 99999999999999999999",
    " = 2 as u8",
    " = __fuzz_open __fuzz_open 4 __fuzz_close __fuzz_close",
};

constexpr std::string_view kArguments[] = {
    "",    "A, B", "struct", "r#X", "1", "\u00dcn\u00ef", "X Y", "__fuzz_open XULE __fuzz_close",
    "::X",
};

class ItemWriter {
 public:
  explicit ItemWriter(FuzzedDataProvider& in) : in_(in) {}

  std::string item() {
    std::string out;
    for (int n = in_.ConsumeIntegralInRange(0, 3); n > 0; --n) {
      out += pick(kItemAttrs);
      out += '\n';
    }
    out += pick(kVisibilities);
    const int kind = in_.ConsumeIntegralInRange(0, 9);
    const std::string_view generics = pick(kGenerics);
    const std::string_view where = pick(kWhereClauses);
    if (kind < 4) {
      out += "struct " + std::string(pick(kItemNames)) + std::string(generics) +
             std::string(where) + " {" + fields(/*named=*/true) + "}";
    } else if (kind < 6) {
      out += "struct " + std::string(pick(kItemNames)) + std::string(generics) + "(" +
             fields(/*named=*/false) + ")" + std::string(where) + ";";
    } else if (kind < 7) {
      out += "struct " + std::string(pick(kItemNames)) + std::string(generics) +
             std::string(where) + ";";
    } else if (kind < 9) {
      out += "enum " + std::string(pick(kItemNames)) + std::string(generics) + std::string(where) +
             " {" + variants() + "}";
    } else {
      out += "union " + std::string(pick(kItemNames)) + std::string(generics) + std::string(where) +
             " {" + fields(/*named=*/true) + "}";
    }
    return out;
  }

  std::string argument() {
    if (in_.ConsumeIntegralInRange(0, 7) != 0) return "XULE";
    return std::string(pick(kArguments));
  }

 private:
  template <std::size_t N>
  std::string_view pick(const std::string_view (&table)[N]) {
    const std::size_t left = in_.remaining_bytes();
    const std::size_t index = in_.ConsumeIntegralInRange<std::size_t>(0, N - 1);
    if (trace() && left != in_.remaining_bytes()) {
      std::fprintf(stderr, "pick %zu %zu\n", N, in_.remaining_bytes());
    }
    return table[index];
  }

  // A written type, and what the form around it must know of it.
  struct WrittenType {
    std::string text;
    // Ends in a `+` list outside any brackets: `dyn A + B`.
    bool open_plus = false;
    // rustc reads the text as one type, so a `$ty` can hold it. A reference or pointer to
    // an `open_plus` type is none ("ambiguous `+` in a type"), and only parses here, with
    // another meaning, when the `+` can continue an enclosing list (`-> &'a dyn A + B>`).
    bool whole = true;
  };

  WrittenType type(int depth) {
    if (depth >= 4 || in_.ConsumeBool()) {
      const std::string_view leaf = pick(kLeafTypes);
      return {std::string(leaf), leaf.rfind("dyn ", 0) == 0 && leaf.find('+') != leaf.npos};
    }
    const std::string_view form = pick(kCompositeTypes);
    if (form == kInvisibleType) {
      WrittenType inner = type(depth + 1);
      if (inner.whole) inner = {"__fuzz_open " + inner.text + " __fuzz_close"};
      return inner;
    }
    const bool pointer = form[0] == '&' || form[0] == '*';
    WrittenType out;
    for (char c : form) {
      if (c != '$') {
        out.text += c;
        continue;
      }
      const WrittenType inner = type(depth + 1);
      out.text += inner.text;
      if (pointer) out.whole = inner.whole && !inner.open_plus;
    }
    return out;
  }

  std::string fields(bool named) {
    std::string out;
    for (int n = in_.ConsumeIntegralInRange(0, 6); n > 0; --n) {
      out += pick(kFieldAttrs);
      out += ' ';
      out += pick(kVisibilities);
      if (named) {
        out += pick(kFieldNames);
        out += ": ";
      }
      out += type(0).text;
      out += ", ";
    }
    // Sometimes no trailing comma.
    if (out.size() > 2 && in_.ConsumeBool()) out.resize(out.size() - 2);
    return out;
  }

  std::string variants() {
    std::string out;
    for (int n = in_.ConsumeIntegralInRange(0, 5); n > 0; --n) {
      out += pick(kFieldAttrs);
      out += ' ';
      out += pick(kVariantNames);
      out += pick(kVariantBodies);
      out += pick(kDiscriminants);
      out += ", ";
    }
    return out;
  }

  FuzzedDataProvider& in_;
};

TokenStream lex_marked(const std::string& text) {
  auto lexed = corvel::syntax::lex(text);
  auto* ok = lexed.ok() ? &lexed.value() : nullptr;
  if (ok == nullptr) {
    fail("the writer produced text that does not lex", lexed.error().message + "\n" + text);
  }
  return corvel::fuzz::with_invisible_groups(ok->tokens);
}

bool contains(const std::string& printed, std::string_view needle) {
  return printed.find(needle) != std::string::npos;
}

// Whether a token at depth 0 starts a helper attribute `#[corvel::name...]` (two path
// segments exactly; `#[corvel::a::b]` is someone else's).
bool has_top_level_helper_attribute(const TokenStream& out) {
  for (corvel::syntax::TokenIndex i{0}; i + 6 < out.end(); ++i) {
    if (out[i].is_open()) {
      i = out[i].partner;
      continue;
    }
    if (!out[i].is_punct('#') || !out[i + 1].is_open(corvel::syntax::Delimiter::Bracket)) continue;
    if (out[i + 2].is_ident("corvel") && out[i + 3].is_punct(':') && out[i + 5].is_ident() &&
        !out[i + 6].is_punct(':')) {
      return true;
    }
  }
  return false;
}

// The output as the host rebuilds it, with invisible groups turned into parentheses or
// dropped: parentheses must not land where Rust does not allow them.
void check_host_view(const TokenStream& out, const std::string& context) {
  const corvel::abi::EncodedStream wire = corvel::abi::encode(out);
  auto host = corvel::abi::decode(
      CvTokenStream{wire.tokens.data(), wire.tokens.size(), wire.text.data(), wire.text.size()});
  if (!host.ok()) fail("encoded output does not decode", context);
  const TokenStream& h = host.value();
  // Split into records and merged text, as the bridge receives it, the output rebuilds to
  // the same tokens with the same spacing.
  const corvel::abi::HostStream split = corvel::abi::split_for_host(wire);
  // The bridge gets the split made straight from the stream: the same records and texts.
  const corvel::abi::HostStream direct = corvel::abi::to_host(out);
  bool same_split = direct.text == split.text && direct.merged == split.merged &&
                    direct.tokens.size() == split.tokens.size();
  for (std::size_t i = 0; same_split && i < split.tokens.size(); ++i) {
    same_split = std::memcmp(&direct.tokens[i], &split.tokens[i], sizeof(CvToken)) == 0;
  }
  if (!same_split) fail("the split straight from the stream differs", context);
  std::string fault;
  const TokenStream rebuilt = corvel::fuzz::rebuild_host_stream(
      CvTokenStream{split.tokens.data(), split.tokens.size(), split.text.data(), split.text.size()},
      split.merged, &fault);
  if (!fault.empty()) fail("split output: " + fault, context + "\nmerged:\n" + split.merged);
  bool same = rebuilt.size() == h.size();
  for (std::size_t i = 0; same && i < h.size(); ++i) {
    const corvel::syntax::Token& a = h[i];
    const corvel::syntax::Token& b = rebuilt[i];
    same = a.kind == b.kind && a.text == b.text && a.delim == b.delim &&
           (a.kind != corvel::syntax::TokenKind::Punct || a.joint == b.joint);
  }
  if (!same) {
    fail("the split output rebuilds to other tokens",
         context + "\nrebuilt:\n" + corvel::syntax::print_tokens(rebuilt));
  }
  for (std::uint32_t i = 0; i + 3 < h.size(); ++i) {
    if (h[i].is_punct('#') && h[i + 1].is_open(corvel::syntax::Delimiter::Bracket) &&
        h[i + 2].is_open(corvel::syntax::Delimiter::Paren)) {
      fail("an attribute's content reaches the host in parentheses", context);
    }
    if (h[i].is_open(corvel::syntax::Delimiter::Paren) && h[i + 1].is_punct('\'') &&
        h[i + 2].is_ident() && h[i + 3].is_close()) {
      fail("a lifetime reaches the host in parentheses", context);
    }
    // Where only a path, an ABI string or a generic argument may stand: `pub(in (a::b))`,
    // `<T as (Tr)>`, `extern ("C")`, `?(Sized)`, `dyn (Tr)`, `Foo<(-1)>`.
    const bool before_path = h[i].is_ident("in") || h[i].is_ident("as") ||
                             h[i].is_ident("extern") || h[i].is_ident("dyn") || h[i].is_punct('?');
    if (before_path && h[i + 1].is_open(corvel::syntax::Delimiter::Paren)) {
      fail("a path or literal reaches the host in parentheses", context);
    }
    if (h[i].is_punct('<') && h[i + 1].is_open(corvel::syntax::Delimiter::Paren) &&
        h[i + 2].is_punct('-')) {
      fail("a const argument reaches the host in parentheses", context);
    }
  }
}

// What a successful expansion of each macro must show.
struct OutputCheck {
  Macro macro;
  bool (*holds)(const std::string& printed, const TokenStream& out);
  const char* fault;
};

constexpr OutputCheck kOutputChecks[] = {
    {Macro::UleDerive,
     [](const std::string& printed, const TokenStream&) {
       return printed.rfind("unsafe impl :: corvel :: ule :: ULE for ", 0) == 0;
     },
     "ULE derive output does not start with its impl"},
    {Macro::VarUleDerive,
     [](const std::string& printed, const TokenStream&) {
       return printed.rfind("const __IMPL_VarULE_FOR_", 0) == 0 &&
              contains(printed, "unsafe impl :: corvel :: ule :: VarULE for ");
     },
     "VarULE derive output lacks its impl"},
    {Macro::MakeUle,
     [](const std::string& printed, const TokenStream& out) {
       return contains(printed, "unsafe impl :: corvel :: ule :: ULE for ") &&
              !has_top_level_helper_attribute(out);
     },
     "make_ule output lacks its impl or keeps a helper attribute"},
    {Macro::MakeVarUle,
     [](const std::string& printed, const TokenStream& out) {
       return contains(printed, "unsafe impl :: corvel :: ule :: VarULE for ") &&
              !has_top_level_helper_attribute(out);
     },
     "make_varule output lacks its impl or keeps a helper attribute"},
};
static_assert(corvel::lib::lists_every_macro(kOutputChecks),
              "kOutputChecks needs a row for each macro of abi/corvel_abi.def, in its order");

void check(Macro macro, const std::string& text, const TokenStream& argument,
           const TokenStream& item, bool argument_ok, bool item_ok) {
  const TokenStream out = corvel::lib::expand(macro, argument, item);
  const std::string printed = corvel::syntax::print_tokens(out);
  const std::string context = "input:\n" + text + "\noutput:\n" + printed;
  if (!out.balanced()) fail("output leaves a group open", context);
  if (std::string fault = corvel::fuzz::check_rebuildable(out); !fault.empty()) {
    fail(fault, context);
  }
  check_host_view(out, context);
  const auto errors = corvel::fuzz::compile_error_messages(out);
  for (std::string_view message : errors) {
    if (message.find("internal error") != std::string_view::npos ||
        message.find("Must have at least one unsized field") != std::string_view::npos) {
      fail("an internal error reached the output", context);
    }
    // With a good argument and an item that parses, parser messages can only come from
    // re-parsing a generated companion, which must always parse (nesting aside: the
    // companion adds a level around each field type).
    bool parser_message =
        message.rfind("\"expected ", 0) == 0 || message.rfind("\"unexpected ", 0) == 0;
    if (argument_ok && item_ok && parser_message) {
      fail("a generated companion does not parse", context);
    }
  }
  const bool derive = corvel::lib::info(macro).form == corvel::lib::MacroForm::Derive;
  if (derive && !errors.empty() && !corvel::fuzz::is_only_compile_error(out)) {
    fail("a derive's failure is not one compile error alone", context);
  }
  if (errors.empty()) {
    const OutputCheck& expected = kOutputChecks[static_cast<std::uint32_t>(macro)];
    if (!expected.holds(printed, out)) fail(expected.fault, context);
  }
  // No state survives a call: the same input expands to the same tokens and spans.
  const TokenStream again = corvel::lib::expand(macro, argument, item);
  bool same = again.size() == out.size() && corvel::syntax::print_tokens(again) == printed;
  for (std::size_t i = 0; same && i < out.size(); ++i) same = again[i].span == out[i].span;
  if (!same) fail("the same input expands differently", context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvel::syntax::Arena arena;
  corvel::syntax::ArenaScope scope(arena);
  FuzzedDataProvider in(data, size);
  ItemWriter writer(in);
  const std::string argument_text = writer.argument();
  const std::string text = writer.item();
  if (trace()) std::fprintf(stderr, "item\n%s\n", text.c_str());
  const TokenStream argument = lex_marked(argument_text);
  const TokenStream item = lex_marked(text);
  const bool argument_ok = argument_text == "XULE";
  const bool item_ok = corvel::syntax::parse_item(item).ok();
  // The writer puts invisible groups only around what macro_rules! can match as one
  // fragment (whole types, paths, lifetimes, visibilities, attribute contents, expressions,
  // literals): if the item parses without them, it parses with them.
  std::string flat = text;
  for (std::string_view marker : {corvel::fuzz::kOpenMarker, corvel::fuzz::kCloseMarker}) {
    for (std::size_t at = flat.find(marker); at != std::string::npos; at = flat.find(marker)) {
      flat.replace(at, marker.size(), " ");
    }
  }
  if (!item_ok && corvel::syntax::parse_item(lex_marked(flat)).ok()) {
    fail("an item parses, but not with invisible groups around its parts", text);
  }
  for (const corvel::lib::MacroInfo& m : corvel::lib::kMacros) {
    check(m.macro, text, argument, item, argument_ok, item_ok);
  }
  return 0;
}
