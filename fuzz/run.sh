#!/usr/bin/env bash
# Long fuzzing run: fuzz/run.sh TARGET SECONDS [JOBS]
#
# TARGET is fuzz_lexer, fuzz_wire or fuzz_items; JOBS parallel processes (default: half the
# cores). The run starts from fuzz/corpus/TARGET and grows a working corpus in
# build/fuzz/corpus/TARGET, so the checked-in seeds stay as they are; crashes land in
# build/fuzz/artifacts/TARGET/. A crash worth keeping goes to fuzz/regressions/TARGET/
# (replay.sh runs it from then on). To refresh the seeds from a working corpus:
#   build/fuzz/fuzz/TARGET -merge=1 fuzz/corpus/TARGET build/fuzz/corpus/TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 2 ]]; then
  echo "usage: fuzz/run.sh fuzz_lexer|fuzz_wire|fuzz_items SECONDS [JOBS]" >&2
  exit 2
fi
target=$1
seconds=$2
jobs=${3:-$(( ($(nproc 2>/dev/null || echo 2) + 1) / 2 ))}
case "$target" in
  fuzz_lexer | fuzz_wire | fuzz_items) ;;
  *) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target"
work="build/fuzz/corpus/$target"
artifacts="build/fuzz/artifacts/$target"
mkdir -p "$work" "$artifacts"
# -fork runs JOBS processes that share the working corpus; the final line of stats gives
# the executions and the coverage (cov: edges, ft: features) reached.
exec "build/fuzz/fuzz/$target" -fork="$jobs" -max_total_time="$seconds" \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" "fuzz/corpus/$target"
