#pragma once
// A private registry folder for each test: OVL_REGISTRY_DIR points both hives
// into a fresh temporary folder, removed (with its permissions restored)
// afterwards.

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ovl::test {

/// Fixture base: both registry hives live in a folder of the test's own.
class RegistryDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The user hive's file.
    std::string UserFile() const { return FDir.Path() + "/user.reg"; }
    /// The machine hive's file.
    std::string MachineFile() const { return FDir.Path() + "/machine.reg"; }
    /// The folder both hives live in.
    const std::string& Dir() const { return FDir.Path(); }

    /// The file's bytes; empty when it cannot be read.
    static std::string ReadFile(const std::string& path);
    /// Replaces the file's bytes with `text`, then gives it `mode`.
    static void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644);

    /// File names in the folder, sorted (to catch stray temporary files). The
    /// hives' change counters, which stay beside them for good, are left out.
    std::vector<std::string> Listing() const;

private:
    TestFolder FDir;
    std::optional<std::string> FOldEnv;
};

} // namespace ovl::test
