//! Compile-fail snapshots: compiles every `cases/<category>/<name>.rs` against the built `corvel`
//! crate and compares the errors rustc reports with `<name>.stderr` beside it.
//!
//! Usage: `corvel-ui MESSAGES_JSON [TARGET_DIR] [FILTER...]`, where MESSAGES_JSON holds the
//! output of `cargo build -p corvel --message-format=json`. Only cases whose path contains one
//! of the filters run. `CORVEL_UI=overwrite` rewrites the `.stderr` files instead of comparing.
//!
//! One line per error: `error: {message} --> {line}:{col}-{end_line}:{end_col}`, from the
//! primary span (1-based, columns as rustc counts them, the end exclusive), newlines in the
//! message written as `\n`. Warnings and the closing "aborting due to" line are left out.

mod json;
// The thread pool that runs the cases (shared with corvel-expand's tests).
#[path = "../../../corvel-derive/parallel.rs"]
mod parallel;

use std::env;
use std::fs;
use std::io;
use std::num::NonZeroUsize;
use std::path::{Path, PathBuf};
use std::process::{Command, ExitCode, Stdio};
use std::thread;

use json::Value;

struct Setup {
    rustc: PathBuf,
    rlib: PathBuf,
    deps: PathBuf,
    out_dir: PathBuf,
    cases_dir: PathBuf,
    overwrite: bool,
}

enum Outcome {
    Passed,
    Written,
    Failed {
        expected: Vec<String>,
        actual: Vec<String>,
        note: String,
    },
}

fn main() -> ExitCode {
    let args: Vec<String> = env::args().skip(1).collect();
    let Some(messages) = args.first() else {
        eprintln!("usage: corvel-ui MESSAGES_JSON [TARGET_DIR] [FILTER...]");
        return ExitCode::from(2);
    };
    let (rlib, deps) = match find_corvel(Path::new(messages)) {
        Ok(found) => found,
        Err(problem) => {
            eprintln!("corvel-ui: {problem}");
            return ExitCode::from(2);
        }
    };
    let target_dir = match args.get(1) {
        Some(dir) => PathBuf::from(dir),
        // deps/ lives in <target>/<profile>/.
        None => deps
            .parent()
            .and_then(Path::parent)
            .map(Path::to_path_buf)
            .unwrap_or_else(|| PathBuf::from(".")),
    };
    let filters = args.get(2..).unwrap_or(&[]);
    let setup = Setup {
        rustc: env::var_os("RUSTC")
            .map(PathBuf::from)
            .unwrap_or_else(|| PathBuf::from("rustc")),
        rlib,
        deps,
        out_dir: target_dir.join("ui").join("out"),
        cases_dir: Path::new(env!("CARGO_MANIFEST_DIR")).join("cases"),
        overwrite: env::var("CORVEL_UI").is_ok_and(|v| v == "overwrite"),
    };
    if let Err(e) = fs::create_dir_all(&setup.out_dir) {
        eprintln!("corvel-ui: cannot create {}: {e}", setup.out_dir.display());
        return ExitCode::from(2);
    }

    let mut cases = Vec::new();
    if let Err(e) = collect_cases(&setup.cases_dir, &mut cases) {
        eprintln!("corvel-ui: cannot read {}: {e}", setup.cases_dir.display());
        return ExitCode::from(2);
    }
    cases.sort();
    cases.retain(|case| {
        let name = relative(&setup.cases_dir, case);
        filters.is_empty() || filters.iter().any(|f| name.contains(f.as_str()))
    });

    let outcomes = run_all(&setup, &cases);
    let (mut passed, mut failed) = (0, 0);
    for (case, outcome) in cases.iter().zip(&outcomes) {
        let name = relative(&setup.cases_dir, case);
        match outcome {
            Outcome::Passed => passed += 1,
            Outcome::Written => {
                passed += 1;
                println!(
                    "wrote {}",
                    relative(&setup.cases_dir, &case.with_extension("stderr"))
                );
            }
            Outcome::Failed {
                expected,
                actual,
                note,
            } => {
                failed += 1;
                println!(
                    "\nFAILED {name}{}",
                    if note.is_empty() {
                        String::new()
                    } else {
                        format!(": {note}")
                    }
                );
                print_diff(expected, actual);
            }
        }
    }
    println!("ui: {passed} passed, {failed} failed");
    if failed == 0 {
        ExitCode::SUCCESS
    } else {
        ExitCode::FAILURE
    }
}

