// parser_types.cc — the type rules: types, paths and their generic arguments.
#include "syntax/parser_impl.h"

#include <string>
#include <utility>
#include <vector>

namespace corvel::syntax::detail {

// ---------------------------------------------------------------------------------------
// Types

TypeId Parser::parse_type(bool allow_plus) {
  // Nested types recurse through here, so each call counts against the nesting limit; a long chain
  // such as `&&&&..T` then fails with kNoType instead of using up the stack.
  Nest nest(*this);
  if (!nest.ok()) return kNoType;
  const Token* t = peek();
  if (t == nullptr) {
    expected("type");
    return kNoType;
  }
  TokenIndex start = pos_;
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
          node.lifetime = TokenRange{pos_, *lifetime_end(pos_)};
          skip_lifetime();
        }
        if (peek_ident("mut")) {
          node.is_mut = true;
          ++pos_;
        }
        // The target is read without `+`, so in `&A + B` the reference ends after `A` and the
        // caller meets the `+`.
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
      // start was taken before `for`, so the function pointer and the trait object read below both
      // cover the `for<..>` in their range.
      if (t->text == "for") {
        if (!parse_for_lifetimes()) return kNoType;
        if (peek_ident("fn") || peek_ident("unsafe") || peek_ident("extern")) {
          return parse_fn_ptr_type(start);
        }
        // `for<'a> Tr<'a>` written bare: a trait object.
        if (!parse_bound()) return kNoType;
        if (allow_plus && peek_punct('+')) {
          ++pos_;
          // The second `true` lets the list be empty: one bound has been read already, and a
          // trailing `+` is allowed.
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
    case TokenKind::Close: break;
  }
  expected("type");
  return kNoType;
}

TypeId Parser::parse_invisible_type() {
  // A `$ty` from macro_rules: the type inside, with the group's delimiters as its tokens.
  TokenIndex open = pos_;
  TokenIndex close = tok(open).partner;
  TokenIndex saved = enter_group();
  // The group marks where the type ends, so `+` is allowed inside it whatever the caller's own
  // position permits.
  TypeId inner = parse_type(true);
  if (inner == kNoType) return kNoType;
  if (!at_end()) {
    unexpected_token();
    return kNoType;
  }
  leave_group(saved);
  TypeNode& node = item_.types[inner.value];
  // `&'static dyn A + B` only means the same with the grouping kept (`&'static (dyn A + B)`);
  // other types print flattened. A group directly inside already gives the parentheses.
  const Token& first = tok(node.tokens.begin);
  // For two groups around `dyn A + B`, opens at 0 and 1 and closes at 6 and 7, the inner call
  // marks its pair and sets the range to {1, 7}. Here first is token 1 and 6 + 1 equals 7, so the
  // outer pair is flattened and one set of parentheses is printed.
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
  // No node is added for the group: the inner type keeps its id and its range widens to the
  // delimiters, which is how an enclosing call recognises a type that is already grouped.
  node.tokens = TokenRange{open, close + 1};
  return inner;
}

TypeId Parser::parse_paren_or_tuple_type() {
  TokenIndex start = pos_;
  TypeNode node;
  node.kind = TypeNode::Kind::Tuple;
  bool separated = false;
  const bool listed = parse_comma_list("`,` or `)`", [&] {
    const TypeId elem = parse_type(true);
    if (elem == kNoType) return false;
    node.elems.push_back(elem);
    // The comma has not been consumed when the callback ends, so it can be seen here. `(A, B)`
    // sets the flag after `A`, while `()` yields no element and stays an empty tuple.
    separated = separated || peek_punct(',');
    return true;
  });
  if (!listed) return kNoType;
  // `(T)` is a type in parentheses, `(T,)` a tuple of one.
  if (node.elems.size() == 1 && !separated) {
    node.kind = TypeNode::Kind::Paren;
    node.elem = node.elems.front();
    node.elems.clear();
  }
  return push_type(std::move(node), start);
}

// `[T]` and `[T; N]` share a prefix, so the node starts as a slice and becomes an array once `;`
// is followed by something. The length is kept as raw tokens up to the `]`.
TypeId Parser::parse_slice_or_array_type() {
  TokenIndex start = pos_;
  TokenIndex saved = enter_group();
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

// The node records only its kind and range. Parameter and return types are parsed to find where
// the pointer ends and to add their own nodes, and are not linked from this one.
TypeId Parser::parse_fn_ptr_type(TokenIndex start) {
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
  // Parameters, each perhaps with attributes and a name.
  const bool listed = parse_comma_list("`,` or `)`", [&] {
    std::vector<Attribute> attrs;
    if (!parse_outer_attrs(attrs)) return false;
    const Token* t = peek();
    if (t != nullptr && t->is_ident() && peek_colon(1)) pos_ += 2;
    return parse_type(true) != kNoType;
  });
  if (!listed) return kNoType;
  if (peek_arrow()) {
    pos_ += 2;
    if (parse_type(false) == kNoType) return kNoType;
  }
  return push_type(std::move(node), start);
}

// Trait path and trailing path go into the same node.segments: `<T as a::Tr>::Out` gives qself `T`
// and the segments `a`, `Tr`, `Out`, while `<T>::Out` gives just `Out`.
TypeId Parser::parse_qualified_path_type() {
  // `<T as Trait>::Name` and `<T>::Name`.
  TokenIndex start = pos_++;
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
  TokenIndex start = pos_;
  TypeNode node;
  node.kind = TypeNode::Kind::Path;
  if (!parse_path(node)) return kNoType;
  // In a type macro such as `m!(..)` the group is skipped whole, its content unread, and the path
  // stays in the node. An invisible group does not count as the macro's delimiters.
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
    // The path read above was only the first bound. Its segments and leading `::` are cleared so
    // that the trait object carries no path of its own; the range from start still covers
    // everything.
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

// Each level of grouping recurses, with its own Nest, until the path itself is reached. A group is
// marked for flattening only after its content has parsed with nothing left over.
bool Parser::parse_path_or_fragment(TypeNode& node) {
  // A `$path` from macro_rules is an invisible group holding the whole path (nothing may
  // follow it), perhaps several. Parentheses in its place would not parse.
  if (!peek_open(Delimiter::None)) return parse_path(node);
  Nest nest(*this);
  if (!nest.ok()) return false;
  TokenIndex open = pos_;
  TokenIndex saved = enter_group();
  if (!parse_path_or_fragment(node)) return false;
  if (!at_end()) return unexpected_token();
  leave_group(saved);
  flatten_group(open);
  return true;
}

// A null segments checks the syntax and keeps nothing, which is enough for `pub(in ..)`. Otherwise
// the token index of each segment is appended, at least one on success.
bool Parser::parse_simple_path(std::vector<TokenIndex>* segments) {
  // `a::b` without generic arguments, or a `$path` holding one; any identifier is a
  // segment, keywords included (`#[crate::x]`, `#[unsafe(no_mangle)]`, `pub(in crate)`).
  if (peek_open(Delimiter::None)) {
    Nest nest(*this);
    if (!nest.ok()) return false;
    TokenIndex open = pos_;
    TokenIndex saved = enter_group();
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
    if (segments != nullptr) segments->push_back(TokenIndex{pos_});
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
    segment.ident = TokenIndex{pos_++};
    if (peek_punct('<')) {
      if (!parse_angle_args(segment, pos_)) return false;
    } else if (peek_path_sep() && peek_punct('<', 2)) {
      // The recorded range must take in the `::`. For `Vec::<u8>` from token 0, turbofish is 1 and
      // pos_ moves to the `<` at 3, giving {1, 6}; plain `Vec<u8>` gives {1, 4}.
      TokenIndex turbofish = pos_;
      pos_ += 2;
      if (!parse_angle_args(segment, turbofish)) return false;
    } else if (peek_open(Delimiter::Paren)) {
      if (!parse_paren_args(segment)) return false;
    }
    node.segments.push_back(std::move(segment));
    // An argument list right behind this `::` would be a second one for the same segment, since
    // the first was consumed above. It is left for the caller, with pos_ before the `::`.
    if (!peek_path_sep() || peek_punct('<', 2)) return true;
    pos_ += 2;
  }
}

bool Parser::parse_angle_args(PathSegment& segment, TokenIndex start) {
  Nest nest(*this);
  if (!nest.ok()) return false;
  // At the `<`.
  ++pos_;
  // `<>` and a trailing comma both pass this test. Angle brackets are not groups, so well_formed
  // says nothing about them; if the `>` is missing, parse_generic_arg fails at the end of the
  // scope and the loop stops.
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
  // One `>` is taken per list. Each is a token of its own, so in `Vec<Vec<u8>>` the inner list
  // leaves the second one to the outer.
  ++pos_;
  segment.args_kind = PathSegment::ArgsKind::Angle;
  segment.args_tokens = TokenRange{start, pos_};
  return true;
}

// The order of the tests decides the kind: lifetimes first, then literals and blocks, then types.
// A constant passed by name, as in `Foo<N>`, looks like a path and is recorded as Type.
bool Parser::parse_generic_arg(GenericArg& arg) {
  TokenIndex start = pos_;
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
      const TypeNode& name = item_.type(ty);
      // `Item = T` and `Item<'a>: B` pass. `a::Item`, `<T>::Item` and `Fn(A)` do not, and neither
      // does a name inside an invisible group, whose range begins at the group and not at an
      // identifier.
      if (name.kind != TypeNode::Kind::Path || name.qualified || name.leading_colon ||
          name.segments.size() != 1 || name.segments[0].args_kind == PathSegment::ArgsKind::Paren ||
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
  TokenIndex start = pos_;
  const bool listed = parse_comma_list("`,` or `)`", [&] {
    const TypeId input = parse_type(true);
    if (input == kNoType) return false;
    segment.inputs.push_back(input);
    return true;
  });
  if (!listed) return false;
  // The arrow is consumed with its `>`, so a list enclosing `Fn(A) -> B` does not take that `>`
  // for its own end. The result is read without `+`, leaving a further bound such as `+ Send` to
  // the caller.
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
  TokenIndex i = pos_;
  // Only i moves; the cursor stays. For `$e` holding `-1`, i steps from the invisible open to the
  // `-` and a literal follows, so the answer is true. With more groups than kMaxNesting, i ends on
  // another invisible open, which matches nothing below.
  for (int depth = 0; i < end_ && depth < kMaxNesting; ++depth) {
    const Token& t = tok(i);
    if (!t.is_open(Delimiter::None)) break;
    ++i;
  }
  if (i >= end_) return false;
  const Token& t = tok(i);
  if (t.is_literal() || t.is_ident("true") || t.is_ident("false") || t.is_open(Delimiter::Brace)) {
    return true;
  }
  return t.is_punct('-') && i + 1 < end_ && tok(i + 1).is_literal();
}

// Call this only when starts_const_arg() has returned true: the two-token step for `-` and the
// single step at the end rely on it having seen a literal there.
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

}  // namespace corvel::syntax::detail
