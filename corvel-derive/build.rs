//! Compiles the C++ core under `core/` into a static library linked into the proc-macro.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::num::NonZeroUsize;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::{Mutex, PoisonError};
use std::thread;
use std::time::SystemTime;

const NO_COMPILER: &str = "corvel-derive needs a C++20 compiler to build its core: install g++ or \
                           clang++ (Debian: apt-get install g++), or point CXX at one";

/// Ends the build with one message and no backtrace: the user can act on it as it stands.
fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let core = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed={}", core.display());
    let mut files = Vec::new();
    walk(&core, &mut files).unwrap_or_else(|e| panic!("cannot read {}: {e}", core.display()));
    files.sort();
    for file in &files {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    let sources: Vec<&PathBuf> = files
        .iter()
        .filter(|f| f.extension().is_some_and(|e| e == "cc"))
        .collect();

    let (compiler, compiler_args) = find_compiler();
    let mut flags: Vec<OsString> = compiler_args;
    for flag in [
        "-std=c++20",
        "-O2",
        "-g0",
        "-fPIC",
        "-fvisibility=hidden",
        "-I",
    ] {
        flags.push(flag.into());
    }
    flags.push(core.clone().into_os_string());
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(OsString::from));
    }

    // Objects built with another compiler or other flags are stale, whatever their mtimes.
    let obj_dir = out_dir.join("obj");
    let stamp_path = obj_dir.join("command.stamp");
    let stamp = format!("{compiler:?} {flags:?}");
    let stamp_matches = fs::read_to_string(&stamp_path).is_ok_and(|old| old == stamp);
    fs::create_dir_all(&obj_dir).expect("create OUT_DIR/obj");

    let jobs = plan_jobs(&core, &out_dir, &obj_dir, &sources);
    let stale: Vec<&Job> = jobs
        .iter()
        .filter(|job| !stamp_matches || !job.up_to_date())
        .collect();

    let results = compile_all(&compiler, &flags, &stale);
    // A compiler that cannot be started explains every other failure: report it alone.
    for result in &results {
        match result {
            CompileResult::NotFound => fail(&format!("{NO_COMPILER} (tried {compiler:?})")),
            CompileResult::SpawnError(e) => {
                fail(&format!("cannot run the C++ compiler {compiler:?}: {e}"))
            }
            CompileResult::Ok { .. } | CompileResult::Failed { .. } => {}
        }
    }
    let mut failed = false;
    for result in &results {
        match result {
            CompileResult::Ok { job, stderr } => warn_lines(&job.source, stderr),
            CompileResult::Failed { job, stderr } => {
                failed = true;
                eprintln!("error compiling {}:", job.source.display());
                eprint!("{stderr}");
            }
            CompileResult::NotFound | CompileResult::SpawnError(_) => {}
        }
    }
    if failed {
        fail("the C++ core of corvel-derive failed to compile (compiler messages above)");
    }
    fs::write(&stamp_path, &stamp).expect("write command stamp");

    let archive = out_dir.join("libcorvel_core.a");
    let _ = fs::remove_file(&archive);
    let ar = env::var_os("AR").unwrap_or_else(|| "ar".into());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(&archive)
        .args(jobs.iter().map(|job| &job.object))
        .status()
        .unwrap_or_else(|e| panic!("cannot run the archiver {ar:?}: {e}"));
    if !status.success() {
        panic!("{ar:?} failed to archive the core objects ({status})");
    }

    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=corvel_core");
    let target_os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let runtime = match target_os.as_str() {
        "macos" | "ios" | "freebsd" | "openbsd" => "c++",
        _ => "stdc++",
    };
    println!("cargo:rustc-link-lib=dylib={runtime}");
    // A symbol the core declares but never defines would otherwise surface only when the
    // compiler loads the macro library, as an obscure load failure at the first macro use.
    if target_os == "linux" {
        println!("cargo:rustc-link-arg=-Wl,-z,defs");
    }
}

