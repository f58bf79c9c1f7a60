// core_bench.cc — throughput of the four macros in the C++ core, on items lexed once up front.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "abi/corvel_core.h"
#include "abi/wire.h"
#include "lib/entry_points.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace {

using corvel::lib::Macro;
using corvel::syntax::TokenStream;

// Sized field types of the plain structs, cycled; their ULE forms for the derives.
constexpr const char* kPlainTypes[] = {"u32", "u16", "char", "u8", "i64", "u64"};
constexpr const char* kUleTypes[] = {"<u32 as corvel::ule::AsULE>::ULE",
                                     "corvel::ule::RawBytesULE<2>",
                                     "corvel::ule::CharULE",
                                     "u8",
                                     "<i64 as corvel::ule::AsULE>::ULE",
                                     "[u8; 8]"};
// Every fourth field of a make_varule struct is unsized; these kinds are cycled.
constexpr const char* kUnsizedTypes[] = {"Cow<'a, str>", "Corvel<'a, u32>",    "Vec<u8>",
                                         "String",       "VarCorvel<'a, str>", "&'a [u8]"};

// `head` (through the struct's `{`), `fields` fields with the types `type_of` gives, and `}`.
std::string fields_struct(std::string head, int fields,
                          const char* (*type_of)(int field, int fields)) {
  for (int i = 0; i < fields; ++i) {
    head += "    pub f" + std::to_string(i) + ": " + type_of(i, fields) + ",\n";
  }
  return head + "}\n";
}

// The Rust text of an item of a given number of fields, for each macro.
struct ItemSource {
  Macro macro;
  std::string (*source)(int fields);
};

constexpr ItemSource kItemSources[] = {
    {Macro::UleDerive,
     [](int fields) {
       return fields_struct("#[repr(C, packed)]\npub struct Item {\n", fields,
                            [](int i, int) { return kUleTypes[i % 6]; });
     }},
    {Macro::VarUleDerive,
     [](int fields) {
       // The last field is the unsized tail.
       return fields_struct("#[repr(C, packed)]\npub struct Item {\n", fields,
                            [](int i, int n) { return i + 1 == n ? "[u8]" : kUleTypes[i % 6]; });
     }},
    {Macro::MakeUle,
     [](int fields) {
       return fields_struct(
           "#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Hash, Debug)]\n"
           "#[corvel::derive(Debug, Hash)]\npub struct Item {\n",
           fields, [](int i, int) { return kPlainTypes[i % 6]; });
     }},
    {Macro::MakeVarUle,
     [](int fields) {
       return fields_struct(
           "#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]\n"
           "#[corvel::derive(Debug)]\npub struct Item<'a> {\n",
           fields,
           [](int i, int) { return i % 4 == 2 ? kUnsizedTypes[(i / 4) % 6] : kPlainTypes[i % 6]; });
     }},
};
static_assert(corvel::lib::lists_every_macro(kItemSources),
              "kItemSources needs a row for each macro of abi/corvel_abi.def, in its order");

// The Rust text of an item of `fields` fields for `macro`.
std::string item_source(Macro macro, int fields) {
  return kItemSources[static_cast<std::uint32_t>(macro)].source(fields);
}

// A `#[repr(u8)]` enum of `variants` dataless variants (at most 256).
std::string enum_source(int variants) {
  std::string s =
      "#[repr(u8)]\n#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]\n"
      "pub enum Item {\n";
  for (int i = 0; i < variants; ++i) {
    s += "    V" + std::to_string(i) + " = " + std::to_string(i) + ",\n";
  }
  return s + "}\n";
}

// Token streams (and the source their texts point into) that live for the whole run.
struct Input {
  std::string source;
  TokenStream tokens;
};

TokenStream lex_or_die(const std::string& source) {
  auto lexed = corvel::syntax::lex(source);
  if (!lexed) {
    std::fprintf(stderr, "bench input does not lex:\n%s\n", source.c_str());
    std::abort();
  }
  return std::move(lexed->tokens);
}

const Input& input(std::string source) {
  auto* in = new Input{std::move(source), {}};
  in->tokens = lex_or_die(in->source);
  return *in;
}

