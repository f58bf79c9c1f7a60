#!/usr/bin/env bash
# The lint matrix: the fixture in src/lib.rs, which uses every macro with every option, built
# in editions 2021 and 2024 and as a #![no_std] crate, each under `RUSTFLAGS=-D warnings` and
# `cargo clippy -- -D warnings` (clippy's default lint groups, and the fixture turns on
# rust_2018_idioms and unused_qualifications, denies warnings and single_use_lifetimes, and
# forbids unsafe code, as a crate that writes none of its own does); then clippy over the
# workspace, every target. Generated code must not make a user's build warn.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cargo="$repo/scripts/cargo"
# The fixtures are crates of their own (outside the workspace); they share one target dir.
export CARGO_TARGET_DIR="${CARGO_TARGET_DIR:-$repo/target/lint}"

for crate in edition2021 edition2024 no-std; do
  manifest="$here/$crate/Cargo.toml"
  echo "lint: $crate: rustc -D warnings"
  RUSTFLAGS="-D warnings" "$cargo" build --quiet --manifest-path "$manifest"
  echo "lint: $crate: clippy -D warnings"
  "$cargo" clippy --quiet --manifest-path "$manifest" -- -D warnings
done
# The repository's own crates, whose tests and examples use the macros in more shapes than the
# fixture (and are code of ours that clippy should pass as well).
echo "lint: workspace: clippy --all-targets -D warnings"
"$cargo" clippy --quiet --manifest-path "$repo/Cargo.toml" --workspace --all-targets -- -D warnings
echo "lint: all clean"