/// The `corvel` rlib and its `deps` directory, from cargo's JSON messages.
fn find_corvel(messages: &Path) -> Result<(PathBuf, PathBuf), String> {
    let text = fs::read_to_string(messages)
        .map_err(|e| format!("cannot read {}: {e}", messages.display()))?;
    let mut rlib = None;
    let mut build_failed = false;
    for line in text.lines().filter(|l| l.starts_with('{')) {
        let Ok(message) = json::parse(line) else {
            continue;
        };
        match message.get("reason").and_then(Value::as_str) {
            Some("compiler-artifact") => {
                let is_corvel = message
                    .get("target")
                    .and_then(|t| t.get("name"))
                    .and_then(Value::as_str)
                    == Some("corvel");
                let file = message
                    .get("filenames")
                    .map(Value::as_array)
                    .unwrap_or(&[])
                    .iter()
                    .filter_map(Value::as_str)
                    .find(|f| f.ends_with(".rlib"));
                if let (true, Some(file)) = (is_corvel, file) {
                    rlib = Some(PathBuf::from(file));
                }
            }
            Some("compiler-message") => {
                // Shown so that a broken runtime crate explains itself here.
                let diagnostic = message.get("message");
                let is_error = diagnostic
                    .and_then(|d| d.get("level"))
                    .and_then(Value::as_str)
                    .is_some_and(|l| l.starts_with("error"));
                if let (true, Some(rendered)) = (
                    is_error,
                    diagnostic
                        .and_then(|d| d.get("rendered"))
                        .and_then(Value::as_str),
                ) {
                    eprint!("{rendered}");
                }
            }
            Some("build-finished") => {
                build_failed = message.get("success").and_then(Value::as_bool) == Some(false)
            }
            _ => {}
        }
    }
    if build_failed {
        return Err("the build of corvel failed (errors above)".to_owned());
    }
    let rlib = rlib.ok_or_else(|| {
        format!(
            "no corvel rlib among the artifacts in {}",
            messages.display()
        )
    })?;
    // Cargo lists the rlib copied up to <target>/<profile>/; its dependencies stay in deps/.
    let dir = rlib
        .parent()
        .map(Path::to_path_buf)
        .ok_or("the corvel rlib has no directory")?;
    let deps = if dir.ends_with("deps") {
        dir
    } else {
        dir.join("deps")
    };
    Ok((rlib, deps))
}

fn collect_cases(dir: &Path, out: &mut Vec<PathBuf>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let path = entry?.path();
        if path.is_dir() {
            collect_cases(&path, out)?;
        } else if path.extension().is_some_and(|e| e == "rs") {
            out.push(path);
        }
    }
    Ok(())
}

fn relative(base: &Path, path: &Path) -> String {
    path.strip_prefix(base)
        .unwrap_or(path)
        .to_string_lossy()
        .replace('\\', "/")
}

/// Runs every case on its own thread pool slot; outcomes come back in case order.
fn run_all(setup: &Setup, cases: &[PathBuf]) -> Vec<Outcome> {
    let threads = thread::available_parallelism().map_or(1, NonZeroUsize::get);
    parallel::map_in_order(cases, threads, |case| {
        (run_case(setup, case), parallel::Next::Continue)
    })
}

