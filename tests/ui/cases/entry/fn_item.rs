// `make_ule` accepts only type definitions: on a function the item parser stops at `fn`,
// before the argument is looked at.

#[corvel::make_ule(FUle)]
fn f() {}
