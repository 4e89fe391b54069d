#pragma once
// The developer-mode switch: behaviour that the original tied to an attached
// debugger (internal errors raised instead of logged, extra checks) follows
// this switch instead. It is read from the environment on every call.

#include <optional>
#include <string>

namespace ovl {

/// Name of the environment variable that turns developer mode on.
inline constexpr const char* kDeveloperModeVariable = "OVL_DEVELOPER_MODE";

/// True when OVL_DEVELOPER_MODE holds "1", "true", "yes" or "on" (letter case
/// and surrounding blanks ignored); false when it is unset or holds anything
/// else. Reads the environment each time; nothing is cached.
bool IsDeveloperMode();

/// Sets developer mode for its lifetime and restores the previous value of
/// the variable (or its absence) when destroyed. Meant for tests; not
/// thread-safe, like any change of the environment.
class TDeveloperModeScope {
public:
    explicit TDeveloperModeScope(bool on);
    ~TDeveloperModeScope();
    TDeveloperModeScope(const TDeveloperModeScope&) = delete;
    TDeveloperModeScope& operator=(const TDeveloperModeScope&) = delete;

private:
    std::optional<std::string> FPrevious;
};

} // namespace ovl
