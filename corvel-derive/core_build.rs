//! Compiles C++ sources of the core into a static library and tells cargo to link it, for the
//! build scripts of `corvel-derive` (the macros) and `corvel-expand` (the command-line tool),
//! which both include this file as a module.
//!
//! Two command-line families are known: GNU style (g++, clang++ and what accepts their
//! options) and MSVC style (`cl.exe`, `clang-cl`), with `ar` or `lib.exe`/`llvm-lib` to
//! archive. The C++ runtime linked is the one the target and `CXXFLAGS` select.
//!
//! A build script is compiled at opt-level 0 before anything else of the crate, so every
//! generic instantiated here is on the critical path of a clean build: plain loops over a few
//! element types, no thread pool, no sorting beyond the one directory listing.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, ExitStatus, Stdio};
use std::thread;
use std::time::{Duration, SystemTime};

/// The files, relative to `core/`, whose code runs for every token of every expansion:
/// decoding and encoding at the ABI, the token streams, the templates' expansion, the lexer and
/// the parser's token queries. They are compiled optimised (`Tier::Hot`); the rest of the core
/// (the parser's rules, the checks and the generators, which run a few times per item) is
/// compiled at `-Og` (`Tier::Cold`), in the time `-O0` takes. Side by side, 3-field items
/// through the C ABI execute 1.02-1.03x the instructions of an all-`-O1` core, against 5.6x
/// for an all-`-O0` one, and the two units compile in about the same time.
pub const HOT: &[&str] = &[
    "abi/abi.cc",
    "abi/wire.cc",
    "syntax/item.cc",
    "syntax/lexer.cc",
    "syntax/parser.cc",
    "syntax/quote.cc",
    "syntax/token.cc",
];

/// How hard the compiler optimises a unit; the user's `CXXFLAGS` come after and win.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Tier {
    /// `-O1` (MSVC style: `-O1`).
    Hot,
    /// `-Og`: inlines the small accessors that `-O0` calls, at `-O0`'s compile time (MSVC
    /// style: `-O1`, having no such level).
    Cold,
}

/// What to build: `sources` are grouped into unity units, the `HOT` ones apart from the
/// others; each of `standalone` is always compiled alone (a file with a `main`, whose
/// file-local names could clash with the core's).
pub struct CoreBuild<'a> {
    /// Who is building, for messages ("corvel-derive needs a C++20 compiler ...").
    pub package: &'a str,
    /// The directory passed as the include path: `#include "syntax/lexer.h"` is relative to it.
    pub include_dir: &'a Path,
    pub sources: Vec<PathBuf>,
    pub standalone: Vec<PathBuf>,
    /// Every file the objects may depend on (sources and headers). A compiler that writes no
    /// dependency file (MSVC style) rebuilds its objects when any of them is newer.
    pub inputs: Vec<PathBuf>,
    /// The library's name: `lib<name>.a`, or `<name>.lib` for MSVC targets.
    pub lib_name: &'a str,
}

/// Ends the build with one message and no backtrace: the user can act on it as it stands.
pub fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    std::process::exit(1);
}

/// Every file under `dir`, recursively, sorted.
pub fn files_under(dir: &Path) -> Vec<PathBuf> {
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
    let mut files = Vec::new();
    if let Err(e) = walk(dir, &mut files) {
        panic!("cannot read {}: {e}", dir.display());
    }
    files.sort();
    files
}

/// The C++ files among `files`, except those `leave_out` names relative to `dir`
/// (`syntax/debug_print.cc`).
pub fn cc_files(files: &[PathBuf], dir: &Path, leave_out: &[&str]) -> Vec<PathBuf> {
    let mut sources = Vec::new();
    'files: for file in files {
        if file.extension() != Some(OsStr::new("cc")) {
            continue;
        }
        for name in leave_out {
            if *file == dir.join(name) {
                continue 'files;
            }
        }
        sources.push(file.clone());
    }
    sources
}

