// parser.cc — the item parser (struct, enum, union: types, generics, bodies) and small parsers.
#include "syntax/parser.h"

#include <string>
#include <utility>
#include <vector>

namespace corvel::syntax {
namespace {

constexpr std::string_view kKeywords[] = {
#define CORVEL_KEYWORD(text) text,
#include "syntax/keywords.def"
};

constexpr std::string_view kIntegerSuffixes[] = {
    "u8", "u16", "u32", "u64", "u128", "usize", "i8", "i16", "i32", "i64", "i128", "isize",
};

// Keywords that may still start a path: `self::x`, `super::x`, `crate::x`, `Self::X`.
bool is_path_keyword(std::string_view text) {
  return text == "self" || text == "super" || text == "crate" || text == "Self";
}

// Groups must nest and every Open must link to its Close and back; the parser relies on
// that to skip groups, so a stream that breaks it is refused before parsing starts.
bool well_formed(const TokenStream& tokens) {
  const auto n = static_cast<std::uint32_t>(tokens.size());
  std::vector<std::uint32_t> open;
  for (std::uint32_t i = 0; i < n; ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Open) open.push_back(i);
    if (t.kind != TokenKind::Close) continue;
    if (open.empty() || open.back() != t.partner || tokens[t.partner].partner != i) return false;
    open.pop_back();
  }
  return open.empty();
}

class Parser {
 public:
  explicit Parser(Item& item)
      : item_(item), end_(static_cast<std::uint32_t>(item.tokens.size())) {}

  Status run();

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
  const Token& tok(std::uint32_t i) const { return item_.tokens[i]; }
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
  // End of the lifetime that starts at token `at`, or 0 when none does. A `$lt` from
  // macro_rules is an invisible group around the lifetime, perhaps several.
  std::uint32_t lifetime_end(std::uint32_t at) const {
    std::uint32_t groups = 0;
    while (at < end_ && tok(at).is_open(Delimiter::None)) {
      ++at;
      ++groups;
    }
    if (at + 1 >= end_ || !tok(at).is_punct('\'') || !tok(at + 1).is_ident()) return 0;
    at += 2;
    for (; groups > 0; --groups, ++at) {
      if (at >= end_ || !tok(at).is_close()) return 0;
    }
    return at;
  }
  bool peek_lifetime(std::uint32_t ahead = 0) const { return lifetime_end(pos_ + ahead) != 0; }
  void skip_lifetime() { pos_ = lifetime_end(pos_); }
  // A non-keyword identifier, or a keyword that can begin a path.
  bool peek_path_start(std::uint32_t ahead = 0) const {
    const Token* t = peek(ahead);
    if (peek_path_sep(ahead)) return true;
    return t != nullptr && t->is_ident() && (!is_keyword(t->text) || is_path_keyword(t->text));
  }

  // Enters the group opened at `pos_`; returns the end to restore with `leave_group`.
  std::uint32_t enter_group() {
    std::uint32_t saved = end_;
    end_ = tok(pos_).partner;
    ++pos_;
    return saved;
  }
  // Leaves the current group (whose content must be consumed) past its Close token.
  void leave_group(std::uint32_t saved_end) {
    pos_ = end_ + 1;
    end_ = saved_end;
  }
  // Parses the group opened at `pos_` as elements separated by `,` (a trailing one allowed),
  // each read by `parse_one`; stops at the first failure.
  template <class ParseOne>
  bool parse_comma_list(ParseOne&& parse_one) {
    std::uint32_t saved = enter_group();
    while (!at_end()) {
      if (!parse_one()) return false;
      if (at_end()) break;
      if (!peek_punct(',')) return expected("`,`");
      ++pos_;
    }
    leave_group(saved);
    return true;
  }

