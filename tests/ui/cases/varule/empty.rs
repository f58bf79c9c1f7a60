// derive(VarULE) needs at least one field: unit and empty bodies are refused.

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct Unit;

#[derive(corvel::ule::VarULE)]
#[repr(C, packed)]
struct EmptyBraces {}

#[derive(corvel::ule::VarULE)]
#[repr(transparent)]
struct EmptyParens();
