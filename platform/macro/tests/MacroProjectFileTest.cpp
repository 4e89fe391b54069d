#include "platform/macro/MacroProjectFile.h"

#include "platform/macro/MacroError.h"
#include "platform/macro/MacroStorage.h"
#include "platform/storage/CompoundFile.h"
#include "testsupport/CompoundFileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

constexpr const char* SHeaderStart = "Ostravelin macro project 1\nName=Big\n";

void WriteText(TStgStorage& storage, const std::string& name, const std::string& text)
{
    storage.CreateStream(name)->Write(text.data(), static_cast<int64_t>(text.size()));
}

std::string MessageOf(TStgStorage& storage)
{
    try {
        TMacroProjectImage image;
        ReadMacroProjectImage(storage, image);
    } catch (const EMacroError& e) {
        return e.Message();
    }
    return {};
}

// A header of 70,000 names in less than 1 MB: each is checked against the
// earlier ones at once, not one by one.
TEST(MacroProjectFile, ARepeatedNameAmongManyIsFoundAtOnce)
{
    std::string header = SHeaderStart;
    for (int i = 0; i < 70000; ++i)
        header += "Module=M" + std::to_string(i) + "\n";
    header += "Module=m123\n";
    ASSERT_LT(header.size(), std::size_t(1) << 20);
    TMacroStorage storage;
    WriteText(storage.Root(), "MacroProject", header);
    EXPECT_NE(MessageOf(storage.Root()).find("модуль \"m123\" повторяется"), std::string::npos);
}

TEST(MacroProjectFile, ManyModulesAreReadInTheirOrder)
{
    TMacroProjectImage written;
    written.Name = "Big";
    for (int i = 4999; i >= 0; --i)
        written.Modules.emplace_back("M" + std::to_string(i), "// " + std::to_string(i));
    TMacroStorage storage;
    WriteMacroProjectImage(storage.Root(), written);
    TMacroStorage reread(storage.Bytes());
    TMacroProjectImage read;
    ASSERT_TRUE(ReadMacroProjectImage(reread.Root(), read));
    EXPECT_EQ(read.Modules, written.Modules);

    // A module the header names without its stream.
    WriteText(reread.Root(), "MacroProject",
              std::string(SHeaderStart) + "Module=M1\nModule=Absent\n");
    EXPECT_NE(MessageOf(reread.Root()).find("нет текста модуля \"Absent\""), std::string::npos);
}

// Module streams that share one chain stand for many copies of it: the
// stored bytes are refused before any module is read.
TEST(MacroProjectFile, ModulesSharingOneChainAreRefused)
{
    TMacroProjectImage written;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("M" + std::to_string(i));
        written.Modules.emplace_back(names.back(), std::string(6000, char('a' + i % 26)));
    }
    TMacroStorage storage;
    WriteMacroProjectImage(storage.Root(), written);
    std::vector<std::uint8_t> bytes = storage.Bytes();
    ShareStreamChains(bytes, {names.begin() + 1, names.end()}, names.front());
    EXPECT_THROW(TMacroStorage{bytes}, EStgError);
}

// The bytes opened on come back while the tree holds what they held, even
// after a stream was changed and changed back; else the new image.
TEST(MacroStorage, OriginalBytesComeBackWhileTheTreeIsUnchanged)
{
    TMacroStorage made;
    WriteText(made.Root(), "A", std::string(10000, 'a'));
    WriteText(*made.Root().CreateStorage("Sub"), "B", "bb");
    const std::vector<std::uint8_t> original = made.Bytes();

    TMacroStorage storage(original);
    EXPECT_EQ(storage.Bytes(), original);
    WriteText(storage.Root(), "A", std::string(9999, 'a') + "b");
    const std::vector<std::uint8_t> changed = storage.Bytes();
    EXPECT_NE(changed, original);
    TMacroStorage reopened(changed);
    auto stream = reopened.Root().OpenStream("A");
    char last = 0;
    stream->Seek(9999, soBeginning);
    stream->Read(&last, 1);
    EXPECT_EQ(last, 'b');

    WriteText(storage.Root(), "A", std::string(10000, 'a'));
    EXPECT_EQ(storage.Bytes(), original);
    WriteText(*storage.Root().OpenStorage("Sub"), "B", "bc");
    EXPECT_NE(storage.Bytes(), original);
}

} // namespace
} // namespace ovl::test