/// How a compiler's command line is spelled.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Style {
    /// g++, clang++ and compatible drivers.
    Gnu,
    /// `cl.exe` and `clang-cl`.
    Msvc,
}

/// The parts of cargo's target description that decide flags, names and libraries.
#[derive(Clone, Debug, Default)]
pub struct Target {
    pub os: String,
    pub env: String,
    pub crt_static: bool,
}

fn var(name: &str) -> String {
    env::var(name).unwrap_or_default()
}

impl Target {
    fn from_cargo() -> Target {
        Target {
            os: var("CARGO_CFG_TARGET_OS"),
            env: var("CARGO_CFG_TARGET_ENV"),
            crt_static: var("CARGO_CFG_TARGET_FEATURE")
                .split(',')
                .any(|f| f == "crt-static"),
        }
    }
}

/// The file name of `program` without directory, `.exe` or trailing version (`-14`),
/// lowercased: `C:\VS\bin\cl.exe` is `cl`, `/usr/bin/clang-cl-14` is `clang-cl`.
fn tool_name(program: &OsStr) -> String {
    let path = program.to_string_lossy().to_ascii_lowercase();
    let name = path.rsplit(['/', '\\']).next().unwrap_or_default();
    let name = name.strip_suffix(".exe").unwrap_or(name);
    let unversioned = name.trim_end_matches(|c: char| c.is_ascii_digit() || c == '.');
    match unversioned.strip_suffix('-') {
        Some(base) if unversioned.len() < name.len() => base.to_owned(),
        _ => name.to_owned(),
    }
}

/// Launchers that run the compiler named after them (`CXX="ccache clang-cl"`).
const LAUNCHERS: &[&str] = &["ccache", "sccache", "distcc", "buildcache"];

/// The style of the compiler in a `CXX` command line (program and leading arguments).
pub fn style_of(program: &OsStr, args: &[OsString]) -> Style {
    let mut compiler = tool_name(program);
    for arg in args {
        if !LAUNCHERS.contains(&compiler.as_str()) {
            break;
        }
        compiler = tool_name(arg);
    }
    match compiler.as_str() {
        "cl" | "clang-cl" => Style::Msvc,
        _ => Style::Gnu,
    }
}

/// The archiver that goes with an MSVC-style compiler: `lib.exe` beside `cl.exe`,
/// `llvm-lib-14` beside `clang-cl-14`; `ar` for GNU style.
pub fn default_archiver(style: Style, compiler: &OsStr) -> OsString {
    if style == Style::Gnu {
        return "ar".into();
    }
    let path = Path::new(compiler);
    let file = path.file_name().unwrap_or(compiler).to_string_lossy();
    let lower = file.to_ascii_lowercase();
    let name = match lower.find("clang-cl") {
        // Keeps the version suffix and extension: clang-cl-14 -> llvm-lib-14.
        Some(at) => format!("{}llvm-lib{}", &file[..at], &file[at + "clang-cl".len()..]),
        None => format!("lib{}", if lower.ends_with(".exe") { ".exe" } else { "" }),
    };
    match path.parent() {
        Some(dir) if !dir.as_os_str().is_empty() => dir.join(name).into_os_string(),
        _ => name.into(),
    }
}

fn push_all(out: &mut Vec<OsString>, words: &[&str]) {
    for word in words {
        out.push(OsString::from(word));
    }
}

