struct Pair<'a>(u32, Cow<'a, [u8]>);

