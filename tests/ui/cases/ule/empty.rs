// derive(ULE) needs at least one field: unit and empty bodies are refused.

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct Unit;

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
struct EmptyBraces {}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(transparent)]
struct EmptyParens();
