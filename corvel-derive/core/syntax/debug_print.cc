// debug_print.cc — token streams as text for people and tools: one line per macro use,
// readable Rust, token dumps. corvel-expand and the tests call these; the macros never do.
#include "syntax/debug_print.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/keywords.h"
#include "syntax/printer.h"

namespace corvel::syntax {
namespace {

// Whitespace a `\`-newline continuation skips.
bool continuation_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string print_tokens_one_line(const TokenStream& tokens) {
  std::string out;
  bool glue = true;  // no space before the next token
  const TokenIndex n = tokens.end();
  for (TokenIndex i{0}; i < n; ++i) {
    const Token& t = tokens[i];
    std::string_view text = printed_text(t);
    if (text.empty()) continue;
    if (!glue) out += ' ';
    if (t.kind == TokenKind::Literal) {
      out += one_line_literal(text);
    } else {
      out += text;
    }
    glue = t.kind == TokenKind::Punct && t.joint;
  }
  return out;
}

std::string one_line_literal(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  // `b`, `c`, then `r` and its hashes, the quote, the body, the quote, hashes, a suffix.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == 'b' || text[i] == 'c')) ++i;
  const std::string_view prefix = text.substr(0, i);
  const bool raw = i < text.size() && text[i] == 'r';
  std::size_t hashes = 0;
  if (raw) {
    ++i;
    for (; i < text.size() && text[i] == '#'; ++i) ++hashes;
  }
  if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return std::string(text);
  const char quote = text[i];
  // A suffix is an identifier, so the last quote closes the literal.
  const std::size_t close = text.rfind(quote);
  if (close <= i) return std::string(text);
  const std::string_view body = text.substr(i + 1, close - i - 1);
  const std::string_view suffix = text.substr(std::min(text.size(), close + 1 + hashes));

  std::string out(prefix);
  out += quote;
  for (std::size_t k = 0; k < body.size(); ++k) {
    const char c = body[k];
    const bool crlf = c == '\r' && k + 1 < body.size() && body[k + 1] == '\n';
    if (crlf) continue;  // the `\n` that follows stands for both
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (raw && (c == '\\' || c == '"')) {
      out += '\\';
      out += c;
    } else if (c == '\\' && k + 1 < body.size()) {
      const char next = body[k + 1];
      if (next == '\n' || next == '\r') {
        // A continuation: the line break and the whitespace after it are not in the value.
        ++k;
        while (k + 1 < body.size() && continuation_space(body[k + 1])) ++k;
      } else {
        // An escape, copied whole so that `\\` is not read as the start of another.
        out += c;
        out += next;
        ++k;
      }
    } else {
      out += c;
    }
  }
  out += quote;
  out += suffix;
  return out;
}

namespace {

// Words after which `(` and `[` open an expression, a pattern or a type rather than a call
// or an index, and after which `&`, `*` and `-` are prefix operators.
bool spaced_keyword(std::string_view word) { return in_keyword_class<kOperandFollows>(word); }

// Operators of more than one character, longest first; `<` and `>` are handled apart.
constexpr std::string_view kOperators[] = {"...", "..=", "::", "->", "=>", "==", "!=", "&&", "||",
                                           "+=",  "-=",  "*=", "/=", "%=", "^=", "&=", "|=", ".."};

// Lays tokens out as Rust text a person can read: one statement, item, field or match arm
// a line, four spaces per brace level, a blank line between top-level items, and spacing
// by the role a token plays. Roles are guessed from the neighbours alone (`<` after a type
// name opens generic arguments, `&` after an operator is a borrow), which suits the code
// the macros write; anything it guesses wrong is still the same tokens, spaced oddly.
class ReadablePrinter {
 public:
  explicit ReadablePrinter(const TokenStream& tokens) : tokens_(tokens) {}

  std::string print() {
    const TokenIndex n = tokens_.end();
    for (TokenIndex i{0}; i < n; ++i) i = visit(i);
    if (!line_start_) newline();
    return std::move(out_);
  }

