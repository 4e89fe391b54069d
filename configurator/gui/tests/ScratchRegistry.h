#pragma once
// Both registry hives in a fresh folder for the scope of a test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ovl::test {

class TScratchRegistry {
public:
    /// A folder named after `name` and this process, made empty.
    explicit TScratchRegistry(const std::string& name)
        : FDir(std::filesystem::temp_directory_path() /
               ("ovl-reg-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        if (const char* old = std::getenv("OVL_REGISTRY_DIR"))
            FOld = old;
        ::setenv("OVL_REGISTRY_DIR", FDir.c_str(), 1);
    }
    ~TScratchRegistry()
    {
        if (FOld.empty())
            ::unsetenv("OVL_REGISTRY_DIR");
        else
            ::setenv("OVL_REGISTRY_DIR", FOld.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    TScratchRegistry(const TScratchRegistry&) = delete;
    TScratchRegistry& operator=(const TScratchRegistry&) = delete;

    const std::filesystem::path& Dir() const { return FDir; }
    /// The text of a hive file ("user.reg", "machine.reg"); empty when absent.
    std::string Hive(const char* file) const
    {
        std::ifstream in(FDir / file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path FDir;
    std::string FOld;
};

} // namespace ovl::test