/// Every file under `dir`, recursively.
fn walk(dir: &Path, out: &mut Vec<PathBuf>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let entry = entry?;
        let path = entry.path();
        if entry.file_type()?.is_dir() {
            walk(&path, out)?;
        } else {
            out.push(path);
        }
    }
    Ok(())
}

/// The host C++ compiler as program and leading arguments (`CXX="ccache g++"` works).
fn find_compiler() -> (OsString, Vec<OsString>) {
    let host = env::var("HOST").unwrap_or_default();
    let names = [
        format!("CXX_{host}"),
        format!("CXX_{}", host.replace('-', "_")),
        "HOST_CXX".to_owned(),
        "CXX".to_owned(),
    ];
    for name in &names {
        println!("cargo:rerun-if-env-changed={name}");
    }
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    println!("cargo:rerun-if-env-changed=AR");
    for name in &names {
        if let Ok(value) = env::var(name) {
            let mut words = value.split_whitespace().map(OsString::from);
            if let Some(program) = words.next() {
                return (program, words.collect());
            }
        }
    }
    ("c++".into(), Vec::new())
}

struct Job {
    source: PathBuf,
    object: PathBuf,
    depfile: PathBuf,
}

impl Job {
    /// True when the object is newer than its source and every header the last compile read.
    fn up_to_date(&self) -> bool {
        let Some(object_time) = mtime(&self.object) else {
            return false;
        };
        let Ok(deps) = fs::read_to_string(&self.depfile) else {
            return false;
        };
        let Some(mut inputs) = parse_depfile(&deps) else {
            return false;
        };
        inputs.push(self.source.clone());
        inputs
            .iter()
            .all(|input| mtime(input).is_some_and(|t| t <= object_time))
    }
}

fn mtime(path: &Path) -> Option<SystemTime> {
    fs::metadata(path).and_then(|m| m.modified()).ok()
}

/// The prerequisites of a make-style dependency file (`obj.o: a.cc b.h \` ...); `None` when
/// the file has no rule at all (a truncated write).
fn parse_depfile(text: &str) -> Option<Vec<PathBuf>> {
    let colon = text.find(": ")?;
    let mut paths = Vec::new();
    let mut current = String::new();
    let mut chars = text[colon + 2..].chars().peekable();
    while let Some(c) = chars.next() {
        match c {
            '\\' if matches!(chars.peek(), Some(' ' | '#')) => {
                current.push(chars.next().unwrap_or(' '))
            }
            '\\' if matches!(chars.peek(), Some('\n' | '\r')) => {}
            '$' if chars.peek() == Some(&'$') => {
                chars.next();
                current.push('$');
            }
            c if c.is_whitespace() => {
                if !current.is_empty() {
                    paths.push(PathBuf::from(std::mem::take(&mut current)));
                }
            }
            c => current.push(c),
        }
    }
    if !current.is_empty() {
        paths.push(PathBuf::from(current));
    }
    Some(paths)
}

enum CompileResult<'a> {
    Ok { job: &'a Job, stderr: String },
    Failed { job: &'a Job, stderr: String },
    NotFound,
    SpawnError(io::Error),
}

/// Cargo's job count for this build script, else the machine's parallelism.
fn job_count() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| thread::available_parallelism().ok().map(NonZeroUsize::get))
        .unwrap_or(1)
        .max(1)
}

