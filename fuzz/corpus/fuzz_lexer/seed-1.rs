#[repr(transparent)]
pub struct Letter(<char as corvel::ule::AsULE>::ULE);

