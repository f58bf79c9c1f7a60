//! Compiles C++ sources of the core into a static library and tells cargo to link it, for the
//! build scripts of `corvel-derive` (the macros) and `corvel-expand` (the command-line tool),
//! which both include this file as a module.
//!
//! Two command-line families are known: GNU style (g++, clang++ and what accepts their
//! options) and MSVC style (`cl.exe`, `clang-cl`), with `ar` or `lib.exe`/`llvm-lib` to
//! archive. The C++ runtime linked is the one the target and `CXXFLAGS` select.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::io;
use std::num::NonZeroUsize;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::thread;
use std::time::SystemTime;

/// What to build: `sources` are grouped into unity units when there are fewer job slots
/// than files; each of `standalone` is always compiled alone (a file with a `main`, whose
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
    walk(dir, &mut files).unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()));
    files.sort();
    files
}

/// The C++ files among `files`.
pub fn cc_files(files: &[PathBuf]) -> Vec<PathBuf> {
    files
        .iter()
        .filter(|f| f.extension().is_some_and(|e| e == "cc"))
        .cloned()
        .collect()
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

impl Target {
    fn from_cargo() -> Target {
        let var = |name: &str| env::var(name).unwrap_or_default();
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
    let compiler = std::iter::once(program)
        .chain(args.iter().map(OsString::as_os_str))
        .find(|word| !LAUNCHERS.contains(&tool_name(word).as_str()))
        .unwrap_or(program);
    match tool_name(compiler).as_str() {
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

/// Our flags for every compile. At `-O1` the core compiles in about 0.7 times the time it
/// takes at `-O2`, and the macros run as fast.
pub fn base_flags(style: Style, target: &Target, include_dir: &Path) -> Vec<OsString> {
    let mut flags: Vec<OsString> = match style {
        Style::Gnu => {
            let mut flags = vec!["-std=c++20", "-O1", "-g0", "-fvisibility=hidden"];
            if target.os != "windows" {
                flags.push("-fPIC");
            }
            flags
        }
        // The dash spelling, which both compilers accept: with clang-cl on a Unix host a
        // slash option is indistinguishable from an absolute path.
        Style::Msvc => vec![
            "-nologo",
            "-std:c++20",
            "-EHsc",
            "-O1",
            "-utf-8",
            // The C runtime Rust links: the DLL one unless the target is crt-static.
            if target.crt_static { "-MT" } else { "-MD" },
        ],
    }
    .into_iter()
    .map(OsString::from)
    .collect();
    let mut include = OsString::from("-I");
    include.push(include_dir);
    flags.push(include);
    flags
}

/// The arguments every compile gets: the compiler's leading arguments, ours, then the
/// user's `CXXFLAGS`, so that theirs win (a user's `-O2` over our `-O1`).
pub fn command_flags(
    compiler_args: Vec<OsString>,
    style: Style,
    target: &Target,
    include_dir: &Path,
    cxxflags: Option<&str>,
) -> Vec<OsString> {
    let mut flags = compiler_args;
    flags.extend(base_flags(style, target, include_dir));
    flags.extend(
        cxxflags
            .unwrap_or_default()
            .split_whitespace()
            .map(OsString::from),
    );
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
        return (!name.is_empty()).then(|| name.to_owned());
    }
    let chosen = flags
        .iter()
        .filter_map(|f| f.to_str()?.strip_prefix("-stdlib="))
        .next_back();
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
            let mut words = value.split_whitespace().map(OsString::from);
            if let Some(program) = words.next() {
                return (program, words.collect());
            }
        }
    }
    (default.into(), Vec::new())
}

fn tool_variables(base: &str) -> Vec<String> {
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    let kind = if target == host { "HOST" } else { "TARGET" };
    vec![
        format!("{base}_{target}"),
        format!("{base}_{}", target.replace('-', "_")),
        format!("{kind}_{base}"),
        base.to_owned(),
    ]
}

struct Job {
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
        let mut read = match &self.depfile {
            Some(depfile) => {
                let Some(deps) = fs::read_to_string(depfile)
                    .ok()
                    .and_then(|d| parse_depfile(&d))
                else {
                    return false;
                };
                deps
            }
            None => inputs.to_vec(),
        };
        read.push(self.source.clone());
        read.iter()
            .all(|input| mtime(input).is_some_and(|t| t <= object_time))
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
    env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .or_else(|| thread::available_parallelism().ok().map(NonZeroUsize::get))
        .unwrap_or(1)
        .max(1)
}

/// Splits `sources` into at most `units` groups of about equal size in bytes, each sorted;
/// the largest files are placed first, each in the lightest group so far.
pub fn balance(sources: &[(u64, PathBuf)], units: usize) -> Vec<Vec<PathBuf>> {
    let mut by_size: Vec<&(u64, PathBuf)> = sources.iter().collect();
    by_size.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(&b.1)));
    let mut groups: Vec<(u64, Vec<PathBuf>)> = vec![(0, Vec::new()); units.max(1)];
    for (size, source) in by_size {
        let lightest = groups
            .iter_mut()
            .min_by_key(|(load, _)| *load)
            .expect("at least one unit");
        lightest.0 += size;
        lightest.1.push(source.clone());
    }
    groups
        .into_iter()
        .filter(|(_, members)| !members.is_empty())
        .map(|(_, mut members)| {
            members.sort();
            members
        })
        .collect()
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
        for name in tool_variables("CXX").iter().chain(&tool_variables("AR")) {
            println!("cargo:rerun-if-env-changed={name}");
        }
        for name in ["CXXFLAGS", "CXXSTDLIB"] {
            println!("cargo:rerun-if-env-changed={name}");
        }
        for input in &self.inputs {
            println!("cargo:rerun-if-changed={}", input.display());
        }

        let cxxflags = env::var("CXXFLAGS").ok();
        let flags = command_flags(
            compiler_args,
            style,
            &target,
            self.include_dir,
            cxxflags.as_deref(),
        );

        // Objects built with another compiler or other flags are stale, whatever their mtimes.
        let obj_dir = out_dir.join("obj");
        let stamp_path = obj_dir.join("command.stamp");
        let stamp = format!("{compiler:?} {flags:?}");
        let stamp_matches = fs::read_to_string(&stamp_path).is_ok_and(|old| old == stamp);
        fs::create_dir_all(&obj_dir).expect("create OUT_DIR/obj");

        let jobs = self.plan_jobs(style, &out_dir, &obj_dir);
        let stale: Vec<&Job> = jobs
            .iter()
            .filter(|job| !stamp_matches || !job.up_to_date(&self.inputs))
            .collect();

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
        if let Some(runtime) = runtime_library(&target, cxxstdlib.as_deref(), &flags) {
            println!("cargo:rustc-link-lib=dylib={runtime}");
        }
    }

    /// One translation unit per job slot. Every file of the core parses the standard headers
    /// again, which is most of its compile time; so with fewer slots than files the files are
    /// grouped into that many unity units, each an `OUT_DIR/unity/unit_N.cc` that includes
    /// its files. With enough slots each file is its own unit.
    fn plan_jobs(&self, style: Style, out_dir: &Path, obj_dir: &Path) -> Vec<Job> {
        let ext = match style {
            Style::Gnu => "o",
            Style::Msvc => "obj",
        };
        let job = |source: PathBuf, object: PathBuf| {
            let object = object.with_extension(ext);
            let depfile = (style == Style::Gnu).then(|| object.with_extension("d"));
            Job {
                source,
                object,
                depfile,
            }
        };
        let mut jobs = Vec::new();
        let units = job_count().min(self.sources.len()).max(1);
        if units == self.sources.len() {
            for source in &self.sources {
                let relative = source
                    .strip_prefix(self.include_dir)
                    .unwrap_or(source.file_name().map(Path::new).unwrap_or(source));
                jobs.push(job(source.clone(), obj_dir.join(relative)));
            }
        } else {
            let sized: Vec<(u64, PathBuf)> = self
                .sources
                .iter()
                .map(|s| (fs::metadata(s).map(|m| m.len()).unwrap_or(0), s.clone()))
                .collect();
            let unity_dir = out_dir.join("unity");
            fs::create_dir_all(&unity_dir).expect("create OUT_DIR/unity");
            for (k, members) in balance(&sized, units).into_iter().enumerate() {
                let mut text = String::new();
                for member in &members {
                    text.push_str(&format!("#include \"{}\"\n", member.display()));
                }
                let source = unity_dir.join(format!("unit_{k}.cc"));
                // Rewritten only when it changes, so that its mtime keeps the object up to date.
                if fs::read_to_string(&source).ok().as_deref() != Some(text.as_str()) {
                    fs::write(&source, &text).expect("write unity file");
                }
                jobs.push(job(source, obj_dir.join(format!("unit_{k}"))));
            }
        }
        for source in &self.standalone {
            let stem = source.file_stem().unwrap_or_default();
            let mut name = OsString::from("standalone_");
            name.push(stem);
            jobs.push(job(source.clone(), obj_dir.join(name)));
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

/// Compiles `jobs` on at most `NUM_JOBS` threads; results come back in job order.
fn compile_all<'a>(
    style: Style,
    compiler: &OsString,
    flags: &[OsString],
    jobs: &[&'a Job],
) -> Vec<CompileResult<'a>> {
    crate::parallel::map_in_order(jobs, job_count(), |job| {
        let result = compile(style, compiler, flags, job);
        // No point starting more compiles when the compiler cannot be run at all.
        let then = match result {
            CompileResult::NotFound | CompileResult::SpawnError(_) => crate::parallel::Next::Stop,
            _ => crate::parallel::Next::Continue,
        };
        (result, then)
    })
}

/// The per-file part of a compile command.
pub fn file_args(
    style: Style,
    source: &Path,
    object: &Path,
    depfile: Option<&Path>,
) -> Vec<OsString> {
    let joined = |flag: &str, path: &Path| {
        let mut arg = OsString::from(flag);
        arg.push(path);
        arg
    };
    match style {
        Style::Gnu => {
            let mut args: Vec<OsString> = Vec::new();
            if let Some(depfile) = depfile {
                args.extend(["-MMD".into(), "-MF".into(), depfile.into()]);
            }
            args.extend(["-c".into(), source.into(), "-o".into(), object.into()]);
            args
        }
        // -Tp: compile as C++ whatever the extension (cl knows `.cpp`, not `.cc`).
        Style::Msvc => vec!["-c".into(), joined("-Tp", source), joined("-Fo", object)],
    }
}

fn compile<'a>(
    style: Style,
    compiler: &OsString,
    flags: &[OsString],
    job: &'a Job,
) -> CompileResult<'a> {
    if let Some(parent) = job.object.parent() {
        if let Err(e) = fs::create_dir_all(parent) {
            return CompileResult::Failed {
                job,
                output: format!("cannot create {}: {e}\n", parent.display()),
            };
        }
    }
    let output = Command::new(compiler)
        .args(flags)
        .args(file_args(
            style,
            &job.source,
            &job.object,
            job.depfile.as_deref(),
        ))
        .output();
    match output {
        Err(e) if e.kind() == io::ErrorKind::NotFound => CompileResult::NotFound,
        Err(e) => CompileResult::SpawnError(e),
        Ok(result) => {
            let output = compiler_messages(style, &job.source, &result.stdout, &result.stderr);
            if result.status.success() {
                CompileResult::Ok { job, output }
            } else {
                let _ = fs::remove_file(&job.object);
                if let Some(depfile) = &job.depfile {
                    let _ = fs::remove_file(depfile);
                }
                CompileResult::Failed { job, output }
            }
        }
    }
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
            let mut out = OsString::from("-OUT:");
            out.push(archive);
            command.arg("-NOLOGO").arg(out);
        }
    }
    command.args(jobs.iter().map(|job| &job.object));
    let status = command.status().unwrap_or_else(|e| {
        fail(&format!(
            "cannot run the archiver {archiver:?}: {e} (set AR to the archiver to use)"
        ))
    });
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
