#[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Debug, Hash)]
struct Point {
    x: u32,
    y: i16,
}

