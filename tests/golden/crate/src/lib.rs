//! The expected expansions of `tests/golden/cases`, compiled against the runtime `corvel`.
//!
//! Each case is a module of its own (`src/<case>.rs`) that `include!`s the case's
//! `<case>.expanded.rs`, the file as the compiler sees it once the macros have run, and
//! checks that the code behaves: the validators accept the images of valid values and refuse
//! broken ones, conversions round-trip. The C++ runner
//! (`tests/core/lib/golden_files_test.cc`) checks that the macros still produce exactly these
//! files; this crate checks that they build and work, so no expected expansion can be one the
//! compiler would refuse.

// Lints that rustc and clippy leave out for code a macro of another crate wrote, and which fire
// here because the same code is included as source: the empty statements and unused parameters
// of the templates, the generated size constants' names, items a case only declares, and the
// lint expectations the templates carry for users' clippy runs (tests/lint checks those).
macro_rules! cases {
    ($($case:ident),* $(,)?) => {
        $(
            #[allow(
                clippy::all,
                dead_code,
                non_upper_case_globals,
                redundant_semicolons,
                renamed_and_removed_lints,
                unfulfilled_lint_expectations,
                unused_mut,
                unused_variables
            )]
            mod $case;
        )*

        /// The cases compiled here, to be held against the folder.
        #[cfg(test)]
        const CASES: &[&str] = &[$(stringify!($case)),*];
    };
}

cases! {
    derive_ule_packed,
    derive_ule_transparent_where,
    derive_varule_sized_prefix,
    derive_varule_transparent,
    make_ule_enum,
    make_ule_enum_options,
    make_ule_named,
    make_ule_struct_options,
    make_ule_transparent,
    make_ule_tuple,
    make_varule_every_derive,
    make_varule_index8_tuple,
    make_varule_multi_field,
    make_varule_one_unsized_field,
    make_varule_optional_fields,
}

#[cfg(test)]
mod folder {
    /// Every expected expansion in the folder is compiled here, and nothing else.
    #[test]
    fn every_case_is_compiled() {
        let dir = concat!(env!("CARGO_MANIFEST_DIR"), "/../cases");
        let mut in_folder: Vec<String> = std::fs::read_dir(dir)
            .expect("the cases folder")
            .filter_map(|entry| {
                let name = entry.ok()?.file_name().into_string().ok()?;
                name.strip_suffix(".expanded.rs").map(str::to_owned)
            })
            .collect();
        in_folder.sort();
        let mut compiled: Vec<&str> = super::CASES.to_vec();
        compiled.sort();
        assert_eq!(
            in_folder, compiled,
            "add each case of {dir} to `cases!` in src/lib.rs"
        );
    }
}