 private:
  // The role of the previous visible token, for spacing.
  enum class Prev : std::uint8_t {
    Start,         // start of the output, of a line or of a group
    Word,          // identifier or keyword (its text in prev_word_)
    Operand,       // literal, `)`, `]`, `}`, `?`, or the name of a lifetime
    GenericOpen,   // `<` of generic arguments or of a qualified path
    GenericClose,  // its `>`
    Prefix,        // unary operator, `::`, `.`, `..`, `#`, `'`: glued to what follows
    Separator,     // `,`, `;` or `:`: a space follows
    Operator,      // binary operator, `=`, `->`, `=>`
    MacroBang,     // the `!` of a macro call
  };

  struct Group {
    bool visible = true;  // false for invisible groups, which are transparent here
    bool brace = false;   // statements, items and fields break lines inside
    int angle_depth = 0;  // of the enclosing level, restored when the group closes
  };

  // Prints the token at `i` (and, for operators, the joint tokens after it); returns the
  // index of the last token printed.
  TokenIndex visit(TokenIndex i) {
    const Token& t = tokens_[i];
    switch (t.kind) {
      case TokenKind::Open: open(i); return i;
      case TokenKind::Close: close(i); return i;
      case TokenKind::Ident: word(t); return i;
      case TokenKind::Literal: emit(t.text, space_before_operand(), Prev::Operand); return i;
      case TokenKind::Punct: return puncts(i);
    }
    return i;
  }

  bool brace_level() const { return groups_.empty() || groups_.back().brace; }

  bool top_level() const {
    for (const Group& g : groups_) {
      if (g.visible) return false;
    }
    return true;
  }

  void open(TokenIndex i) {
    const Token& t = tokens_[i];
    if (t.delim == Delimiter::None && !t.none_as_parens) {
      groups_.push_back(Group{false, brace_level(), angle_depth_});
      return;
    }
    groups_.push_back(Group{true, t.delim == Delimiter::Brace, angle_depth_});
    angle_depth_ = 0;
    if (t.delim == Delimiter::Brace) {
      emit("{", prev_ != Prev::Start && prev_ != Prev::Prefix, Prev::Start);
      // An empty block stays `{}`.
      if (t.partner == i + 1) return;
      ++indent_;
      newline();
      return;
    }
    bool space = false;
    switch (prev_) {
      case Prev::Word: space = spaced_keyword(prev_word_); break;
      case Prev::Separator:
      case Prev::Operator: space = true; break;
      case Prev::Operand: space = last_was_lifetime_; break;
      case Prev::Start:
      case Prev::GenericOpen:
      case Prev::GenericClose:
      case Prev::Prefix:
      case Prev::MacroBang: break;
    }
    emit(t.delim == Delimiter::Bracket ? "[" : "(", space, Prev::Start);
  }

  void close(TokenIndex i) {
    const Token& t = tokens_[i];
    Group group = groups_.empty() ? Group{} : groups_.back();
    if (!groups_.empty()) groups_.pop_back();
    if (!group.visible) return;
    angle_depth_ = group.angle_depth;
    if (t.delim != Delimiter::Brace) {
      emit(t.delim == Delimiter::Bracket ? "]" : ")", false, Prev::Operand);
      if (attribute_end_ && *attribute_end_ == i) {
        attribute_end_.reset();
        newline();
      }
      return;
    }
    if (t.partner + 1 != i) {
      if (indent_ > 0) --indent_;
      if (!line_start_) newline();
    }
    emit("}", false, Prev::Operand);
    const Token* next = i + 1 < tokens_.end() ? &tokens_[i + 1] : nullptr;
    bool keep_line =
        next != nullptr && (next->is_punct(',') || next->is_punct(';') || next->is_punct('.') ||
                            next->is_punct('?') || next->is_ident("else") || next->is_close());
    if (keep_line || !brace_level()) return;
    newline();
    if (top_level()) gap_pending_ = true;
  }

  void word(const Token& t) {
    if (prev_ == Prev::Prefix && last_was_quote_) {
      emit(t.text, false, Prev::Operand);
      last_was_lifetime_ = true;
      return;
    }
    bool item_name = prev_ == Prev::Word && prev_word_ == "fn";
    emit(t.text, space_before_operand(), Prev::Word);
    prev_word_ = t.text;
    fn_name_ = item_name;
  }

