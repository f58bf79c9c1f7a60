// wire.h — conversion between the C ABI's token records and the core's token streams.
#pragma once

#include <string>
#include <vector>

#include "abi/corvel_core.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace corvel::abi {

/// Decodes a wire stream. Texts stay views into `wire.text`, which must outlive the result.
/// Every record is checked (kind, delimiter, text bounds, punct character, balanced and
/// matching groups); the first fault gives an error at the call site.
syntax::Result<syntax::TokenStream> decode(const CvTokenStream& wire);

/// An encoded stream that owns its records and text.
struct EncodedStream {
  std::vector<CvToken> tokens;
  std::string text;
};

/// Encodes a stream for the host. The host does not keep the invisibility of groups it
/// rebuilds, so an invisible group becomes parentheses where its grouping can matter
/// (`none_as_parens`, or an undecided group of several tokens) and is dropped around its
/// content otherwise (`none_flatten`, one token tree, a lifetime, a visibility).
EncodedStream encode(const syntax::TokenStream& tokens);

}  // namespace corvel::abi
