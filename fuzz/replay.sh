#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset `fuzz`) and runs every file of corpus/<target>/
# and regressions/<target>/ through its target once. Exits non-zero on the first crash.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(fuzz_lexer fuzz_wire fuzz_items)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
for target in "${targets[@]}"; do
  dirs=()
  for dir in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [[ -d "$dir" ]] && dirs+=("$dir")
  done
  echo "replay: $target on ${dirs[*]}"
  # -runs=0: run the given inputs once, mutate nothing, write nothing.
  log="build/fuzz/replay-$target.log"
  if ! "build/fuzz/fuzz/$target" -runs=0 "${dirs[@]}" >"$log" 2>&1; then
    cat "$log"
    echo "replay: $target crashed (log: $log)" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+INITED' "$log" || true
done
