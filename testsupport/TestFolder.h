#pragma once
// A fresh folder per test, removed with everything in it afterwards, and the
// whole-file reads and writes that tests use to look inside it.

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::test {

/// A new folder under the system's temporary folder, made on construction and
/// removed with its contents on destruction. Path() is empty when it could not
/// be made.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    /// The folder, without a trailing "/".
    const std::string& Path() const { return FPath; }
    /// `name` inside the folder.
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    /// The names of the entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string FPath;
};

/// Replaces the file's bytes with `text` (creating it).
void WriteText(const std::string& fileName, const std::string& text);

/// The file's bytes; empty when it cannot be read.
std::string ReadText(const std::string& fileName);

/// The file's bytes as bytes; empty when it cannot be read.
std::vector<std::uint8_t> ReadBytes(const std::string& fileName);

} // namespace ovl::test
