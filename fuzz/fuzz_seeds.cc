// fuzz_seeds.cc — writes the lexer and wire seed corpora from the items of seeds.rs.
//
// Usage: fuzz_seeds SEEDS_RS CORPUS_DIR. Writes CORPUS_DIR/fuzz_lexer/<n>.rs (the item's
// text, markers left as identifiers) and CORPUS_DIR/fuzz_wire/<n>.bin (the item and its
// argument as wire records, markers turned into invisible groups).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lib/entry_points.h"
#include "syntax/lexer.h"
#include "wire_input.h"

namespace {

using corvel::syntax::TokenStream;

// Gives false when the file cannot be opened. An ofstream creates no directories, so both corpus
// folders must exist beforehand.
bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// On a lexing error `*out` is left untouched and the caller has to stop.
bool lex_into(const std::string& text, TokenStream* out) {
  auto lexed = corvel::syntax::lex(text);
  auto* ok = lexed.ok() ? &lexed.value() : nullptr;
  if (ok == nullptr) return false;
  *out = corvel::fuzz::with_invisible_groups(ok->tokens);
  return true;
}

// The number of the macro invoked by `name` (`ULE`, `make_ule`, ..), or -1.
int macro_number(std::string_view name) {
  for (const corvel::lib::MacroInfo& m : corvel::lib::kMacros) {
    if (m.name == name) return static_cast<int>(m.macro);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fuzz_seeds SEEDS_RS CORPUS_DIR\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "fuzz_seeds: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string dir = argv[2];
  // Items as (header line, text).
  std::vector<std::pair<std::string, std::string>> items;
  std::string line;
  while (std::getline(in, line)) {
    // Searching back from position 0 makes this a prefix test.
    if (line.rfind("//@ ", 0) == 0) {
      items.emplace_back(line.substr(4), "");
    } else if (!items.empty()) {
      // Lines before the first header belong to no item and are skipped. `getline` strips the
      // newline, so it is put back.
      items.back().second += line + "\n";
    }
  }
  int written = 0;
  for (std::size_t n = 0; n < items.size(); ++n) {
    std::istringstream header(items[n].first);
    std::string macro_name, argument_text;
    // Extraction stops at whitespace, so the argument is a single word: `//@ make_ule SULE` gives
    // macro 2 and argument `SULE`. A header without an argument acts like `-`.
    header >> macro_name >> argument_text;
    int macro = macro_number(macro_name);
    if (argument_text == "-") argument_text.clear();
    TokenStream argument, item;
    if (macro < 0 || !lex_into(argument_text, &argument) || !lex_into(items[n].second, &item)) {
      std::cerr << "fuzz_seeds: item " << n << " (" << items[n].first << ") is malformed\n";
      return 1;
    }
    // Also empty when the argument has more than 253 tokens or the item more than 65535, the most
    // the header can count.
    auto wire = corvel::fuzz::WireInput::write(static_cast<std::uint8_t>(macro), argument, item);
    if (!wire) {
      std::cerr << "fuzz_seeds: item " << n << " has a token too long for a record\n";
      return 1;
    }
    // Numbered by position, so inserting an item renames the seeds after it.
    const std::string stem = "seed-" + std::to_string(n);
    if (!write_file(dir + "/fuzz_lexer/" + stem + ".rs", items[n].second) ||
        !write_file(dir + "/fuzz_wire/" + stem + ".bin", *wire)) {
      std::cerr << "fuzz_seeds: cannot write into " << dir << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << "wrote " << written << " seeds per target\n";
  return 0;
}
