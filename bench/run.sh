#!/usr/bin/env bash
# Runs every benchmark of corvel-derive and prints the tables of results (bench/RESULTS.md).
#
#   bench/run.sh [--quick] [--before DIR] [--tree LABEL=DIR ...]
#
#   --quick            one round of each comparison, to try the script out
#   --before DIR       also measure the checkout DIR (e.g. `git worktree add DIR <commit>`) in
#                      the same alternating rounds, so that every figure gets a before and an
#                      after; --tree adds further checkouts under their own labels
#
# Each comparison is a ratio of two things measured side by side in the same run: one
# untimed warm-up round, then rounds that run every case once, starting with another case
# each round; a figure is the median of its per-round ratios, printed with their range.
# Builds and compiles are pinned to CORVEL_BENCH_CPUS (default 0,1) with two jobs, the core
# and run-time benchmarks to the first of them. Everything goes under CORVEL_BENCH_DIR
# (default target/bench) and CORVEL_BENCH_BUILD (default build/bench); the raw data lands
# in $CORVEL_BENCH_DIR/results/. CORVEL_BENCH_SECTIONS (default "1 2 3 4 5 6") picks sections;
# the app (section 6) builds on CORVEL_BENCH_APP_CPUS (default: CORVEL_BENCH_CPUS), one job
# per CPU.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

