// The generated code names `Result`, `Ok`, `Err`, `Some`, `None`, `Option` and `From` without
// a path, so a user item of one of those names in scope is what it refers to. Each module
// shows one such item that real code has; the errors point at the macro.

// A crate's own result alias, as many crates declare one.
mod alias {
    type Result<T> = core::result::Result<T, ()>;

    #[derive(corvel::ule::ULE, Clone, Copy)]
    #[repr(C, packed)]
    struct Bytes {
        a: u8,
    }
}

// `fmt::Result` imported for a `Display` impl.
mod fmt_result {
    use core::fmt::Result;

    #[derive(corvel::ule::VarULE)]
    #[repr(C, packed)]
    struct Text {
        a: u8,
        rest: str,
    }
}

// A variant named `None`, imported.
mod variant {
    #[allow(dead_code)]
    enum Choice {
        None,
        Some(u8),
    }
    use Choice::*;

    #[corvel::make_ule(LevelULE)]
    #[repr(u8)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
    enum Level {
        Low = 1,
    }
}
