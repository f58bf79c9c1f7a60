#[repr(transparent)]
struct Text(str);

