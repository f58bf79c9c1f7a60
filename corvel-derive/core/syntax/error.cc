// error.cc — rendering of spanned errors as compile_error! invocations.
#include "syntax/error.h"

#include <stdexcept>

namespace corvel::syntax {

void throw_bad_result_access() {
  throw std::logic_error("corvel-derive: Result accessed as the alternative it does not hold");
}

void append_compile_error(TokenStream& out, const Error& error) {
  // The invocation spans first..last: rustc joins the span of the path's first token and the
  // span of the brace group, so the underline covers the whole construct.
  SpanId first = error.span.first;
  SpanId last = error.span.last;
  out.push_punct(':', true, first);
  out.push_punct(':', false, first);
  out.push_ident("core", first);
  out.push_punct(':', true, first);
  out.push_punct(':', false, first);
  out.push_ident("compile_error", first);
  out.push_punct('!', false, first);
  out.open(Delimiter::Brace, last);
  out.push(make_string_literal(error.message, last));
  out.close(last);
}

TokenStream to_compile_error(const Error& error) {
  TokenStream out;
  append_compile_error(out, error);
  return out;
}

TokenStream compile_error_at(std::string_view message, Span span) {
  return to_compile_error(Error{std::string(message), span});
}

}  // namespace corvel::syntax