  // --- Errors: the first one is kept ---
  bool fail(std::string message, Span span) {
    if (!error_) error_ = Error{std::move(message), span};
    return false;
  }
  // Span of the end of the current scope: the group's Close token, or the call site.
  Span end_span() const {
    return end_ < item_.tokens.size() ? Span::of(tok(end_).span) : Span::call_site();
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
    for (std::uint32_t i = range.begin; i < range.end; ++i) {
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
  void flatten_group(std::uint32_t open) {
    item_.tokens[open].none_flatten = true;
    item_.tokens[tok(open).partner].none_flatten = true;
  }
  // Steps over the invisible group at `pos_`, which holds one fragment that needs no
  // grouping where it stands, marking it and the groups directly inside it to print as
  // their content.
  void skip_flattened_fragment() {
    std::uint32_t after = tok(pos_).partner + 1;
    for (; pos_ < after && tok(pos_).is_open(Delimiter::None); ++pos_) flatten_group(pos_);
    pos_ = after;
  }

  // --- Items ---
  bool parse_outer_attrs(std::vector<Attribute>& out);
  bool parse_attribute_content(Attribute& attr);
  bool parse_visibility(Visibility& vis);
  bool parse_pub_restriction();
  bool parse_name(std::uint32_t* out);
  bool parse_generics(Generics& generics);
  bool parse_generic_param(GenericParam& param);
  bool parse_lifetime_bounds();
  bool parse_where_clause(Generics& generics);
  bool parse_struct_body();
  bool parse_named_fields(Fields& fields);
  bool parse_unnamed_fields(Fields& fields);
  bool parse_variants();
  bool parse_discriminant(Variant& variant);

  // --- Types ---
  TypeId parse_type(bool allow_plus);
  TypeId push_type(TypeNode node, std::uint32_t start) {
    node.tokens = TokenRange{start, pos_};
    item_.types.push_back(std::move(node));
    return static_cast<TypeId>(item_.types.size() - 1);
  }
  TypeId parse_invisible_type();
  TypeId parse_paren_or_tuple_type();
  TypeId parse_slice_or_array_type();
  TypeId parse_fn_ptr_type(std::uint32_t start);
  TypeId parse_qualified_path_type();
  TypeId parse_path_type(bool allow_plus);
  bool parse_path(TypeNode& node);
  bool parse_path_or_fragment(TypeNode& node);
  bool parse_simple_path(std::vector<std::uint32_t>* segments);
  bool parse_path_segments(TypeNode& node);
  bool parse_angle_args(PathSegment& segment, std::uint32_t start);
  bool parse_generic_arg(GenericArg& arg);
  bool parse_paren_args(PathSegment& segment);
  bool starts_const_arg() const;
  void skip_const_arg();
  bool starts_bound() const;
  bool parse_bounds(bool allow_plus, bool allow_empty);
  bool parse_bound();
  bool parse_for_lifetimes();

  Item& item_;
  std::uint32_t pos_ = 0;
  std::uint32_t end_;
  int depth_ = 0;
  std::optional<Error> error_;
};

Status Parser::run() {
  if (!well_formed(item_.tokens)) {
    return Error{"malformed token stream: unbalanced delimiters", Span::call_site()};
  }
  if (!parse_outer_attrs(item_.attrs) || !parse_visibility(item_.vis)) return error_;
  if (peek_ident("struct")) {
    item_.kind = ItemKind::Struct;
  } else if (peek_ident("enum")) {
    item_.kind = ItemKind::Enum;
  } else if (peek_ident("union") && peek(1) != nullptr && peek(1)->is_ident() &&
             !is_keyword(peek(1)->text)) {
    // `union` is a keyword only when a name follows.
    item_.kind = ItemKind::Union;
  } else {
    expected("one of: `struct`, `enum`, `union`");
    return error_;
  }
  item_.keyword = pos_++;
  if (!parse_name(&item_.name) || !parse_generics(item_.generics)) return error_;
  switch (item_.kind) {
    case ItemKind::Struct:
      if (!parse_struct_body()) return error_;
      break;
    case ItemKind::Enum:
      if (!parse_where_clause(item_.generics)) return error_;
      if (!peek_open(Delimiter::Brace)) {
        expected("`{`");
        return error_;
      }
      if (!parse_variants()) return error_;
      break;
    case ItemKind::Union:
      if (!parse_where_clause(item_.generics)) return error_;
      if (!peek_open(Delimiter::Brace)) {
        expected("`{`");
        return error_;
      }
      if (!parse_named_fields(item_.fields)) return error_;
      break;
  }
  if (!at_end()) unexpected_token();
  return error_;
}

// ---------------------------------------------------------------------------------------
// Attributes, visibility, names

bool Parser::parse_outer_attrs(std::vector<Attribute>& out) {
  while (peek_punct('#')) {
    std::uint32_t start = pos_;
    if (peek_punct('!', 1)) {
      std::uint32_t last = start + 1;
      if (peek_open(Delimiter::Bracket, 2)) last = tok(start + 2).partner;
      return fail("inner attributes are not permitted here; an outer attribute is `#[...]`",
                  Span{tok(start).span, tok(last).span});
    }
    ++pos_;
    if (!peek_open(Delimiter::Bracket)) return expected("`[`");
    Attribute attr;
    std::uint32_t close = tok(pos_).partner;
    attr.tokens = TokenRange{start, close + 1};
    std::uint32_t saved = enter_group();
    if (!parse_attribute_content(attr)) return false;
    // The content may have narrowed the scope to an invisible group: resume after `]`.
    pos_ = close + 1;
    end_ = saved;
    out.push_back(std::move(attr));
  }
  return true;
}

bool Parser::parse_attribute_content(Attribute& attr) {
  // `#[$meta]` from macro_rules: the content is one invisible group, maybe nested. Printed
  // as parentheses it would not be an attribute any more.
  while (peek_open(Delimiter::None) && tok(pos_).partner + 1 == end_) {
    flatten_group(pos_);
    end_ = tok(pos_).partner;
    ++pos_;
  }
  // `#[$path(..)]` and `#[$path = ..]`: the path alone is the group.
  std::uint32_t path_begin = pos_;
  if (!parse_simple_path(&attr.segments)) return false;
  attr.leading_colon = tok(attr.segments[0] - 1).is_punct(':');
  attr.path = TokenRange{path_begin, pos_};
  if (at_end()) {
    attr.args_kind = Attribute::ArgsKind::None;
    return true;
  }
  const Token& t = tok(pos_);
  if (t.is_open() && t.delim != Delimiter::None) {
    attr.args_kind = Attribute::ArgsKind::Delimited;
    attr.args_group = pos_;
    attr.args = TokenRange{pos_ + 1, t.partner};
    pos_ = t.partner + 1;
    return at_end() || unexpected_token();
  }
  if (t.is_punct('=')) {
    ++pos_;
    if (at_end()) return expected("expression");
    attr.args_kind = Attribute::ArgsKind::NameValue;
    attr.args = TokenRange{pos_, end_};
    pos_ = end_;
    return true;
  }
  return expected("`=` or a delimited argument list after the attribute path");
}

bool Parser::parse_visibility(Visibility& vis) {
  vis.tokens = TokenRange{pos_, pos_};
  const Token* t = peek();
  if (t == nullptr) return true;
  if (t->is_open(Delimiter::None)) {
    // `$vis` from macro_rules: an invisible group holding a visibility, or nothing at all.
    std::uint32_t open = pos_;
    std::uint32_t close = t->partner;
    if (close != open + 1 && !tok(open + 1).is_ident("pub")) return true;
    std::uint32_t saved = enter_group();
    if (!at_end()) {
      Visibility inner;
      if (!parse_visibility(inner)) return false;
      if (!at_end()) return unexpected_token();
    }
    leave_group(saved);
    vis.tokens = TokenRange{open, close + 1};
    return true;
  }
  if (!t->is_ident("pub")) return true;
  ++pos_;
  if (!parse_pub_restriction()) return false;
  vis.tokens.end = pos_;
  return true;
}

bool Parser::parse_pub_restriction() {
  // `pub(crate)`, `pub(self)`, `pub(super)` and `pub(in path)`; any other parenthesis
  // belongs to what follows (a tuple field's type, for one).
  if (!peek_open(Delimiter::Paren)) return true;
  std::uint32_t open = pos_;
  std::uint32_t close = tok(open).partner;
  const Token& first = tok(open + 1);
  if (close == open + 2 &&
      (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"))) {
    pos_ = close + 1;
    return true;
  }
  if (close == open + 1 || !first.is_ident("in")) return true;
  std::uint32_t saved = enter_group();
  ++pos_;
  if (!parse_simple_path(nullptr)) return false;
  if (!at_end()) return unexpected_token();
  leave_group(saved);
  return true;
}

bool Parser::parse_name(std::uint32_t* out) {
  const Token* t = peek();
  if (t == nullptr || !t->is_ident()) return expected("identifier");
  if (is_keyword(t->text)) {
    return fail("expected identifier, found keyword `" + std::string(t->text) + "`",
                Span::of(t->span));
  }
  *out = pos_++;
  return true;
}

// ---------------------------------------------------------------------------------------
// Generics and where-clauses

bool Parser::parse_generics(Generics& generics) {
  if (!peek_punct('<')) return true;
  std::uint32_t start = pos_++;
  while (!peek_punct('>')) {
    GenericParam param;
    if (!parse_generic_param(param)) return false;
    generics.params.push_back(std::move(param));
    if (peek_punct(',')) {
      ++pos_;
      continue;
    }
    if (!peek_punct('>')) return expected("`,` or `>`");
  }
  ++pos_;
  generics.list = TokenRange{start, pos_};
  return true;
}

bool Parser::parse_generic_param(GenericParam& param) {
  std::uint32_t start = pos_;
  if (!parse_outer_attrs(param.attrs)) return false;
  if (peek_lifetime()) {
    param.kind = GenericParam::Kind::Lifetime;
    param.name = TokenRange{pos_, lifetime_end(pos_)};
    skip_lifetime();
    if (peek_colon()) {
      param.has_colon = true;
      ++pos_;
      std::uint32_t bounds = pos_;
      if (!parse_lifetime_bounds()) return false;
      param.bounds = TokenRange{bounds, pos_};
    }
  } else if (peek_ident("const")) {
    param.kind = GenericParam::Kind::Const;
    ++pos_;
    std::uint32_t name = 0;
    if (!parse_name(&name)) return false;
    param.name = TokenRange{name, name + 1};
    if (!peek_colon()) return expected("`:`");
    param.has_colon = true;
    ++pos_;
    std::uint32_t bounds = pos_;
    if (parse_type(false) == kNoType) return false;
    param.bounds = TokenRange{bounds, pos_};
    if (peek_punct('=')) {
      ++pos_;
      if (starts_const_arg()) {
        skip_const_arg();
      } else if (peek_path_start() && !peek_path_sep()) {
        ++pos_;
      } else if (peek_open(Delimiter::None)) {
        // `= $e` from macro_rules: rustc has refused all but a literal, a name or a block.
        skip_flattened_fragment();
      } else {
        return expected("a literal, an identifier or a block as the default value");
      }
    }
  } else {
    param.kind = GenericParam::Kind::Type;
    std::uint32_t name = 0;
    if (!parse_name(&name)) return false;
    param.name = TokenRange{name, name + 1};
    if (peek_colon()) {
      param.has_colon = true;
      ++pos_;
      std::uint32_t bounds = pos_;
      if (!parse_bounds(/*allow_plus=*/true, /*allow_empty=*/true)) return false;
      param.bounds = TokenRange{bounds, pos_};
    }
    if (peek_punct('=')) {
      ++pos_;
      if (parse_type(true) == kNoType) return false;
    }
  }
  param.tokens = TokenRange{start, pos_};
  return true;
}

bool Parser::parse_lifetime_bounds() {
  // `'b + 'c`, possibly empty, trailing `+` allowed.
  while (peek_lifetime()) {
    skip_lifetime();
    if (!peek_punct('+')) break;
    ++pos_;
  }
  return true;
}

bool Parser::parse_where_clause(Generics& generics) {
  if (!peek_ident("where")) return true;
  std::uint32_t start = pos_++;
  std::uint32_t last = pos_;
  while (!at_end() && !peek_open(Delimiter::Brace) && !peek_punct(';')) {
    if (peek_lifetime()) {
      skip_lifetime();
      if (!peek_colon()) return expected("`:`");
      ++pos_;
      if (!parse_lifetime_bounds()) return false;
    } else {
      if (peek_ident("for") && !parse_for_lifetimes()) return false;
      if (parse_type(true) == kNoType) return false;
      if (!peek_colon()) return expected("`:`");
      ++pos_;
      if (!parse_bounds(/*allow_plus=*/true, /*allow_empty=*/true)) return false;
    }
    last = pos_;
    if (!peek_punct(',')) break;
    ++pos_;
  }
  generics.where_clause = TokenRange{start, last};
  return true;
}

// ---------------------------------------------------------------------------------------
// Bodies

bool Parser::parse_struct_body() {
  if (peek_ident("where")) {
    if (!parse_where_clause(item_.generics)) return false;
    if (peek_open(Delimiter::Brace)) return parse_named_fields(item_.fields);
    if (!peek_punct(';')) return expected("`{` or `;`");
    ++pos_;
    return true;
  }
  if (peek_open(Delimiter::Brace)) return parse_named_fields(item_.fields);
  if (peek_open(Delimiter::Paren)) {
    if (!parse_unnamed_fields(item_.fields) || !parse_where_clause(item_.generics)) return false;
    if (!peek_punct(';')) return expected("`;`");
    ++pos_;
    return true;
  }
  if (peek_punct(';')) {
    ++pos_;
    return true;
  }
  return expected("one of: `where`, `{`, `(`, `;`");
}

bool Parser::parse_named_fields(Fields& fields) {
  fields.kind = Fields::Kind::Named;
  fields.group = pos_;
  return parse_comma_list([&] {
    Field field;
    std::uint32_t start = pos_;
    if (!parse_outer_attrs(field.attrs) || !parse_visibility(field.vis)) return false;
    std::uint32_t name = 0;
    if (!parse_name(&name)) return false;
    field.name = name;
    if (!peek_colon()) return expected("`:`");
    ++pos_;
    field.ty = parse_type(true);
    if (field.ty == kNoType) return false;
    field.tokens = TokenRange{start, pos_};
    fields.fields.push_back(std::move(field));
    return true;
  });
}

bool Parser::parse_unnamed_fields(Fields& fields) {
  fields.kind = Fields::Kind::Unnamed;
  fields.group = pos_;
  return parse_comma_list([&] {
    Field field;
    std::uint32_t start = pos_;
    if (!parse_outer_attrs(field.attrs) || !parse_visibility(field.vis)) return false;
    field.ty = parse_type(true);
    if (field.ty == kNoType) return false;
    field.tokens = TokenRange{start, pos_};
    fields.fields.push_back(std::move(field));
    return true;
  });
}

bool Parser::parse_variants() {
  item_.variants_group = pos_;
  return parse_comma_list([&] {
    Variant variant;
    std::uint32_t start = pos_;
    if (!parse_outer_attrs(variant.attrs)) return false;
    Visibility vis;
    if (!parse_visibility(vis)) return false;
    // An empty `$vis` is harmless; anything written is not Rust on a variant.
    bool empty_group = vis.tokens.size() == 2 && tok(vis.tokens.begin).is_open(Delimiter::None);
    if (!vis.tokens.empty() && !empty_group) {
      return fail("visibility qualifiers are not permitted on enum variants",
                  item_.tokens.span_of(vis.tokens));
    }
    if (!parse_name(&variant.name)) return false;
    if (peek_open(Delimiter::Brace)) {
      if (!parse_named_fields(variant.fields)) return false;
    } else if (peek_open(Delimiter::Paren)) {
      if (!parse_unnamed_fields(variant.fields)) return false;
    }
    if (peek_punct('=') && !parse_discriminant(variant)) return false;
    variant.tokens = TokenRange{start, pos_};
    item_.variants.push_back(std::move(variant));
    return true;
  });
}

bool Parser::parse_discriminant(Variant& variant) {
  ++pos_;
  std::uint32_t start = pos_;
  while (!at_end() && !peek_punct(',')) {
    // Commas inside `f::<A, B>` and `x as T<A, B>` do not end the expression; read those
    // generic arguments as such.
    if (peek_ident("as")) {
      ++pos_;
      if (parse_type(false) == kNoType) return false;
      continue;
    }
    if (peek_path_sep() && peek_punct('<', 2)) {
      PathSegment turbofish;
      std::uint32_t args_start = pos_;
      pos_ += 2;
      if (!parse_angle_args(turbofish, args_start)) return false;
      continue;
    }
    const Token& t = tok(pos_);
    pos_ = t.is_open() ? t.partner + 1 : pos_ + 1;
  }
  if (pos_ == start) return expected("expression");
  variant.discriminant = TokenRange{start, pos_};
  // Invisible groups from macro_rules (`= $e`) keep their grouping when printed, unless they
  // hold one token tree, which needs none.
  for (std::uint32_t i = start; i < pos_; ++i) {
    Token& t = item_.tokens[i];
    if (!t.is_open(Delimiter::None)) continue;
    std::uint32_t close = t.partner;
    const Token& first = tok(i + 1);
    bool single = close <= i + 2 || (first.is_open() && first.partner + 1 == close);
    if (single) continue;
    t.none_as_parens = true;
    item_.tokens[close].none_as_parens = true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Types

TypeId Parser::parse_type(bool allow_plus) {
  Nest nest(*this);
  if (!nest.ok()) return kNoType;
  const Token* t = peek();
  if (t == nullptr) {
    expected("type");
    return kNoType;
  }
  std::uint32_t start = pos_;
  TypeNode node;
  switch (t->kind) {
    case TokenKind::Open:
      switch (t->delim) {
        case Delimiter::None: return parse_invisible_type();
        case Delimiter::Paren: return parse_paren_or_tuple_type();
        case Delimiter::Bracket: return parse_slice_or_array_type();
        case Delimiter::Brace: break;
      }
      break;
    case TokenKind::Punct:
      if (t->is_punct('&')) {
        ++pos_;
        node.kind = TypeNode::Kind::Reference;
        if (peek_lifetime()) {
          node.lifetime = TokenRange{pos_, lifetime_end(pos_)};
          skip_lifetime();
        }
        if (peek_ident("mut")) {
          node.is_mut = true;
          ++pos_;
        }
        node.elem = parse_type(false);
        if (node.elem == kNoType) return kNoType;
        return push_type(std::move(node), start);
      }
      if (t->is_punct('*')) {
        ++pos_;
        node.kind = TypeNode::Kind::Ptr;
        if (peek_ident("mut")) {
          node.is_mut = true;
        } else if (!peek_ident("const")) {
          expected("`const` or `mut`");
          return kNoType;
        }
        ++pos_;
        node.elem = parse_type(false);
        if (node.elem == kNoType) return kNoType;
        return push_type(std::move(node), start);
      }
      if (t->is_punct('!')) {
        ++pos_;
        node.kind = TypeNode::Kind::Never;
        return push_type(std::move(node), start);
      }
      if (t->is_punct('<')) return parse_qualified_path_type();
      if (peek_path_sep()) return parse_path_type(allow_plus);
      break;
    case TokenKind::Ident:
      if (t->text == "_") {
        ++pos_;
        node.kind = TypeNode::Kind::Infer;
        return push_type(std::move(node), start);
      }
      if (t->text == "fn" || t->text == "unsafe" || t->text == "extern") {
        return parse_fn_ptr_type(start);
      }
      if (t->text == "for") {
        if (!parse_for_lifetimes()) return kNoType;
        if (peek_ident("fn") || peek_ident("unsafe") || peek_ident("extern")) {
          return parse_fn_ptr_type(start);
        }
        // `for<'a> Tr<'a>` written bare: a trait object.
        if (!parse_bound()) return kNoType;
        if (allow_plus && peek_punct('+')) {
          ++pos_;
          if (!parse_bounds(true, true)) return kNoType;
        }
        node.kind = TypeNode::Kind::TraitObject;
        return push_type(std::move(node), start);
      }
      if (t->text == "impl" || t->text == "dyn") {
        ++pos_;
        node.kind = t->text == "impl" ? TypeNode::Kind::ImplTrait : TypeNode::Kind::TraitObject;
        if (!parse_bounds(allow_plus, /*allow_empty=*/false)) return kNoType;
        return push_type(std::move(node), start);
      }
      if (peek_path_start()) return parse_path_type(allow_plus);
      break;
    case TokenKind::Literal:
    case TokenKind::Close:
      break;
  }
  expected("type");
  return kNoType;
}

TypeId Parser::parse_invisible_type() {
  // A `$ty` from macro_rules: the type inside, with the group's delimiters as its tokens.
  std::uint32_t open = pos_;
  std::uint32_t close = tok(open).partner;
  std::uint32_t saved = enter_group();
  TypeId inner = parse_type(true);
  if (inner == kNoType) return kNoType;
  if (!at_end()) {
    unexpected_token();
    return kNoType;
  }
  leave_group(saved);
  TypeNode& node = item_.types[inner];
  // `&'static dyn A + B` only means the same with the grouping kept (`&'static (dyn A + B)`);
  // other types print flattened. A group directly inside already gives the parentheses.
  const Token& first = tok(node.tokens.begin);
  bool grouped_inside = first.is_open(Delimiter::None) && first.none_as_parens &&
                        first.partner + 1 == node.tokens.end;
  if ((node.kind == TypeNode::Kind::TraitObject || node.kind == TypeNode::Kind::ImplTrait) &&
      !grouped_inside) {
    item_.tokens[open].none_as_parens = true;
    item_.tokens[close].none_as_parens = true;
  } else {
    // Parentheses around any other type change nothing but draw `unused_parens` warnings
    // where generated code repeats the type.
    item_.tokens[open].none_flatten = true;
    item_.tokens[close].none_flatten = true;
  }
  node.tokens = TokenRange{open, close + 1};
  return inner;
}

TypeId Parser::parse_paren_or_tuple_type() {
  std::uint32_t start = pos_;
  std::uint32_t saved = enter_group();
  TypeNode node;
  node.kind = TypeNode::Kind::Tuple;
  if (!at_end()) {
    TypeId first = parse_type(true);
    if (first == kNoType) return kNoType;
    if (at_end()) {
      node.kind = TypeNode::Kind::Paren;
      node.elem = first;
    } else {
      if (!peek_punct(',')) {
        expected("`,` or `)`");
        return kNoType;
      }
      ++pos_;
      node.elems.push_back(first);
      while (!at_end()) {
        TypeId elem = parse_type(true);
        if (elem == kNoType) return kNoType;
        node.elems.push_back(elem);
        if (at_end()) break;
        if (!peek_punct(',')) {
          expected("`,` or `)`");
          return kNoType;
        }
        ++pos_;
      }
    }
  }
  leave_group(saved);
  return push_type(std::move(node), start);
}

TypeId Parser::parse_slice_or_array_type() {
  std::uint32_t start = pos_;
  std::uint32_t saved = enter_group();
  TypeNode node;
  node.kind = TypeNode::Kind::Slice;
  node.elem = parse_type(true);
  if (node.elem == kNoType) return kNoType;
  if (!at_end()) {
    if (!peek_punct(';')) {
      expected("`;` or `]`");
      return kNoType;
    }
    ++pos_;
    if (at_end()) {
      expected("expression");
      return kNoType;
    }
    node.kind = TypeNode::Kind::Array;
    node.len = TokenRange{pos_, end_};
    pos_ = end_;
  }
  leave_group(saved);
  return push_type(std::move(node), start);
}

TypeId Parser::parse_fn_ptr_type(std::uint32_t start) {
  // `for<'a>` has been read when present; `unsafe`, `extern "abi"` and `fn(..) -> R` follow.
  TypeNode node;
  node.kind = TypeNode::Kind::FnPtr;
  if (peek_ident("unsafe")) ++pos_;
  if (peek_ident("extern")) {
    ++pos_;
    // The ABI string, or a `$abi:literal` from macro_rules (an invisible group around it).
    const Token* abi = peek();
    if (abi != nullptr && abi->is_literal()) {
      ++pos_;
    } else if (abi != nullptr && abi->is_open(Delimiter::None) &&
               single_literal(item_.tokens, TokenRange{pos_, abi->partner + 1})) {
      skip_flattened_fragment();
    }
  }
  if (!peek_ident("fn")) {
    expected("`fn`");
    return kNoType;
  }
  ++pos_;
  if (!peek_open(Delimiter::Paren)) {
    expected("`(`");
    return kNoType;
  }
  std::uint32_t saved = enter_group();
  while (!at_end()) {
    std::vector<Attribute> attrs;
    if (!parse_outer_attrs(attrs)) return kNoType;
    const Token* t = peek();
    if (t != nullptr && t->is_ident() && peek_colon(1)) pos_ += 2;
    if (parse_type(true) == kNoType) return kNoType;
    if (at_end()) break;
    if (!peek_punct(',')) {
      expected("`,` or `)`");
      return kNoType;
    }
    ++pos_;
  }
  leave_group(saved);
  if (peek_arrow()) {
    pos_ += 2;
    if (parse_type(false) == kNoType) return kNoType;
  }
  return push_type(std::move(node), start);
}

TypeId Parser::parse_qualified_path_type() {
  // `<T as Trait>::Name` and `<T>::Name`.
  std::uint32_t start = pos_++;
  TypeNode node;
  node.kind = TypeNode::Kind::Path;
  node.qualified = true;
  node.qself = parse_type(true);
  if (node.qself == kNoType) return kNoType;
  if (peek_ident("as")) {
    ++pos_;
    if (!parse_path_or_fragment(node)) return kNoType;
  }
  if (!peek_punct('>')) {
    expected("`>`");
    return kNoType;
  }
  ++pos_;
  if (!peek_path_sep()) {
    expected("`::`");
    return kNoType;
  }
  pos_ += 2;
  if (!parse_path_segments(node)) return kNoType;
  return push_type(std::move(node), start);
}

TypeId Parser::parse_path_type(bool allow_plus) {
  std::uint32_t start = pos_;
  TypeNode node;
  node.kind = TypeNode::Kind::Path;
  if (!parse_path(node)) return kNoType;
  if (peek_punct('!')) {
    const Token* group = peek(1);
    if (group == nullptr || !group->is_open() || group->delim == Delimiter::None) {
      ++pos_;
      expected("`(`, `[` or `{`");
      return kNoType;
    }
    node.kind = TypeNode::Kind::Macro;
    pos_ = group->partner + 1;
    return push_type(std::move(node), start);
  }
  if (allow_plus && peek_punct('+')) {
    // `Trait + Send` without `dyn`: a trait object, as older code writes it.
    ++pos_;
    if (!parse_bounds(true, true)) return kNoType;
    node.kind = TypeNode::Kind::TraitObject;
    node.segments.clear();
    node.leading_colon = false;
  }
  return push_type(std::move(node), start);
}

bool Parser::parse_path(TypeNode& node) {
  if (peek_path_sep()) {
    node.leading_colon = true;
    pos_ += 2;
  }
  return parse_path_segments(node);
}

bool Parser::parse_path_or_fragment(TypeNode& node) {
  // A `$path` from macro_rules is an invisible group holding the whole path (nothing may
  // follow it), perhaps several. Parentheses in its place would not parse.
  if (!peek_open(Delimiter::None)) return parse_path(node);
  Nest nest(*this);
  if (!nest.ok()) return false;
  std::uint32_t open = pos_;
  std::uint32_t saved = enter_group();
  if (!parse_path_or_fragment(node)) return false;
  if (!at_end()) return unexpected_token();
  leave_group(saved);
  flatten_group(open);
  return true;
}

bool Parser::parse_simple_path(std::vector<std::uint32_t>* segments) {
  // `a::b` without generic arguments, or a `$path` holding one; any identifier is a
  // segment, keywords included (`#[crate::x]`, `#[unsafe(no_mangle)]`, `pub(in crate)`).
  if (peek_open(Delimiter::None)) {
    Nest nest(*this);
    if (!nest.ok()) return false;
    std::uint32_t open = pos_;
    std::uint32_t saved = enter_group();
    if (!parse_simple_path(segments)) return false;
    if (!at_end()) return unexpected_token();
    leave_group(saved);
    flatten_group(open);
    return true;
  }
  if (peek_path_sep()) pos_ += 2;
  while (true) {
    const Token* t = peek();
    if (t == nullptr || !t->is_ident()) return expected("identifier");
    if (segments != nullptr) segments->push_back(pos_);
    ++pos_;
    if (!peek_path_sep()) return true;
    pos_ += 2;
  }
}

bool Parser::parse_path_segments(TypeNode& node) {
  while (true) {
    const Token* t = peek();
    if (t == nullptr || !t->is_ident()) return expected("identifier");
    if (is_keyword(t->text) && !is_path_keyword(t->text)) {
      return fail("expected identifier, found keyword `" + std::string(t->text) + "`",
                  Span::of(t->span));
    }
    PathSegment segment;
    segment.ident = pos_++;
    if (peek_punct('<')) {
      if (!parse_angle_args(segment, pos_)) return false;
    } else if (peek_path_sep() && peek_punct('<', 2)) {
      std::uint32_t turbofish = pos_;
      pos_ += 2;
      if (!parse_angle_args(segment, turbofish)) return false;
    } else if (peek_open(Delimiter::Paren)) {
      if (!parse_paren_args(segment)) return false;
    }
    node.segments.push_back(std::move(segment));
    if (!peek_path_sep() || peek_punct('<', 2)) return true;
    pos_ += 2;
  }
}

bool Parser::parse_angle_args(PathSegment& segment, std::uint32_t start) {
  Nest nest(*this);
  if (!nest.ok()) return false;
  // At the `<`.
  ++pos_;
  while (!peek_punct('>')) {
    GenericArg arg;
    if (!parse_generic_arg(arg)) return false;
    segment.args.push_back(arg);
    if (peek_punct(',')) {
      ++pos_;
      continue;
    }
    if (!peek_punct('>')) return expected("`,` or `>`");
  }
  ++pos_;
  segment.args_kind = PathSegment::ArgsKind::Angle;
  segment.args_tokens = TokenRange{start, pos_};
  return true;
}

bool Parser::parse_generic_arg(GenericArg& arg) {
  std::uint32_t start = pos_;
  if (peek_lifetime()) {
    arg.kind = GenericArg::Kind::Lifetime;
    skip_lifetime();
  } else if (starts_const_arg()) {
    arg.kind = GenericArg::Kind::Const;
    skip_const_arg();
  } else {
    TypeId ty = parse_type(true);
    if (ty == kNoType) return false;
    bool binding = peek_punct('=');
    bool constraint = peek_colon();
    if (binding || constraint) {
      // `Name = ..` and `Name: ..` need a bare name, perhaps with generic arguments.
      const TypeNode& name = item_.types[ty];
      if (name.kind != TypeNode::Kind::Path || name.qualified || name.leading_colon ||
          name.segments.size() != 1 ||
          name.segments[0].args_kind == PathSegment::ArgsKind::Paren ||
          !tok(name.tokens.begin).is_ident()) {
        return expected("`,` or `>`");
      }
      ++pos_;
    }
    if (binding) {
      if (starts_const_arg()) {
        arg.kind = GenericArg::Kind::AssocConst;
        skip_const_arg();
      } else {
        arg.kind = GenericArg::Kind::AssocType;
        arg.type = parse_type(true);
        if (arg.type == kNoType) return false;
      }
    } else if (constraint) {
      arg.kind = GenericArg::Kind::Constraint;
      if (!parse_bounds(/*allow_plus=*/true, /*allow_empty=*/false)) return false;
    } else {
      arg.kind = GenericArg::Kind::Type;
      arg.type = ty;
    }
  }
  arg.tokens = TokenRange{start, pos_};
  return true;
}

bool Parser::parse_paren_args(PathSegment& segment) {
  // `Fn(A, B) -> C`.
  Nest nest(*this);
  if (!nest.ok()) return false;
  std::uint32_t start = pos_;
  std::uint32_t saved = enter_group();
  while (!at_end()) {
    TypeId input = parse_type(true);
    if (input == kNoType) return false;
    segment.inputs.push_back(input);
    if (at_end()) break;
    if (!peek_punct(',')) return expected("`,` or `)`");
    ++pos_;
  }
  leave_group(saved);
  if (peek_arrow()) {
    pos_ += 2;
    segment.output = parse_type(false);
    if (segment.output == kNoType) return false;
  }
  segment.args_kind = PathSegment::ArgsKind::Paren;
  segment.args_tokens = TokenRange{start, pos_};
  return true;
}

bool Parser::starts_const_arg() const {
  // A literal (`true` and `false` included), `-literal` or a block; seen through invisible
  // groups, which then count as a whole.
  std::uint32_t i = pos_;
  for (int depth = 0; i < end_ && depth < kMaxNesting; ++depth) {
    const Token& t = tok(i);
    if (!t.is_open(Delimiter::None)) break;
    ++i;
  }
  if (i >= end_) return false;
  const Token& t = tok(i);
  if (t.is_literal() || t.is_ident("true") || t.is_ident("false") ||
      t.is_open(Delimiter::Brace)) {
    return true;
  }
  return t.is_punct('-') && i + 1 < end_ && tok(i + 1).is_literal();
}

void Parser::skip_const_arg() {
  const Token& t = tok(pos_);
  if (t.is_open(Delimiter::None)) {
    // `$e` from macro_rules, which rustc takes here only as a literal, `-literal` or block:
    // as parentheses, `Foo<(-1)>` would not parse.
    skip_flattened_fragment();
  } else if (t.is_open()) {
    pos_ = t.partner + 1;
  } else if (t.is_punct('-')) {
    pos_ += 2;
  } else {
    ++pos_;
  }
}

bool Parser::starts_bound() const {
  const Token* t = peek();
  if (t == nullptr) return false;
  if (peek_lifetime() || t->is_punct('?') || t->is_punct('~') || t->is_open(Delimiter::Paren) ||
      t->is_open(Delimiter::None) || t->is_ident("for")) {
    return true;
  }
  return peek_path_start();
}

bool Parser::parse_bounds(bool allow_plus, bool allow_empty) {
  bool any = false;
  while (starts_bound()) {
    if (!parse_bound()) return false;
    any = true;
    if (!allow_plus || !peek_punct('+')) break;
    ++pos_;
  }
  if (!any && !allow_empty) return expected("trait bound");
  return true;
}

bool Parser::parse_bound() {
  Nest nest(*this);
  if (!nest.ok()) return false;
  if (peek_lifetime()) {
    skip_lifetime();
    return true;
  }
  if (peek_open(Delimiter::Paren) || peek_open(Delimiter::None)) {
    // `(?Sized)`, or a `$path` or `$lifetime` from macro_rules. As parentheses, the
    // latter would draw `unused_parens` warnings after `dyn`.
    std::uint32_t open = pos_;
    bool invisible = peek_open(Delimiter::None);
    std::uint32_t saved = enter_group();
    if (invisible ? !parse_bounds(true, false) : !parse_bound()) return false;
    if (!at_end()) return unexpected_token();
    leave_group(saved);
    // One bound prints the same without the group; a list keeps it (`&dyn (A + B)`).
    if (invisible && !has_top_level_plus(TokenRange{open + 1, tok(open).partner})) {
      flatten_group(open);
    }
    return true;
  }
  if (peek_punct('?')) {
    ++pos_;
  } else if (peek_punct('~') && peek_ident("const", 1)) {
    pos_ += 2;
  }
  if (peek_ident("for") && !parse_for_lifetimes()) return false;
  TypeNode path;
  return parse_path_or_fragment(path);
}

bool Parser::parse_for_lifetimes() {
  // `for<'a, 'b: 'a>`.
  ++pos_;
  if (!peek_punct('<')) return expected("`<`");
  ++pos_;
  while (!peek_punct('>')) {
    if (!peek_lifetime()) return expected("lifetime");
    skip_lifetime();
    if (peek_colon()) {
      ++pos_;
      if (!parse_lifetime_bounds()) return false;
    }
    if (peek_punct(',')) {
      ++pos_;
      continue;
    }
    if (!peek_punct('>')) return expected("`,` or `>`");
  }
  ++pos_;
  return true;
}

}  // namespace

Result<Item> parse_item(TokenStream tokens) {
  Item item;
  item.tokens = std::move(tokens);
  Status status = Parser(item).run();
  if (status) return std::move(*status);
  return item;
}

Result<std::uint32_t> parse_ident(const TokenStream& tokens) {
  if (tokens.empty()) {
    return Error{"unexpected end of input, expected identifier", Span::call_site()};
  }
  const Token& t = tokens[0];
  if (t.is_open()) return Error{"expected identifier", Span{t.span, tokens[t.partner].span}};
  if (!t.is_ident()) return Error{"expected identifier", Span::of(t.span)};
  if (is_keyword(t.text)) {
    return Error{"expected identifier, found keyword `" + std::string(t.text) + "`",
                 Span::of(t.span)};
  }
  if (tokens.size() > 1) return Error{"unexpected token", Span::of(tokens[1].span)};
  return 0u;
}

std::optional<std::vector<std::uint32_t>> parse_ident_list(const TokenStream& tokens,
                                                           TokenRange range) {
  if (range.end > tokens.size()) return std::nullopt;
  std::vector<std::uint32_t> idents;
  std::uint32_t i = range.begin;
  while (i < range.end) {
    const Token& t = tokens[i];
    if (!t.is_ident() || is_keyword(t.text)) return std::nullopt;
    idents.push_back(i++);
    if (i == range.end) break;
    if (!tokens[i].is_punct(',')) return std::nullopt;
    ++i;
  }
  return idents;
}

bool is_keyword(std::string_view text) {
  for (std::string_view keyword : kKeywords) {
    if (keyword == text) return true;
  }
  return false;
}

std::optional<std::uint64_t> integer_literal_value(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  std::uint64_t radix = 10;
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0') {
    switch (text[1]) {
      case 'x': radix = 16; i = 2; break;
      case 'o': radix = 8; i = 2; break;
      case 'b': radix = 2; i = 2; break;
      default: break;
    }
  }
  std::uint64_t value = 0;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') continue;
    std::uint64_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint64_t>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint64_t>(c - 'a') + 10;
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint64_t>(c - 'A') + 10;
    } else {
      break;
    }
    // A digit too large for the radix (`0o8`) ends the digits; the rest is no valid suffix.
    if (digit >= radix) break;
    if (value > (UINT64_MAX - digit) / radix) return std::nullopt;
    value = value * radix + digit;
    any_digit = true;
  }
  if (!any_digit) return std::nullopt;
  std::string_view suffix = text.substr(i);
  if (suffix.empty()) return value;
  for (std::string_view allowed : kIntegerSuffixes) {
    if (suffix == allowed) return value;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> single_literal(const TokenStream& tokens, TokenRange range) {
  if (range.end > tokens.size()) return std::nullopt;
  // Peel invisible groups that span the whole range.
  while (range.size() >= 2 && tokens[range.begin].is_open(Delimiter::None) &&
         tokens[range.begin].partner + 1 == range.end) {
    range = TokenRange{range.begin + 1, range.end - 1};
  }
  if (range.size() != 1 || !tokens[range.begin].is_literal()) return std::nullopt;
  return range.begin;
}

}  // namespace corvel::syntax
