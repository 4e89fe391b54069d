// The blocks of a layer state read from a document: kept as the document
// stores them, so that a small file claiming large blocks costs no more than
// its bytes until a block is used.

#include "documents/states/AssemblyLayerState.h"

#include "base/streams/PropertyStream.h"
#include "documents/states/Assembly.h"
#include "documents/tests/LayerFixture.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

constexpr std::int64_t MiB = 1 << 20;
/// Layer states in the document of large blocks.
constexpr int States = 10;

class AssemblyLayerStateTest : public LayerFixture {};

TEST_F(AssemblyLayerStateTest, DeflatedBlocksAreKeptAsStoredUntilUsed)
{
    auto Stream = Formats.CreateMemoryPropertyStream("", nullptr);
    {
        // 64 MiB of zeros each: about 64 KB stored.
        const std::vector<std::uint8_t> Zeros(64 * MiB);
        Stream->WriteBinary("Data", Zeros.data(), static_cast<int>(Zeros.size()));
        Stream->WriteBinary("Renderers", Zeros.data(), 1000);
    }
    auto& Assembly = Page().AddAssembly();
    std::vector<std::unique_ptr<TAssemblyLayerState>> States;
    {
        TPeakMemory Peak;
        for (int I = 0; I < 10; ++I) {
            Stream->OpenRoot();
            States.push_back(std::make_unique<TAssemblyLayerState>(Assembly));
            States.back()->LoadFrom(*Stream);
        }
        EXPECT_LT(Peak.Growth(), 16 * MiB);
    }
    // Used, a block gives its bytes; stored again, it is what was read.
    EXPECT_EQ(States[0]->Renderers(), std::vector<std::uint8_t>(1000));
    EXPECT_EQ(States[0]->Data().size(), static_cast<std::size_t>(64 * MiB));
    auto Again = Formats.CreateMemoryPropertyStream("", nullptr);
    States[0]->SaveTo(*Again);
    Again->OpenRoot();
    TAssemblyLayerState Copy(Assembly);
    Copy.LoadFrom(*Again);
    EXPECT_EQ(Copy.Data().size(), static_cast<std::size_t>(64 * MiB));
    EXPECT_EQ(Copy.Renderers(), std::vector<std::uint8_t>(1000));
}

// Ten states whose data blocks inflate to 64 MiB each, stored in about 64 KB
// apiece: the document costs no more than its file on every road a block
// takes, saved in the XML and the binary form, opened from either, copied.
TEST_F(AssemblyLayerStateTest, LargeBlocksStayDeflatedThroughFilesAndCopies)
{
    {
        auto Stream = Formats.CreateMemoryPropertyStream("", nullptr);
        const std::vector<std::uint8_t> Zeros(64 * MiB);
        Stream->WriteInteger("Parameters", AllAssemblyParameters, 0);
        Stream->CreateDir("LayerStates");
        Stream->WriteInteger("Count", States, 0);
        for (int I = 0; I < States; ++I) {
            Stream->CreateDir("LayerState_" + std::to_string(I));
            Stream->WriteBinary("Data", Zeros.data(), static_cast<int>(Zeros.size()));
            Stream->Close();
        }
        Stream->Close();
        Stream->OpenRoot();
        Page().AddAssembly().LoadFrom(*Stream);
    }
    TestFolder Dir;
    const std::vector<std::string> Files{Dir / "states.xml", Dir / "states.map"};
    auto Check = [](const TLayeredComposition& Loaded) {
        ASSERT_EQ(Loaded.ActivePage()->AssemblyCount(), 1);
        const TAssembly& Assembly = Loaded.ActivePage()->Assemblies(0);
        ASSERT_EQ(Assembly.LayerStateCount(), States);
        EXPECT_EQ(Assembly.LayerStates(States - 1).Data().size(),
                  static_cast<std::size_t>(64 * MiB));
    };
    for (const std::string& Name : Files) {
        SCOPED_TRACE(Name);
        {
            TPeakMemory Peak;
            Composition->SaveCopyToFile(Name);
            EXPECT_LT(Peak.Growth(), 100 * MiB);
        }
        auto Loaded = std::make_unique<TLayeredComposition>(Unit);
        {
            TPeakMemory Peak;
            Loaded->LoadFromFile(Name);
            EXPECT_LT(Peak.Growth(), 100 * MiB);
        }
        Check(*Loaded);
        {
            TPeakMemory Peak;
            auto Content = Formats.CreateMemoryPropertyStream("", nullptr);
            Loaded->SaveTo(*Content);
            Content->OpenRoot();
            TLayeredComposition Copy(Unit);
            Copy.LoadFrom(*Content);
            EXPECT_LT(Peak.Growth(), 100 * MiB);
            Check(Copy);
        }
    }
}

} // namespace
} // namespace ovl::test
