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


CHECK_KINDS = (("make_ule", "make_ule"), ("make_ule_enum", "make_ule enum"),
               ("make_varule", "make_varule"), ("derive_ule", "derive(ULE)"),
               ("packed", "derive(ULE) on byte fields"))


def whole_check_rows(results, labels, items):
    """Per tree, the whole-check figures of section 5: per round, per item (the variant's
    check minus that of the items alone, / items), wall and CPU."""
    rows = {label: {} for label in labels}
    for kind, _ in CHECK_KINDS:
        path = os.path.join(results, f"whole_check_{kind}.json")
        if not os.path.exists(path):
            continue
        s = load(path)["samples"]

        def per(case, base, key):
            return [(a - b) / items for a, b in zip(s[case][key], s[base][key])]

        for label in labels:
            if f"corvel_{label}_{kind}" not in s:
                continue
            r = rows[label]
            plain = f"plain_{label}_{kind}"
            for key in ("wall", "cpu"):
                ours = per(f"corvel_{label}_{kind}", plain, key)
                pasted = per(f"expanded_{label}_{kind}", plain, key)
                bare = per(f"bare_{label}_{kind}", plain, key)
                r[f"ours_{kind}_{key}"] = ours
                r[f"pasted_{kind}_{key}"] = pasted
                r[f"bare_{kind}_{key}"] = bare
                r[f"vs_pasted_{kind}_{key}"] = [a / b for a, b in zip(ours, pasted) if b > 0]
                r[f"added_{kind}_{key}"] = [(a - b) / a for a, b in zip(pasted, bare) if a > 0]
                for other in ("serde", "zerocopy"):
                    case = f"{other}_{kind}"
                    if case in s:
                        theirs = per(case, f"plain_after_{kind}" if f"plain_after_{kind}" in s
                                     else plain, key)
                        r[f"{other}_{kind}_{key}"] = theirs
                        r[f"{other}_vs_ours_{kind}_{key}"] = [
                            a / b for a, b in zip(theirs, ours) if b > 0]
    return rows


def app_rows(results, labels):
    """Per tree, what 50 corvel items add to the app's clean build, against what zerocopy's 50
    add, per round."""
    path = os.path.join(results, "app.json")
    if not os.path.exists(path):
        return None
    s = load(path)["samples"]
    rows = {}
    for label in labels:
        case = f"app_corvel_{label}"
        if case not in s:
            continue
        r = {}
        for key in ("wall", "cpu"):
            ours = [a - b for a, b in zip(s[case][key], s["app"][key])]
            zc = [a - b for a, b in zip(s["app_zerocopy"][key], s["app"][key])]
            r[f"added_{key}"] = ours
            r[f"zerocopy_added_{key}"] = zc
            r[f"vs_zerocopy_{key}"] = [a / b for a, b in zip(ours, zc) if b > 0]
            r[f"vs_app_{key}"] = [a / b for a, b in zip(s[case][key], s["app"][key])]
            r[f"app_{key}"] = s["app"][key]
        rows[label] = r
    return rows


