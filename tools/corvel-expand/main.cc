// main.cc — corvel-expand: runs the corvel macros over a Rust source file and prints the output.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/entry_points.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"
#include "syntax/token.h"

namespace {

using corvel::syntax::Delimiter;
using corvel::syntax::Token;
using corvel::syntax::TokenRange;
using corvel::syntax::TokenStream;

constexpr const char* kUsage =
    "usage: corvel-expand [--tokens] [--item NAME] FILE|-\n"
    "\n"
    "Runs #[derive(ULE)], #[derive(VarULE)], #[make_ule(..)] and #[make_varule(..)] over the\n"
    "items of a Rust source file, as the compiler would, and prints what each macro returns.\n"
    "Items without one of these macros are left out.\n"
    "\n"
    "  --tokens      print each macro's output on one line, tokens separated by spaces\n"
    "  --item NAME   only the item called NAME\n"
    "  -h, --help    this text\n"
    "\n"
    "The default output is readable Rust, formatted by rustfmt when it is on PATH.\n"
    "Exit status: 0 on success (compile errors a macro reports are part of its output),\n"
    "1 when the file cannot be read or lexed, 2 on bad usage.\n";

struct Options {
  bool tokens = false;
  std::optional<std::string> item;
  std::string file;
};

// One macro use found in the file.
struct Invocation {
  corvel::lib::Macro macro;
  TokenStream argument;
  TokenStream item;
};

// Index just past the token tree starting at `i`.
std::uint32_t tree_end(const TokenStream& t, std::uint32_t i) {
  return t[i].is_open() ? t[i].partner + 1 : i + 1;
}

// The last path segment of the attribute starting at `hash` (`#` `[` path ...), or empty.
std::string_view attribute_name(const TokenStream& t, std::uint32_t hash, std::uint32_t* args) {
  std::uint32_t open = hash + 1;
  std::uint32_t close = t[open].partner;
  std::string_view last;
  std::uint32_t i = open + 1;
  while (i < close) {
    if (t[i].is_ident()) {
      last = t[i].text;
      ++i;
    } else if (t[i].is_punct(':')) {
      ++i;
    } else {
      break;
    }
  }
  *args = i;
  return last;
}

// Whether the `#[derive(...)]` list starting at the group `open` names `name` (last segment).
bool derive_names(const TokenStream& t, std::uint32_t open, std::string_view name) {
  if (!t[open].is_open(Delimiter::Paren)) return false;
  for (std::uint32_t i = open + 1; i < t[open].partner; ++i) {
    if (!t[i].is_ident(name)) continue;
    bool last_segment = i + 1 == t[open].partner || t[i + 1].is_punct(',');
    if (last_segment) return true;
  }
  return false;
}

// Copies `t[range]` without the token ranges in `skip` (sorted, disjoint).
TokenStream copy_without(const TokenStream& t, TokenRange range, const std::vector<TokenRange>& skip) {
  TokenStream out;
  std::uint32_t at = range.begin;
  for (const TokenRange& s : skip) {
    out.append(t, TokenRange{at, s.begin});
    at = s.end;
  }
  out.append(t, TokenRange{at, range.end});
  return out;
}

// Finds the macro uses among the items of one token level (descending into `mod { }`).
void find_invocations(const TokenStream& t, TokenRange level, const Options& options,
                      std::vector<Invocation>& found) {
  std::uint32_t i = level.begin;
  while (i < level.end) {
    std::uint32_t item_begin = i;
    std::vector<std::uint32_t> attrs;
    while (i + 1 < level.end && t[i].is_punct('#') && t[i + 1].is_open(Delimiter::Bracket)) {
      attrs.push_back(i);
      i = t[i + 1].partner + 1;
    }
    if (i + 1 < level.end && t[i].is_punct('#') && t[i + 1].is_punct('!')) {
      // Inner attribute of the file or module: not part of an item.
      i = i + 2 < level.end ? tree_end(t, i + 2) : level.end;
      continue;
    }
    // The item runs to its first top-level `;` or brace group.
    std::uint32_t end = i;
    std::optional<std::uint32_t> name;
    std::optional<std::uint32_t> module_body;
    bool is_mod = false;
    while (end < level.end) {
      const Token& tok = t[end];
      if (tok.is_ident("mod")) is_mod = true;
      if (!name && tok.is_ident() && end > i &&
          (t[end - 1].is_ident("struct") || t[end - 1].is_ident("enum") ||
           t[end - 1].is_ident("union") || t[end - 1].is_ident("mod"))) {
        name = end;
      }
      if (tok.is_punct(';')) {
        ++end;
        break;
      }
      if (tok.is_open(Delimiter::Brace)) {
        if (is_mod) module_body = end;
        end = tok.partner + 1;
        break;
      }
      end = tree_end(t, end);
    }
    i = end;
    if (module_body) {
      find_invocations(t, TokenRange{*module_body + 1, t[*module_body].partner}, options, found);
      continue;
    }
    if (options.item && (!name || t[*name].text != *options.item)) continue;
    TokenRange item{item_begin, end};
    // Attribute macros run first, outermost first; their output replaces the item.
    bool expanded = false;
    for (std::uint32_t hash : attrs) {
      std::uint32_t args = 0;
      std::string_view attr = attribute_name(t, hash, &args);
      if (attr != "make_ule" && attr != "make_varule") continue;
      Invocation inv{attr == "make_ule" ? corvel::lib::Macro::MakeUle
                                        : corvel::lib::Macro::MakeVarUle,
                     {}, {}};
      if (t[args].is_open(Delimiter::Paren)) {
        inv.argument.append(t, TokenRange{args + 1, t[args].partner});
      }
      inv.item = copy_without(t, item, {TokenRange{hash, t[hash + 1].partner + 1}});
      found.push_back(std::move(inv));
      expanded = true;
      break;
    }
    if (expanded) continue;
    for (std::uint32_t hash : attrs) {
      std::uint32_t args = 0;
      if (attribute_name(t, hash, &args) != "derive") continue;
      for (auto [word, macro] : {std::pair{"ULE", corvel::lib::Macro::UleDerive},
                                 std::pair{"VarULE", corvel::lib::Macro::VarUleDerive}}) {
        if (!derive_names(t, args, word)) continue;
        Invocation inv{macro, {}, copy_without(t, item, {TokenRange{hash, t[hash + 1].partner + 1}})};
        found.push_back(std::move(inv));
      }
    }
  }
}

// Pipes `text` through rustfmt when it is on PATH; nothing when that fails.
std::optional<std::string> rustfmt(const std::string& text) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) return std::nullopt;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return std::nullopt;
  }
  pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    close(to_child[1]);
    close(from_child[0]);
    execlp("rustfmt", "rustfmt", "--edition", "2021", "--emit", "stdout", nullptr);
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  // Write everything first; rustfmt reads all of stdin before it prints.
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(to_child[1], text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(to_child[1]);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = read(from_child[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return std::nullopt;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--tokens") {
      options.tokens = true;
    } else if (arg == "--item" && i + 1 < argc) {
      options.item = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (options.file.empty() && (arg == "-" || arg.empty() || arg[0] != '-')) {
      options.file = std::string(arg);
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (options.file.empty()) {
    std::cerr << kUsage;
    return 2;
  }

  std::string source;
  if (options.file == "-") {
    source.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
      std::cerr << options.file << ": error: cannot read the file\n";
      return 1;
    }
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  corvel::syntax::Arena arena;
  corvel::syntax::ArenaScope scope(arena);
  auto lexed = corvel::syntax::lex(source);
  if (auto* error = std::get_if<corvel::syntax::LexError>(&lexed)) {
    std::cerr << (options.file == "-" ? "<stdin>" : options.file) << ":" << error->pos.line
              << ":" << error->pos.column << ": error: " << error->message << "\n";
    return 1;
  }
  const TokenStream& tokens = std::get<corvel::syntax::LexedSource>(lexed).tokens;

  std::vector<Invocation> found;
  find_invocations(tokens, tokens.all(), options, found);

  std::string text;
  for (Invocation& inv : found) {
    TokenStream out = corvel::lib::expand(inv.macro, std::move(inv.argument), std::move(inv.item));
    if (options.tokens) {
      text += corvel::syntax::print_tokens(out);
      text += '\n';
    } else {
      text += corvel::syntax::print_readable(out);
      text += '\n';
    }
  }
  if (!options.tokens) {
    if (auto formatted = rustfmt(text)) text = *formatted;
  }
  std::cout << text;
  return 0;
}