  bool space_before_operand() const {
    switch (prev_) {
      case Prev::Start:
      case Prev::GenericOpen:
      case Prev::Prefix: return false;
      case Prev::Word:
      case Prev::Operand:
      case Prev::GenericClose:
      case Prev::Separator:
      case Prev::Operator:
      case Prev::MacroBang: return true;
    }
    return true;
  }

  // True when the previous token ends an operand, so that `&`, `*`, `-`, `!` and `<` after
  // it are binary operators.
  bool after_operand() const {
    switch (prev_) {
      case Prev::Operand:
      case Prev::GenericClose: return true;
      case Prev::Word: return !spaced_keyword(prev_word_);
      case Prev::Start:
      case Prev::GenericOpen:
      case Prev::Prefix:
      case Prev::Separator:
      case Prev::Operator:
      case Prev::MacroBang: return false;
    }
    return false;
  }

  // Whether a `<` here opens generic arguments or a qualified path.
  bool generic_open() const {
    switch (prev_) {
      case Prev::Word:
        return fn_name_ || spaced_keyword(prev_word_) ||
               (!prev_word_.empty() && prev_word_[0] >= 'A' && prev_word_[0] <= 'Z') ||
               prev_word_ == "str";
      case Prev::Prefix: return true;
      case Prev::Operand:
      case Prev::GenericClose: return false;
      case Prev::Start:
      case Prev::GenericOpen:
      case Prev::Separator:
      case Prev::Operator:
      case Prev::MacroBang: return true;
    }
    return false;
  }

  // Prints the run of joint punctuation starting at `i`, split into operators.
  TokenIndex puncts(TokenIndex i) {
    TokenIndex last = i;
    std::string run(tokens_[i].text);
    while (tokens_[last].joint && tokens_[last].text != "'" && last + 1 < tokens_.end() &&
           tokens_[last + 1].kind == TokenKind::Punct && tokens_[last + 1].text != "'") {
      ++last;
      run += tokens_[last].text;
    }
    const Token* next = last + 1 < tokens_.end() ? &tokens_[last + 1] : nullptr;
    std::string_view rest = run;
    while (!rest.empty()) {
      std::string_view op = split_operator(rest);
      rest.remove_prefix(op.size());
      write_operator(op, rest.empty() ? next : nullptr, last);
    }
    return last;
  }

  std::string_view split_operator(std::string_view rest) const {
    if (rest[0] == '<') {
      if (generic_open()) return rest.substr(0, 1);
      for (std::string_view op : {"<<=", "<<", "<="}) {
        if (rest.substr(0, op.size()) == op) return op;
      }
      return rest.substr(0, 1);
    }
    if (rest[0] == '>') {
      if (angle_depth_ > 0) return rest.substr(0, 1);
      for (std::string_view op : {">>=", ">>", ">="}) {
        if (rest.substr(0, op.size()) == op) return op;
      }
      return rest.substr(0, 1);
    }
    for (std::string_view op : kOperators) {
      if (rest.substr(0, op.size()) == op) return op;
    }
    return rest.substr(0, 1);
  }