def build_rows(b, labels):
    s = b["samples"]
    wall = lambda case: s[case]["wall"]
    cpu = lambda case: s[case].get("cpu", [])
    ratio = lambda a, c: [x / y for x, y in zip(wall(a), wall(c))]
    cpu_ratio = lambda a, c: [x / y for x, y in zip(cpu(a), cpu(c)) if y > 0]
    rows = []
    for label in labels:
        if f"derive_{label}" not in s:
            continue
        rows.append((label, {
            "vs_syn": ratio(f"derive_{label}", "syn"),
            "vs_syn_cpu": cpu_ratio(f"derive_{label}", "syn"),
            "derive_cpu": cpu(f"derive_{label}"),
            "runtime_cpu": cpu(f"runtime_{label}"),
            "vs_zerocopy_cpu": cpu_ratio(f"runtime_{label}", "zerocopy"),
            "vs_serde": ratio(f"derive_{label}", "serde-derive"),
            "vs_zerocopy": ratio(f"runtime_{label}", "zerocopy"),
            "derive_wall": wall(f"derive_{label}"),
            "runtime_wall": wall(f"runtime_{label}"),
        }))
    extra = {
        "O1_vs_syn": ratio("derive_after_O1", "syn") if "derive_after_O1" in s else [],
        "O1_vs_serde": ratio("derive_after_O1", "serde-derive") if "derive_after_O1" in s else [],
        "syn_wall": wall("syn"), "serde_wall": wall("serde-derive"),
        "syn_cpu": cpu("syn"), "zerocopy_cpu": cpu("zerocopy"),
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

    check = whole_check_rows(d, labels, args.items)
    app = app_rows(d, labels)

    # The summary against the targets, one column per tree.
    head = "| figure | " + " | ".join(labels) + " | target |"
    lines += ["## Summary", "", "Each cell: median of the per-round ratios [lowest–highest] "
              "(rounds).", "", head, "|---|" + "---|" * len(labels) + "---|"]

    def row(title, key, src, target, unit="×"):
        if not src or not any(key in src.get(l, {}) for l in labels):
            return
        lines.append(f"| {title} | " + " | ".join(
            fmt(src[l][key], unit) if key in src.get(l, {}) else "–" for l in labels) +
            f" | {target} |")

    row("clean debug build of corvel-derive, 2 cores, wall / syn (full) + quote + proc-macro2 "
        "derive crate", "vs_syn", build, "≤ 0.8×")
    row("the same, CPU time / syn's", "vs_syn_cpu", build, "≤ 1.0×")
    row("the app (serde + serde_json, 50 serde structs), clean debug build: CPU time 50 corvel "
        "items add / what 50 packed structs under zerocopy's derives add", "vs_zerocopy_cpu",
        app, "≤ 3× (stretch 2×)")
    row("the same, wall time added / zerocopy's", "vs_zerocopy_wall", app, "(context)")
    row("the same, the app's CPU time with our items / without", "vs_app_cpu", app, "(context)")
    for k, name in CHECK_KINDS[:4]:
        row(f"whole `cargo check` per item, CPU, ours / our expansion pasted: {name}",
            f"vs_pasted_{k}_cpu", check, "≤ 1.06×")
    for k, name in CHECK_KINDS[:4]:
        row(f"whole `cargo check` per item, CPU, share of our pasted expansion that the checks, "
            f"fallible lengths and enum byte wrapper cost (against the bare output): {name}",
            f"added_{k}_cpu", check, "≤ 5 %", unit="%")
    for k, name in CHECK_KINDS[:3]:
        row(f"whole `cargo check` per item, CPU, serde's two derives / ours, same items: {name}",
            f"serde_vs_ours_{k}_cpu", check, "(context)")
    row("whole `cargo check` per item, CPU, zerocopy's three derives / our derive(ULE), same "
        "packed structs", "zerocopy_vs_ours_packed_cpu", check, "(context)")
    row("clean debug build, corvel + corvel-derive / zerocopy 0.6 + its derive, wall",
        "vs_zerocopy", build, "(context)")
    row("the same, CPU", "vs_zerocopy_cpu", build, "(context)")
    for k, name in (("make_ule", "make_ule"), ("make_varule", "make_varule"),
                    ("derive_ule", "derive(ULE)")):
        row(f"expansion and parsing only, per item: ours / our expansion pasted, {name}",
            f"vs_pasted_{k}", exp, "(phase only)")
    row("expansion and parsing only, per item: serde's two derives / ours (make_ule), each over "
        "its pasted output", "serde_vs_ours", exp, "(phase only)")
    row("expansion and parsing only, per item on 500 packed structs: derive(ULE) / FromBytes + "
        "AsBytes + Unaligned", "vs_zerocopy", exp, "(phase only)")

    if check and any(check[l] for l in labels):
        lines += ["", f"### Whole `cargo check` per item ({args.items} items of one kind per "
                  "crate, dependencies prebuilt)", "",
                  "Per item, the check of the crate minus that of the same items without "
                  "macros, per round; CPU time, wall time in brackets below:", "",
                  "| cost per item (CPU) | " + " | ".join(labels) + " |",
                  "|---|" + "---|" * len(labels)]
        for k, name in CHECK_KINDS:
            for what, title in (("ours", "ours"), ("pasted", "our expansion pasted"),
                                ("bare", "the bare output (without those), pasted"),
                                ("serde", "serde's two derives"),
                                ("zerocopy", "zerocopy's three derives")):
                key = f"{what}_{k}_cpu"
                if any(key in check[l] for l in labels):
                    lines.append(f"| {title}, {name} | " + " | ".join(
                        fmt(check[l][key], "µs") if key in check[l] else "–" for l in labels) +
                        " |")
        for k, name in CHECK_KINDS[:4]:
            row(f"wall time: ours / pasted, {name}", f"vs_pasted_{k}_wall", check, "")
    if app:
        lines += ["", "### The app, clean debug build", "",
                  "| figure | " + " | ".join(labels) + " |", "|---|" + "---|" * len(labels)]
        for key, title in (("app_cpu", "the app alone, CPU"), ("app_wall", "the app alone, wall"),
                           ("added_cpu", "added by 50 corvel items, CPU"),
                           ("added_wall", "added by 50 corvel items, wall"),
                           ("zerocopy_added_cpu", "added by 50 zerocopy structs, CPU"),
                           ("zerocopy_added_wall", "added by 50 zerocopy structs, wall")):
            lines.append(f"| {title} | " + " | ".join(
                fmt(app[l][key], "s") if l in app else "–" for l in labels) + " |")

    if exp is not None:
        lines += ["", f"### Expansion and parsing only, inside rustc ({args.items} items of one kind per crate, "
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
        lines += ["", "### Clean debug builds, 2 cores (wall time per round, CPU time where it says so)", "",
                  "| build | " + " | ".join(labels) + " |", "|---|" + "---|" * len(labels)]
        for key, title in (("derive_wall", "corvel-derive"),
                           ("derive_cpu", "corvel-derive, CPU time"),
                           ("runtime_wall", "corvel + corvel-derive"),
                           ("runtime_cpu", "corvel + corvel-derive, CPU time")):
            lines.append(f"| {title} | " + " | ".join(
                fmt(build[l][key], "s") if l in build else "–" for l in labels) + " |")
        for key, title in (("syn_wall", "syn (full) + quote + proc-macro2 derive crate"),
                           ("syn_cpu", "the same, CPU time"),
                           ("zerocopy_cpu", "zerocopy 0.6 + zerocopy-derive, CPU time"),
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