/// Our flags for every compile of `tier`. At `-O1` the core compiles in about 0.7 times the
/// time it takes at `-O2`, and the macros run as fast.
pub fn base_flags(style: Style, target: &Target, include_dir: &Path, tier: Tier) -> Vec<OsString> {
    let mut flags = Vec::new();
    match style {
        Style::Gnu => {
            let opt = match tier {
                Tier::Hot => "-O1",
                Tier::Cold => "-Og",
            };
            push_all(
                &mut flags,
                &["-std=c++20", opt, "-g0", "-fvisibility=hidden"],
            );
            if target.os != "windows" {
                push_all(&mut flags, &["-fPIC"]);
            }
        }
        // The dash spelling, which both compilers accept: with clang-cl on a Unix host a
        // slash option is indistinguishable from an absolute path.
        Style::Msvc => push_all(
            &mut flags,
            &[
                "-nologo",
                "-std:c++20",
                "-EHsc",
                "-O1",
                "-utf-8",
                // The C runtime Rust links: the DLL one unless the target is crt-static.
                if target.crt_static { "-MT" } else { "-MD" },
            ],
        ),
    }
    flags.push(joined("-I", include_dir));
    flags
}

/// `flag` and `path` as one argument: `-I/src/core`.
fn joined(flag: &str, path: &Path) -> OsString {
    let mut arg = OsString::from(flag);
    arg.push(path);
    arg
}

/// The arguments every compile gets: the compiler's leading arguments, ours, then the
/// user's `CXXFLAGS`, so that theirs win (a user's `-O2` over our `-O1`).
pub fn command_flags(
    compiler_args: Vec<OsString>,
    style: Style,
    target: &Target,
    include_dir: &Path,
    cxxflags: Option<&str>,
    tier: Tier,
) -> Vec<OsString> {
    let mut flags = compiler_args;
    flags.append(&mut base_flags(style, target, include_dir, tier));
    for flag in cxxflags.unwrap_or_default().split_whitespace() {
        flags.push(OsString::from(flag));
    }
    flags
}

/// The C++ runtime to link by name, or none: MSVC targets get theirs from the objects'
/// default-library records. Elsewhere `CXXSTDLIB` decides when set (empty: link none), then
/// the last `-stdlib=` among the compiler's arguments and `CXXFLAGS`, then the platform.
pub fn runtime_library(
    target: &Target,
    cxxstdlib: Option<&str>,
    flags: &[OsString],
) -> Option<String> {
    if target.env == "msvc" {
        return None;
    }
    if let Some(name) = cxxstdlib {
        return if name.is_empty() {
            None
        } else {
            Some(name.to_owned())
        };
    }
    let mut chosen = None;
    for flag in flags {
        if let Some(name) = flag.to_str().and_then(|f| f.strip_prefix("-stdlib=")) {
            chosen = Some(name);
        }
    }
    let name = match chosen {
        Some("libc++") => "c++",
        Some("libstdc++") => "stdc++",
        Some(other) => other.strip_prefix("lib").unwrap_or(other),
        None => match target.os.as_str() {
            "macos" | "ios" | "freebsd" | "openbsd" => "c++",
            _ => "stdc++",
        },
    };
    Some(name.to_owned())
}

/// The file name rustc looks for when told to link static library `name`.
pub fn archive_file_name(target: &Target, name: &str) -> String {
    if target.env == "msvc" {
        format!("{name}.lib")
    } else {
        format!("lib{name}.a")
    }
}

/// The compiler as program and leading arguments, from the variables cc-style build scripts
/// read (`CXX_<target>`, `HOST_CXX` or `TARGET_CXX`, `CXX`), else `cl` for MSVC targets and
/// `c++` elsewhere. `CXX="ccache g++"` works.
fn find_tool(base: &str, default: &str) -> (OsString, Vec<OsString>) {
    for name in tool_variables(base) {
        if let Ok(value) = env::var(&name) {
            let mut words = Vec::new();
            for word in value.split_whitespace() {
                words.push(OsString::from(word));
            }
            if !words.is_empty() {
                let program = words.remove(0);
                return (program, words);
            }
        }
    }
    (default.into(), Vec::new())
}

