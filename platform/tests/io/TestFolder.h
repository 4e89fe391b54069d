/*
 * Gives tests a private folder that lives as long as its TestFolder object, with helpers that
 * write and read whole files byte for byte.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ovl::test {

class TestFolder {
public:
    TestFolder()
    {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string.
        std::string templ = (std::filesystem::temp_directory_path() / "ovl-io-XXXXXX").string();
        FPath = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TestFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    /// The folder, without a trailing "/".
    const std::string& Path() const { return FPath; }
    /// `name` inside the folder.
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    /// The names of the entries, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(FPath))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string FPath;
};

inline void WriteText(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& fileName)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace ovl::test
