#pragma once
// Every test binary keeps its hands off the user's and the machine's real
// registry hives, also when it is run by hand: unless OVL_REGISTRY_DIR
// already names a folder (scripts/test gives one), both hives go into a
// fresh temporary folder for the run, removed at its end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ovl::test {

/// Points OVL_REGISTRY_DIR at a fresh folder for its lifetime when it is unset.
class PrivateRegistry {
public:
    PrivateRegistry()
    {
        if (std::getenv("OVL_REGISTRY_DIR"))
            return;
        std::string folder = (std::filesystem::temp_directory_path() / "ovl-reg-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort(); // the real hives must never be touched instead
        FDir = folder;
        ::setenv("OVL_REGISTRY_DIR", FDir.c_str(), 1);
    }
    ~PrivateRegistry()
    {
        if (FDir.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

private:
    std::string FDir;
};

} // namespace ovl::test
