//! Compiles `main.cc` and the macros' C++ core into the static library the binary is.

use std::env;
use std::path::PathBuf;

#[path = "../../corvel-derive/core_build.rs"]
mod core_build;

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let repo = manifest_dir
        .ancestors()
        .nth(2)
        .expect("tools/corvel-expand in the repository");
    let core = repo.join("corvel-derive").join("core");
    let main_cc = manifest_dir.join("main.cc");

    println!("cargo:rerun-if-changed=build.rs");
    println!(
        "cargo:rerun-if-changed={}",
        repo.join("corvel-derive").join("core_build.rs").display()
    );
    println!("cargo:rerun-if-changed={}", core.display());
    let mut inputs = core_build::files_under(&core);
    let sources = core_build::cc_files(&inputs, &core, &[]);
    inputs.push(main_cc.clone());
    core_build::CoreBuild {
        package: "corvel-expand",
        include_dir: &core,
        sources,
        // Alone: its file-local names would meet the core's in a unity unit.
        standalone: vec![main_cc],
        inputs,
        lib_name: "corvel_expand",
    }
    .run();
}