const TokenStream& argument() {
  static const Input& arg = input("ItemULE");
  return arg.tokens;
}

// Expands `item` once per iteration, as the ABI does (fresh arena, copy of the input),
// and reports tokens in and out per second and the time per field.
void run_expand(benchmark::State& state, Macro macro, const Input& item, int fields) {
  std::size_t out_tokens = 0;
  for (auto _ : state) {
    corvel::syntax::Arena arena;
    corvel::syntax::ArenaScope scope(arena);
    TokenStream out = corvel::lib::expand(macro, argument(), item.tokens);
    out_tokens = out.size();
    benchmark::DoNotOptimize(out);
  }
  if (out_tokens < 20) {
    state.SkipWithError("expansion is suspiciously small (a compile error?)");
    return;
  }
  using benchmark::Counter;
  state.SetItemsProcessed(state.iterations());
  state.counters["in_tok"] = Counter(double(item.tokens.size()));
  state.counters["out_tok"] = Counter(double(out_tokens));
  state.counters["in_tok/s"] =
      Counter(double(item.tokens.size()), Counter::kIsIterationInvariantRate);
  state.counters["out_tok/s"] = Counter(double(out_tokens), Counter::kIsIterationInvariantRate);
  state.counters["s/field"] =
      Counter(double(fields), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

// The same through the C ABI: wire decode, expand, wire encode, as the compiler bridge calls it.
void run_abi(benchmark::State& state, Macro macro, const Input& item) {
  static const corvel::abi::EncodedStream arg_wire = corvel::abi::encode(argument());
  corvel::abi::EncodedStream wire = corvel::abi::encode(item.tokens);
  CvTokenStream arg{arg_wire.tokens.data(), arg_wire.tokens.size(), arg_wire.text.data(),
                    arg_wire.text.size()};
  CvTokenStream in{wire.tokens.data(), wire.tokens.size(), wire.text.data(), wire.text.size()};
  for (auto _ : state) {
    CvOutput* out = corvel_core__expand(static_cast<std::uint32_t>(macro), &arg, &in);
    benchmark::DoNotOptimize(corvel_core__Output__stream(out).token_count);
    corvel_core__Output__drop(out);
  }
  state.SetItemsProcessed(state.iterations());
}

// The macro's name in benchmark labels: `derive_ULE`, `make_ule`.
std::string label_name(const corvel::lib::MacroInfo& m) {
  const std::string name(m.name);
  return m.form == corvel::lib::MacroForm::Derive ? "derive_" + name : name;
}

void register_all() {
  for (const corvel::lib::MacroInfo& m : corvel::lib::kMacros) {
    const Macro macro = m.macro;
    const std::string name = label_name(m);
    // Item sizes of a typical crate: small, medium and large.
    for (int fields : {3, 20, 200}) {
      const Input& item = input(item_source(macro, fields));
      std::string label = std::string("item/") + name + "/fields:" + std::to_string(fields);
      benchmark::RegisterBenchmark(label.c_str(), [macro, &item, fields](benchmark::State& s) {
        run_expand(s, macro, item, fields);
      });
    }
    // Growth: the time per field must stay flat from 10 to 10,000 fields.
    for (int fields : {10, 100, 1000, 10000}) {
      const Input& item = input(item_source(macro, fields));
      std::string label = std::string("scale/") + name + "/fields:" + std::to_string(fields);
      benchmark::RegisterBenchmark(label.c_str(), [macro, &item, fields](benchmark::State& s) {
        run_expand(s, macro, item, fields);
      });
    }
    const Input& small = input(item_source(macro, 3));
    std::string label = std::string("abi/") + name + "/fields:3";
    benchmark::RegisterBenchmark(
        label.c_str(), [macro, &small](benchmark::State& s) { run_abi(s, macro, small); });
  }
  for (int variants : {4, 256}) {
    const Input& item = input(enum_source(variants));
    std::string label = "item/make_ule_enum/variants:" + std::to_string(variants);
    benchmark::RegisterBenchmark(label.c_str(), [&item, variants](benchmark::State& s) {
      run_expand(s, Macro::MakeUle, item, variants);
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
