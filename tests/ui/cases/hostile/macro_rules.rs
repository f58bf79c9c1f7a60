// Items written by macro_rules! reach the macros with invisible groups around the pieces.
// Where the piece is not what the macro accepts, the error is the one it gives for the same
// item written out.

// `&'static $t` with `$t` a trait object: a reference to something other than `str` or a
// slice, so the field counts as sized, and the compiler says it has no unaligned form.
macro_rules! callback_struct {
    ($name:ident, $ule:ident, $t:ty) => {
        #[corvel::make_varule($ule)]
        #[corvel::skip_derive(Ord)]
        struct $name<'a> {
            callback: &'static $t,
            name: &'a str,
        }
    };
}
callback_struct!(Callback, CallbackULE, dyn Fn() + Sync);

// `$e:expr` discriminants must still be a single integer literal.
macro_rules! byte_enum {
    ($name:ident, $ule:ident { $($v:ident = $e:expr),* }) => {
        #[corvel::make_ule($ule)]
        #[corvel::skip_derive(CorvelMapKV)]
        #[repr(u8)]
        #[derive(Copy, Clone, PartialEq, Eq, PartialOrd, Ord)]
        enum $name { $($v = $e),* }
    };
}
byte_enum!(Sum, SumULE { One = 1, Three = 1 + 2 });
