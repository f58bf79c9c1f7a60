//! Compiles the C++ core under `core/` into a static library linked into the proc-macro.

use std::env;
use std::path::PathBuf;

#[path = "core_build.rs"]
mod core_build;
#[path = "tables.rs"]
mod tables;

/// Sources under `core/` that only corvel-expand and the tests call (readable printing, token
/// dumps): the macros' library leaves them out, and its clean build compiles that much less.
const TOOL_ONLY: &[&str] = &["syntax/debug_print.cc"];

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let core = manifest_dir.join("core");

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core_build.rs");
    println!("cargo:rerun-if-changed=tables.rs");
    println!("cargo:rerun-if-changed={}", core.display());
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    tables::write(&core, &out_dir.join("tables.rs")).unwrap_or_else(|e| core_build::fail(&e));
    let inputs = core_build::files_under(&core);
    core_build::CoreBuild {
        package: "corvel-derive",
        include_dir: &core,
        sources: core_build::cc_files(&inputs, &core, TOOL_ONLY),
        standalone: Vec::new(),
        inputs,
        lib_name: "corvel_core",
    }
    .run();

    // A symbol the core declares but never defines would otherwise surface only when the
    // compiler loads the macro library, as an obscure load failure at the first macro use.
    if env::var("CARGO_CFG_TARGET_OS").is_ok_and(|os| os == "linux") {
        println!("cargo:rustc-link-arg=-Wl,-z,defs");
    }
}
