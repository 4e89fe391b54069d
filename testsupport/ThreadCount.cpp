#include "testsupport/ThreadCount.h"

#include <filesystem>

namespace ovl::test {

int ThreadCount()
{
    int Count = 0;
    for ([[maybe_unused]] const auto& Entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++Count;
    return Count;
}

} // namespace ovl::test
