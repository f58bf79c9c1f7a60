struct Lists<'a> {
    words: VarCorvel<'a, str>,
    title: VarCorvelCow<'a, str>,
    letter: char,
    bytes: &'a [u8],
    #[corvel::varule(InnerULE)]
    inner: Inner<'a>,
}

