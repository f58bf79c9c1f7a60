// fuzz_support.h — shared by the fuzz targets: invisible-group markers and output checks.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "abi/corvel_core.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace corvel::fuzz {

// Text cannot spell an invisible group, so generated text writes these identifiers around
// the content and `with_invisible_groups` turns them into a `None`-delimited group.
inline constexpr std::string_view kOpenMarker = "__fuzz_open";
inline constexpr std::string_view kCloseMarker = "__fuzz_close";

/// Reports a broken invariant with the input that broke it and stops the process, so that
/// libFuzzer records the input as a crash.
[[noreturn]] inline void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n*** fuzz invariant broken: %.*s\n%.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

/// `tokens` with every marker pair replaced by an invisible group. A marker that would
/// cross a real group's boundary is dropped, so the result is always well formed.
inline syntax::TokenStream with_invisible_groups(const syntax::TokenStream& tokens) {
  syntax::TokenStream out;
  // Per open group of `out`: whether it is one of ours.
  std::vector<bool> invisible;
  for (const syntax::Token& t : tokens.tokens()) {
    if (t.is_ident(kOpenMarker)) {
      out.open(syntax::Delimiter::None, t.span);
      invisible.push_back(true);
      continue;
    }
    if (t.is_ident(kCloseMarker)) {
      if (!invisible.empty() && invisible.back()) {
        out.close(t.span);
        invisible.pop_back();
      }
      continue;
    }
    if (t.is_close()) {
      // Close our groups that the generator left open inside this real group.
      while (!invisible.empty() && invisible.back()) {
        out.close(t.span);
        invisible.pop_back();
      }
      if (!invisible.empty()) invisible.pop_back();
    } else if (t.is_open()) {
      invisible.push_back(false);
    }
    out.push(t);
  }
  out.close_all();
  return out;
}

inline bool ascii_ident_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

/// Whether the host could rebuild `text` as an identifier: ASCII rules, any non-ASCII byte
/// accepted (the lexer's own rule), `r#` only before a name that may be raw.
inline bool host_accepts_ident(std::string_view text) {
  std::string_view name = text;
  if (text.size() > 2 && text[0] == 'r' && text[1] == '#') {
    name = text.substr(2);
    if (name == "_" || name == "self" || name == "Self" || name == "super" || name == "crate") {
      return false;
    }
  }
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) continue;
    if (ascii_ident_start(c)) continue;
    if (i > 0 && c >= '0' && c <= '9') continue;
    return false;
  }
  return true;
}

/// Empty when every token of `out` is one the host can rebuild (identifier and literal
/// texts that lex as exactly that token, single punctuation characters, matched groups);
/// otherwise what is wrong.
inline std::string check_rebuildable(const syntax::TokenStream& out) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
  std::vector<syntax::TokenIndex> open;
  for (syntax::TokenIndex i{0}; i < out.end(); ++i) {
    const syntax::Token& t = out[i];
    switch (t.kind) {
      case syntax::TokenKind::Ident:
        if (!host_accepts_ident(t.text)) return "bad identifier `" + std::string(t.text) + "`";
        break;
      case syntax::TokenKind::Punct:
        if (t.text.size() != 1 || kPunct.find(t.text[0]) == std::string_view::npos) {
          return "bad punctuation `" + std::string(t.text) + "`";
        }
        break;
      case syntax::TokenKind::Literal: {
        syntax::LexOptions options;
        options.record_spans = false;
        auto lexed = syntax::lex(t.text, options);
        const auto* source = lexed.ok() ? &lexed.value() : nullptr;
        if (source == nullptr || source->tokens.size() != 1 || !source->tokens[0].is_literal()) {
          return "bad literal `" + std::string(t.text) + "`";
        }
        break;
      }
      case syntax::TokenKind::Open: open.push_back(i); break;
      case syntax::TokenKind::Close:
        if (open.empty() || open.back() != t.partner || out[t.partner].partner != i) {
          return "mismatched group at token " + std::to_string(i.value);
        }
        open.pop_back();
        break;
    }
  }
  if (!open.empty()) return "unclosed group";
  return {};
}