fn tool_variables(base: &str) -> [String; 4] {
    let target = var("TARGET");
    let kind = if target == var("HOST") {
        "HOST"
    } else {
        "TARGET"
    };
    [
        format!("{base}_{target}"),
        format!("{base}_{}", target.replace('-', "_")),
        format!("{kind}_{base}"),
        base.to_owned(),
    ]
}

struct Job {
    tier: Tier,
    source: PathBuf,
    object: PathBuf,
    /// The dependency file the compiler writes (GNU style only).
    depfile: Option<PathBuf>,
}

impl Job {
    /// True when the object is newer than its source and everything it may have read: the
    /// headers its last compile listed, or else (no dependency file) every input.
    fn up_to_date(&self, inputs: &[PathBuf]) -> bool {
        let Some(object_time) = mtime(&self.object) else {
            return false;
        };
        let listed;
        let read = match &self.depfile {
            Some(depfile) => {
                let deps = fs::read_to_string(depfile).ok();
                match deps.as_deref().and_then(parse_depfile) {
                    Some(deps) => listed = deps,
                    None => return false,
                }
                &listed
            }
            None => inputs,
        };
        if !mtime(&self.source).is_some_and(|t| t <= object_time) {
            return false;
        }
        for input in read {
            if !mtime(input).is_some_and(|t| t <= object_time) {
                return false;
            }
        }
        true
    }
}

fn mtime(path: &Path) -> Option<SystemTime> {
    fs::metadata(path).and_then(|m| m.modified()).ok()
}

