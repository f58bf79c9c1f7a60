#!/usr/bin/env bash
# Runs every benchmark of corvel-derive and prints the table of results (bench/RESULTS.md).
#
#   bench/run.sh [--quick]      --quick: fewer rounds, for trying the script out
#
# Each comparison is a ratio of two things measured side by side in the same run:
# alternating rounds, the median of each. Builds and compiles are pinned to CPUs 0,1
# (CORVEL_BENCH_CPUS), the core benchmark to the first of them. Everything goes under
# target/bench*/ and build/bench*/; the raw data lands in target/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

rounds=5
runtime_rounds=31
core_reps=5
if [[ "${1-}" == "--quick" ]]; then
  rounds=1
  runtime_rounds=5
  core_reps=1
fi
cpus=${CORVEL_BENCH_CPUS:-0,1}
first_cpu=${cpus%%,*}
results=$repo/target/bench/results
mkdir -p "$results"
cargo=$repo/scripts/cargo
# -Ztime-passes on the stable toolchain (Debian's proc-macro2 1.0.47 does not build on a
# current nightly). Incremental compilation off, so every timed check redoes all the work.
export RUSTC_BOOTSTRAP=1 CARGO_INCREMENTAL=0

echo "== 1. core throughput (Google Benchmark)" >&2
cmake --preset bench >/dev/null
cmake --build build/bench --target core_bench corvel-expand >/dev/null
taskset -c "$first_cpu" build/bench/bench/core_bench --benchmark_min_time=0.2 \
  --benchmark_repetitions="$core_reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$results/core.json" >/dev/null
# The growth runs again with the allocator told to keep freed memory: above 32 MiB glibc maps
# fresh pages for every large vector, and faulting them in is what grows the time per field
# at 10,000 fields (the instruction count stays linear).
GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4294967295 \
  taskset -c "$first_cpu" build/bench/bench/core_bench --benchmark_filter='^scale/' \
  --benchmark_min_time=0.2 --benchmark_repetitions="$core_reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=json \
  --benchmark_out="$results/core_heap.json" >/dev/null
