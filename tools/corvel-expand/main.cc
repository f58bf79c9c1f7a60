// main.cc — corvel-expand: runs the corvel macros over a Rust source file and prints the output.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/entry_points.h"
#include "syntax/debug_print.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace {

using corvel::syntax::Delimiter;
using corvel::syntax::LexedSource;
using corvel::syntax::SourcePos;
using corvel::syntax::Span;
using corvel::syntax::SpanId;
using corvel::syntax::Token;
using corvel::syntax::TokenIndex;
using corvel::syntax::TokenKind;
using corvel::syntax::TokenRange;
using corvel::syntax::TokenStream;

constexpr const char* kUsage =
    "usage: corvel-expand [--tokens] [--no-rustfmt] [--item NAME] FILE|-\n"
    "\n"
    "Runs #[derive(ULE)], #[derive(VarULE)], #[make_ule(..)] and #[make_varule(..)] over the\n"
    "items of a Rust source file (or standard input, for -), as the compiler would, and\n"
    "prints what each macro returns. Items without one of these macros are left out; items\n"
    "inside `mod name { .. }` are looked at, items inside function bodies and other blocks\n"
    "are not.\n"
    "\n"
    "  --tokens       print each macro's output on one line, tokens separated by spaces\n"
    "  --no-rustfmt   lay the output out with the built-in printer even when rustfmt is\n"
    "                 on PATH\n"
    "  --item NAME    only the item called NAME\n"
    "  -h, --help     this text\n"
    "\n"
    "The default output is readable Rust, formatted by rustfmt when it is on PATH, each\n"
    "macro's output after a comment naming the macro, the item and its line. An error a\n"
    "macro reports (a compile_error! in its output) is also written to standard error as\n"
    "FILE:LINE:COL: error: MESSAGE with the source line and the offending range underlined.\n"
    "\n"
    "Exit status:\n"
    "  0  every macro expanded without reporting an error (also when the file has none)\n"
    "  1  at least one macro reported an error; the output is printed all the same\n"
    "  2  bad usage\n"
    "  3  the file cannot be read or lexed, or --item names no item that carries a macro\n";

constexpr int kExitOk = 0;
constexpr int kExitMacroError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInput = 3;

struct Options {
  bool tokens = false;
  bool rustfmt = true;
  std::optional<std::string> item;
  std::string file;
};

// One macro use found in the file.
struct Invocation {
  corvel::lib::Macro macro;
  std::string label;  // `#[derive(ULE)]`, `#[make_ule(..)]`, ...
  std::string item_name;
  TokenStream argument;
  TokenStream item;
  // Where the compiler would put the call site: the attribute of an attribute macro, the
  // name in the derive list of a derive.
  Span call_site;
};

// Index just past the token tree starting at `i`.
TokenIndex tree_end(const TokenStream& t, TokenIndex i) {
  return t[i].is_open() ? t[i].partner + 1 : i + 1;
}