/// The prerequisites of a make-style dependency file (`obj.o: a.cc b.h \` ...); `None` when
/// the file has no rule at all (a truncated write).
pub fn parse_depfile(text: &str) -> Option<Vec<PathBuf>> {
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
    Ok { job: &'a Job, output: String },
    Failed { job: &'a Job, output: String },
    NotFound,
    SpawnError(io::Error),
}

/// Cargo's job count for this build script, else the machine's parallelism.
fn job_count() -> usize {
    if let Ok(n) = var("NUM_JOBS").parse::<usize>() {
        return n.max(1);
    }
    thread::available_parallelism().map_or(1, |n| n.get())
}

impl CoreBuild<'_> {
    /// Compiles what is out of date, archives every object and prints the link directives.
    /// A missing compiler or a compile error ends the build script with one message.
    pub fn run(&self) {
        let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
        let target = Target::from_cargo();
        let default_compiler = if target.env == "msvc" { "cl" } else { "c++" };
        let (compiler, compiler_args) = find_tool("CXX", default_compiler);
        let style = style_of(&compiler, &compiler_args);
        for base in ["CXX", "AR"] {
            for name in tool_variables(base) {
                println!("cargo:rerun-if-env-changed={name}");
            }
        }
        for name in ["CXXFLAGS", "CXXSTDLIB"] {
            println!("cargo:rerun-if-env-changed={name}");
        }
        for input in &self.inputs {
            println!("cargo:rerun-if-changed={}", input.display());
        }

        let cxxflags = env::var("CXXFLAGS").ok();
        let tier_flags = |tier| {
            command_flags(
                compiler_args.clone(),
                style,
                &target,
                self.include_dir,
                cxxflags.as_deref(),
                tier,
            )
        };
        let flags = [tier_flags(Tier::Hot), tier_flags(Tier::Cold)];

        // Objects built with another compiler or other flags are stale, whatever their mtimes.
        let obj_dir = out_dir.join("obj");
        let stamp_path = obj_dir.join("command.stamp");
        let stamp = format!("{compiler:?} {flags:?} {:?}", HOT);
        let stamp_matches = fs::read_to_string(&stamp_path).is_ok_and(|old| old == stamp);
        fs::create_dir_all(&obj_dir).expect("create OUT_DIR/obj");

        let jobs = self.plan_jobs(style, &out_dir, &obj_dir);
        let mut stale = Vec::new();
        for job in &jobs {
            if !stamp_matches || !job.up_to_date(&self.inputs) {
                stale.push(job);
            }
        }

        let results = compile_all(style, &compiler, &flags, &stale);
        self.report(&compiler, style, &results);
        fs::write(&stamp_path, &stamp).expect("write command stamp");

        let archive = out_dir.join(archive_file_name(&target, self.lib_name));
        let (archiver, archiver_args) = find_tool("AR", "");
        let archiver = if archiver.is_empty() {
            default_archiver(style, &compiler)
        } else {
            archiver
        };
        make_archive(style, &archiver, &archiver_args, &archive, &jobs);

        println!("cargo:rustc-link-search=native={}", out_dir.display());
        println!("cargo:rustc-link-lib=static={}", self.lib_name);
        let cxxstdlib = env::var("CXXSTDLIB").ok();
        if let Some(runtime) = runtime_library(&target, cxxstdlib.as_deref(), &flags[0]) {
            println!("cargo:rustc-link-lib=dylib={runtime}");
        }
    }

    /// The unity units, hot ones first. Every file of the core parses the standard headers
    /// again, which is much of its compile time, so the files are grouped into unity units,
    /// each an `OUT_DIR/unity/unit_N.cc` that includes its files: the `HOT` files in one, the
    /// others in another, whatever the number of job slots. The two take about the same time,
    /// so with two slots they finish together; more units would cut a clean build's wall time
    /// on more cores by less than the headers each new unit parses again cost in CPU time.
    /// The hot objects come first in the archive, so that the linker keeps their optimised
    /// copies of the inline functions both units emit.
    fn plan_jobs(&self, style: Style, out_dir: &Path, obj_dir: &Path) -> Vec<Job> {
        let ext = match style {
            Style::Gnu => "o",
            Style::Msvc => "obj",
        };
        let job = |tier: Tier, source: PathBuf, object: PathBuf| {
            let object = object.with_extension(ext);
            let depfile = match style {
                Style::Gnu => Some(object.with_extension("d")),
                Style::Msvc => None,
            };
            Job {
                tier,
                source,
                object,
                depfile,
            }
        };
        let mut tiers = [(Tier::Hot, Vec::new()), (Tier::Cold, Vec::new())];
        for source in &self.sources {
            let hot = HOT
                .iter()
                .any(|name| *source == self.include_dir.join(name));
            tiers[usize::from(!hot)].1.push(source.clone());
        }
        let unity_dir = out_dir.join("unity");
        fs::create_dir_all(&unity_dir).expect("create OUT_DIR/unity");
        let mut jobs = Vec::new();
        for (tier, members) in tiers {
            if members.is_empty() {
                continue;
            }
            let mut text = String::new();
            for member in &members {
                text.push_str(&format!("#include \"{}\"\n", member.display()));
            }
            let name = match tier {
                Tier::Hot => "hot",
                Tier::Cold => "cold",
            };
            let source = unity_dir.join(format!("{name}.cc"));
            // Rewritten only when it changes, so that its mtime keeps the object up to date.
            if fs::read_to_string(&source).ok().as_deref() != Some(text.as_str()) {
                fs::write(&source, &text).expect("write unity file");
            }
            jobs.push(job(tier, source, obj_dir.join(name)));
        }
        for source in &self.standalone {
            let mut name = OsString::from("standalone_");
            name.push(source.file_stem().unwrap_or_default());
            jobs.push(job(Tier::Cold, source.clone(), obj_dir.join(name)));
        }
        jobs
    }

    /// Relays warnings; ends the build on a compiler that cannot be run or a failed compile.
    fn report(&self, compiler: &OsString, style: Style, results: &[CompileResult]) {
        let package = self.package;
        // A compiler that cannot be started explains every other failure: report it alone.
        for result in results {
            match result {
                CompileResult::NotFound => {
                    fail(&format!(
                    "{package} needs a C++20 compiler to build its core: {} (tried {compiler:?})",
                    match style {
                        Style::Gnu => "install g++ or clang++ (Debian: apt-get install g++), or \
                                       point CXX at one",
                        Style::Msvc => "run the build from a Visual Studio developer prompt, \
                                        or point CXX at cl.exe or clang-cl",
                    }
                ))
                }
                CompileResult::SpawnError(e) => {
                    fail(&format!("cannot run the C++ compiler {compiler:?}: {e}"))
                }
                CompileResult::Ok { .. } | CompileResult::Failed { .. } => {}
            }
        }
        let mut failed = false;
        for result in results {
            match result {
                CompileResult::Ok { job, output } => warn_lines(&job.source, output),
                CompileResult::Failed { job, output } => {
                    failed = true;
                    eprintln!("error compiling {}:", job.source.display());
                    eprint!("{output}");
                }
                CompileResult::NotFound | CompileResult::SpawnError(_) => {}
            }
        }
        if failed {
            fail(&format!(
                "the C++ core of {package} failed to compile (compiler messages above)"
            ));
        }
    }
}

/// Compiles `jobs`, at most `NUM_JOBS` at a time; results come back in job order. The
/// compilers are child processes polled from this thread: a thread pool would cost the build
/// script more to compile than it saves.
fn compile_all<'a>(
    style: Style,
    compiler: &OsString,
    flags: &[Vec<OsString>; 2],
    jobs: &[&'a Job],
) -> Vec<CompileResult<'a>> {
    let slots = job_count();
    let mut results = Vec::new();
    for _ in jobs {
        results.push(None);
    }
    let mut running: Vec<(usize, Child)> = Vec::new();
    let mut next = 0;
    loop {
        while running.len() < slots && next < jobs.len() {
            let tier_flags = &flags[usize::from(jobs[next].tier == Tier::Cold)];
            match start_compile(style, compiler, tier_flags, jobs[next]) {
                Ok(child) => running.push((next, child)),
                // No point starting more compiles when the compiler cannot be run at all.
                Err(result @ (CompileResult::NotFound | CompileResult::SpawnError(_))) => {
                    results[next] = Some(result);
                    next = jobs.len();
                    break;
                }
                Err(result) => results[next] = Some(result),
            }
            next += 1;
        }
        if running.is_empty() {
            break;
        }
        let mut finished = false;
        let mut k = 0;
        while k < running.len() {
            let status = running[k].1.try_wait();
            if let Ok(None) = status {
                k += 1;
                continue;
            }
            let index = running.swap_remove(k).0;
            results[index] = Some(finish_compile(style, jobs[index], status));
            finished = true;
        }
        if !finished {
            thread::sleep(Duration::from_millis(2));
        }
    }
    let mut done = Vec::new();
    for result in results.into_iter().flatten() {
        done.push(result);
    }
    done
}

