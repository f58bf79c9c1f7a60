// error.h — spanned errors, a value-or-error result, and their rendering as compile_error!.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "syntax/token.h"

namespace corvel::syntax {

/// A message with the source range it is about.
struct Error {
  std::string message;
  Span span;
};

/// Thrown by `Result::value()` on an error and `Result::error()` on a value: a bug in the core,
/// which the ABI entry reports as an internal error.
[[noreturn]] void throw_bad_result_access();

/// Either a value or an error, an `Error` unless `E` says otherwise (the lexer's carries a
/// line and column): the one way the core says "maybe an error" (`Result<void>` when there
/// is no value). A tagged union rather than `std::variant`: every generator returns a few
/// of these, and the variant machinery cost more to compile than all of them.
template <class T, class E = Error>
class [[nodiscard]] Result {
  // Move assignment destroys, then move-constructs: a throwing move would leave no member.
  static_assert(std::is_nothrow_move_constructible_v<T>, "Result needs a non-throwing move");
  static_assert(std::is_nothrow_move_constructible_v<E>, "Result needs a non-throwing move");

 public:
  Result(T value) : ok_(true) { ::new (&value_) T(std::move(value)); }   // NOLINT
  Result(E error) : ok_(false) { ::new (&error_) E(std::move(error)); }  // NOLINT
  Result(Result&& other) noexcept : ok_(other.ok_) { construct_from(std::move(other)); }
  Result(const Result& other) : ok_(other.ok_) { construct_from(other); }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      destroy();
      ok_ = other.ok_;
      construct_from(std::move(other));
    }
    return *this;
  }
  Result& operator=(const Result& other) {
    if (this != &other) *this = Result(other);
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }
  T& value() {
    if (!ok_) throw_bad_result_access();
    return value_;
  }
  const T& value() const {
    if (!ok_) throw_bad_result_access();
    return value_;
  }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  E& error() {
    if (ok_) throw_bad_result_access();
    return error_;
  }
  const E& error() const {
    if (ok_) throw_bad_result_access();
    return error_;
  }

 private:
  template <class Other>
  void construct_from(Other&& other) {
    if (ok_) {
      ::new (&value_) T(std::forward<Other>(other).value_);
    } else {
      ::new (&error_) E(std::forward<Other>(other).error_);
    }
  }
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~E();
    }
  }

  bool ok_;
  union {
    T value_;
    E error_;
  };
};

/// No value, or an error: what a check returns. Like `Result<T>`, true when it succeeded,
/// and `error()` is the error when it did not; a default-made one is a success (`return {};`).
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  E& error() {
    if (!error_) throw_bad_result_access();
    return *error_;
  }
  const E& error() const {
    if (!error_) throw_bad_result_access();
    return *error_;
  }

 private:
  std::optional<E> error_;
};

/// `::core::compile_error! { "message" }`: the leading tokens carry `span.first`, the brace
/// group and the literal `span.last`, so the compiler underlines the whole range.
TokenStream to_compile_error(const Error& error);
void append_compile_error(TokenStream& out, const Error& error);
/// `to_compile_error` of `message` at `span`.
TokenStream compile_error_at(std::string_view message, Span span);

}  // namespace corvel::syntax
