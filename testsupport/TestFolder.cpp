/*
 * Makes a uniquely named temporary folder, removes it with its owner, and reads and writes whole
 * files. The file helpers report no errors: a failed read looks like an empty file.
 */
#include "testsupport/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ovl::test {

TestFolder::TestFolder()
{
    std::string templ = (std::filesystem::temp_directory_path() / "ovl-test-XXXXXX").string();
    // mkdtemp writes the real name over the X's in templ itself, so templ is the path on success.
    FPath = ::mkdtemp(templ.data()) ? templ : std::string();
}

TestFolder::~TestFolder()
{
    // With an error code remove_all reports failures there instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::vector<std::string> TestFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FPath))
        names.push_back(e.path().filename().string());
    // The directory iterator gives names in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteText(const std::string& fileName, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text can be read back at
    // once.
    std::ofstream(fileName, std::ios::binary) << text;
}

std::string ReadText(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace ovl::test