/// The per-file part of a compile command.
pub fn file_args(
    style: Style,
    source: &Path,
    object: &Path,
    depfile: Option<&Path>,
) -> Vec<OsString> {
    let mut args: Vec<OsString> = Vec::new();
    match style {
        Style::Gnu => {
            if let Some(depfile) = depfile {
                args.push("-MMD".into());
                args.push("-MF".into());
                args.push(depfile.into());
            }
            args.push("-c".into());
            args.push(source.into());
            args.push("-o".into());
            args.push(object.into());
        }
        // -Tp: compile as C++ whatever the extension (cl knows `.cpp`, not `.cc`).
        Style::Msvc => {
            args.push("-c".into());
            args.push(joined("-Tp", source));
            args.push(joined("-Fo", object));
        }
    }
    args
}

/// Where a compile's standard output and error go: files beside the object, read once it
/// ends (a full pipe would stall a compiler whose output this thread is not reading).
fn output_files(job: &Job) -> [PathBuf; 2] {
    [
        job.object.with_extension("stdout"),
        job.object.with_extension("stderr"),
    ]
}

fn start_compile<'a>(
    style: Style,
    compiler: &OsString,
    flags: &[OsString],
    job: &'a Job,
) -> Result<Child, CompileResult<'a>> {
    let failed = |path: &Path, e: io::Error| CompileResult::Failed {
        job,
        output: format!("cannot create {}: {e}\n", path.display()),
    };
    if let Some(parent) = job.object.parent() {
        fs::create_dir_all(parent).map_err(|e| failed(parent, e))?;
    }
    let [stdout, stderr] = output_files(job);
    let stdout_file = fs::File::create(&stdout).map_err(|e| failed(&stdout, e))?;
    let stderr_file = fs::File::create(&stderr).map_err(|e| failed(&stderr, e))?;
    let mut command = Command::new(compiler);
    command.args(flags);
    command.args(file_args(
        style,
        &job.source,
        &job.object,
        job.depfile.as_deref(),
    ));
    command
        .stdin(Stdio::null())
        .stdout(stdout_file)
        .stderr(stderr_file);
    command.spawn().map_err(|e| match e.kind() {
        io::ErrorKind::NotFound => CompileResult::NotFound,
        _ => CompileResult::SpawnError(e),
    })
}

