#!/usr/bin/env python3
"""Prints the results table of bench/run.sh from the raw data in RESULTS_DIR.

    summarize.py RESULTS_DIR
"""

import json
import os
import sys

ITEMS = 1000
# Items of the expansion crate that carry serde's two derives: make_ule structs and enums and
# make_varule structs (8 of every 10).
SERDE_ITEMS = 800


def load(path):
    with open(path) as f:
        return json.load(f)


def medians(data):
    rows = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"]).replace("_median", "")
        rows[name] = b
    return rows


def growth(rows, title):
    out = ["", title, "", "| macro | 10 | 100 | 1,000 | 10,000 | 1,000 / 10 | 10,000 / 10 |",
           "|---|---|---|---|---|---|---|"]
    checks = []
    for macro in ["derive_ULE", "derive_VarULE", "make_ule", "make_varule"]:
        per = [rows[f"scale/{macro}/fields:{n}"]["s/field"] for n in (10, 100, 1000, 10000)]
        out.append(f"| {macro} | " + " | ".join(f"{p * 1e6:.2f} µs" for p in per) +
                   f" | {per[2] / per[0]:.2f}× | {per[3] / per[0]:.2f}× |")
        checks.append((macro, per[2] / per[0], per[3] / per[0]))
    return out, checks


def instruction_table(path):
    """Instructions per expansion at 100, 1,000 and 10,000 fields, from valgrind."""
    counts = {}
    for line in open(path):
        macro, fields, count = line.split()
        counts.setdefault(macro, {})[int(fields)] = int(count)
    out = ["", "Instructions executed by one expansion (valgrind `--toggle-collect="
           "'corvel::lib::expand*'`; includes lexing the templates once):", "",
           "| macro | 100 | 1,000 | 10,000 | 1,000 / 100 | 10,000 / 1,000 |",
           "|---|---|---|---|---|---|"]
    worst = 0.0
    for macro, c in counts.items():
        out.append(f"| {macro} | {c[100] / 1e6:.1f} M | {c[1000] / 1e6:.1f} M | "
                   f"{c[10000] / 1e6:.1f} M | {c[1000] / c[100]:.2f}× | {c[10000] / c[1000]:.2f}× |")
        worst = max(worst, c[10000] / c[1000])
    return out, worst


def core_table(data, heap=None):
    rows = medians(data)
    out = ["### 1. Core throughput (`lib::expand`, input lexed once)", "",
           "| item | time per item | input tokens/s | output tokens/s | output tokens |",
           "|---|---|---|---|---|"]
    for name, b in rows.items():
        if not name.startswith("item/"):
            continue
        us = b["real_time"] / 1e3 if b["time_unit"] == "ns" else b["real_time"]
        out.append(f"| {name[5:]} | {us:.1f} µs | {b['in_tok/s'] / 1e6:.2f} M | "
                   f"{b['out_tok/s'] / 1e6:.1f} M | {b['out_tok']:.0f} |")
    block, checks = growth(rows, "Time per field as the item grows (linear growth keeps it flat):")
    out += block
    heap_checks = None
    if heap is not None:
        block, heap_checks = growth(
            medians(heap), "The same with glibc kept from unmapping freed memory "
            "(`GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4294967295`):")
        out += block
    abi = [f"{n[4:]} {rows[n]['real_time'] / 1e3:.1f} µs" for n in rows if n.startswith("abi/")]
    out += ["", "Through the C ABI (decode, expand, encode), 3-field items: " + ", ".join(abi)]
    return out, checks, heap_checks