/// What the host builds from an output split into records and merged text: the records,
/// each CV_TOKEN_PIECE replaced by the content of the next parenthesised run of `merged`,
/// lexed as the host lexes it. Empty, with `*fault` set, when the two do not fit together
/// (a run that does not lex or is no parenthesised group, more or fewer runs than pieces,
/// a record out of bounds or unbalanced).
inline syntax::TokenStream rebuild_host_stream(const CvTokenStream& records,
                                               std::string_view merged, std::string* fault) {
  syntax::LexOptions options;
  options.record_spans = false;
  auto lexed = syntax::lex(merged, options);
  const auto* runs = lexed.ok() ? &lexed.value() : nullptr;
  if (runs == nullptr) {
    *fault = "the merged text does not lex: " + lexed.error().message;
    return {};
  }
  const syntax::TokenStream& r = runs->tokens;
  syntax::TokenIndex next_run{0};
  syntax::TokenStream out;
  for (std::size_t i = 0; i < records.token_count; ++i) {
    const CvToken& w = records.tokens[i];
    if (w.text_offset > records.text_len || w.text_len > records.text_len - w.text_offset) {
      *fault = "record text out of bounds";
      return {};
    }
    const std::string_view text = w.text_len == 0
                                      ? std::string_view()
                                      : std::string_view(records.text + w.text_offset, w.text_len);
    switch (w.kind) {
      case CV_TOKEN_PIECE:
        if (next_run >= r.end() || !r[next_run].is_open(syntax::Delimiter::Paren)) {
          *fault = "a piece without its parenthesised run";
          return {};
        }
        out.append(r, syntax::TokenRange{next_run + 1, r[next_run].partner});
        next_run = r[next_run].partner + 1;
        break;
      case CV_TOKEN_IDENT: out.push_ident(text, w.span); break;
      case CV_TOKEN_PUNCT:
        if (text.size() != 1) {
          *fault = "punct record of " + std::to_string(text.size()) + " characters";
          return {};
        }
        out.push_punct(text[0], (w.flags & CV_FLAG_JOINT) != 0, w.span);
        break;
      case CV_TOKEN_LITERAL: out.push_literal(text, w.span); break;
      case CV_TOKEN_OPEN:
      case CV_TOKEN_CLOSE: {
        syntax::Delimiter delim = syntax::Delimiter::None;
        switch (w.delimiter) {
          case CV_DELIM_PAREN: delim = syntax::Delimiter::Paren; break;
          case CV_DELIM_BRACE: delim = syntax::Delimiter::Brace; break;
          case CV_DELIM_BRACKET: delim = syntax::Delimiter::Bracket; break;
          default: *fault = "invisible or bad delimiter in a record"; return {};
        }
        if (w.kind == CV_TOKEN_OPEN) {
          out.open(delim, w.span);
        } else if (out.balanced()) {
          *fault = "a record closes a group it never opened";
          return {};
        } else {
          out.close(w.span);
        }
        break;
      }
      default: *fault = "bad record kind " + std::to_string(w.kind); return {};
    }
  }
  if (next_run != r.end()) {
    *fault = "the merged text holds more runs than there are pieces";
    return {};
  }
  if (!out.balanced()) {
    *fault = "the records leave a group open";
    return {};
  }
  return out;
}

/// The messages of the `compile_error!` invocations in `out`, as written (escapes kept).
inline std::vector<std::string_view> compile_error_messages(const syntax::TokenStream& out) {
  std::vector<std::string_view> messages;
  for (std::uint32_t i = 0; i + 3 < out.size(); ++i) {
    if (out[i].is_ident("compile_error") && out[i + 1].is_punct('!') &&
        out[i + 2].is_open(syntax::Delimiter::Brace) && out[i + 3].is_literal()) {
      messages.push_back(out[i + 3].text);
    }
  }
  return messages;
}

/// True when `out` is exactly one `::core::compile_error! { "..." }` and nothing else.
inline bool is_only_compile_error(const syntax::TokenStream& out) {
  return out.size() == 10 && out[0].is_punct(':') && out[2].is_ident("core") &&
         compile_error_messages(out).size() == 1;
}

}  // namespace corvel::fuzz
