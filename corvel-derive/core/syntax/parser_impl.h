// parser_impl.h — the item parser's cursor, error reporting and nesting guard, shared by the
// parser_*.cc files that hold its rules. Private to the parser: not part of parser.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/error.h"
#include "syntax/item.h"
#include "syntax/keywords.h"
#include "syntax/parser.h"
#include "syntax/token.h"

namespace corvel::syntax::detail {

// Keywords that may still start a path: `self::x`, `super::x`, `crate::x`, `Self::X`.
inline bool is_path_keyword(std::string_view text) { return in_keyword_class<kPathStart>(text); }

// The recursive-descent parser of one item. Its cursor is a position in the item's tokens
// and the end of the current scope (a group's Close token, or the end of the stream). The
// rules speak a protocol private to this class: a rule returns whether it read its
// construct (`parse_type` the node it made, or kNoType), and the first error is kept here;
// `run` gives it out as the `Result` every other part of the core returns.
class Parser {
 public:
  explicit Parser(Item& item) : item_(item), end_(item.tokens.end()) {}

  Result<void> run();

 private:
  // Counts one level of nesting for as long as it lives; past `kMaxNesting` the parser
  // reports "nesting too deep" instead of descending further.
  class Nest {
   public:
    explicit Nest(Parser& parser) : parser_(parser) {
      ok_ = ++parser_.depth_ <= kMaxNesting;
      if (!ok_) parser_.fail("nesting too deep", parser_.cursor_span());
    }
    ~Nest() { --parser_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
    bool ok() const { return ok_; }

   private:
    Parser& parser_;
    bool ok_ = false;
  };

  // --- Cursor ---
  const Token& tok(TokenIndex i) const { return item_.tokens[i]; }
  bool at_end() const { return pos_ >= end_; }
  const Token* peek(std::uint32_t ahead = 0) const {
    return pos_ + ahead < end_ ? &tok(pos_ + ahead) : nullptr;
  }
  bool peek_punct(char c, std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t != nullptr && t->is_punct(c);
  }
  bool peek_ident(std::string_view text, std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t != nullptr && t->is_ident(text);
  }
  bool peek_open(Delimiter d, std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t != nullptr && t->is_open(d);
  }
  // `::`: a joint `:` followed by `:`.
  bool peek_path_sep(std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t != nullptr && t->is_punct(':') && t->joint && peek_punct(':', ahead + 1);
  }
  // A single `:` that does not begin `::`.
  bool peek_colon(std::uint32_t ahead = 0) const {
    return peek_punct(':', ahead) && !peek_path_sep(ahead);
  }
  // `->`: a joint `-` followed by `>`.
  bool peek_arrow() const {
    const Token* t = peek();
    return t != nullptr && t->is_punct('-') && t->joint && peek_punct('>', 1);
  }
  // End of the lifetime that starts at token `at`, if one does. A `$lt` from macro_rules is
  // an invisible group around the lifetime, perhaps several.
  std::optional<TokenIndex> lifetime_end(TokenIndex at) const {
    std::uint32_t groups = 0;
    while (at < end_ && tok(at).is_open(Delimiter::None)) {
      ++at;
      ++groups;
    }
    if (at + 1 >= end_ || !tok(at).is_punct('\'') || !tok(at + 1).is_ident()) return std::nullopt;
    at += 2;
    for (; groups > 0; --groups, ++at) {
      if (at >= end_ || !tok(at).is_close()) return std::nullopt;
    }
    return at;
  }
  bool peek_lifetime(std::uint32_t ahead = 0) const {
    return lifetime_end(pos_ + ahead).has_value();
  }
  // Steps over the lifetime at the cursor, which `peek_lifetime` found.
  void skip_lifetime() { pos_ = *lifetime_end(pos_); }
  // A non-keyword identifier, or a keyword that can begin a path.
  bool peek_path_start(std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    if (peek_path_sep(ahead)) return true;
    return t != nullptr && t->is_ident() && (!is_keyword(t->text) || is_path_keyword(t->text));
  }

  // Enters the group opened at `pos_`; returns the end to restore with `leave_group`.
  TokenIndex enter_group() {
    const TokenIndex saved = end_;
    end_ = tok(pos_).partner;
    ++pos_;
    return saved;
  }
  // Leaves the current group (whose content must be consumed) past its Close token.
  void leave_group(TokenIndex saved_end) {
    pos_ = end_ + 1;
    end_ = saved_end;
  }
  // Parses the group opened at `pos_` as elements separated by `,` (a trailing one allowed),
  // each read by `parse_one`; stops at the first failure. An element followed by neither a
  // `,` nor the group's end is "expected {separator}".
  template <class ParseOne>
  bool parse_comma_list(std::string_view separator, ParseOne&& parse_one) {
    const TokenIndex saved = enter_group();
    while (!at_end()) {
      if (!parse_one()) return false;
      if (at_end()) break;
      if (!peek_punct(',')) return expected(separator);
      ++pos_;
    }
    leave_group(saved);
    return true;
  }

