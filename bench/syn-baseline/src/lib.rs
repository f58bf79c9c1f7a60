//! The smallest use of syn, quote and proc-macro2 that makes a clean build compile them all.

use proc_macro::TokenStream;

#[proc_macro_derive(Nothing)]
pub fn nothing(item: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(item as syn::DeriveInput);
    let name = &item.ident;
    let span = proc_macro2::Span::call_site();
    quote::quote_spanned!(span=> impl #name {}).into()
}
