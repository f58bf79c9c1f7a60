// parser_items.cc — the item rules: attributes, visibility, names, the body, fields, variants.
#include "syntax/parser_impl.h"

#include <string>
#include <utility>
#include <vector>

namespace corvel::syntax::detail {
namespace {

// Groups must nest and every Open must link to its Close and back; the parser relies on
// that to skip groups, so a stream that breaks it is refused before parsing starts.
bool well_formed(const TokenStream& tokens) {
  const TokenIndex n = tokens.end();
  std::vector<TokenIndex> open;
  for (TokenIndex i{0}; i < n; ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Open) open.push_back(i);
    if (t.kind != TokenKind::Close) continue;
    // A Close matches only if its partner is the innermost Open still pending and that Open points
    // back at it. The tests run in this order so that t.partner is compared with a known index
    // before it is used to look a token up.
    if (open.empty() || open.back() != t.partner || tokens[t.partner].partner != i) return false;
    open.pop_back();
  }
  // Opens still on the stack were never closed, so the stream is refused even though every Close
  // matched.
  return open.empty();
}

}  // namespace

// Reads the item in source order and fills item_ as it goes. A rule that returns false ends the
// parse at once: nothing backtracks, pos_ and end_ stay where they stopped, and outcome() supplies
// the result on failing and succeeding paths alike.
Result<void> Parser::run() {
  if (!well_formed(item_.tokens)) {
    return Error{"malformed token stream: unbalanced delimiters", Span::call_site()};
  }
  if (!parse_outer_attrs(item_.attrs) || !parse_visibility(item_.vis)) return outcome();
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
    return outcome();
  }
  item_.keyword = TokenIndex{pos_++};
  if (!parse_name(&item_.name) || !parse_generics(item_.generics)) return outcome();
  switch (item_.kind) {
    case ItemKind::Struct:
      // A struct's where clause is left to its body rule, because its place varies: before `{`,
      // but after the `(..)` of a tuple struct. Enums and unions have just the one place.
      if (!parse_struct_body()) return outcome();
      break;
    case ItemKind::Enum:
      if (!parse_where_clause(item_.generics)) return outcome();
      if (!peek_open(Delimiter::Brace)) {
        expected("`{`");
        return outcome();
      }
      if (!parse_variants()) return outcome();
      break;
    case ItemKind::Union:
      if (!parse_where_clause(item_.generics)) return outcome();
      if (!peek_open(Delimiter::Brace)) {
        expected("`{`");
        return outcome();
      }
      if (!parse_named_fields(item_.fields)) return outcome();
      break;
  }
  if (!at_end()) unexpected_token();
  return outcome();
}

// ---------------------------------------------------------------------------------------
// Attributes, visibility, names

