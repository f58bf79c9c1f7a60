//! A whole crate file: only the three annotated items come out, in file order.
#![allow(dead_code)]

use std::borrow::Cow;
use corvel::ule::{AsULE, ULE};

/// Not annotated: left out.
#[derive(Clone, Copy)]
pub struct Plain {
    a: u8,
}

impl Plain {
    // A nested item and a `#[derive(ULE)]` in a function body are not looked at.
    fn body() -> u8 {
        #[derive(corvel::ule::ULE)]
        #[repr(C, packed)]
        struct Local {
            a: u8,
        }
        { 1 }
    }
}

const TABLE: [u8; 3] = {
    let x = [1u8, 2, 3];
    x
};

static NAMES: &[&str] = &["a", "b"];

fn free() -> impl Fn() -> u8 {
    || 1
}

#[derive(corvel::ule::ULE, Clone, Copy)]
#[repr(C, packed)]
pub struct Rgb {
    r: u8,
    g: u8,
    b: u8,
}

pub mod shapes {
    #[corvel::make_ule(ShapeULE)]
    #[repr(u8)]
    #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
    #[corvel::skip_derive(CorvelMapKV)]
    pub enum Shape {
        Circle = 0,
        Star = 5,
    }

    impl Shape {
        pub const ALL: [Shape; 2] = [Shape::Circle, Shape::Star];
    }
}

#[corvel::make_varule(LabelULE)]
#[corvel::skip_derive(Ord, CorvelMapKV)]
pub struct Label<'a> {
    pub id: u16,
    pub text: Cow<'a, str>,
}

trait Named {
    fn name(&self) -> &str;
}
