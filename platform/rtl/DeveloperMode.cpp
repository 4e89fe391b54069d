/*
 * Reads an on/off switch from an environment variable and lets a scope object override it. The
 * constructor saves the old state and writes "1" or "0", which the next IsDeveloperMode call sees;
 * the destructor puts the saved state back, so nested scopes must end in reverse order.
 */
#include "platform/rtl/DeveloperMode.h"

#include "platform/rtl/TextCase.h"

#include <cstdlib>
#include <string_view>

namespace ovl {

namespace {

std::string_view Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

bool IsDeveloperMode()
{
    const char* value = std::getenv(kDeveloperModeVariable);
    if (value == nullptr)
        return false;
    const std::string_view v = Trimmed(value);
    return v == "1" || SameText(v, "true") || SameText(v, "yes") || SameText(v, "on");
}

TDeveloperModeScope::TDeveloperModeScope(bool on)
{
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    if (const char* previous = std::getenv(kDeveloperModeVariable))
        FPrevious = previous;
    ::setenv(kDeveloperModeVariable, on ? "1" : "0", 1);
}

TDeveloperModeScope::~TDeveloperModeScope()
{
    if (FPrevious)
        ::setenv(kDeveloperModeVariable, FPrevious->c_str(), 1);
    else
        ::unsetenv(kDeveloperModeVariable);
}

} // namespace ovl
