#[corvel::skip_derive(CorvelMapKV, Ord)]
struct Pair(i8, u16);

