#!/usr/bin/env python3
"""Prints the result tables of bench/run.sh from the raw data in RESULTS_DIR.

    summarize.py RESULTS_DIR [--items N]

Every figure is the median of per-round ratios (or per-round differences) of cases measured
side by side in the same rounds, printed with the range over the rounds as "median
[lowest–highest] (n)". With a --before run, each figure is given for both trees.
"""

import argparse
import json
import os
import statistics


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



def fmt(values, unit="×", digits=2):
    """median [lowest–highest] (rounds) of per-round values."""
    if not values:
        return "n/a"
    m = statistics.median(values)
    if unit == "%":
        return (f"{m * 100:.1f} % [{min(values) * 100:.1f}–{max(values) * 100:.1f}] "
                f"({len(values)})")
    if unit == "s":
        return f"{m:.2f} s [{min(values):.2f}–{max(values):.2f}] ({len(values)})"
    if unit == "µs":
        return f"{m * 1e6:.0f} µs [{min(values) * 1e6:.0f}–{max(values) * 1e6:.0f}] ({len(values)})"
    return f"{m:.{digits}f}× [{min(values):.{digits}f}–{max(values):.{digits}f}] ({len(values)})"


class Expand:
    """Per-round costs of the expansion cases: macro expansion plus parsing, and totals."""

    def __init__(self, samples, totals, items):
        self.s = samples
        self.totals = totals
        self.items = items

    def has(self, case):
        return case in self.s

    def cost(self, case):
        rec = self.s[case]
        return [a + b for a, b in zip(rec["macro_expand_crate"], rec["parse_crate"])]

    def total(self, case):
        """The median total time of the whole check of `case`'s crate."""
        return statistics.median(self.totals[case]["total"])

    def per_item(self, case, base):
        """Per round: (cost(case) − cost(base)) / items, in seconds."""
        return [(a - b) / self.items for a, b in zip(self.cost(case), self.cost(base))]

    def ratio(self, num, den):
        return [a / b for a, b in zip(num, den) if b > 0]


def expand_rows(e, labels):
    """The issue's per-item rows, for each tree."""
    rows = []
    for label in labels:
        ours = {k: e.per_item(f"corvel_{label}_{k}", f"plain_{k}")
                for k in ("make_ule", "make_varule", "derive_ule", "packed")}
        pasted = {k: e.per_item(f"expanded_{label}_{k}", f"plain_{k}")
                  for k in ("make_ule", "make_varule", "derive_ule")}
        over = {k: [a - b for a, b in zip(ours[k], pasted[k])] for k in pasted}
        r = {}
        for k in pasted:
            r[f"vs_pasted_{k}"] = e.ratio(ours[k], pasted[k])
            total = e.total(f"corvel_{label}_{k}")
            share = [(a - b) / total for a, b in zip(e.cost(f"corvel_{label}_{k}"),
                                                     e.cost(f"expanded_{label}_{k}"))]
            r[f"share_{k}"] = share
            r[f"ours_{k}"] = ours[k]
            r[f"pasted_{k}"] = pasted[k]
            r[f"over_{k}"] = over[k]
        serde = [(a - b) / e.items for a, b in zip(e.cost("serde_make_ule"),
                                                   e.cost("serde_expanded_make_ule"))]
        r["serde_per_item"] = serde
        r["serde_vs_ours"] = e.ratio(serde, over["make_ule"])
        zc = e.per_item("zerocopy_packed", "plain_packed")
        r["zerocopy_per_item"] = zc
        r["ours_packed"] = ours["packed"]
        r["vs_zerocopy"] = e.ratio(ours["packed"], zc)
        floor = e.per_item("noop_make_ule", "plain_make_ule")
        r["floor"] = floor
        r["vs_floor_make_ule"] = e.ratio(ours["make_ule"], floor)
        rows.append((label, r))
    return rows