def paired(data, a, b, per):
    """Median over rounds of (cost of `a` - cost of `b`) / `per`: both ran in the same round,
    back to back, so a slow spell of the machine cancels out of each difference."""
    s = data["samples"]

    def cost(v, r):
        # Parsing the generated code as source happens in parse_crate, parsing a macro's
        # output inside macro_expand_crate: both count.
        return s[v]["macro_expand_crate"][r] + s[v]["parse_crate"][r]

    diffs = sorted((cost(a, r) - cost(b, r)) / per for r in range(data["rounds"]))
    return diffs[len(diffs) // 2]


def paired_share(data, a, b, expansion_only):
    """Median over rounds of the share of `a`'s whole check that `a` spends beyond `b`: in
    expansion and parsing only, or in the whole check (a small difference of two large,
    noisy totals)."""
    s = data["samples"]

    def part(v, r):
        if expansion_only:
            return s[v]["macro_expand_crate"][r] + s[v]["parse_crate"][r]
        return s[v]["total"][r]

    shares = sorted((part(a, r) - part(b, r)) / s[a]["total"][r] for r in range(data["rounds"]))
    return shares[len(shares) // 2]


def expand_table(data, floor_data):
    m = data["medians"]
    ours = paired(data, "corvel", "expanded", ITEMS)
    ours_opt = paired(data, "corvel_opt", "expanded", ITEMS)
    floor = paired(floor_data, "noop", "plain", ITEMS)
    serde = paired(data, "serde", "serde_expanded", SERDE_ITEMS)
    share = paired_share(data, "corvel", "expanded", True)
    share_total = paired_share(data, "corvel", "expanded", False)
    out = ["### 2. Expansion inside rustc (1,000 items, `cargo check`, dependencies prebuilt)", "",
           f"Medians of {data['rounds']} alternating rounds (the floor: {floor_data['rounds']} "
           "rounds of its own); the differences below are medians of per-round differences.", "",
           "| variant | macro_expand_crate | parse_crate | total (rustc) | wall |",
           "|---|---|---|---|---|"]
    for v in ["corvel", "corvel_opt", "expanded", "noop", "plain", "serde", "serde_expanded"]:
        out.append(f"| {v} | {m[v]['macro_expand_crate']:.3f} s | {m[v]['parse_crate']:.3f} s"
                   f" | {m[v]['total']:.3f} s | {m[v]['wall']:.3f} s |")
    out += ["",
            f"- our macros, per item (corvel − expanded): {ours * 1e6:.0f} µs; with the "
            f"proc-macro crate built at opt-level 3 (corvel_opt − expanded): {ours_opt * 1e6:.0f} µs",
            f"- no-op floor, per item (noop − plain): {floor * 1e6:.1f} µs",
            f"- serde, per item with both derives (serde − serde_expanded): {serde * 1e6:.0f} µs "
            f"({serde / 2 * 1e6:.0f} µs per derive)",
            f"- share of the user's check time spent on our expansion: (expansion and parsing, "
            f"corvel − expanded) / total corvel = {share * 100:.1f} %; the whole difference of "
            f"the checks, (total corvel − total expanded) / total corvel = "
            f"{share_total * 100:.1f} %"]
    return out, ours, ours_opt, floor, serde, share


def build_table(build, cxx):
    b = build["medians"]
    c = cxx["medians"]
    out = ["### 3. Clean build, 2 cores (`taskset -c 0,1`, `CARGO_BUILD_JOBS=2`)", "",
           "| build | corvel-derive | syn full + quote + proc-macro2 | ratio |", "|---|---|---|---|"]
    ratios = {}
    for profile in ["debug", "release"]:
        r = b[f"corvel_{profile}"]["wall"] / b[f"syn_{profile}"]["wall"]
        ratios[profile] = r
        out.append(f"| {profile} | {b[f'corvel_{profile}']['wall']:.2f} s | "
                   f"{b[f'syn_{profile}']['wall']:.2f} s | {r:.2f}× |")
    out += ["", "The C++ core alone (what build.rs spends), per-file as now against two unity "
            "translation units:", "", "| compile | wall | vs per-file -O2 |", "|---|---|---|"]
    for k in ["per_file_O2", "unity2_O2", "unity2_O1"]:
        out.append(f"| {k} | {c[k]['wall']:.2f} s | {c[k]['wall'] / c['per_file_O2']['wall']:.2f}× |")
    return out, ratios


def runtime_table(path):
    rows = {}
    for line in open(path):
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "sizes":
            continue
        rows[(parts[0], parts[1])] = float(parts[2].split()[0])
    out = ["### 4. Generated code at run time (release)", "",
           "| figure | candidate | median | vs baseline |", "|---|---|---|---|"]
    for (figure, name), ms in rows.items():
        base = {"validate_struct": "copy", "validate_enum": "copy",
                "varcorvel_read": "bincode"}[figure]
        out.append(f"| {figure} | {name} | {ms:.3f} ms | {ms / rows[(figure, base)]:.2f}× |")
    return out, rows


def main():
    d = sys.argv[1]
    lines = []
    heap_path = os.path.join(d, "core_heap.json")
    core, checks, heap_checks = core_table(
        load(os.path.join(d, "core.json")),
        load(heap_path) if os.path.exists(heap_path) else None)
    instr_path = os.path.join(d, "instructions.tsv")
    instr_worst = None
    if os.path.exists(instr_path):
        block, instr_worst = instruction_table(instr_path)
        core += block
    expand_data = load(os.path.join(d, "expand.json"))
    floor_path = os.path.join(d, "floor.json")
    expand, ours, ours_opt, floor, serde, share = expand_table(
        expand_data, load(floor_path) if os.path.exists(floor_path) else expand_data)
    build, ratios = build_table(load(os.path.join(d, "build.json")),
                                load(os.path.join(d, "cxx.json")))
    runtime, rt = runtime_table(os.path.join(d, "runtime.tsv"))

    def met(ok):
        return "yes" if ok else "**no**"

    vs = rt[("validate_struct", "generated")] / rt[("validate_struct", "copy")]
    ve = rt[("validate_enum", "generated")] / rt[("validate_enum", "copy")]
    rd = rt[("varcorvel_read", "bincode")] / rt[("varcorvel_read", "read_in_place")]
    rp = rt[("varcorvel_read", "bincode")] / rt[("varcorvel_read", "parse_and_read")]
    worst = max(checks, key=lambda c: c[2])
    worst_1k = max(checks, key=lambda c: c[1])
    summary = [
        "| figure | ratio | target | met? |", "|---|---|---|---|",
        f"| core: time per field, 1,000 vs 10 fields (worst: {worst_1k[0]}) | {worst_1k[1]:.2f}× "
        f"| flat (linear) | {met(worst_1k[1] <= 1.5)} |",
        f"| core: time per field, 10,000 vs 10 fields (worst: {worst[0]}) | {worst[2]:.2f}× "
        f"| flat (linear) | {met(worst[2] <= 1.5)} |",
    ] + ([
        f"| core: the same, freed memory kept by the allocator (worst: "
        f"{max(heap_checks, key=lambda c: c[2])[0]}) | {max(c[2] for c in heap_checks):.2f}× "
        f"| flat (linear) | {met(max(c[2] for c in heap_checks) <= 1.5)} |",
    ] if heap_checks else []) + ([
        f"| core: instructions per expansion, 10,000 vs 1,000 fields (worst) | "
        f"{instr_worst:.2f}× | 10× (linear) | {met(instr_worst <= 10.5)} |",
    ] if instr_worst else []) + [
        f"| rustc: our expansion per item / no-op floor per item | {ours / floor:.1f}× | ≤ 3× "
        f"| {met(ours / floor <= 3)} |",
        f"| rustc: same, proc-macro crate at opt-level 3 | {ours_opt / floor:.1f}× | ≤ 3× "
        f"| {met(ours_opt / floor <= 3)} |",
        f"| rustc: serde's derives per item / ours per item | {serde / ours:.1f}× | ≥ 10× "
        f"| {met(serde / ours >= 10)} |",
        f"| rustc: our expansion's share of the user's `cargo check` | {share * 100:.1f} % | < 3 % "
        f"| {met(share < 0.03)} |",
        f"| clean debug build: corvel-derive / syn | {ratios['debug']:.2f}× | ≤ 0.5× "
        f"| {met(ratios['debug'] <= 0.5)} |",
        f"| clean release build: corvel-derive / syn | {ratios['release']:.2f}× | ≤ 0.5× "
        f"| {met(ratios['release'] <= 0.5)} |",
        f"| validate_bytes, make_ule struct / copy | {vs:.2f}× | ≤ 2× | {met(vs <= 2)} |",
        f"| validate_bytes, repr(u8) enum / copy | {ve:.2f}× | ≤ 2× | {met(ve <= 2)} |",
        f"| VarCorvel read: bincode / zero-copy | {rd:.1f}× | ≥ 10× | {met(rd >= 10)} |",
        f"| VarCorvel parse + read: bincode / zero-copy | {rp:.1f}× | (≥ 10×) | {met(rp >= 10)} |",
    ]
    for block in (summary, core, expand, build, runtime):
        lines += block + [""]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
