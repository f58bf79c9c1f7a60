// error.h — spanned errors, a value-or-error result, and their rendering as compile_error!.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "syntax/token.h"

namespace corvel::syntax {

/// A message with the source range it is about.
struct Error {
  std::string message;
  Span span;
};

/// Either a value or an `Error`.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : v_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  Error& error() { return std::get<1>(v_); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

/// Success-or-error with no value.
using Status = std::optional<Error>;

/// `::core::compile_error! { "message" }`: the leading tokens carry `span.first`, the brace
/// group and the literal `span.last`, so the compiler underlines the whole range.
TokenStream to_compile_error(const Error& error);
void append_compile_error(TokenStream& out, const Error& error);
/// `to_compile_error` of `message` at `span`.
TokenStream compile_error_at(std::string_view message, Span span);

}  // namespace corvel::syntax