  // Prints one operator. `next` is the token after it when it ends the run, else null;
  // `last` is the index of the run's last token.
  void write_operator(std::string_view op, const Token* next, TokenIndex last) {
    if (op == "'") return emit(op, space_before_operand(), Prev::Prefix);
    if (op == "::") {
      bool space = prev_ == Prev::Operator || prev_ == Prev::Separator ||
                   (prev_ == Prev::Word && spaced_keyword(prev_word_));
      return emit(op, space, Prev::Prefix);
    }
    if (op == "." || op == ".." || op == "..=" || op == "...") {
      return emit(op, false, Prev::Prefix);
    }
    if (op == "?") return emit(op, false, Prev::Operand);
    if (op == ",") {
      emit(op, false, Prev::Separator);
      if (brace_level() && angle_depth_ == 0 && !top_level()) newline();
      return;
    }
    if (op == ";") {
      // `;;` (an empty statement after a statement) stays on one line.
      if (line_start_ && out_.size() >= 2 && out_.compare(out_.size() - 2, 2, ";\n") == 0) {
        out_.pop_back();
        line_start_ = false;
      }
      emit(op, false, Prev::Separator);
      if (!brace_level()) return;
      newline();
      if (top_level()) gap_pending_ = true;
      return;
    }
    if (op == ":") return emit(op, false, Prev::Separator);
    if (op == "#") {
      bool attribute = next != nullptr && next->is_open(Delimiter::Bracket);
      bool inner = next != nullptr && next->is_punct('!');
      if ((attribute || inner) && brace_level()) {
        if (!line_start_) newline();
        const TokenIndex open = last + (inner ? 2 : 1);
        if (open < tokens_.end() && tokens_[open].is_open(Delimiter::Bracket)) {
          attribute_end_ = tokens_[open].partner;
        }
      }
      return emit(op, space_before_operand(), Prev::Prefix);
    }
    if (op == "!" && prev_ == Prev::Prefix && out_.back() == '#') {
      return emit(op, false, Prev::Prefix);
    }
    if (op == "!" && prev_ == Prev::Word && !spaced_keyword(prev_word_) && next != nullptr &&
        next->is_open()) {
      return emit(op, false, Prev::MacroBang);
    }
    if (op == "<" && generic_open()) {
      bool glued = (prev_ == Prev::Word &&
                    (!spaced_keyword(prev_word_) || prev_word_ == "impl" || prev_word_ == "for")) ||
                   prev_ == Prev::Prefix;
      ++angle_depth_;
      return emit(op, !glued && space_before_operand(), Prev::GenericOpen);
    }
    if (op == ">" && angle_depth_ > 0) {
      --angle_depth_;
      return emit(op, false, Prev::GenericClose);
    }
    bool prefix =
        (op == "&" || op == "&&" || op == "*" || op == "-" || op == "!") && !after_operand();
    if (prefix) return emit(op, space_before_operand(), Prev::Prefix);
    emit(op, prev_ != Prev::Start, Prev::Operator);
  }

  // Writes `text` after the indentation at the start of a line, else after a space when
  // `space` is set.
  void emit(std::string_view text, bool space, Prev role) {
    if (line_start_) {
      if (gap_pending_ && !out_.empty()) out_ += '\n';
      gap_pending_ = false;
      out_.append(static_cast<std::size_t>(indent_) * 4, ' ');
      line_start_ = false;
    } else if (space) {
      out_ += ' ';
    }
    out_ += text;
    last_was_quote_ = text == "'";
    last_was_lifetime_ = false;
    if (role != Prev::Word) fn_name_ = false;
    prev_ = role;
  }

  void newline() {
    while (!out_.empty() && out_.back() == ' ') out_.pop_back();
    out_ += '\n';
    line_start_ = true;
    prev_ = Prev::Start;
  }

  const TokenStream& tokens_;
  std::string out_;
  std::vector<Group> groups_;
  int indent_ = 0;
  int angle_depth_ = 0;
  bool line_start_ = true;
  bool gap_pending_ = false;
  std::optional<TokenIndex> attribute_end_;
  Prev prev_ = Prev::Start;
  std::string_view prev_word_;
  bool fn_name_ = false;
  bool last_was_quote_ = false;
  bool last_was_lifetime_ = false;
};

}  // namespace

std::string print_readable(const TokenStream& tokens) { return ReadablePrinter(tokens).print(); }

std::string dump_tokens(const TokenStream& tokens) {
  std::string out;
  const TokenIndex n = tokens.end();
  for (TokenIndex i{0}; i < n; ++i) {
    const Token& t = tokens[i];
    out += std::to_string(i.value);
    switch (t.kind) {
      case TokenKind::Ident: out += " ident "; break;
      case TokenKind::Punct: out += t.joint ? " punct-joint " : " punct "; break;
      case TokenKind::Literal: out += " literal "; break;
      case TokenKind::Open: out += " open "; break;
      case TokenKind::Close: out += " close "; break;
    }
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
      switch (t.delim) {
        case Delimiter::Paren: out += "paren"; break;
        case Delimiter::Brace: out += "brace"; break;
        case Delimiter::Bracket: out += "bracket"; break;
        case Delimiter::None: out += t.none_as_parens ? "none-as-parens" : "none"; break;
      }
      out += " partner=" + std::to_string(t.partner.value);
    } else {
      out += t.text;
    }
    out += " span=" + std::to_string(t.span);
    out += '\n';
  }
  return out;
}

}  // namespace corvel::syntax
