// golden_files_test.cc — every case in tests/golden/cases: the input file's macro uses,
// expanded through the entry points, compared as tokens with the case's expected expansion.
//
// A case is `NAME.rs`, a Rust file whose items carry #[derive(ULE)], #[derive(VarULE)],
// #[make_ule(..)] or #[make_varule(..)], and `NAME.expanded.rs`, that file as the compiler
// sees it after these macros ran: an attribute macro's item replaced by its output, a derive's
// item kept (without the derive) and followed by its output, other items as they are. The
// golden crate (tests/golden/crate) compiles every expanded file against the runtime.
// CORVEL_GOLDEN=overwrite rewrites the expanded files from the current output.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "lib/entry_points.h"
#include "support/golden.h"
#include "syntax/debug_print.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"
#include "syntax/token.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using syntax::Delimiter;
using syntax::Token;
using syntax::TokenIndex;
using syntax::TokenKind;
using syntax::TokenRange;
using syntax::TokenStream;

constexpr std::string_view kInputSuffix = ".rs";
constexpr std::string_view kExpandedSuffix = ".expanded.rs";

// --- the folder ------------------------------------------------------------------------

fs::path cases_dir() {
  return (fs::path(__FILE__).parent_path() / ".." / ".." / "golden" / "cases").lexically_normal();
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The stems of the files in the folder that end in `suffix` (and, for inputs, not in the
// expanded suffix), sorted.
std::vector<std::string> stems(std::string_view suffix) {
  std::vector<std::string> out;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(cases_dir(), error)) {
    const std::string file = entry.path().filename().string();
    if (!ends_with(file, suffix)) continue;
    if (suffix == kInputSuffix && ends_with(file, kExpandedSuffix)) continue;
    out.push_back(file.substr(0, file.size() - suffix.size()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool overwriting() {
  const char* mode = std::getenv("CORVEL_GOLDEN");
  return mode != nullptr && std::string_view(mode) == "overwrite";
}

// Lexes a file's text (which must outlive the tokens), or explains why it cannot.
std::variant<TokenStream, std::string> lex_file(const std::string& text, const fs::path& path) {
  auto lexed = syntax::lex(text);
  if (!lexed) {
    const syntax::LexError& error = lexed.error();
    return path.string() + ":" + std::to_string(error.pos.line) + ":" +
           std::to_string(error.pos.column) + ": " + error.message;
  }
  return std::move(lexed->tokens);
}

// --- expanding a file --------------------------------------------------------------------

// Index just past the token tree starting at `i`.
TokenIndex tree_end(const TokenStream& t, TokenIndex i) {
  return t[i].is_open() ? t[i].partner + 1 : i + 1;
}

// The last identifier of the path an attribute `#[path ...]` starting at `hash` begins with;
// `*args` is set to the index just past the path.
std::string_view attribute_name(const TokenStream& t, TokenIndex hash, TokenIndex* args) {
  const TokenIndex close = t[hash + 1].partner;
  std::string_view last;
  TokenIndex i = hash + 2;
  while (i < close && (t[i].is_ident() || t[i].is_punct(':'))) {
    if (t[i].is_ident()) last = t[i].text;
    ++i;
  }
  *args = i;
  return last;
}

// The macro written on an item as `name`: an attribute macro by the last segment of its
// attribute's path, a derive by the last segment of its path in a `derive(...)` list.
std::optional<lib::Macro> macro_named(std::string_view name, bool derive) {
  for (const lib::MacroInfo& m : lib::kMacros) {
    if (m.name == name && (m.form == lib::MacroForm::Derive) == derive) return m.macro;
  }
  return std::nullopt;
}

// What expanding the file made, or why a case is not a usable golden case.
struct Expanded {
  TokenStream tokens;
  std::vector<std::string> problems;
  int macro_uses = 0;
};

// Runs one macro and appends its output; an output with a compile error is a problem, since
// golden cases are expansions that build (refusals are tested beside each generator).
void run_macro(lib::Macro macro, TokenStream argument, TokenStream item, Expanded& out) {
  const TokenStream result = lib::expand(macro, std::move(argument), std::move(item));
  for (const testing::CompileError& error : testing::compile_errors(result)) {
    out.problems.push_back("a macro reported an error: " + error.message);
  }
  out.tokens.append(result);
  ++out.macro_uses;
}

// Appends the item `t[item]`, whose outer attributes start at the indexes `attrs`, as the
// compiler would see it once the corvel macros on it have run.
void expand_item(const TokenStream& t, TokenRange item, const std::vector<TokenIndex>& attrs,
                 Expanded& out) {
  // An attribute macro takes the item without its own attribute and replaces it.
  for (TokenIndex hash : attrs) {
    TokenIndex args;
    const std::optional<lib::Macro> macro = macro_named(attribute_name(t, hash, &args), false);
    if (!macro) continue;
    const TokenIndex attr_end = t[hash + 1].partner + 1;
    TokenStream argument;
    if (t[args].is_open(Delimiter::Paren)) {
      argument.append(t, TokenRange{args + 1, t[args].partner});
    }
    TokenStream rest;
    rest.append(t, TokenRange{item.begin, hash});
    rest.append(t, TokenRange{attr_end, item.end});
    run_macro(*macro, std::move(argument), std::move(rest), out);
    return;
  }

  // Derives: the item stays, without the derived names, and each output follows it.
  struct Derive {
    lib::Macro macro;
    TokenStream input;
  };
  std::vector<Derive> derives;
  TokenStream kept;
  TokenIndex copied = item.begin;
  for (TokenIndex hash : attrs) {
    TokenIndex args;
    if (attribute_name(t, hash, &args) != "derive" || !t[args].is_open(Delimiter::Paren)) continue;
    // The entries of the list, each from its first token to the `,` or the end.
    std::vector<TokenRange> others;
    std::vector<lib::Macro> ours;
    TokenIndex entry = args + 1;
    const TokenIndex list_end = t[args].partner;
    while (entry < list_end) {
      TokenIndex end = entry;
      std::string_view last;
      while (end < list_end && !t[end].is_punct(',')) {
        if (t[end].is_ident()) last = t[end].text;
        end = tree_end(t, end);
      }
      if (std::optional<lib::Macro> macro = macro_named(last, true)) {
        ours.push_back(*macro);
      } else if (end > entry) {
        others.push_back(TokenRange{entry, end});
      }
      entry = end + 1;
    }
    if (ours.empty()) continue;
    const TokenIndex attr_end = t[hash + 1].partner + 1;
    for (lib::Macro macro : ours) {
      TokenStream input;
      input.append(t, TokenRange{item.begin, hash});
      input.append(t, TokenRange{attr_end, item.end});
      derives.push_back(Derive{macro, std::move(input)});
    }
    kept.append(t, TokenRange{copied, hash});
    copied = attr_end;
    if (others.empty()) continue;
    kept.append(t, TokenRange{hash, args + 1});
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (k > 0) kept.push_punct(',');
      kept.append(t, others[k]);
    }
    kept.close();  // the list
    kept.close();  // the attribute
  }
  if (derives.empty()) {
    out.tokens.append(t, item);
    return;
  }
  kept.append(t, TokenRange{copied, item.end});
  out.tokens.append(kept);
  for (Derive& derive : derives) run_macro(derive.macro, {}, std::move(derive.input), out);
}

// The whole file with every corvel macro use on its top-level items expanded. An item runs
// from its outer attributes to its first top-level `;` or brace group (a `;` after a brace
// group then reads as an item of its own, which changes nothing here).
Expanded expand_file(const TokenStream& t) {
  Expanded out;
  const TokenIndex n = t.end();
  TokenIndex i{0};
  while (i < n) {
    const TokenIndex begin = i;
    std::vector<TokenIndex> attrs;
    while (i + 1 < n && t[i].is_punct('#') && t[i + 1].is_open(Delimiter::Bracket)) {
      attrs.push_back(i);
      i = t[i + 1].partner + 1;
    }
    if (attrs.empty() && i + 2 < n && t[i].is_punct('#') && t[i + 1].is_punct('!')) {
      // An inner attribute of the file.
      const TokenIndex end = tree_end(t, i + 2);
      out.tokens.append(t, TokenRange{i, end});
      i = end;
      continue;
    }
    TokenIndex end = i;
    while (end < n) {
      if (t[end].is_punct(';')) {
        ++end;
        break;
      }
      if (t[end].is_open(Delimiter::Brace)) {
        end = t[end].partner + 1;
        break;
      }
      end = tree_end(t, end);
    }
    expand_item(t, TokenRange{begin, end}, attrs, out);
    i = end;
  }
  return out;
}

// --- comparing -------------------------------------------------------------------------

// Pairs of punctuation whose jointness the compiler cannot undo: `: :` is not a path
// separator, `- >` not an arrow. Elsewhere jointness is layout (`< <` and `<<` open the same
// two generic lists; `&'a` and `& 'a` are the same reference), which printers choose freely.
bool jointness_matters(const Token& punct, const Token* next) {
  if (punct.text == "'") return true;  // a lifetime's quote and its name
  if (next == nullptr || next->kind != TokenKind::Punct) return false;
  static constexpr std::string_view kOperators[] = {
      "::", "->", "=>", "==", "!=", "<=", ">=", "..", ".=",
      "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|="};
  const std::string pair = std::string(punct.text) + std::string(next->text);
  return std::find(std::begin(kOperators), std::end(kOperators), pair) != std::end(kOperators);
}

// The delimiters of an invisible group, which the host does not see as tokens.
bool invisible(const Token& t) {
  return (t.is_open() || t.is_close()) && t.delim == Delimiter::None && !t.none_as_parens;
}

// One entry per visible token: its text, a punct marked `(joint)` where that matters.
std::vector<std::string> canonical(const TokenStream& tokens) {
  std::vector<std::string> out;
  const TokenIndex n = tokens.end();
  for (TokenIndex i{0}; i < n; ++i) {
    const Token& t = tokens[i];
    if (invisible(t)) continue;
    std::string text = syntax::print_tokens(tokens, TokenRange{i, i + 1});
    if (t.kind == TokenKind::Punct && t.joint) {
      const Token* next = nullptr;
      for (TokenIndex k = i + 1; k < n && next == nullptr; ++k) {
        if (!invisible(tokens[k])) next = &tokens[k];
      }
      if (jointness_matters(t, next)) text += " (joint)";
    }
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A unified diff of two texts (longest common subsequence of lines), hunks with three lines
// of context, at most `max_lines` lines.
std::string line_diff(const std::string& expected, const std::string& actual,
                      std::size_t max_lines = 120) {
  const std::vector<std::string> a = lines_of(expected);
  const std::vector<std::string> b = lines_of(actual);
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<std::vector<std::uint32_t>> lcs(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  // The edit script: ' ' kept, '-' only in expected, '+' only in actual.
  std::vector<std::pair<char, std::string>> script;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      script.emplace_back(' ', a[i++]);
      ++j;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      script.emplace_back('-', a[i++]);
    } else {
      script.emplace_back('+', b[j++]);
    }
  }
  std::vector<bool> shown(script.size(), false);
  for (std::size_t k = 0; k < script.size(); ++k) {
    if (script[k].first == ' ') continue;
    const std::size_t from = k >= 3 ? k - 3 : 0;
    for (std::size_t c = from; c < std::min(script.size(), k + 4); ++c) shown[c] = true;
  }
  std::string out = "--- expected\n+++ actual\n";
  std::size_t written = 0;
  for (std::size_t k = 0; k < script.size(); ++k) {
    if (!shown[k]) continue;
    if (k > 0 && !shown[k - 1]) out += "@@\n";
    if (written++ == max_lines) {
      out += "... (diff cut)\n";
      break;
    }
    out += script[k].first;
    out += script[k].second;
    out += '\n';
  }
  return out;
}

// Equal token sequences, or a failure showing the first differing token and a line diff of
// the two streams laid out the same way.
::testing::AssertionResult same_tokens(const TokenStream& expected, const TokenStream& actual) {
  const std::vector<std::string> e = canonical(expected);
  const std::vector<std::string> a = canonical(actual);
  if (e == a) return ::testing::AssertionSuccess();
  std::size_t first = 0;
  while (first < e.size() && first < a.size() && e[first] == a[first]) ++first;
  std::ostringstream msg;
  msg << "the output differs from the expected expansion at token " << first << ": `"
      << (first < e.size() ? e[first] : "<end>") << "` expected, `"
      << (first < a.size() ? a[first] : "<end>") << "` found\n"
      << line_diff(syntax::print_readable(expected), syntax::print_readable(actual));
  return ::testing::AssertionFailure() << msg.str();
}

// --- the tests ---------------------------------------------------------------------------

class GoldenFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenFileTest, OutputIsTheExpectedExpansion) {
  const fs::path input_path = cases_dir() / (GetParam() + std::string(kInputSuffix));
  const fs::path expanded_path = cases_dir() / (GetParam() + std::string(kExpandedSuffix));
  const std::optional<std::string> input = read_file(input_path);
  ASSERT_TRUE(input) << "cannot read " << input_path;
  auto input_tokens = lex_file(*input, input_path);
  ASSERT_TRUE(std::holds_alternative<TokenStream>(input_tokens))
      << std::get<std::string>(input_tokens);

  const Expanded actual = expand_file(std::get<TokenStream>(input_tokens));
  EXPECT_GT(actual.macro_uses, 0) << input_path << " uses none of the corvel macros";
  for (const std::string& problem : actual.problems) ADD_FAILURE() << input_path << ": " << problem;

  if (overwriting()) {
    const std::string text = "// The expected expansion of " + GetParam() +
                             ".rs, written by CORVEL_GOLDEN=overwrite.\n"
                             "// Compared as tokens (layout does not matter) by "
                             "tests/core/lib/golden_files_test.cc,\n"
                             "// compiled and run by tests/golden/crate.\n\n" +
                             syntax::print_readable(actual.tokens);
    std::ofstream out(expanded_path, std::ios::binary);
    out << text;
    out.close();
    ASSERT_TRUE(out) << "cannot write " << expanded_path;
    // What was written must read back as the output, or the printer lost something.
    auto written = lex_file(text, expanded_path);
    ASSERT_TRUE(std::holds_alternative<TokenStream>(written)) << std::get<std::string>(written);
    EXPECT_TRUE(same_tokens(std::get<TokenStream>(written), actual.tokens))
        << "the printed expansion does not read back as the output";
    return;
  }
  const std::optional<std::string> expected = read_file(expanded_path);
  ASSERT_TRUE(expected) << "no expected expansion " << expanded_path
                        << "; CORVEL_GOLDEN=overwrite writes it";
  auto expected_tokens = lex_file(*expected, expanded_path);
  ASSERT_TRUE(std::holds_alternative<TokenStream>(expected_tokens))
      << std::get<std::string>(expected_tokens);
  EXPECT_TRUE(same_tokens(std::get<TokenStream>(expected_tokens), actual.tokens))
      << "case " << input_path << "\nif the new output is right, CORVEL_GOLDEN=overwrite "
      << "rewrites " << expanded_path << " (review the change)";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenFileTest, ::testing::ValuesIn(stems(kInputSuffix)),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// Every expected expansion belongs to an input, so none is left over when a case is renamed or
// removed, and the folder is where the runner looks.
TEST(GoldenFilesTest, EveryExpansionHasItsInput) {
  const std::vector<std::string> inputs = stems(kInputSuffix);
  ASSERT_FALSE(inputs.empty()) << "no cases in " << cases_dir();
  for (const std::string& expanded : stems(kExpandedSuffix)) {
    EXPECT_TRUE(std::binary_search(inputs.begin(), inputs.end(), expanded))
        << cases_dir() / (expanded + std::string(kExpandedSuffix)) << " has no input file";
  }
}

}  // namespace
}  // namespace corvel
