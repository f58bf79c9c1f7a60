#!/usr/bin/env bash
# Checks that the derives refuse, at build time, a struct whose layout is not the one they
# read (cases/src/lib.rs, one feature per struct), and that the look-alikes without a
# feature build and behave. The crates are outside the workspace.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cargo="$repo/scripts/cargo"
manifest="$here/cases/Cargo.toml"
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target/layout}"
# Both derives' build-time checks start with this.
expected="read other fields than the struct has"

"$cargo" test --quiet --manifest-path "$manifest"
failed=0
for case in added_after inserted_after counted_type shadowed_offset shadowed_offset_varule; do
  if out=$("$cargo" check --quiet --manifest-path "$manifest" --features "$case" 2>&1); then
    echo "layout: $case builds, but its struct is not what the derive read" >&2
    failed=1
  elif ! grep -q "$expected" <<<"$out"; then
    echo "layout: $case fails for another reason:" >&2
    echo "$out" >&2
    failed=1
  else
    echo "layout: $case refused"
  fi
done
exit "$failed"