def build_rows(b, labels):
    s = b["samples"]
    wall = lambda case: s[case]["wall"]
    ratio = lambda a, c: [x / y for x, y in zip(wall(a), wall(c))]
    rows = []
    for label in labels:
        if f"derive_{label}" not in s:
            continue
        rows.append((label, {
            "vs_syn": ratio(f"derive_{label}", "syn"),
            "vs_serde": ratio(f"derive_{label}", "serde-derive"),
            "vs_zerocopy": ratio(f"runtime_{label}", "zerocopy"),
            "derive_wall": wall(f"derive_{label}"),
            "runtime_wall": wall(f"runtime_{label}"),
        }))
    extra = {
        "O1_vs_syn": ratio("derive_after_O1", "syn") if "derive_after_O1" in s else [],
        "O1_vs_serde": ratio("derive_after_O1", "serde-derive") if "derive_after_O1" in s else [],
        "syn_wall": wall("syn"), "serde_wall": wall("serde-derive"),
        "zerocopy_wall": wall("zerocopy"),
        "O1_wall": wall("derive_after_O1") if "derive_after_O1" in s else [],
    }
    return rows, extra


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results")
    parser.add_argument("--items", type=int, default=500)
    args = parser.parse_args()
    d = args.results
    path = lambda name: os.path.join(d, name)
    labels = ["after"]
    if os.path.exists(path("trees.txt")):
        labels = [line.split(":", 1)[0] for line in open(path("trees.txt")) if line.strip()]
    lines = []

    exp = build = None
    kinds = ("make_ule", "make_varule", "derive_ule", "packed")
    if all(os.path.exists(path(f"expand_{k}.json")) for k in kinds):
        samples = {}
        for k in kinds:
            samples.update(load(path(f"expand_{k}.json"))["samples"])
        totals = load(path("check.json"))["samples"]
        e = Expand(samples, totals, args.items)
        exp = dict(expand_rows(e, labels))
    if os.path.exists(path("build.json")):
        brows, bextra = build_rows(load(path("build.json")), labels)
        build = dict(brows)

    # The summary against the targets, one column per tree.
    head = "| figure | " + " | ".join(labels) + " | target |"
    lines += ["## Summary", "", "Each cell: median of the per-round ratios [lowest–highest] "
              "(rounds).", "", head, "|---|" + "---|" * len(labels) + "---|"]

    def row(title, key, src, target, unit="×"):
        if src is None:
            return
        lines.append(f"| {title} | " + " | ".join(
            fmt(src[l][key], unit) if l in src else "–" for l in labels) + f" | {target} |")

    row("clean debug build, corvel-derive / syn (full) + quote + proc-macro2 derive crate",
        "vs_syn", build, "≤ 0.75× (stretch 0.5×)")
    row("clean debug build, corvel-derive / serde_derive", "vs_serde", build, "≤ 0.6×")
    for k, name in (("make_ule", "make_ule"), ("make_varule", "make_varule"),
                    ("derive_ule", "derive(ULE)")):
        row(f"per item, our expansion / the same code pasted (expand + parse), {name}",
            f"vs_pasted_{k}", exp, "≤ 1.2×")
    row("per item, serde's two derives / ours (make_ule), each over its pasted output",
        "serde_vs_ours", exp, "≥ 4×")
    for k, name in (("make_ule", "make_ule"), ("make_varule", "make_varule"),
                    ("derive_ule", "derive(ULE)")):
        row(f"our expansion's share of the user's `cargo check`, against pasted code, {name}",
            f"share_{k}", exp, "≤ 1.5%", unit="%")
    row("clean debug build, corvel + corvel-derive / zerocopy 0.6 + its derive", "vs_zerocopy",
        build, "≤ 1×")
    row("per item on 500 packed structs, derive(ULE) / FromBytes + AsBytes + Unaligned",
        "vs_zerocopy", exp, "≤ 0.8×")
    row("per item, our make_ule expansion / the no-op floor", "vs_floor_make_ule", exp,
        "(context)")

    if exp is not None:
        lines += ["", f"### Expansion inside rustc ({args.items} items of one kind per crate, "
                  "dependencies prebuilt)", "",
                  "Per item, (macro_expand_crate + parse_crate) of the crate minus that of the "
                  "same items without macros, per round (rustc run with `-Zunpretty=expanded`, "
                  "which stops after these passes):", "",
                  "| cost per item | " + " | ".join(labels) + " |",
                  "|---|" + "---|" * len(labels)]
        for key, title in (("ours_make_ule", "ours, make_ule"),
                           ("pasted_make_ule", "pasted, make_ule"),
                           ("ours_make_varule", "ours, make_varule"),
                           ("pasted_make_varule", "pasted, make_varule"),
                           ("ours_derive_ule", "ours, derive(ULE)"),
                           ("pasted_derive_ule", "pasted, derive(ULE)"),
                           ("over_make_ule", "ours over pasted, make_ule"),
                           ("serde_per_item", "serde's two derives over their pasted output"),
                           ("ours_packed", "ours, derive(ULE) on byte fields"),
                           ("zerocopy_per_item", "zerocopy's three derives, same structs"),
                           ("floor", "no-op macro (the floor)")):
            lines.append(f"| {title} | " +
                         " | ".join(fmt(exp[l][key], "µs") for l in labels) + " |")
    if build is not None:
        lines += ["", "### Clean debug builds, 2 cores (wall time per round)", "",
                  "| build | " + " | ".join(labels) + " |", "|---|" + "---|" * len(labels)]
        for key, title in (("derive_wall", "corvel-derive"),
                           ("runtime_wall", "corvel + corvel-derive")):
            lines.append(f"| {title} | " + " | ".join(
                fmt(build[l][key], "s") if l in build else "–" for l in labels) + " |")
        for key, title in (("syn_wall", "syn (full) + quote + proc-macro2 derive crate"),
                           ("serde_wall", "serde_derive (with syn, quote, proc-macro2)"),
                           ("zerocopy_wall", "zerocopy 0.6 + zerocopy-derive"),
                           ("O1_wall", "corvel-derive, core at -O1 (`CXXFLAGS=-O1`)")):
            if bextra[key]:
                lines.append(f"| {title} | " + " | ".join(
                    fmt(bextra[key], "s") for _ in labels) + " |")
        if bextra["O1_vs_syn"]:
            lines += ["", "corvel-derive with the core at -O1 (this tree): "
                      f"{fmt(bextra['O1_vs_syn'])} of syn's, {fmt(bextra['O1_vs_serde'])} of "
                      "serde_derive's."]
    lines += runtime_tables(d)
    if os.path.exists(path("core.json")):
        heap = load(path("core_heap.json")) if os.path.exists(path("core_heap.json")) else None
        block, _, _ = core_table(load(path("core.json")), heap)
        lines += [""] + block
        if os.path.exists(path("instructions.tsv")):
            lines += instruction_table(path("instructions.tsv"))[0]
    print("\n".join(lines))


