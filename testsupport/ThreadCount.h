#pragma once
// How many threads the test process runs, to show that work started on a
// worker thread ended with it.

namespace ovl::test {

/// The threads of this process now, the calling one included.
int ThreadCount();

/// ThreadCount once the threads that ended have left: waits up to two
/// seconds for the count to come down to Expected and answers the count
/// then. A joined thread can still be listed for a moment after the join
/// returned (the kernel wakes the joiner before it takes the thread's
/// entry away), which a loaded machine stretches; a thread that still runs
/// keeps the count above Expected.
int SettledThreadCount(int Expected);

} // namespace ovl::test
