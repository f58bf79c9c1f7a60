// parser_generics.cc — the generics rules: parameters, where-clauses, trait and lifetime bounds.
#include "syntax/parser_impl.h"

#include <utility>

namespace corvel::syntax::detail {

// ---------------------------------------------------------------------------------------
// Generics and where-clauses

bool Parser::parse_generics(Generics& generics) {
  // Without a `<` this succeeds and leaves `generics` untouched, so the list is optional to the
  // caller.
  if (!peek_punct('<')) return true;
  TokenIndex start = pos_++;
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
  // The cursor is already past `>`, so the range covers both angle brackets.
  generics.list = TokenRange{start, pos_};
  return true;
}

bool Parser::parse_generic_param(GenericParam& param) {
  TokenIndex start = pos_;
  if (!parse_outer_attrs(param.attrs)) return false;
  if (peek_lifetime()) {
    param.kind = GenericParam::Kind::Lifetime;
    // Usually two tokens, the quote and the identifier, but wider when invisible groups wrap the
    // lifetime.
    param.name = TokenRange{pos_, *lifetime_end(pos_)};
    skip_lifetime();
    if (peek_colon()) {
      param.has_colon = true;
      ++pos_;
      TokenIndex bounds = pos_;
      if (!parse_lifetime_bounds()) return false;
      param.bounds = TokenRange{bounds, pos_};
    }
  } else if (peek_ident("const")) {
    param.kind = GenericParam::Kind::Const;
    ++pos_;
    TokenIndex name;
    if (!parse_name(&name)) return false;
    param.name = TokenRange{name, name + 1};
    if (!peek_colon()) return expected("`:`");
    param.has_colon = true;
    ++pos_;
    TokenIndex bounds = pos_;
    if (parse_type(false) == kNoType) return false;
    // For a const parameter `bounds` holds its type, not trait bounds.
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
    TokenIndex name;
    if (!parse_name(&name)) return false;
    param.name = TokenRange{name, name + 1};
    if (peek_colon()) {
      param.has_colon = true;
      ++pos_;
      TokenIndex bounds = pos_;
      if (!parse_bounds(/*allow_plus=*/true, /*allow_empty=*/true)) return false;
      // `T:` with nothing after it leaves an empty range; `has_colon` is what tells it from a
      // plain `T`.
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

// Never fails: it stops at the first token that does not fit and leaves the caller's next check to
// report it.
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
  TokenIndex start = pos_++;
  // Trails the cursor so that a final comma stays out of the recorded range: `where T: Copy,`
  // starting at token 0 is stored as 0..4, though the cursor ends at 5.
  TokenIndex last = pos_;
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
    // A missing comma is no error here; whatever follows the predicate is left to the caller.
    if (!peek_punct(',')) break;
    ++pos_;
  }
  generics.where_clause = TokenRange{start, last};
  return true;
}

// ---------------------------------------------------------------------------------------
// Bounds

bool Parser::starts_bound() const {
  const Token* t = peek();
  if (t == nullptr) return false;
  if (peek_lifetime() || t->is_punct('?') || t->is_punct('~') || t->is_open(Delimiter::Paren) ||
      t->is_open(Delimiter::None) || t->is_ident("for")) {
    return true;
  }
  return peek_path_start();
}

// `starts_bound` is asked again after each `+`, which is why `A + B +` is accepted. With
// `allow_plus` false, one bound is read and a following `+` stays at the cursor.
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
  // Bounds recurse through parentheses and invisible groups, so each level is counted; the
  // destructor gives the level back on every return path.
  Nest nest(*this);
  if (!nest.ok()) return false;
  if (peek_lifetime()) {
    skip_lifetime();
    return true;
  }
  if (peek_open(Delimiter::Paren) || peek_open(Delimiter::None)) {
    // `(?Sized)`, or a `$path` or `$lifetime` from macro_rules. As parentheses, the
    // latter would draw `unused_parens` warnings after `dyn`.
    TokenIndex open = pos_;
    bool invisible = peek_open(Delimiter::None);
    TokenIndex saved = enter_group();
    // Parentheses hold exactly one bound, an invisible group a `+` list with at least one.
    if (invisible ? !parse_bounds(true, false) : !parse_bound()) return false;
    // `leave_group` jumps past the close token wherever the cursor stands, so leftover tokens
    // would be skipped silently without this check.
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
  // The node only serves the call and is dropped on return; what callers keep of a bound is its
  // token range.
  TypeNode path;
  return parse_path_or_fragment(path);
}

// Expects the cursor on `for`, which callers have peeked, and steps over it unchecked. The
// lifetimes are checked for shape but not stored.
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

}  // namespace corvel::syntax::detail
