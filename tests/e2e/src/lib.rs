//! End-to-end tests of the corvel macros: the test files under `tests/` use them as a user would.
