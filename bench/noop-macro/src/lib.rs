//! Stand-ins for the corvel macros that do no work: attributes return the item unchanged,
//! derives return nothing. What rustc spends on them is the cost of calling a proc macro.

use proc_macro::TokenStream;

#[proc_macro_derive(ULE)]
pub fn ule_derive(_item: TokenStream) -> TokenStream {
    TokenStream::new()
}

#[proc_macro_derive(VarULE)]
pub fn varule_derive(_item: TokenStream) -> TokenStream {
    TokenStream::new()
}

#[proc_macro_attribute]
pub fn make_ule(_argument: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn make_varule(_argument: TokenStream, item: TokenStream) -> TokenStream {
    item
}
