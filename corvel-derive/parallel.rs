//! A scoped thread pool for test tools: runs a function over a list on a few threads and
//! returns the results in list order. The compile-fail harness (compiling the cases) includes
//! this file as a module. The build scripts do not: they run their compilers as child
//! processes, which costs less to compile than this.

use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::{Mutex, PoisonError};
use std::thread;

/// What to do after one item.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub enum Next {
    /// Go on with the remaining items.
    Continue,
    /// Start no further item (those running finish); their results are left out.
    Stop,
}

/// Runs `work` on every item of `items`, on at most `threads` threads (at least one), and
/// returns the results in the order of `items`. When an item returns `Next::Stop`, no further
/// item starts, and the result holds only the items that ran.
pub fn map_in_order<T, R, F>(items: &[T], threads: usize, work: F) -> Vec<R>
where
    T: Sync,
    R: Send,
    F: Fn(&T) -> (R, Next) + Sync,
{
    let threads = threads.clamp(1, items.len().max(1));
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<Option<R>>> = Mutex::new((0..items.len()).map(|_| None).collect());
    thread::scope(|scope| {
        for _ in 0..threads {
            scope.spawn(|| loop {
                let index = next.fetch_add(1, Ordering::Relaxed);
                let Some(item) = items.get(index) else { break };
                let (result, then) = work(item);
                results.lock().unwrap_or_else(PoisonError::into_inner)[index] = Some(result);
                if then == Next::Stop {
                    next.store(items.len(), Ordering::Relaxed);
                    break;
                }
            });
        }
    });
    results
        .into_inner()
        .unwrap_or_else(PoisonError::into_inner)
        .into_iter()
        .flatten()
        .collect()
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn results_come_back_in_order_and_stop_ends_early() {
        let items: Vec<u32> = (0..100).collect();
        let doubled = map_in_order(&items, 4, |&i| (i * 2, Next::Continue));
        assert_eq!(doubled, items.iter().map(|i| i * 2).collect::<Vec<_>>());
        // On one thread a stop at item 3 leaves exactly items 0 to 3.
        let stopped = map_in_order(&items, 1, |&i| {
            (i, if i == 3 { Next::Stop } else { Next::Continue })
        });
        assert_eq!(stopped, vec![0, 1, 2, 3]);
        assert!(map_in_order(&[] as &[u32], 8, |&i| (i, Next::Continue)).is_empty());
    }
}
