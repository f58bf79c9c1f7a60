#[corvel::skip_derive(Ord, ToOwned, From)]
#[corvel::format(corvel::vecs::Index32)]
struct Owned {
    flag: bool,
    text: String,
    data: Vec<u8>,
    boxed: Box<str>,
}