rounds=5
expand_rounds=11
check_rounds=${CORVEL_BENCH_CHECK_ROUNDS:-7}
runtime_rounds=31
# The run-time benchmarks run in this many fresh processes: a ratio of unlike work (a
# validator against a copy, a parse against bincode) moves by up to 1.8x from one process to
# the next (memory layout, the host's load), far outside one process's spread.
runtime_runs=5
core_reps=5
# The trees measured: the --before one, the --tree ones, and this checkout ("after").
trees=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --quick) rounds=1 expand_rounds=1 check_rounds=1 runtime_rounds=5 runtime_runs=1 core_reps=1 ;;
    --before) trees+=("before:$(realpath "$2")"); shift ;;
    --tree) trees+=("${2%%=*}:$(realpath "${2#*=}")"); shift ;;
    *) echo "usage: bench/run.sh [--quick] [--before DIR] [--tree LABEL=DIR ...]" >&2; exit 2 ;;
  esac
  shift
done
trees+=("after:$repo")
cpus=${CORVEL_BENCH_CPUS:-0,1}
first_cpu=${cpus%%,*}
dir=$(realpath -m "${CORVEL_BENCH_DIR:-$repo/target/bench}")
cbuild=$(realpath -m "${CORVEL_BENCH_BUILD:-$repo/build/bench}")
results=$dir/results
mkdir -p "$results"
cargo=$repo/scripts/cargo
items=500
# -Ztime-passes on the stable toolchain (Debian's proc-macro2 1.0.47 does not build on a
# current nightly). Incremental compilation off, so every timed check redoes all the work.
export RUSTC_BOOTSTRAP=1 CARGO_INCREMENTAL=0
printf '%s\n' "${trees[@]}" >"$results/trees.txt"

sections=" ${CORVEL_BENCH_SECTIONS:-1 2 3 4 5 6} "
cmake -S "$repo" -B "$cbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVEL_BUILD_TESTS=OFF \
  -DCORVEL_BUILD_BENCH=ON >/dev/null
taskset -c "$cpus" cmake --build "$cbuild" -j2 --target core_bench corvel-expand >/dev/null

if [[ "$sections" == *" 1 "* ]]; then
echo "== 1. core throughput (Google Benchmark)" >&2
taskset -c "$first_cpu" "$cbuild/bench/core_bench" --benchmark_min_time=0.2 \
  --benchmark_repetitions="$core_reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$results/core.json" >/dev/null
# The growth runs again with the allocator told to keep freed memory: above 32 MiB glibc maps
# fresh pages for every large vector, and faulting them in is what grows the time per field
# at 10,000 fields (the instruction count stays linear).
GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4294967295 \
  taskset -c "$first_cpu" "$cbuild/bench/core_bench" --benchmark_filter='^scale/' \
  --benchmark_min_time=0.2 --benchmark_repetitions="$core_reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=json \
  --benchmark_out="$results/core_heap.json" >/dev/null
# Instructions executed by one expansion (valgrind), which no other load on the machine and
# no cache or allocator effect changes: the growth check that does not depend on timing.
instructions() {  # macro fields
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='corvel::lib::expand*' \
    "$cbuild/bench/core_bench" --benchmark_filter="^scale/$1/fields:$2\$" \
    --benchmark_min_time=0 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
if command -v valgrind >/dev/null; then
  for macro in derive_ULE derive_VarULE make_ule make_varule; do
    for fields in 100 1000 10000; do
      printf '%s\t%s\t%s\n' "$macro" "$fields" "$(instructions "$macro" "$fields")"
    done
  done >"$results/instructions.tsv"
fi
fi

ws() { echo "$dir/ws-$1-$2"; }  # label kind
# One workspace per tree and kind of item: the corvel macros, the same crate with their
# output pasted in (printed by that tree's corvel-expand), that output without its build-time
# checks, fallible lengths and enum byte wrapper (bare), the items alone, the no-op stand-ins, serde's derives (and
# their pasted output), zerocopy's derives. Every variant is compiled once before anything is
# timed (dependencies are then prebuilt).
workspaces() {  # kind...
  local tree label src expand kind
  for tree in "${trees[@]}"; do
    label=${tree%%:*} src=${tree#*:}
    expand=$cbuild/corvel-expand
    if [[ "$label" != after ]]; then
      cmake -S "$src" -B "$cbuild-$label" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCORVEL_BUILD_TESTS=OFF >/dev/null
      taskset -c "$cpus" cmake --build "$cbuild-$label" -j2 --target corvel-expand >/dev/null
      expand=$cbuild-$label/corvel-expand
    fi
    for kind in "$@"; do
      python3 bench/gen_crate.py "$(ws "$label" "$kind")" "$expand" --items "$items" \
        --only "$kind" --corvel "$src/corvel"
      (cd "$(ws "$label" "$kind")" && CARGO_TARGET_DIR="$(ws "$label" "$kind")-target" \
         taskset -c "$cpus" "$cargo" check -j2 --offline --workspace --quiet)
    done
  done
}

if [[ "$sections" == *" 2 "* ]]; then
echo "== 2. expansion and parsing only, inside rustc ($items items of one kind per crate)" >&2
kinds=(make_ule make_varule derive_ule packed)
workspaces "${kinds[@]}"
# serde's output can only be had from rustc itself (touched, so that cargo reruns it).
for kind in make_ule; do
  w=$(ws after "$kind")
  touch "$w/serde/src/lib.rs"
  (cd "$w" && CARGO_TARGET_DIR="$w-target" "$cargo" rustc --offline --quiet \
     -p expand-bench-serde --profile check -- -Zunpretty=expanded >"$results/serde_$kind.rs")
  python3 bench/gen_crate.py "$w" --serde-expanded "$results/serde_$kind.rs"
  (cd "$w" && CARGO_TARGET_DIR="$w-target" "$cargo" check --offline --quiet -p expand-bench-serde_expanded)
done
# Expansion only: rustc stops after expanding and prints the result (to /dev/null), which
# halves each run and so allows more rounds; macro_expand_crate and parse_crate are the same
# passes as in a check. One alternation per kind of item, so that a round is short and the
# cases compared are measured close together.
expand_cmd() {  # label kind variant [rustc flags]
  local w
  w=$(ws "$1" "$2")
  echo "cd $w && CARGO_TARGET_DIR=$w-target taskset -c $cpus" \
       "$cargo rustc --offline -p expand-bench-$3 --profile check -- -Ztime-passes ${4-}"
}
case_of() {  # name label kind variant [rustc flags]
  cases+=(--case "$1" "touch $(ws "$2" "$3")/$4/src/lib.rs" "$(expand_cmd "$2" "$3" "$4" "${5-}")")
}
for kind in "${kinds[@]}"; do
  cases=()
  for tree in "${trees[@]}"; do
    label=${tree%%:*}
    case_of "corvel_${label}_$kind" "$label" "$kind" corvel "-Zunpretty=expanded >/dev/null"
    case_of "expanded_${label}_$kind" "$label" "$kind" expanded "-Zunpretty=expanded >/dev/null"
  done
  case_of "plain_$kind" after "$kind" plain "-Zunpretty=expanded >/dev/null"
  case "$kind" in
    make_ule)
      case_of noop_make_ule after make_ule noop "-Zunpretty=expanded >/dev/null"
      case_of serde_make_ule after make_ule serde "-Zunpretty=expanded >/dev/null"
      case_of serde_expanded_make_ule after make_ule serde_expanded "-Zunpretty=expanded >/dev/null"
      ;;
    packed) case_of zerocopy_packed after packed zerocopy "-Zunpretty=expanded >/dev/null" ;;
  esac
  python3 bench/alternate.py --warmup 1 --rounds "$expand_rounds" \
    --json "$results/expand_$kind.json" "${cases[@]}" >/dev/null
done
# The whole check of each crate with our macros, for the share of it our expansion takes.
cases=()
for kind in "${kinds[@]}"; do
  for tree in "${trees[@]}"; do
    case_of "corvel_${tree%%:*}_$kind" "${tree%%:*}" "$kind" corvel
  done
done
python3 bench/alternate.py --warmup 1 --rounds "$rounds" --json "$results/check.json" \
  "${cases[@]}" >/dev/null
fi

if [[ "$sections" == *" 5 "* ]]; then
echo "== 5. whole cargo check per item ($items items of one kind per crate)" >&2
# What a user pays per item: the whole check (expansion, type and borrow checking of the
# generated code), wall and CPU time, of each variant; per item is the difference to the
# same items without macros, per round. One alternation per kind of item.
kinds=(make_ule make_ule_enum make_varule derive_ule packed)
workspaces "${kinds[@]}"
check_case() {  # name label kind variant
  local w
  w=$(ws "$2" "$3")
  cases+=(--case "$1" "touch $w/$4/src/lib.rs"
          "cd $w && CARGO_TARGET_DIR=$w-target taskset -c $cpus $cargo check --offline --quiet -p expand-bench-$4")
}
for kind in "${kinds[@]}"; do
  cases=()
  for tree in "${trees[@]}"; do
    label=${tree%%:*}
    for variant in corvel expanded bare plain; do
      check_case "${variant}_${label}_$kind" "$label" "$kind" "$variant"
    done
  done
  case "$kind" in
    make_ule | make_ule_enum | make_varule) check_case "serde_$kind" after "$kind" serde ;;
    packed) check_case zerocopy_packed after packed zerocopy ;;
  esac
  python3 bench/alternate.py --warmup 1 --rounds "$check_rounds" \
    --json "$results/whole_check_$kind.json" "${cases[@]}" >/dev/null
