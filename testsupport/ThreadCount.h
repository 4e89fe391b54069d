#pragma once
// How many threads the test process runs, to show that work started on a
// worker thread ended with it.

namespace ovl::test {

/// The threads of this process now, the calling one included.
int ThreadCount();

} // namespace ovl::test