// The last path segment of the attribute starting at `hash` (`#` `[` path ...), or empty;
// `*args` is set to the index just past the path.
std::string_view attribute_name(const TokenStream& t, TokenIndex hash, TokenIndex* args) {
  TokenIndex open = hash + 1;
  TokenIndex close = t[open].partner;
  std::string_view last;
  TokenIndex i = open + 1;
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

// The index of `name` as the last segment of a path in the `#[derive(...)]` list whose
// group opens at `open`, if it is there.
std::optional<TokenIndex> derive_entry(const TokenStream& t, TokenIndex open,
                                       std::string_view name) {
  if (!t[open].is_open(Delimiter::Paren)) return std::nullopt;
  for (TokenIndex i = open + 1; i < t[open].partner; ++i) {
    if (!t[i].is_ident(name)) continue;
    if (i + 1 == t[open].partner || t[i + 1].is_punct(',')) return i;
  }
  return std::nullopt;
}

// The attribute macro invoked as `#[name(..)]`, if there is one.
const corvel::lib::MacroInfo* attribute_macro_named(std::string_view name) {
  for (const corvel::lib::MacroInfo& info : corvel::lib::kMacros) {
    if (info.form == corvel::lib::MacroForm::Attribute && info.name == name) return &info;
  }
  return nullptr;
}

// Copies `t[range]` without the tokens of `skip`, which lies inside it.
TokenStream copy_without(const TokenStream& t, TokenRange range, TokenRange skip) {
  TokenStream out;
  out.append(t, TokenRange{range.begin, skip.begin});
  out.append(t, TokenRange{skip.end, range.end});
  return out;
}

// Finds the macro uses among the items of one token level, descending into `mod { }`.
// An item runs from its outer attributes to its first top-level `;` or brace group, so a
// function body, an impl block or a `const X: T = { .. };` initialiser is skipped whole
// (the `;` after it then reads as an empty item).
void find_invocations(const TokenStream& t, TokenRange level, const Options& options,
                      std::vector<Invocation>& found) {
  TokenIndex i = level.begin;
  while (i < level.end) {
    TokenIndex item_begin = i;
    std::vector<TokenIndex> attrs;
    while (i + 1 < level.end && t[i].is_punct('#') && t[i + 1].is_open(Delimiter::Bracket)) {
      attrs.push_back(i);
      i = t[i + 1].partner + 1;
    }
    if (i + 1 < level.end && t[i].is_punct('#') && t[i + 1].is_punct('!')) {
      // Inner attribute of the file or module: not part of an item.
      i = i + 2 < level.end ? tree_end(t, i + 2) : level.end;
      continue;
    }
    TokenIndex end = i;
    std::optional<TokenIndex> name;
    std::optional<TokenIndex> module_body;
    bool is_mod = false;
    while (end < level.end) {
      const Token& tok = t[end];
      // Groups are skipped whole, so `mod` here is the item's keyword.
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
    TokenRange item{item_begin, end};
    std::string item_name = name ? std::string(t[*name].text) : std::string();
    bool wanted = !options.item || (name && item_name == *options.item);

    // Attribute macros run first, the outermost first; their output replaces the item.
    std::optional<Invocation> attribute_macro;
    for (TokenIndex hash : attrs) {
      TokenIndex args;
      std::string_view attr = attribute_name(t, hash, &args);
      const corvel::lib::MacroInfo* macro = attribute_macro_named(attr);
      if (macro == nullptr) continue;
      TokenRange whole{hash, t[hash + 1].partner + 1};
      TokenStream rest = copy_without(t, item, whole);
      Invocation inv{macro->macro, {}, item_name, {}, std::move(rest), t.span_of(whole)};
      if (t[args].is_open(Delimiter::Paren)) {
        inv.argument.append(t, TokenRange{args + 1, t[args].partner});
      }
      // On one line: the label goes into a `//` comment.
      inv.label = "#[" + std::string(attr) + "(" +
                  corvel::syntax::print_tokens_one_line(inv.argument) + ")]";
      attribute_macro = std::move(inv);
      break;
    }
    if (attribute_macro) {
      if (wanted) found.push_back(std::move(*attribute_macro));
      continue;
    }
    if (module_body) {
      find_invocations(t, TokenRange{*module_body + 1, t[*module_body].partner}, options, found);
      continue;
    }
    if (!wanted) continue;
    for (TokenIndex hash : attrs) {
      TokenIndex args;
      if (attribute_name(t, hash, &args) != "derive") continue;
      TokenRange whole{hash, t[hash + 1].partner + 1};
      for (const corvel::lib::MacroInfo& derive : corvel::lib::kMacros) {
        if (derive.form != corvel::lib::MacroForm::Derive) continue;
        std::string_view word = derive.name;
        std::optional<TokenIndex> entry = derive_entry(t, args, word);
        if (!entry) continue;
        found.push_back(Invocation{derive.macro,
                                   "#[derive(" + std::string(word) + ")]",
                                   item_name,
                                   {},
                                   copy_without(t, item, whole),
                                   Span::of(t[*entry].span)});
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
  if (pid < 0) {
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
    return std::nullopt;
  }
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
  std::vector<char> buf(65536);
  for (;;) {
    ssize_t n = read(from_child[0], buf.data(), buf.size());
    if (n <= 0) break;
    out.append(buf.data(), static_cast<std::size_t>(n));
  }
  close(from_child[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return std::nullopt;
  return out;
}

// The value of a string literal as the core writes them (ordinary, escaped, or raw).
std::string unquote(std::string_view literal) {
  if (!literal.empty() && literal[0] == 'r') {
    // r"..." or r#"..."#: the text between the quotes, as written.
    std::size_t n = 0;
    while (1 + n < literal.size() && literal[1 + n] == '#') ++n;
    if (literal.size() < 2 * n + 3) return std::string(literal);
    return std::string(literal.substr(2 + n, literal.size() - 2 * n - 3));
  }
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') {
    return std::string(literal);
  }
  std::string out;
  std::string_view body = literal.substr(1, literal.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    char e = body[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case 'u': {
        // \u{XXXX}: written out as UTF-8.
        std::size_t close = body.find('}', i);
        if (i + 1 >= body.size() || body[i + 1] != '{' || close == std::string_view::npos) {
          out += "\\u";
          break;
        }
        std::uint32_t cp = 0;
        for (std::size_t k = i + 2; k < close; ++k) {
          char h = body[k];
          int digit = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : 0;
          cp = cp * 16 + static_cast<std::uint32_t>(digit);
        }
        i = close;
        if (cp < 0x80) {
          out += static_cast<char>(cp);
        } else if (cp < 0x800) {
          out += static_cast<char>(0xC0 | (cp >> 6));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          out += static_cast<char>(0xE0 | (cp >> 12));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | (cp >> 18));
          out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
      case 'x': {
        if (i + 2 < body.size()) {
          auto hex = [](char h) {
            return h >= '0' && h <= '9'   ? h - '0'
                   : h >= 'a' && h <= 'f' ? h - 'a' + 10
                   : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                          : 0;
          };
          out += static_cast<char>(hex(body[i + 1]) * 16 + hex(body[i + 2]));
          i += 2;
        }
        break;
      }
      default: out += e; break;  // \\ \" \'
    }
  }
  return out;
}

// A compile error found in a macro's output.
struct Diagnostic {
  std::string message;
  Span span;
};

// The `::core::compile_error! { "..." }` invocations in `out`, in order.
std::vector<Diagnostic> compile_errors(const TokenStream& out) {
  std::vector<Diagnostic> found;
  static constexpr std::string_view kPattern[] = {":", ":", "core", ":", ":", "compile_error", "!"};
  const std::size_t n = out.size();
  for (std::size_t i = 0; i + 10 <= n; ++i) {
    bool matches = true;
    for (std::size_t k = 0; k < std::size(kPattern) && matches; ++k) {
      const Token& tok = out[i + k];
      matches =
          tok.kind != TokenKind::Open && tok.kind != TokenKind::Close && tok.text == kPattern[k];
    }
    if (!matches) continue;
    const Token& open = out[i + 7];
    const Token& literal = out[i + 8];
    if (!open.is_open(Delimiter::Brace) || !literal.is_literal() || !out[i + 9].is_close()) {
      continue;
    }
    found.push_back(Diagnostic{unquote(literal.text), Span{out[i].span, literal.span}});
    i += 9;
  }
  return found;
}

// Renders errors the way compilers do, against the source text they are about.
class Reporter {
 public:
  Reporter(std::string_view file, std::string_view source) : file_(file), source_(source) {
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source[i] == '\n') line_starts_.push_back(i + 1);
    }
  }

  // `FILE:LINE:COL: error: MESSAGE`, the lines of `pos` and a caret underline.
  void report(std::ostream& os, std::string_view message, const SourcePos& pos) const {
    os << file_ << ':' << pos.line << ':' << pos.column << ": error: " << message << '\n';
    if (pos.line == 0 || pos.line > line_starts_.size()) return;
    std::uint32_t end_line = pos.end_line >= pos.line ? pos.end_line : pos.line;
    std::optional<std::uint32_t> end_column = pos.end_column;
    // A range that stops at the start of a line (past a line feed) ends with the line before.
    if (end_line > pos.line && pos.end_column <= 1) {
      --end_line;
      end_column.reset();
    }
    if (end_line > line_starts_.size()) end_line = static_cast<std::uint32_t>(line_starts_.size());
    std::size_t gutter = std::to_string(end_line).size();
    auto show = [&](std::uint32_t line, std::uint32_t from_col,
                    std::optional<std::uint32_t> to_col) {
      std::string_view text = line_text(line);
      std::string label = std::to_string(line);
      os << std::string(gutter - label.size() + 1, ' ') << label << " | " << text << '\n';
      os << std::string(gutter + 1, ' ') << " | ";
      std::uint32_t col = 1;
      std::uint32_t carets = 0;
      for (std::size_t k = 0; k < text.size();) {
        std::size_t len = utf8_length(text, k);
        bool before = col < from_col;
        bool inside = col >= from_col && (!to_col || col < *to_col);
        if (before) os << (text[k] == '\t' ? '\t' : ' ');
        if (inside) {
          os << '^';
          ++carets;
        }
        if (!before && !inside) break;
        k += len;
        ++col;
      }
      if (carets == 0) os << '^';
      os << '\n';
    };
    if (end_line == pos.line) {
      if (!end_column) return show(pos.line, pos.column, std::nullopt);
      show(pos.line, pos.column, *end_column > pos.column ? *end_column : pos.column + 1);
      return;
    }
    show(pos.line, pos.column, std::nullopt);
    if (end_line > pos.line + 1) os << std::string(gutter + 1, ' ') << "...\n";
    std::string_view last = line_text(end_line);
    std::uint32_t first_col = 1;
    for (std::size_t k = 0; k < last.size() && (last[k] == ' ' || last[k] == '\t'); ++k) {
      ++first_col;
    }
    if (!end_column) return show(end_line, first_col, std::nullopt);
    show(end_line, first_col, *end_column > first_col ? *end_column : first_col + 1);
  }

  // The source range of `span` given the positions recorded by the lexer (span id k is
  // `positions[k - 1]`), or the call site when the span is the call site or unknown.
  static SourcePos position(const LexedSource& lexed, Span span, Span call_site) {
    auto known = [&](SpanId id) {
      return id != corvel::syntax::kCallSite && id <= lexed.positions.size();
    };
    if (!known(span.first) || !known(span.last)) {
      if (call_site.first == span.first && call_site.last == span.last) return SourcePos{};
      return position(lexed, call_site, call_site);
    }
    const SourcePos& first = lexed.positions[span.first - 1];
    const SourcePos& last = lexed.positions[span.last - 1];
    SourcePos pos = first;
    if (last.offset >= first.offset) {
      pos.end_line = last.end_line;
      pos.end_column = last.end_column;
      pos.end_offset = last.end_offset;
    }
    return pos;
  }

 private:
  std::string_view line_text(std::uint32_t line) const {
    std::size_t begin = line_starts_[line - 1];
    std::size_t end = line < line_starts_.size() ? line_starts_[line] - 1 : source_.size();
    std::string_view text = source_.substr(begin, end - begin);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
  }

  static std::size_t utf8_length(std::string_view text, std::size_t k) {
    auto c = static_cast<unsigned char>(text[k]);
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return k + len <= text.size() ? len : 1;
  }

  std::string_view file_;
  std::string_view source_;
  std::vector<std::size_t> line_starts_;
};

int run(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--tokens") {
      options.tokens = true;
    } else if (arg == "--no-rustfmt") {
      options.rustfmt = false;
    } else if (arg == "--item" && i + 1 < argc) {
      options.item = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return kExitOk;
    } else if (options.file.empty() && (arg == "-" || arg.empty() || arg[0] != '-')) {
      options.file = std::string(arg);
    } else {
      std::cerr << "corvel-expand: unexpected argument `" << arg << "`\n\n" << kUsage;
      return kExitUsage;
    }
  }
  if (options.file.empty()) {
    std::cerr << "corvel-expand: no input file\n\n" << kUsage;
    return kExitUsage;
  }

  std::string source;
  std::string display = options.file == "-" ? "<stdin>" : options.file;
  if (options.file == "-") {
    source.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
      std::cerr << display << ": error: cannot read the file\n";
      return kExitInput;
    }
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  Reporter reporter(display, source);

  corvel::syntax::Arena arena;
  corvel::syntax::ArenaScope scope(arena);
  auto lexed_or = corvel::syntax::lex(source);
  if (!lexed_or) {
    reporter.report(std::cerr, lexed_or.error().message, lexed_or.error().pos);
    return kExitInput;
  }
  const LexedSource& lexed = lexed_or.value();

  std::vector<Invocation> found;
  find_invocations(lexed.tokens, lexed.tokens.all(), options, found);
  if (options.item && found.empty()) {
    std::cerr << display << ": error: no item called `" << *options.item
              << "` carries #[derive(ULE)], #[derive(VarULE)], #[make_ule] or #[make_varule]\n";
    return kExitInput;
  }

  std::string text;
  bool any_error = false;
  for (Invocation& inv : found) {
    Span call_site = inv.call_site;
    SourcePos at = Reporter::position(lexed, call_site, call_site);
    TokenStream out = corvel::lib::expand(inv.macro, std::move(inv.argument), std::move(inv.item));
    for (const Diagnostic& d : compile_errors(out)) {
      any_error = true;
      reporter.report(std::cerr, d.message, Reporter::position(lexed, d.span, call_site));
    }
    if (options.tokens) {
      // One line per macro use, even when a literal of the item spans lines.
      text += corvel::syntax::print_tokens_one_line(out);
      text += '\n';
      continue;
    }
    if (!text.empty()) text += '\n';
    text += "// " + inv.label + " on " + (inv.item_name.empty() ? "an item" : inv.item_name) +
            ", line " + std::to_string(at.line) + "\n";
    text += corvel::syntax::print_readable(out);
  }
  if (!options.tokens && options.rustfmt) {
    if (auto formatted = rustfmt(text)) text = *formatted;
  }
  std::cout << text;
  std::cout.flush();
  return any_error ? kExitMacroError : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing the input can do throws; what is left is running out of memory.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "corvel-expand: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "corvel-expand: unexpected failure\n";
  }
  return kExitInput;
}
