#pragma once
// What a failing call tells the user, for tests that check the wording.

#include "platform/rtl/Exception.h"

#include <functional>
#include <string>

namespace ovl::test {

/// The message of the Exception that Action raises; "(no exception)" when it
/// returns normally, so an expected message never matches by accident.
inline std::string MessageOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "(no exception)";
}

} // namespace ovl::test