fn run_case(setup: &Setup, case: &Path) -> Outcome {
    let name = relative(&setup.cases_dir, case);
    let crate_name: String = name
        .trim_end_matches(".rs")
        .chars()
        .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
        .collect();
    let mut extern_arg = std::ffi::OsString::from("corvel=");
    extern_arg.push(&setup.rlib);
    let mut deps_arg = std::ffi::OsString::from("dependency=");
    deps_arg.push(&setup.deps);
    let output = Command::new(&setup.rustc)
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--error-format=json",
            "--crate-name",
            &crate_name,
        ])
        .arg("--extern")
        .arg(extern_arg)
        .arg("-L")
        .arg(deps_arg)
        .arg("-o")
        .arg(setup.out_dir.join(format!("lib{crate_name}.rlib")))
        .arg(case)
        .stdin(Stdio::null())
        .output();
    let fail = |note: String| Outcome::Failed {
        expected: Vec::new(),
        actual: Vec::new(),
        note,
    };
    let output = match output {
        Ok(output) => output,
        Err(e) => return fail(format!("cannot run {}: {e}", setup.rustc.display())),
    };
    let stderr = String::from_utf8_lossy(&output.stderr);
    let mut actual = Vec::new();
    let mut stray = Vec::new();
    for line in stderr.lines() {
        match json::parse(line) {
            Ok(diagnostic) => actual.extend(render(&diagnostic, case, &setup.cases_dir)),
            Err(_) if !line.trim().is_empty() => stray.push(line.to_owned()),
            Err(_) => {}
        }
    }
    // A crash of the compiler (or of a macro that brings it down) prints plain text.
    if !output.status.success() && actual.is_empty() {
        let mut note = format!(
            "rustc failed ({}) without reporting an error",
            output.status
        );
        for line in stray.iter().take(20) {
            note.push_str("\n    ");
            note.push_str(line);
        }
        return Outcome::Failed {
            expected: Vec::new(),
            actual,
            note,
        };
    }

    let expected_path = case.with_extension("stderr");
    if setup.overwrite {
        let mut text = actual.join("\n");
        if !text.is_empty() {
            text.push('\n');
        }
        return match fs::write(&expected_path, text) {
            Ok(()) => Outcome::Written,
            Err(e) => fail(format!("cannot write {}: {e}", expected_path.display())),
        };
    }
    let expected = match fs::read_to_string(&expected_path) {
        Ok(text) => text
            .lines()
            .map(str::trim_end)
            .filter(|l| !l.is_empty())
            .map(str::to_owned)
            .collect::<Vec<_>>(),
        Err(_) => {
            return Outcome::Failed {
                expected: Vec::new(),
                actual,
                note: format!(
                    "no {} (run with CORVEL_UI=overwrite to create it)",
                    relative(&setup.cases_dir, &expected_path)
                ),
            }
        }
    };
    if expected == actual {
        Outcome::Passed
    } else {
        Outcome::Failed {
            expected,
            actual,
            note: String::new(),
        }
    }
}

/// One line for an error diagnostic, `None` for anything else.
fn render(diagnostic: &Value, case: &Path, cases_dir: &Path) -> Option<String> {
    let level = diagnostic.get("level")?.as_str()?;
    let message = diagnostic.get("message")?.as_str()?;
    if !level.starts_with("error") || message.starts_with("aborting due to") {
        return None;
    }
    let mut line = format!("{level}: {}", message.replace('\n', "\\n"));
    let primary = diagnostic
        .get("spans")
        .map(Value::as_array)
        .unwrap_or(&[])
        .iter()
        .find(|s| s.get("is_primary").and_then(Value::as_bool) == Some(true));
    if let Some(span) = primary {
        let number = |key| span.get(key).and_then(Value::as_u64).unwrap_or(0);
        let file = span.get("file_name").and_then(Value::as_str).unwrap_or("");
        // Spans in the case itself carry no file name; others (a macro's own source) do.
        let place = if Path::new(file) == case {
            String::new()
        } else {
            format!("{}:", relative(cases_dir, Path::new(file)))
        };
        line.push_str(&format!(
            " --> {place}{}:{}-{}:{}",
            number("line_start"),
            number("column_start"),
            number("line_end"),
            number("column_end")
        ));
    }
    Some(line)
}

/// Prints a line diff: `-` only expected, `+` only actual, ` ` both.
fn print_diff(expected: &[String], actual: &[String]) {
    let (n, m) = (expected.len(), actual.len());
    // Longest common subsequence table, lcs[i][j] for expected[i..] and actual[j..].
    let mut lcs = vec![vec![0usize; m + 1]; n + 1];
    for i in (0..n).rev() {
        for j in (0..m).rev() {
            lcs[i][j] = if expected[i] == actual[j] {
                lcs[i + 1][j + 1] + 1
            } else {
                lcs[i + 1][j].max(lcs[i][j + 1])
            };
        }
    }
    println!("  (- expected, + actual)");
    let (mut i, mut j) = (0, 0);
    while i < n || j < m {
        if i < n && j < m && expected[i] == actual[j] {
            println!("   {}", expected[i]);
            i += 1;
            j += 1;
        } else if j < m && (i == n || lcs[i][j + 1] > lcs[i + 1][j]) {
            println!("  +{}", actual[j]);
            j += 1;
        } else {
            println!("  -{}", expected[i]);
            i += 1;
        }
    }
    if n == 0 && m == 0 {
        println!("   (no errors either way)");
    }
}
