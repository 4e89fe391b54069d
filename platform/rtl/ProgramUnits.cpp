#include "platform/rtl/ProgramUnits.h"

namespace ovl {

TProgramUnits::~TProgramUnits()
{
    try {
        if (FList.Initialized())
            FList.Finalize();
    } catch (...) {
        // Swallowed: a destructor cannot report; Finalize has run every step anyway.
    }
    while (!FObjects.empty())
        FObjects.pop_back();
}

} // namespace ovl