  // --- Errors: the first one is kept ---
  const Result<void>& outcome() const { return outcome_; }
  bool fail(std::string message, Span span) {
    if (outcome_) outcome_ = Error{std::move(message), span};
    return false;
  }
  // Span of the end of the current scope: the group's Close token, or the call site.
  Span end_span() const {
    return end_ < item_.tokens.end() ? Span::of(tok(end_).span) : Span::call_site();
  }
  // The current token; a whole group when it is one, so the error underlines all of it.
  Span cursor_span() const {
    if (at_end()) return end_span();
    const Token& t = tok(pos_);
    return t.is_open() ? Span{t.span, tok(t.partner).span} : Span::of(t.span);
  }
  // "expected {what}" at the current token, or "unexpected end of input, expected {what}".
  bool expected(std::string_view what) {
    if (at_end()) return fail("unexpected end of input, expected " + std::string(what), end_span());
    return fail("expected " + std::string(what), cursor_span());
  }
  bool unexpected_token() { return fail("unexpected token", cursor_span()); }

  // Whether the bounds in `range` are more than one: a `+` outside groups and generic
  // arguments.
  bool has_top_level_plus(TokenRange range) const {
    int angles = 0;
    for (TokenIndex i = range.begin; i < range.end; ++i) {
      const Token& t = tok(i);
      if (t.is_open()) {
        i = t.partner;
      } else if (t.is_punct('<')) {
        ++angles;
      } else if (t.is_punct('>') && !(i > range.begin && tok(i - 1).is_punct('-'))) {
        --angles;
      } else if (t.is_punct('+') && angles == 0) {
        return true;
      }
    }
    return false;
  }
  // Marks the invisible group opened at `open` to be printed as its content alone.
  void flatten_group(TokenIndex open) {
    item_.tokens[open].none_flatten = true;
    item_.tokens[tok(open).partner].none_flatten = true;
  }
  // Steps over the invisible group at `pos_`, which holds one fragment that needs no
  // grouping where it stands, marking it and the groups directly inside it to print as
  // their content.
  void skip_flattened_fragment() {
    const TokenIndex after = tok(pos_).partner + 1;
    for (; pos_ < after && tok(pos_).is_open(Delimiter::None); ++pos_) flatten_group(pos_);
    pos_ = after;
  }

  // --- Items, fields, variants, attributes, visibility (parser_items.cc) ---
  bool parse_outer_attrs(std::vector<Attribute>& out);
  bool parse_attribute_content(Attribute& attr);
  bool parse_visibility(Visibility& vis);
  bool parse_pub_restriction();
  bool parse_name(TokenIndex* out);
  bool parse_struct_body();
  bool parse_named_fields(Fields& fields);
  bool parse_unnamed_fields(Fields& fields);
  bool parse_variants();
  bool parse_discriminant(Variant& variant);

  // --- Generics, where-clauses, bounds (parser_generics.cc) ---
  bool parse_generics(Generics& generics);
  bool parse_generic_param(GenericParam& param);
  bool parse_lifetime_bounds();
  bool parse_where_clause(Generics& generics);
  bool starts_bound() const;
  bool parse_bounds(bool allow_plus, bool allow_empty);
  bool parse_bound();
  bool parse_for_lifetimes();

  // --- Types, paths, generic arguments (parser_types.cc) ---
  TypeId parse_type(bool allow_plus);
  TypeId push_type(TypeNode node, TokenIndex start) {
    node.tokens = TokenRange{start, pos_};
    item_.types.push_back(std::move(node));
    return TypeId{static_cast<std::uint32_t>(item_.types.size() - 1)};
  }
  TypeId parse_invisible_type();
  TypeId parse_paren_or_tuple_type();
  TypeId parse_slice_or_array_type();
  TypeId parse_fn_ptr_type(TokenIndex start);
  TypeId parse_qualified_path_type();
  TypeId parse_path_type(bool allow_plus);
  bool parse_path(TypeNode& node);
  bool parse_path_or_fragment(TypeNode& node);
  bool parse_simple_path(std::vector<TokenIndex>* segments);
  bool parse_path_segments(TypeNode& node);
  bool parse_angle_args(PathSegment& segment, TokenIndex start);
  bool parse_generic_arg(GenericArg& arg);
  bool parse_paren_args(PathSegment& segment);
  bool starts_const_arg() const;
  void skip_const_arg();

  Item& item_;
  TokenIndex pos_{0};
  TokenIndex end_;
  int depth_ = 0;
  Result<void> outcome_;
};

}  // namespace corvel::syntax::detail
