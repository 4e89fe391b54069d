/*
 * GoogleTest fixture that redirects the registry for the length of one test and puts the
 * environment back afterwards. SetUp makes the folder and saves the variable's earlier value
 * before overwriting it; TearDown restores that value first and then deletes the folder. The file
 * helpers let a test plant a registry file and inspect what was written.
 */
#pragma once
// A private registry folder for each test: OVL_REGISTRY_DIR points both hives
// into a fresh temporary folder, removed (with its permissions restored)
// afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ovl::test {

class RegistryDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ovl-registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
        if (const char* old = std::getenv("OVL_REGISTRY_DIR"))
            FOldEnv = old;
        ::setenv("OVL_REGISTRY_DIR", FDir.c_str(), 1);
    }

    void TearDown() override
    {
        if (FOldEnv)
            ::setenv("OVL_REGISTRY_DIR", FOldEnv->c_str(), 1);
        else
            ::unsetenv("OVL_REGISTRY_DIR");
        ::chmod(FDir.c_str(), 0700);
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }

    std::string UserFile() const { return FDir + "/user.reg"; }
    std::string MachineFile() const { return FDir + "/machine.reg"; }
    const std::string& Dir() const { return FDir; }

    // A file that can't be opened reads as an empty string, the same as an empty file.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644)
    {
        {
            // The inner block closes the stream, so the text is written out before the mode
            // changes.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        ::chmod(path.c_str(), mode);
    }

    /// File names in the folder (to catch stray temporary files).
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FDir))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order; sorting makes listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string FDir;
    std::optional<std::string> FOldEnv;
};

} // namespace ovl::test