def runtime_tables(results):
    """The run-time tables from runtime.K.tsv and map_lookup.K.txt, one pair per process: each
    figure is the median over the processes of that process's median per-round ratio, with
    the lowest and highest process. Unlike work (a validator against a copy, a parse against
    bincode) moves far more between processes than within one, so only this spread says what
    a second run will see."""
    runs = sorted(f for f in os.listdir(results) if f.startswith("runtime.") and f.endswith(".tsv"))
    if not runs:
        return []
    ratios, times, sizes = {}, {}, ""
    for name in runs:
        for line in open(os.path.join(results, name)):
            f = line.rstrip("\n").split("\t")
            if f[0] == "sizes":
                sizes = ", ".join(f[1:])
                continue
            key = (f[0], f[1], f[6][3:])
            ratios.setdefault(key, []).append(float(f[3].rstrip("x")))
            times.setdefault(key, []).append(float(f[2].split()[0]))
    def processes(n):
        return f"{n} process" + ("es" if n != 1 else "")

    lines = ["", f"### Generated code at run time (release, inputs in L2, {processes(len(runs))})",
             "",
             "Each cell: the median over the processes of each process's median per-round "
             "ratio [lowest–highest process] (processes).", "",
             "| figure | candidate | time per value (median) | ratio to the baseline | baseline |",
             "|---|---|---|---|---|"]
    for (figure, candidate, baseline), values in ratios.items():
        if candidate == baseline:
            continue
        ns = statistics.median(times[(figure, candidate, baseline)])
        lines.append(f"| {figure} | {candidate} | {ns:.2f} ns | {fmt(values)} | {baseline} |")
    if sizes:
        lines += ["", "Input sizes: " + sizes]
    maps = sorted(f for f in os.listdir(results) if f.startswith("map_lookup.") and f.endswith(".txt"))
    figures = {}
    for name in maps:
        for line in open(os.path.join(results, name)):
            f = line.rstrip("\n").split("\t")
            if len(f) == 5 and f[1] != "btreemap":
                # "btreemap/corvelmap 131.9x (IQR ...)": how many times faster than BTreeMap.
                figures.setdefault(f[0], []).append(float(f[4].split()[1].rstrip("x")))
            elif f[0].endswith("_sizes"):
                figures.setdefault(f[0], " ".join(f[1:]))
    if figures:
        lines += ["", "### Map lookup (`bench/runtime/src/bin/map_lookup.rs`, "
                  f"{processes(len(maps))})",
                  "", "| figure | BTreeMap (bincode) time / CorvelMap time |", "|---|---|"]
        for figure, values in figures.items():
            cell = values if isinstance(values, str) else fmt(values, digits=1)
            lines.append(f"| {figure} | {cell} |")
    return lines


if __name__ == "__main__":
    main()
