#pragma once
// Who uses the program: the user's name and the registered organisation.

#include <string>

namespace ovl {

/// Machine-hive key of the registered owner and organisation.
inline constexpr const char* kRegisteredInfoKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

/// The login name of the user running the program; when the system cannot
/// tell, "RegisteredOwner" of kRegisteredInfoKey in the machine's hive;
/// empty when neither exists.
std::string GetWindowsUserName();
/// "RegisteredOrganization" of kRegisteredInfoKey in the machine's hive;
/// empty when missing.
std::string GetRegisteredOrganization();

} // namespace ovl
