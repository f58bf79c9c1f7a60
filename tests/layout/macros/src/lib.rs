//! Macros that make the struct the compiler builds differ from the one a derive read.

use std::sync::atomic::{AtomicUsize, Ordering};

use proc_macro::{Delimiter, Group, TokenStream, TokenTree};

/// The token trees of `item`, the index of its last brace group (the named fields) and the
/// trees inside that group.
fn fields(item: TokenStream) -> (Vec<TokenTree>, usize, Vec<TokenTree>) {
    let trees: Vec<TokenTree> = item.into_iter().collect();
    let at = trees
        .iter()
        .rposition(|t| matches!(t, TokenTree::Group(g) if g.delimiter() == Delimiter::Brace))
        .expect("a struct with named fields");
    let TokenTree::Group(group) = &trees[at] else {
        unreachable!()
    };
    let inner = group.stream().into_iter().collect();
    (trees, at, inner)
}

fn is_comma(tree: &TokenTree) -> bool {
    matches!(tree, TokenTree::Punct(p) if p.as_char() == ',')
}

fn rebuild(mut trees: Vec<TokenTree>, at: usize, inner: Vec<TokenTree>) -> TokenStream {
    trees[at] = TokenTree::Group(Group::new(Delimiter::Brace, inner.into_iter().collect()));
    trees.into_iter().collect()
}

fn bool_field() -> Vec<TokenTree> {
    "pub extra: bool,"
        .parse::<TokenStream>()
        .unwrap()
        .into_iter()
        .collect()
}

/// Appends `pub extra: bool` to a struct's named fields.
#[proc_macro_attribute]
pub fn add_bool_field(_: TokenStream, item: TokenStream) -> TokenStream {
    let (trees, at, mut inner) = fields(item);
    if inner.last().is_some_and(|last| !is_comma(last)) {
        inner.extend(",".parse::<TokenStream>().unwrap());
    }
    inner.extend(bool_field());
    rebuild(trees, at, inner)
}

/// Inserts `pub extra: bool` before a struct's last named field.
#[proc_macro_attribute]
pub fn insert_bool_before_last(_: TokenStream, item: TokenStream) -> TokenStream {
    let (trees, at, inner) = fields(item);
    let end = if inner.last().is_some_and(is_comma) {
        inner.len() - 1
    } else {
        inner.len()
    };
    let cut = inner[..end].iter().rposition(is_comma).map_or(0, |i| i + 1);
    let mut changed = inner[..cut].to_vec();
    changed.extend(bool_field());
    changed.extend_from_slice(&inner[cut..]);
    rebuild(trees, at, changed)
}

static CALLS: AtomicUsize = AtomicUsize::new(0);

/// A type of another size at every expansion: `[bool; 1]`, `[bool; 2]`, ... So the mention
/// in the struct and those in a derive's output never agree, in whatever order the compiler
/// expands them.
#[proc_macro]
pub fn counted(_: TokenStream) -> TokenStream {
    let n = CALLS.fetch_add(1, Ordering::Relaxed) + 1;
    format!("[bool; {n}]").parse().unwrap()
}

/// Adds one to the discriminant of an enum's last variant (`C = 2` becomes `C = 3`).
#[proc_macro_attribute]
pub fn renumber_last_variant(_: TokenStream, item: TokenStream) -> TokenStream {
    let (trees, at, mut inner) = fields(item);
    let at_literal = inner
        .iter()
        .rposition(|t| matches!(t, TokenTree::Literal(_)))
        .expect("a variant with a discriminant");
    let value: u32 = inner[at_literal]
        .to_string()
        .parse()
        .expect("an unsuffixed integer");
    inner[at_literal] = TokenTree::Literal(proc_macro::Literal::u8_unsuffixed(value as u8 + 1));
    rebuild(trees, at, inner)
}

/// Swaps a struct's first two named fields, keeping their names, types and sizes.
#[proc_macro_attribute]
pub fn swap_first_two_fields(_: TokenStream, item: TokenStream) -> TokenStream {
    let (trees, at, inner) = fields(item);
    let mut pieces: Vec<Vec<TokenTree>> = vec![Vec::new()];
    for tree in inner {
        let comma = is_comma(&tree);
        pieces.last_mut().unwrap().push(tree);
        if comma {
            pieces.push(Vec::new());
        }
    }
    if pieces.last().is_some_and(|last| last.is_empty()) {
        pieces.pop();
    }
    if pieces.len() > 1 && !pieces[1].last().is_some_and(is_comma) {
        pieces[1].extend(",".parse::<TokenStream>().unwrap());
    }
    pieces.swap(0, 1);
    rebuild(trees, at, pieces.concat())
}

/// Rewrites `packed` in the item's `#[repr(...)]` as `align(2)`: the same fields at the same
/// offsets, in a struct whose alignment is 2.
#[proc_macro_attribute]
pub fn packed_to_align_two(_: TokenStream, item: TokenStream) -> TokenStream {
    fn rewrite(stream: TokenStream) -> TokenStream {
        stream
            .into_iter()
            .flat_map(|tree| match tree {
                TokenTree::Ident(ident) if ident.to_string() == "packed" => "align(2)"
                    .parse::<TokenStream>()
                    .unwrap()
                    .into_iter()
                    .collect::<Vec<_>>(),
                TokenTree::Group(group) => {
                    vec![TokenTree::Group(Group::new(
                        group.delimiter(),
                        rewrite(group.stream()),
                    ))]
                }
                other => vec![other],
            })
            .collect()
    }
    rewrite(item)
}
