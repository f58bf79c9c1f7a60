//! The decisions of the core's build logic: which command-line family a compiler speaks, which
//! archiver goes with it, which flags and C++ runtime a target gets.

use std::ffi::OsString;
use std::path::{Path, PathBuf};

use super::core_build::*;

fn os(words: &[&str]) -> Vec<OsString> {
    words.iter().map(OsString::from).collect()
}

fn target(os: &str, env: &str) -> Target {
    Target {
        os: os.into(),
        env: env.into(),
        crt_static: false,
    }
}

#[test]
fn compiler_style_comes_from_the_compiler_name() {
    let cases: &[(&str, &[&str], Style)] = &[
        ("c++", &[], Style::Gnu),
        ("g++-12", &[], Style::Gnu),
        ("/usr/bin/clang++-14", &[], Style::Gnu),
        ("x86_64-w64-mingw32-g++", &[], Style::Gnu),
        ("cl", &[], Style::Msvc),
        ("CL.EXE", &[], Style::Msvc),
        (r"C:\VS\bin\Hostx64\x64\cl.exe", &[], Style::Msvc),
        ("clang-cl", &[], Style::Msvc),
        ("clang-cl-14", &[], Style::Msvc),
        ("/usr/lib/llvm-14/bin/clang-cl", &[], Style::Msvc),
        // A launcher is looked through.
        ("ccache", &["clang-cl"], Style::Msvc),
        ("sccache", &["g++", "-m64"], Style::Gnu),
    ];
    for (program, args, style) in cases {
        assert_eq!(
            style_of(program.as_ref(), &os(args)),
            *style,
            "{program} {args:?}"
        );
    }
}

#[test]
fn archiver_goes_with_the_compiler() {
    let cases = [
        (Style::Gnu, "clang++", "ar"),
        (Style::Msvc, "cl", "lib"),
        (Style::Msvc, "cl.exe", "lib.exe"),
        (Style::Msvc, "clang-cl", "llvm-lib"),
        (Style::Msvc, "clang-cl-14", "llvm-lib-14"),
        (Style::Msvc, "clang-cl.exe", "llvm-lib.exe"),
        (
            Style::Msvc,
            "/usr/lib/llvm-14/bin/clang-cl",
            "/usr/lib/llvm-14/bin/llvm-lib",
        ),
    ];
    for (style, compiler, archiver) in cases {
        assert_eq!(
            default_archiver(style, compiler.as_ref()),
            archiver,
            "{compiler}"
        );
    }
}

#[test]
fn user_flags_come_after_ours() {
    let include = Path::new("/src/core");
    let flags = command_flags(
        os(&["-m64"]),
        Style::Gnu,
        &target("linux", "gnu"),
        include,
        Some(" -O2  -stdlib=libc++ "),
        Tier::Hot,
    );
    assert_eq!(
        flags,
        os(&[
            "-m64",
            "-std=c++20",
            "-O1",
            "-g0",
            "-fvisibility=hidden",
            "-fPIC",
            "-I/src/core",
            "-O2",
            "-stdlib=libc++",
        ])
    );
    // The cold tier differs in the optimisation level alone, which the user's still overrides.
    let cold = command_flags(
        Vec::new(),
        Style::Gnu,
        &target("linux", "gnu"),
        include,
        Some("-O2"),
        Tier::Cold,
    );
    assert_eq!(
        cold,
        os(&[
            "-std=c++20",
            "-Og",
            "-g0",
            "-fvisibility=hidden",
            "-fPIC",
            "-I/src/core",
            "-O2"
        ])
    );
}

#[test]
fn msvc_style_flags() {
    let include = Path::new("/src/core");
    let mut windows = target("windows", "msvc");
    assert_eq!(
        command_flags(
            Vec::new(),
            Style::Msvc,
            &windows,
            include,
            Some("-W4"),
            Tier::Cold
        ),
        os(&[
            "-nologo",
            "-std:c++20",
            "-EHsc",
            "-O1",
            "-utf-8",
            "-MD",
            "-I/src/core",
            "-W4"
        ])
    );
    windows.crt_static = true;
    let flags = command_flags(Vec::new(), Style::Msvc, &windows, include, None, Tier::Hot);
    assert!(flags.contains(&"-MT".into()) && !flags.contains(&"-MD".into()));
    // GNU style on Windows (MinGW): no -fPIC, which it refuses there.
    let flags = command_flags(
        Vec::new(),
        Style::Gnu,
        &target("windows", "gnu"),
        include,
        None,
        Tier::Hot,
    );
    assert!(!flags.contains(&"-fPIC".into()));

    assert_eq!(
        file_args(
            Style::Msvc,
            Path::new("/src/a.cc"),
            Path::new("/out/a.obj"),
            None
        ),
        os(&["-c", "-Tp/src/a.cc", "-Fo/out/a.obj"])
    );
    assert_eq!(
        file_args(
            Style::Gnu,
            Path::new("a.cc"),
            Path::new("a.o"),
            Some(Path::new("a.d"))
        ),
        os(&["-MMD", "-MF", "a.d", "-c", "a.cc", "-o", "a.o"])
    );
}

