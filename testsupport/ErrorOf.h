#pragma once
// The message an action raises, for tests that check error texts.

#include <exception>
#include <string>

namespace ovl::test {

/// The message of what Action raises; "" when it raises nothing.
template <class F> std::string ErrorOf(F&& Action)
{
    try {
        Action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace ovl::test