bool Parser::parse_outer_attrs(std::vector<Attribute>& out) {
  while (peek_punct('#')) {
    TokenIndex start = pos_;
    if (peek_punct('!', 1)) {
      TokenIndex last = start + 1;
      if (peek_open(Delimiter::Bracket, 2)) last = tok(start + 2).partner;
      return fail("inner attributes are not permitted here; an outer attribute is `#[...]`",
                  Span{tok(start).span, tok(last).span});
    }
    ++pos_;
    if (!peek_open(Delimiter::Bracket)) return expected("`[`");
    Attribute attr;
    TokenIndex close = tok(pos_).partner;
    // The range runs from `#` to one past `]`. For `#[inline]` at token 0, start is 0 and close is
    // 3, giving {0, 4}.
    attr.tokens = TokenRange{start, close + 1};
    TokenIndex saved = enter_group();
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
    // With the open at 2, its close at 4 and `]` at 5, 4 + 1 equals end_, so the group is the
    // whole content and the scope shrinks to 3..4. The group in `$path = ..` closes earlier and is
    // left to parse_simple_path.
    flatten_group(pos_);
    end_ = tok(pos_).partner;
    ++pos_;
  }
  // `#[$path(..)]` and `#[$path = ..]`: the path alone is the group.
  TokenIndex path_begin = pos_;
  if (!parse_simple_path(&attr.segments)) return false;
  // parse_simple_path skips a leading `::` without reporting it, so the token before the first
  // segment has to tell. That token exists for every path, since at least the `[` comes before it.
  attr.leading_colon = tok(attr.segments[0] - 1).is_punct(':');
  attr.path = TokenRange{path_begin, pos_};
  if (at_end()) {
    attr.args_kind = Attribute::ArgsKind::None;
    return true;
  }
  const Token& t = tok(pos_);
  if (t.is_open() && t.delim != Delimiter::None) {
    attr.args_kind = Attribute::ArgsKind::Delimited;
    attr.args_group = TokenIndex{pos_};
    // args leaves the delimiters out while args_group keeps the opening one: for
    // `#[derive(Clone)]` from token 0, args_group is 3 and args is {4, 5}. Then pos_ becomes 6,
    // the `]`, which is end_.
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

// Reads an optional visibility and fails only on a malformed one. An absent one leaves an empty
// range at pos_ and consumes nothing.
bool Parser::parse_visibility(Visibility& vis) {
  vis.tokens = TokenRange{pos_, pos_};
  const Token* t = peek();
  if (t == nullptr) return true;
  if (t->is_open(Delimiter::None)) {
    // `$vis` from macro_rules: an invisible group holding a visibility, or nothing at all.
    TokenIndex open = pos_;
    TokenIndex close = t->partner;
    // A non-empty group that does not start with `pub` may be the `$ty` of a tuple field, so it is
    // left unread for the caller. The empty group goes on and is consumed as an empty visibility,
    // with a range of 2 tokens.
    if (close != open + 1 && !tok(open + 1).is_ident("pub")) return true;
    TokenIndex saved = enter_group();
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
  TokenIndex open = pos_;
  TokenIndex close = tok(open).partner;
  const Token& first = tok(open + 1);
  // The exact distance matters: in `pub (crate)` the close is two past the open and this is a
  // restriction, while in `pub (crate::A, B)` it is further on and the parenthesis is a tuple
  // type.
  if (close == open + 2 &&
      (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"))) {
    pos_ = close + 1;
    return true;
  }
  if (close == open + 1 || !first.is_ident("in")) return true;
  TokenIndex saved = enter_group();
  ++pos_;
  if (!parse_simple_path(nullptr)) return false;
  if (!at_end()) return unexpected_token();
  leave_group(saved);
  return true;
}

bool Parser::parse_name(TokenIndex* out) {
  const Token* t = peek();
  if (t == nullptr || !t->is_ident()) return expected("identifier");
  if (is_keyword(t->text)) {
    return fail("expected identifier, found keyword `" + std::string(t->text) + "`",
                Span::of(t->span));
  }
  *out = TokenIndex{pos_++};
  return true;
}

// ---------------------------------------------------------------------------------------
// Bodies

bool Parser::parse_struct_body() {
  // A where clause before the body rules out the tuple form, so only `{` or `;` may follow it.
  // `struct S<T> where T: Copy;` ends here as a unit struct.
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
  fields.group = TokenIndex{pos_};
  return parse_comma_list("`,`", [&] {
    Field field;
    TokenIndex start = pos_;
    if (!parse_outer_attrs(field.attrs) || !parse_visibility(field.vis)) return false;
    TokenIndex name;
    if (!parse_name(&name)) return false;
    field.name = name;
    if (!peek_colon()) return expected("`:`");
    ++pos_;
    field.ty = parse_type(true);
    if (field.ty == kNoType) return false;
    // The field's range starts at its first attribute and stops before the comma, which is left to
    // parse_comma_list.
    field.tokens = TokenRange{start, pos_};
    fields.fields.push_back(std::move(field));
    return true;
  });
}

bool Parser::parse_unnamed_fields(Fields& fields) {
  fields.kind = Fields::Kind::Unnamed;
  fields.group = TokenIndex{pos_};
  return parse_comma_list("`,`", [&] {
    Field field;
    TokenIndex start = pos_;
    // For `pub (A, B)` the visibility rule takes just `pub` and leaves the parenthesis to be read
    // as the field's type.
    if (!parse_outer_attrs(field.attrs) || !parse_visibility(field.vis)) return false;
    field.ty = parse_type(true);
    if (field.ty == kNoType) return false;
    field.tokens = TokenRange{start, pos_};
    fields.fields.push_back(std::move(field));
    return true;
  });
}

bool Parser::parse_variants() {
  item_.variants_group = TokenIndex{pos_};
  return parse_comma_list("`,`", [&] {
    Variant variant;
    TokenIndex start = pos_;
    if (!parse_outer_attrs(variant.attrs)) return false;
    Visibility vis;
    if (!parse_visibility(vis)) return false;
    // An empty `$vis` is harmless; anything written is not Rust on a variant.
    bool empty_group = vis.tokens.size() == 2 && tok(vis.tokens.begin).is_open(Delimiter::None);
    // Visibility is parsed so that `pub A` gets this precise error instead of a complaint about
    // the name. `pub` alone gives a range of 1 token and an empty group 2, so size and opening
    // token together tell them apart.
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

// Finds the extent of an expression without parsing it: from the `=` at pos_ it runs to the first
// comma outside nested groups and generic arguments, or to the end of the enum body.
bool Parser::parse_discriminant(Variant& variant) {
  ++pos_;
  TokenIndex start = pos_;
  while (!at_end() && !peek_punct(',')) {
    // Commas inside `f::<A, B>` and `x as T<A, B>` do not end the expression; read those
    // generic arguments as such.
    if (peek_ident("as")) {
      ++pos_;
      // `+` is not allowed in the cast's type, so that in `1 as u8 + 2` the rest stays part of the
      // expression.
      if (parse_type(false) == kNoType) return false;
      continue;
    }
    if (peek_path_sep() && peek_punct('<', 2)) {
      PathSegment turbofish;
      TokenIndex args_start = pos_;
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
  for (TokenIndex i = start; i < pos_; ++i) {
    // Every token of the range is visited, so groups inside groups get their own decision. For `1
    // + 2` with the open at 10, close is 14, more than 12, and both delimiters are marked; for `5`
    // close is 12 and the group stays as it is.
    Token& t = item_.tokens[i];
    if (!t.is_open(Delimiter::None)) continue;
    TokenIndex close = t.partner;
    const Token& first = tok(i + 1);
    bool single = close <= i + 2 || (first.is_open() && first.partner + 1 == close);
    if (single) continue;
    t.none_as_parens = true;
    item_.tokens[close].none_as_parens = true;
  }
  return true;
}

}  // namespace corvel::syntax::detail