# Instructions executed by one expansion (valgrind), which no other load on the machine and
# no cache or allocator effect changes: the growth check that does not depend on timing.
instructions() {  # macro fields
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='corvel::lib::expand*' \
    build/bench/bench/core_bench --benchmark_filter="^scale/$1/fields:$2\$" \
    --benchmark_min_time=0 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
if command -v valgrind >/dev/null; then
  for macro in derive_ULE derive_VarULE make_ule make_varule; do
    for fields in 100 1000 10000; do
      printf '%s\t%s\t%s\n' "$macro" "$fields" "$(instructions "$macro" "$fields")"
    done
  done >"$results/instructions.tsv"
fi

echo "== 2. expansion inside rustc" >&2
python3 bench/gen_crate.py target/bench/expand build/bench/corvel-expand
python3 bench/gen_crate.py target/bench/expand-opt build/bench/corvel-expand --macro-opt-level 3
for ws in expand expand-opt; do
  (cd "target/bench/$ws" && CARGO_TARGET_DIR="$repo/target/bench/$ws-target" \
     "$cargo" check --offline --workspace --quiet 2>/dev/null || true)
done
# serde's output can only be had from rustc itself (touched, so that cargo reruns it).
touch target/bench/expand/serde/src/lib.rs
(cd target/bench/expand && CARGO_TARGET_DIR="$repo/target/bench/expand-target" \
   "$cargo" rustc --offline --quiet -p expand-bench-serde --profile check -- -Zunpretty=expanded \
   >"$results/serde_unpretty.rs")
python3 bench/gen_crate.py target/bench/expand --serde-expanded "$results/serde_unpretty.rs"
check() {  # workspace variant
  echo "cd $repo/target/bench/$1 && CARGO_TARGET_DIR=$repo/target/bench/$1-target taskset -c $cpus" \
       "$cargo rustc --offline -p expand-bench-$2 --profile check -- -Ztime-passes"
}
cases=()
for v in corvel expanded noop plain serde serde_expanded; do
  cases+=(--case "$v" "touch $repo/target/bench/expand/$v/src/lib.rs" "$(check expand "$v")")
done
cases+=(--case corvel_opt "touch $repo/target/bench/expand-opt/corvel/src/lib.rs"
        "$(check expand-opt corvel)")
# Every variant must compile before anything is timed.
for ws_v in expand:corvel expand:expanded expand:noop expand:plain expand:serde \
            expand:serde_expanded expand-opt:corvel; do
  (cd "target/bench/${ws_v%%:*}" && CARGO_TARGET_DIR="$repo/target/bench/${ws_v%%:*}-target" \
     "$cargo" check --offline --quiet -p "expand-bench-${ws_v##*:}" 2>/dev/null)
done
python3 bench/alternate.py --rounds $((rounds + 2)) --json "$results/expand.json" "${cases[@]}" \
  >/dev/null
# The no-op floor is a small difference of two short checks: it gets rounds of its own.
python3 bench/alternate.py --rounds $((rounds * 3)) --json "$results/floor.json" \
  --case noop "touch $repo/target/bench/expand/noop/src/lib.rs" "$(check expand noop)" \
  --case plain "touch $repo/target/bench/expand/plain/src/lib.rs" "$(check expand plain)" \
  >/dev/null

echo "== 3. clean build cost" >&2
build() {  # target-dir profile-flag manifest-args
  echo "cd $repo && CARGO_TARGET_DIR=$repo/target/bench/$1 CARGO_BUILD_JOBS=2 taskset -c $cpus" \
       "$cargo build --offline --quiet $2 $3"
}
syn="--manifest-path $repo/bench/syn-baseline/Cargo.toml"
python3 bench/alternate.py --rounds "$rounds" --json "$results/build.json" \
  --case corvel_debug "rm -rf target/bench/clean-corvel" "$(build clean-corvel "" "-p corvel-derive")" \
  --case syn_debug "rm -rf target/bench/clean-syn" "$(build clean-syn "" "$syn")" \
  --case corvel_release "rm -rf target/bench/clean-corvel" \
         "$(build clean-corvel --release "-p corvel-derive")" \
  --case syn_release "rm -rf target/bench/clean-syn" "$(build clean-syn --release "$syn")" \
  >/dev/null
# The C++ part alone, as build.rs compiles it now and as two unity translation units.
core=$repo/corvel-derive/core
unity=$repo/target/bench/unity
rm -rf "$unity" && mkdir -p "$unity"
(cd "$core" && ls syntax/*.cc utils/*.cc abi/*.cc | sed 's/.*/#include "&"/') >"$unity/a.cc"
(cd "$core" && ls ule/*.cc varule/*.cc make_ule/*.cc make_varule/*.cc lib/*.cc |
   sed 's/.*/#include "&"/') >"$unity/b.cc"
cxx="c++ -std=c++20 -g0 -fPIC -fvisibility=hidden -I $core -c"
per_file="cd $core && ls */*.cc | taskset -c $cpus xargs -P2 -I{} sh -c '$cxx -O2 {} -o $unity/\$(echo {} | tr / _).o'"
halves() { echo "cd $unity && taskset -c $cpus sh -c '$cxx $1 a.cc -o a.o & $cxx $1 b.cc -o b.o & wait'"; }
python3 bench/alternate.py --rounds "$rounds" --json "$results/cxx.json" \
  --case per_file_O2 true "$per_file" \
  --case unity2_O2 true "$(halves -O2)" \
  --case unity2_O1 true "$(halves -O1)" >/dev/null

echo "== 4. generated code at run time" >&2
CARGO_TARGET_DIR=$repo/target/bench "$cargo" build --offline --quiet --release \
  --manifest-path bench/runtime/Cargo.toml
taskset -c "$first_cpu" target/bench/release/corvel-runtime-bench "$runtime_rounds" \
  >"$results/runtime.tsv"

python3 bench/summarize.py "$results"