done
fi

if [[ "$sections" == *" 6 "* ]]; then
app_cpus=${CORVEL_BENCH_APP_CPUS:-$cpus}
app_jobs=$(( $(tr -cd , <<<"$app_cpus" | wc -c) + 1 ))
[[ "$app_cpus" == *-* ]] && app_jobs=$(( ${app_cpus#*-} - ${app_cpus%-*} + 1 ))
echo "== 6. the app: clean debug builds on $app_jobs cores" >&2
# A crate on serde and serde_json with 50 serde structs, alone, with 50 corvel items of the
# mix (each tree) and with 50 packed structs under zerocopy's derives.
cases=()
app_build() {  # name workspace-dir
  cases+=(--case "$1" "rm -rf $2-target"
          "cd $2 && CARGO_TARGET_DIR=$2-target CARGO_BUILD_JOBS=$app_jobs taskset -c $app_cpus $cargo build --offline --quiet")
}
for tree in "${trees[@]}"; do
  label=${tree%%:*} src=${tree#*:}
  python3 bench/gen_crate.py "$dir/app-$label" --app 50 --corvel "$src/corvel"
  app_build "app_corvel_$label" "$dir/app-$label/app_corvel"
done
app_build app "$dir/app-after/app"
app_build app_zerocopy "$dir/app-after/app_zerocopy"
python3 bench/alternate.py --warmup 1 --rounds "$rounds" --json "$results/app.json" \
  "${cases[@]}" >/dev/null
fi

if [[ "$sections" == *" 3 "* ]]; then
echo "== 3. clean builds, 2 cores" >&2
build() {  # target-dir manifest [extra environment]
  echo "cd $repo && ${3-} CARGO_TARGET_DIR=$dir/clean/$1 CARGO_BUILD_JOBS=2 taskset -c $cpus" \
       "$cargo build --offline --quiet $2"
}
cases=()
for tree in "${trees[@]}"; do
  label=${tree%%:*} src=${tree#*:}
  cases+=(--case "derive_$label" "rm -rf $dir/clean/derive-$label"
          "$(build "derive-$label" "--manifest-path $src/Cargo.toml -p corvel-derive")"
          --case "runtime_$label" "rm -rf $dir/clean/runtime-$label"
          "$(build "runtime-$label" "--manifest-path $src/Cargo.toml -p corvel")")
done
# The core at -O1: the user's CXXFLAGS come after the build script's own flags.
cases+=(--case derive_after_O1 "rm -rf $dir/clean/derive-O1"
        "$(build derive-O1 "--manifest-path $repo/Cargo.toml -p corvel-derive" CXXFLAGS=-O1)")
for baseline in syn serde-derive zerocopy; do
  cases+=(--case "$baseline" "rm -rf $dir/clean/$baseline"
          "$(build "$baseline" "--manifest-path $repo/bench/$baseline-baseline/Cargo.toml")")
done
python3 bench/alternate.py --warmup 1 --rounds "$rounds" --json "$results/build.json" \
  "${cases[@]}" >/dev/null
fi

if [[ "$sections" == *" 4 "* ]]; then
echo "== 4. generated code at run time" >&2
CARGO_TARGET_DIR=$dir "$cargo" build --offline --quiet --release \
  --manifest-path bench/runtime/Cargo.toml
rm -f "$results"/runtime.*tsv "$results"/map_lookup.*txt
for run in $(seq "$runtime_runs"); do
  taskset -c "$first_cpu" "$dir/release/corvel-runtime-bench" "$runtime_rounds" \
    >"$results/runtime.$run.tsv"
  taskset -c "$first_cpu" "$dir/release/map_lookup" >"$results/map_lookup.$run.txt"
done
fi

python3 bench/summarize.py "$results" --items "$items"
