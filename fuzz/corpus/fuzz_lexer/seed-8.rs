#[derive(Clone, PartialEq, Eq, PartialOrd, Ord, Debug)]
#[corvel::derive(Serialize, Deserialize, Debug, Hash)]
pub struct Person<'a> {
    pub age: u8,
    #[serde(borrow)]
    pub name: Cow<'a, str>,
    pub tags: Corvel<'a, u32>,
}

