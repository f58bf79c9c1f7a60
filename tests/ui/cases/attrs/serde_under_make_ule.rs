// `make_ule` writes no serialization impls; asking for them is refused at the whole item,
// after every option word has been read.

#[corvel::make_ule(SerULE)]
#[corvel::derive(Serialize)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Ser {
    a: u8,
}

#[corvel::make_ule(DeULE)]
#[corvel::derive(Debug, Deserialize)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
struct De {
    a: u8,
}

// An unknown option word comes first.
#[corvel::make_ule(BothULE)]
#[corvel::derive(Serialize, Display)]
#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct Both {
    a: u8,
}