/// One translation unit per job slot. Every file of the core parses the standard headers
/// again, which is most of its compile time; so with fewer slots than files the files are
/// grouped into that many unity units (balanced by size), each an `OUT_DIR/unity/unit_N.cc`
/// that includes its files. With enough slots each file is its own unit.
fn plan_jobs(core: &Path, out_dir: &Path, obj_dir: &Path, sources: &[&PathBuf]) -> Vec<Job> {
    let units = job_count().min(sources.len()).max(1);
    if units == sources.len() {
        return sources
            .iter()
            .map(|source| {
                let relative = source.strip_prefix(core).expect("source under core/");
                let object = obj_dir.join(relative).with_extension("o");
                let depfile = object.with_extension("d");
                Job {
                    source: (*source).clone(),
                    object,
                    depfile,
                }
            })
            .collect();
    }
    let mut by_size: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|s| (fs::metadata(s).map(|m| m.len()).unwrap_or(0), *s))
        .collect();
    by_size.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut groups: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); units];
    for (size, source) in by_size {
        let lightest = groups
            .iter_mut()
            .min_by_key(|(load, _)| *load)
            .expect("at least one unit");
        lightest.0 += size;
        lightest.1.push(source);
    }
    let unity_dir = out_dir.join("unity");
    fs::create_dir_all(&unity_dir).expect("create OUT_DIR/unity");
    groups
        .into_iter()
        .enumerate()
        .map(|(k, (_, mut members))| {
            members.sort();
            let mut text = String::new();
            for member in &members {
                text.push_str(&format!("#include \"{}\"\n", member.display()));
            }
            let source = unity_dir.join(format!("unit_{k}.cc"));
            // Rewritten only when it changes, so that its mtime keeps the object up to date.
            if fs::read_to_string(&source).ok().as_deref() != Some(text.as_str()) {
                fs::write(&source, &text).expect("write unity file");
            }
            let object = obj_dir.join(format!("unit_{k}.o"));
            let depfile = object.with_extension("d");
            Job {
                source,
                object,
                depfile,
            }
        })
        .collect()
}

/// Compiles `jobs` on at most `NUM_JOBS` threads; results come back in job order.
fn compile_all<'a>(
    compiler: &OsString,
    flags: &[OsString],
    jobs: &[&'a Job],
) -> Vec<CompileResult<'a>> {
    let threads = job_count().clamp(1, jobs.len().max(1));
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<Option<CompileResult<'a>>>> =
        Mutex::new((0..jobs.len()).map(|_| None).collect());
    thread::scope(|scope| {
        for _ in 0..threads {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                let Some(job) = jobs.get(index) else { break };
                let result = compile(compiler, flags, job);
                let stop = matches!(
                    result,
                    CompileResult::NotFound | CompileResult::SpawnError(_)
                );
                results.lock().unwrap_or_else(PoisonError::into_inner)[index] = Some(result);
                if stop {
                    // No point starting more compiles when the compiler cannot be run at all.
                    next.store(jobs.len(), Ordering::Relaxed);
                    break;
                }
            });
        }
    });
    results
        .into_inner()
        .unwrap_or_else(PoisonError::into_inner)
        .into_iter()
        .flatten()
        .collect()
}

fn compile<'a>(compiler: &OsString, flags: &[OsString], job: &'a Job) -> CompileResult<'a> {
    if let Some(parent) = job.object.parent() {
        if let Err(e) = fs::create_dir_all(parent) {
            return CompileResult::Failed {
                job,
                stderr: format!("cannot create {}: {e}\n", parent.display()),
            };
        }
    }
    let output = Command::new(compiler)
        .args(flags)
        .arg("-MMD")
        .arg("-MF")
        .arg(&job.depfile)
        .arg("-c")
        .arg(&job.source)
        .arg("-o")
        .arg(&job.object)
        .output();
    match output {
        Err(e) if e.kind() == io::ErrorKind::NotFound => CompileResult::NotFound,
        Err(e) => CompileResult::SpawnError(e),
        Ok(output) => {
            let stderr = String::from_utf8_lossy(&output.stderr).into_owned();
            if output.status.success() {
                CompileResult::Ok { job, stderr }
            } else {
                let _ = fs::remove_file(&job.object);
                let _ = fs::remove_file(&job.depfile);
                CompileResult::Failed { job, stderr }
            }
        }
    }
}

/// Re-prints a successful compile's diagnostics as cargo warnings, one per line.
fn warn_lines(source: &Path, stderr: &str) {
    if stderr.trim().is_empty() {
        return;
    }
    println!("cargo:warning={}:", source.display());
    for line in stderr.lines() {
        println!("cargo:warning={line}");
    }
}
