#!/usr/bin/env bash
# Runs corvel-expand over the files in cases/ and compares its standard output, standard
# error and exit status with the expected files beside them.
# CORVEL_EXPAND_BIN picks the binary (default: build/default/corvel-expand, built if missing);
# CORVEL_EXPAND=overwrite rewrites the expected files instead of comparing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
bin=${CORVEL_EXPAND_BIN:-$repo/build/default/corvel-expand}
if [[ ! -x "$bin" ]]; then
  (cd "$repo" && cmake --preset default >/dev/null && cmake --build --preset default --target corvel-expand)
fi
overwrite=${CORVEL_EXPAND:-}

# name | arguments | standard input ("-" for none) | expected exit status | output filter
# Each case NAME has expected/NAME.out (standard output, through the filter) and
# expected/NAME.err (standard error). Paths are relative to this directory, so they appear
# the same in every checkout. The filters keep what this tool decides (which items, in
# which order, how they are laid out) and drop the bulk of what the generators write, so
# that a change to a generator does not show up here.
first_tokens() { cut -d' ' -f1-12; }
first_lines() { head -n 16; }
# Each output line, numbered, up to the end of the item an attribute macro prints back.
reemitted_items() { awk '{ sub(/ } .*/, " }"); print NR ": " $0 }'; }
cases=(
  "crate_tokens|--tokens cases/crate.rs|-|0|first_tokens"
  "readable|--no-rustfmt --item Shape cases/crate.rs|-|0|first_lines"
  "item|--tokens --item Shape cases/crate.rs|-|0|first_tokens"
  "item_missing|--item Nope cases/crate.rs|-|3|cat"
  "stdin|--tokens --item Rgb -|cases/crate.rs|0|first_tokens"
  "errors|--tokens cases/errors.rs|-|1|first_tokens"
  "literals|--tokens cases/literals.rs|-|0|reemitted_items"
  "lex_error|--tokens cases/lex_error.rs|-|3|cat"
  "unreadable|--tokens cases/no_such_file.rs|-|3|cat"
  "no_file|--tokens|-|2|cat"
  "bad_option|--frobnicate cases/crate.rs|-|2|cat"
  "help|--help|-|0|cat"
)

cd "$here"
mkdir -p expected
actual=$(mktemp -d)
trap 'rm -rf "$actual"' EXIT
passed=0
failed=0
for spec in "${cases[@]}"; do
  IFS='|' read -r name args input status filter <<<"$spec"
  read -ra argv <<<"$args"
  code=0
  if [[ "$input" == "-" ]]; then
    "$bin" "${argv[@]}" >"$actual/$name.raw" 2>"$actual/$name.err" </dev/null || code=$?
  else
    "$bin" "${argv[@]}" >"$actual/$name.raw" 2>"$actual/$name.err" <"$input" || code=$?
  fi
  "$filter" <"$actual/$name.raw" >"$actual/$name.out"
  if [[ "$overwrite" == "overwrite" ]]; then
    cp "$actual/$name.out" "expected/$name.out"
    cp "$actual/$name.err" "expected/$name.err"
  fi
  problems=()
  [[ "$code" == "$status" ]] || problems+=("exit status $code, expected $status")
  for stream in out err; do
    if ! diff -u "expected/$name.$stream" "$actual/$name.$stream" >"$actual/$name.$stream.diff" 2>&1; then
      problems+=("standard $([[ $stream == out ]] && echo output || echo error) differs:")
      problems+=("$(cat "$actual/$name.$stream.diff")")
    fi
  done
  if [[ ${#problems[@]} -eq 0 ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf '\nFAILED %s (corvel-expand %s)\n' "$name" "$args"
    printf '%s\n' "${problems[@]}"
  fi
done
# The built-in printer only lays tokens out: without its comments and whitespace, its output
# is the token form without whitespace.
squash() { grep -v '^ *//' "$1" | tr -d ' \n\t'; }
for name in crate errors; do
  code=0
  "$bin" --no-rustfmt "cases/$name.rs" >"$actual/$name.readable" 2>/dev/null || code=$?
  "$bin" --tokens "cases/$name.rs" >"$actual/$name.tokens" 2>/dev/null || code=$?
  if [[ "$(squash "$actual/$name.readable")" == "$(squash "$actual/$name.tokens")" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf '\nFAILED readable_%s: --no-rustfmt output holds other tokens than --tokens\n' "$name"
  fi
done

echo "expand: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
