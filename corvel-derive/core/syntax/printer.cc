// printer.cc — token streams as text: canonical one-line form, readable form, dumps.
#include "syntax/printer.h"

#include <vector>

namespace corvel::syntax {
namespace {

char open_char(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return '(';
    case Delimiter::Brace: return '{';
    case Delimiter::Bracket: return '[';
    case Delimiter::None: return 0;
  }
  return 0;
}

char close_char(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return ')';
    case Delimiter::Brace: return '}';
    case Delimiter::Bracket: return ']';
    case Delimiter::None: return 0;
  }
  return 0;
}

// The visible text of a token; empty for the delimiters of invisible groups that are not
// printed as parentheses.
std::string_view token_text(const Token& t, char* buf) {
  switch (t.kind) {
    case TokenKind::Ident:
    case TokenKind::Punct:
    case TokenKind::Literal:
      return t.text;
    case TokenKind::Open:
      buf[0] = t.delim == Delimiter::None ? (t.none_as_parens ? '(' : 0) : open_char(t.delim);
      return buf[0] ? std::string_view(buf, 1) : std::string_view();
    case TokenKind::Close:
      buf[0] = t.delim == Delimiter::None ? (t.none_as_parens ? ')' : 0) : close_char(t.delim);
      return buf[0] ? std::string_view(buf, 1) : std::string_view();
  }
  return {};
}

}  // namespace

std::string print_tokens(const TokenStream& tokens, TokenRange range) {
  std::string out;
  bool glue = true;  // no space before the next token
  if (range.end > tokens.size()) range.end = static_cast<std::uint32_t>(tokens.size());
  for (std::uint32_t i = range.begin; i < range.end; ++i) {
    const Token& t = tokens[i];
    char buf[1];
    std::string_view text = token_text(t, buf);
    if (text.empty()) continue;
    if (!glue) out += ' ';
    out += text;
    glue = t.kind == TokenKind::Punct && t.joint;
  }
  return out;
}

std::string print_tokens(const TokenStream& tokens) { return print_tokens(tokens, tokens.all()); }

std::string print_readable(const TokenStream& tokens) {
  std::string out;
  int indent = 0;
  bool line_start = true;
  bool glue = true;
  // Per open group: whether it is a brace group (statements and items break lines there).
  std::vector<bool> brace_stack;
  bool in_attribute = false;
  int attribute_depth = 0;
  auto newline = [&] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
    line_start = true;
  };
  auto write = [&](std::string_view text) {
    if (line_start) {
      out.append(static_cast<std::size_t>(indent) * 4, ' ');
      line_start = false;
    } else if (!glue) {
      out += ' ';
    }
    out += text;
  };
  const auto n = static_cast<std::uint32_t>(tokens.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    char buf[1];
    std::string_view text = token_text(t, buf);
    bool at_brace_level = brace_stack.empty() || brace_stack.back();
    if (t.kind == TokenKind::Open && t.delim == Delimiter::Brace) {
      write(text);
      brace_stack.push_back(true);
      ++indent;
      newline();
      glue = true;
      continue;
    }
    if (t.kind == TokenKind::Close && t.delim == Delimiter::Brace) {
      if (!brace_stack.empty()) brace_stack.pop_back();
      --indent;
      if (indent < 0) indent = 0;
      if (!line_start) newline();
      write(text);
      glue = false;
      const Token* next = i + 1 < n ? &tokens[i + 1] : nullptr;
      bool keep_line = next != nullptr && (next->is_punct(',') || next->is_punct(';') ||
                                           next->is_punct(')') || next->is_ident("else") ||
                                           next->is_close());
      if (!keep_line && (brace_stack.empty() || brace_stack.back())) newline();
      continue;
    }
    if (t.kind == TokenKind::Open) brace_stack.push_back(false);
    if (t.kind == TokenKind::Close && !brace_stack.empty()) brace_stack.pop_back();
    if (text.empty()) continue;
    if (t.is_punct('#') && at_brace_level && i + 1 < n &&
        (tokens[i + 1].is_open(Delimiter::Bracket) || tokens[i + 1].is_punct('!'))) {
      if (!line_start) newline();
      in_attribute = true;
      attribute_depth = static_cast<int>(brace_stack.size());
    }
    // Tighten the common cases: no space before `,` `;` `.` `:`-chains and closing
    // delimiters, none after opening ones.
    bool tight_before = t.is_punct(',') || t.is_punct(';') || t.is_punct('.') ||
                        (t.kind == TokenKind::Close) ||
                        (t.kind == TokenKind::Open && t.delim != Delimiter::Brace && i > 0 &&
                         (tokens[i - 1].is_ident() || tokens[i - 1].is_punct('!') ||
                          tokens[i - 1].is_punct('#')));
    if (tight_before) glue = true;
    write(text);
    glue = (t.kind == TokenKind::Punct && t.joint) || t.kind == TokenKind::Open ||
           t.is_punct('.') || t.is_punct('&') || t.is_punct('#');
    if (in_attribute && t.kind == TokenKind::Close && t.delim == Delimiter::Bracket &&
        static_cast<int>(brace_stack.size()) == attribute_depth) {
      in_attribute = false;
      newline();
      glue = true;
      continue;
    }
    if (t.is_punct(';') && at_brace_level) {
      newline();
      glue = true;
    } else if (t.is_punct(',') && !brace_stack.empty() && brace_stack.back()) {
      newline();
      glue = true;
    }
  }
  if (!line_start) newline();
  return out;
}

std::string dump_tokens(const TokenStream& tokens) {
  std::string out;
  const auto n = static_cast<std::uint32_t>(tokens.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    out += std::to_string(i);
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
      out += " partner=" + std::to_string(t.partner);
    } else {
      out += t.text;
    }
    out += " span=" + std::to_string(t.span);
    out += '\n';
  }
  return out;
}

}  // namespace corvel::syntax
