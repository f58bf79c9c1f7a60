#!/usr/bin/env bash
# Runs the compile-fail snapshots: builds corvel, then compiles each case against it.
# Arguments are filters on case paths; CORVEL_UI=overwrite rewrites the .stderr files.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cargo="$repo/scripts/cargo"
target=$(realpath -m "${CARGO_TARGET_DIR:-$repo/target}")
messages="$target/ui/corvel-build.json"
mkdir -p "$target/ui"

cd "$repo"
# A failed build is reported by the harness, which prints the compiler's errors from the JSON.
CARGO_TARGET_DIR="$target" "$cargo" build -p corvel --message-format=json >"$messages" || true
CARGO_TARGET_DIR="$target" "$cargo" run --quiet -p corvel-ui -- "$messages" "$target" "$@"
