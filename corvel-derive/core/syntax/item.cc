// item.cc — queries on parsed items and printing an item back without its removed parts.
#include "syntax/item.h"

#include <algorithm>

namespace corvel::syntax {

bool Generics::has_lifetime() const {
  return std::any_of(params.begin(), params.end(),
                     [](const GenericParam& p) { return p.kind == GenericParam::Kind::Lifetime; });
}

bool Generics::has_type_or_const() const {
  return std::any_of(params.begin(), params.end(), [](const GenericParam& p) {
    return p.kind == GenericParam::Kind::Type || p.kind == GenericParam::Kind::Const;
  });
}

Span Item::generics_span() const {
  if (generics.list) return tokens.span_of(*generics.list);
  if (name < tokens.end()) return Span::of(tok(name).span);
  return Span::call_site();
}

TokenStream Item::print() const {
  // Removed ranges nest or are disjoint; sorted by start (outer first), a range that starts
  // inside one already skipped adds nothing.
  std::vector<TokenRange> cuts = removed;
  std::sort(cuts.begin(), cuts.end(), [](const TokenRange& a, const TokenRange& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
  });
  const TokenIndex n = tokens.end();
  TokenStream out;
  TokenIndex kept_from{0};
  for (const TokenRange& cut : cuts) {
    if (cut.empty()) continue;
    if (cut.begin > kept_from) out.append(tokens, TokenRange{kept_from, std::min(cut.begin, n)});
    kept_from = std::max(kept_from, cut.end);
  }
  if (kept_from < n) out.append(tokens, TokenRange{kept_from, n});
  // Ranges that split a group would leave it open; keep the stream well formed regardless.
  out.close_all();
  return out;
}

}  // namespace corvel::syntax