fn finish_compile<'a>(
    style: Style,
    job: &'a Job,
    status: io::Result<Option<ExitStatus>>,
) -> CompileResult<'a> {
    let [stdout, stderr] = output_files(job);
    let stdout = fs::read(stdout).unwrap_or_default();
    let stderr = fs::read(stderr).unwrap_or_default();
    let mut output = compiler_messages(style, &job.source, &stdout, &stderr);
    match status {
        Ok(Some(status)) if status.success() => return CompileResult::Ok { job, output },
        Ok(_) => {}
        Err(e) => output.push_str(&format!("cannot wait for the compiler: {e}\n")),
    }
    let _ = fs::remove_file(&job.object);
    if let Some(depfile) = &job.depfile {
        let _ = fs::remove_file(depfile);
    }
    CompileResult::Failed { job, output }
}

/// What a compile said: standard error, and for MSVC style also standard output (where
/// `cl.exe` writes its diagnostics), less the source file name it echoes.
pub fn compiler_messages(style: Style, source: &Path, stdout: &[u8], stderr: &[u8]) -> String {
    let mut text = String::new();
    if style == Style::Msvc {
        let echoed = source.file_name().map(|n| n.to_string_lossy().into_owned());
        for line in String::from_utf8_lossy(stdout).lines() {
            if Some(line.trim()) != echoed.as_deref() {
                text.push_str(line);
                text.push('\n');
            }
        }
    }
    text.push_str(&String::from_utf8_lossy(stderr));
    text
}

/// Writes `archive` from the jobs' objects, replacing any older one.
fn make_archive(
    style: Style,
    archiver: &OsString,
    leading: &[OsString],
    archive: &Path,
    jobs: &[Job],
) {
    let _ = fs::remove_file(archive);
    let mut command = Command::new(archiver);
    command.args(leading);
    match style {
        Style::Gnu => {
            command.arg("crs").arg(archive);
        }
        Style::Msvc => {
            command.arg("-NOLOGO").arg(joined("-OUT:", archive));
        }
    }
    for job in jobs {
        command.arg(&job.object);
    }
    let status = match command.status() {
        Ok(status) => status,
        Err(e) => fail(&format!(
            "cannot run the archiver {archiver:?}: {e} (set AR to the archiver to use)"
        )),
    };
    if !status.success() {
        fail(&format!(
            "{archiver:?} failed to archive the core's objects ({status})"
        ));
    }
}

/// Re-prints a successful compile's diagnostics as cargo warnings, one per line.
fn warn_lines(source: &Path, output: &str) {
    if output.trim().is_empty() {
        return;
    }
    println!("cargo:warning={}:", source.display());
    for line in output.lines() {
        println!("cargo:warning={line}");
    }
}
