#pragma once
// An object that counts its destructions, so that the packs' ownership of
// their members can be checked.

#include "platform/rtl/Object.h"

namespace ovl::test {

/// Adds one to *Counter when destroyed; Counter is not owned.
struct TTracked : TObject {
    explicit TTracked(int* ACounter) : Counter(ACounter) {}
    ~TTracked() override { ++*Counter; }
    int* Counter;
};

} // namespace ovl::test