#[test]
fn runtime_library_follows_target_and_flags() {
    let linux = target("linux", "gnu");
    // target, CXXSTDLIB, compiler flags, the runtime linked
    type Case<'a> = (&'a Target, Option<&'a str>, &'a [&'a str], Option<&'a str>);
    let cases: &[Case] = &[
        (&linux, None, &[], Some("stdc++")),
        (&linux, None, &["-O2", "-stdlib=libc++"], Some("c++")),
        // The last choice wins, as it does for the compiler.
        (
            &linux,
            None,
            &["-stdlib=libc++", "-stdlib=libstdc++"],
            Some("stdc++"),
        ),
        (&linux, Some("c++"), &[], Some("c++")),
        // CXXSTDLIB set but empty: the user links a runtime themselves.
        (&linux, Some(""), &["-stdlib=libc++"], None),
        (&target("macos", ""), None, &[], Some("c++")),
        (&target("windows", "gnu"), None, &[], Some("stdc++")),
        // MSVC objects name their runtime themselves: nothing to link by name.
        (&target("windows", "msvc"), None, &["-stdlib=libc++"], None),
        (&target("windows", "msvc"), Some("stdc++"), &[], None),
    ];
    for (target, cxxstdlib, flags, expected) in cases {
        assert_eq!(
            runtime_library(target, *cxxstdlib, &os(flags)).as_deref(),
            *expected,
            "{target:?} CXXSTDLIB={cxxstdlib:?} {flags:?}"
        );
    }
    assert_eq!(
        archive_file_name(&target("windows", "msvc"), "corvel_core"),
        "corvel_core.lib"
    );
    assert_eq!(archive_file_name(&linux, "corvel_core"), "libcorvel_core.a");
}

#[test]
fn msvc_messages_drop_the_echoed_file_name() {
    let stdout = b"unit_0.cc\r\nunit_0.cc(3): warning C4100: 'x': unreferenced parameter\r\n";
    assert_eq!(
        compiler_messages(Style::Msvc, Path::new("/out/unit_0.cc"), stdout, b""),
        "unit_0.cc(3): warning C4100: 'x': unreferenced parameter\n"
    );
    // GNU compilers print nothing useful on standard output.
    assert_eq!(
        compiler_messages(
            Style::Gnu,
            Path::new("a.cc"),
            b"noise",
            b"a.cc:1: warning: w\n"
        ),
        "a.cc:1: warning: w\n"
    );
}

#[test]
fn depfiles() {
    let paths = |list: &[&str]| list.iter().map(PathBuf::from).collect::<Vec<_>>();
    let cases: &[(&str, Option<&[&str]>)] = &[
        (
            "obj/a.o: /src/a.cc /src/a.h \\\n /src/b.h\n",
            Some(&["/src/a.cc", "/src/a.h", "/src/b.h"]),
        ),
        (
            "a.o: dir\\ with\\ space/x.h cost$$.h hash\\#.h\r\n",
            Some(&["dir with space/x.h", "cost$.h", "hash#.h"]),
        ),
        ("a.o: \n", Some(&[])),
        // A write cut short before the rule: the object must be rebuilt.
        ("a.o", None),
        ("", None),
    ];
    for (text, expected) in cases {
        assert_eq!(parse_depfile(text), expected.map(paths), "{text:?}");
    }
}

#[test]
fn every_hot_file_exists() {
    // A renamed or moved hot file would silently be compiled with the cold ones.
    let core = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../corvel-derive/core");
    let sources = cc_files(&files_under(&core), &core, &[]);
    for name in HOT {
        assert!(
            sources.contains(&core.join(name)),
            "{name} is not a source of the core"
        );
    }
}
