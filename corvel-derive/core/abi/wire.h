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

/// An encoded output as the host rebuilds it. Leaves that carry the call-site span and whose
/// form the host's lexer reads back exactly go into `merged`, as parenthesised runs that the
/// host lexes in one call; `tokens` keeps the other leaves (a span of the user's, or a form
/// text cannot reproduce), the groups holding any of them, and one CV_TOKEN_PIECE record in
/// the place of each run. Lexing `merged` gives every token the spacing of its record: a
/// space follows every token except a joint punct, which stays in the text only when the
/// punct after it does and the pair lexes as two puncts.
struct HostStream {
  std::vector<CvToken> tokens;
  std::string text;
  std::string merged;
};

/// Splits an encoded output (`encode`) into records and merged text.
HostStream split_for_host(const EncodedStream& full);

/// `split_for_host(encode(tokens))` in one pass less and without the intermediate text.
HostStream to_host(const syntax::TokenStream& tokens);

}  // namespace corvel::abi
