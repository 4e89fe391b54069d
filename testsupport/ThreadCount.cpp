/*
 * Counts threads as the entries of /proc/self/task, and polls that count until it falls to an
 * expected value or the time is up.
 */
#include "testsupport/ThreadCount.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace ovl::test {

int ThreadCount()
{
    int Count = 0;
    for ([[maybe_unused]] const auto& Entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++Count;
    return Count;
}

int SettledThreadCount(int Expected)
{
    using namespace std::chrono;
    const auto Limit = steady_clock::now() + seconds(2);
    int Count = ThreadCount();
    // A count already below Expected is returned without waiting.
    while (Count > Expected && steady_clock::now() < Limit) {
        std::this_thread::sleep_for(milliseconds(5));
        Count = ThreadCount();
    }
    return Count;
}

} // namespace ovl::test
