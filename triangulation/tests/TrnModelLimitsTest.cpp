// What a model costs the process besides its memory: address space in
// proportion to what it holds, undo steps weighed by what they keep and
// holding no file descriptor each. Each case runs in a child process under
// the limit it is about, as shared servers, batch systems and containers set.

#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/files/TrnRecordSizer.h"
#include "triangulation/files/TrnRecords.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnFileSupport.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

// A /proc/self/status value in bytes (given there in kB).
std::uint64_t StatusBytes(const std::string& Key)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind(Key + ":", 0) == 0)
            return std::stoull(Line.substr(Key.size() + 1)) * 1024;
    return 0;
}

// Bytes of address space the process maps now.
std::uint64_t MappedBytes()
{
    return StatusBytes("VmSize");
}

// Lets the process map at most Extra bytes more than it does now: the
// sanitizers' own reservations stay out of the count.
void LimitAddressSpace(std::uint64_t Extra)
{
    const rlimit Limit{MappedBytes() + Extra, MappedBytes() + Extra};
    if (::setrlimit(RLIMIT_AS, &Limit) != 0)
        throw std::runtime_error("setrlimit");
}

void FillRandomly(TTriangulation& T, int Points, unsigned Seed)
{
    std::mt19937 Random(Seed);
    std::uniform_real_distribution<double> Coordinate(0, 10000);
    for (int i = 0; i < Points; ++i) {
        TModelPoint Pos{Coordinate(Random), Coordinate(Random)};
        T.AddSource(Pos, Coordinate(Random) / 100, 0, false);
    }
    T.Build(false);
}

TBytes RandomSurfaceFile(int Points, unsigned Seed)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    FillRandomly(T, Points, Seed);
    return Saved(T);
}

constexpr std::uint64_t FourGigabytes = std::uint64_t{4} << 30;

// A model of 10^4 points built, saved, read again and freed: the case
// scripts/memcheck runs under valgrind, which has little address space to
// give.
TEST(TrnModelLimits, AModelBuildsAndReadsBack)
{
    const TBytes File = RandomSurfaceFile(10000, 5);
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    Load(T, File);
    EXPECT_GT(T.TriangleCount(), 19000);
    EXPECT_EQ(Saved(T), File);
}

// A build, a load, a load over a loaded model with undo, and undo and redo
// of it on a model of 10^5 points, with 4 GB of address space to spare.
TEST(TrnModelLimits, ALargeModelWorksUnderAnAddressSpaceLimit)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            LimitAddressSpace(FourGigabytes);
            const TBytes A = RandomSurfaceFile(100000, 1);
            const TBytes B = RandomSurfaceFile(1000, 2);
            TDocumentOwner Owner;
            TTriangulation T(&Owner);
            T.SetUseProgress(false);
            Load(T, A);
            Load(T, B);
            if (Saved(T) != B)
                return std::string("the second load differs");
            Owner.Manager.Undo(1);
            if (Saved(T) != A)
                return std::string("undo did not bring the first model back");
            Owner.Manager.Redo(1);
            return std::string(Saved(T) == B ? "ok" : "redo did not bring the second model back");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// The limits README names, which the refusals name too.
constexpr std::size_t MostNodes = 38347921;
constexpr std::size_t MostTriangles = 67108863;

// A plain file of an empty model whose header counts Nodes nodes and
// Triangles triangles, the records missing.
TBytes FileCounting(std::int32_t Nodes, std::int32_t Triangles)
{
    TTriangulation T(nullptr);
    TBytes File = Saved(T);
    // After the signature, the version and the compression byte, the
    // header, whose last fields are the counts of nodes, ribs and
    // triangles.
    constexpr std::size_t Body = 9;
    TTrnRecordSizer Sizer(false);
    TTrnHeaderRecord H;
    H.Format = static_cast<std::uint8_t>(T.DataFormat());
    TransferHeader(Sizer, H, TrnFileVersion);
    const std::size_t HeaderEnd = Body + static_cast<std::size_t>(Sizer.Size());
    std::memcpy(File.data() + HeaderEnd - 12, &Nodes, 4);
    std::memcpy(File.data() + HeaderEnd - 4, &Triangles, 4);
    return File;
}

// One build or load makes at most the nodes and triangles README names;
// the refusal names them too.
TEST(TrnModelLimits, TheLimitsAreThoseReadmeNames)
{
    EXPECT_EQ(TrnMostNodesAtOnce(), MostNodes);
    EXPECT_EQ(TrnMostTrianglesAtOnce(), MostTriangles);
    try {
        CheckTrnModelCounts(std::int64_t{MostNodes} + 1, 0);
        ADD_FAILURE() << "a count past the limit passed";
    } catch (const ETrnModelTooLarge& E) {
        const std::string Text = E.what();
        EXPECT_NE(Text.find(std::to_string(MostNodes)), std::string::npos) << Text;
        EXPECT_NE(Text.find(std::to_string(MostTriangles)), std::string::npos) << Text;
    }
    EXPECT_NO_THROW(CheckTrnModelCounts(MostNodes, MostTriangles));
}

// A plain file that counts one node or triangle past the limit is refused
// as too large by its counts, before its body is read: the memory of the
// load does not grow with the file (gigabytes of records that the file
// system keeps as a hole), and the model stays as it was. A count no
// body backs is damage instead.
TEST(TrnModelLimits, AFileOnePastALimitIsRefusedBeforeItIsRead)
{
    struct TCase {
        const char* Name;
        std::int32_t Nodes;
        std::int32_t Triangles;
        std::int64_t Size;
        const char* Answer;
    };
    constexpr std::int64_t Record = 64;
    const TCase Cases[] = {
        {"nodes", std::int32_t(MostNodes + 1), 0, Record * (MostNodes + 1), "too large"},
        {"triangles", 0, std::int32_t(MostTriangles + 1), Record * (MostTriangles + 1),
         "too large"},
        {"nodes, the records missing", std::int32_t(MostNodes + 1), 0, 0, "damaged"},
    };
    const TBytes Kept = RandomSurfaceFile(20, 8);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TestFolder Dir;
        const std::string Name = Dir / "large.trn";
        const TBytes Head = FileCounting(Case.Nodes, Case.Triangles);
        {
            std::ofstream Out(Name, std::ios::binary);
            Out.write(reinterpret_cast<const char*>(Head.data()),
                      static_cast<std::streamsize>(Head.size()));
        }
        if (Case.Size > 0)
            ASSERT_EQ(::truncate(Name.c_str(), Case.Size), 0);
        const std::optional<std::string> Answer = RunWithin(
            [&Name, &Kept] {
                TTriangulation T(nullptr);
                T.SetUseProgress(false);
                Load(T, Kept);
                const std::uint64_t Before = StatusBytes("VmHWM");
                std::string Answer = "read";
                try {
                    T.LoadFromFile(Name, true);
                } catch (const ETrnModelTooLarge& E) {
                    Answer = "too large";
                    if (std::string(E.what()).find(std::to_string(MostNodes)) == std::string::npos)
                        return std::string("the limits unnamed: ") + E.what();
                    if (Saved(T) != Kept)
                        return std::string("the model changed");
                } catch (const Exception&) {
                    // Any other refusal is the answer to compare.
                    Answer = "damaged";
                }
                const std::uint64_t Grew = StatusBytes("VmHWM") - Before;
                if (Grew > (std::uint64_t{64} << 20))
                    return "the load took " + std::to_string(Grew >> 20) + " MB";
                return Answer;
            },
            120000);
        ASSERT_TRUE(Answer.has_value()) << "no answer in time";
        EXPECT_EQ(*Answer, Case.Answer);
    }
}

// Ten thousand small models live at once in one process.
TEST(TrnModelLimits, TenThousandSmallModelsLiveAtOnce)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            std::vector<std::unique_ptr<TTriangulation>> Models;
            for (int i = 0; i < 10000; ++i) {
                auto T = std::make_unique<TTriangulation>(nullptr);
                T->SetUseProgress(false);
                FillRandomly(*T, 20, static_cast<unsigned>(i));
                if (T->TriangleCount() == 0)
                    return "model " + std::to_string(i) + " has no triangles";
                Models.push_back(std::move(T));
            }
            return std::string("ok");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// Two thousand small models, built and loaded, live at once in a process
// with 4 GB of address space to spare: each takes address space in
// proportion to what it holds, and finds room among the others'.
TEST(TrnModelLimits, ThousandsOfSmallModelsLiveUnderAnAddressSpaceLimit)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const TBytes File = RandomSurfaceFile(20, 12);
            LimitAddressSpace(FourGigabytes);
            std::vector<std::unique_ptr<TTriangulation>> Models;
            constexpr int Count = 2000;
            for (int i = 0; i < 2 * Count; ++i) {
                auto T = std::make_unique<TTriangulation>(nullptr);
                T->SetUseProgress(false);
                if (i < Count)
                    FillRandomly(*T, 20, static_cast<unsigned>(i));
                else
                    Load(*T, File);
                if (T->TriangleCount() == 0)
                    return "model " + std::to_string(i) + " has no triangles";
                Models.push_back(std::move(T));
            }
            return std::string("ok");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// Every load with undo keeps the model it replaced, arena and all: the
// history weighs it so and trims its oldest steps rather than run out.
TEST(TrnModelLimits, LoadStepsFitTheUndoBudgetOrAreTrimmed)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const TBytes Files[] = {RandomSurfaceFile(40, 3), RandomSurfaceFile(40, 4)};
            TDocumentOwner Owner;
            TTriangulation T(&Owner);
            T.SetUseProgress(false);
            for (int i = 0; i < 5000; ++i)
                Load(T, Files[i % 2]);
            if (Owner.Manager.GetMemoryUsage() > Owner.Manager.GetMemoryLimit())
                return std::string("the history is over its budget");
            if (Owner.Manager.GetUndoCount() >= 5000)
                return std::string("no step was trimmed");
            Owner.Manager.Undo(1);
            return std::string(Saved(T) == Files[0] ? "ok" : "undo lost the model");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// Memory mappings the process holds now.
int MappingCount()
{
    std::ifstream Maps("/proc/self/maps");
    int Count = 0;
    std::string Line;
    while (std::getline(Maps, Line))
        ++Count;
    return Count;
}

// Resident bytes of the process, the sanitizer's freed memory given back
// first where there is one.
std::uint64_t ResidentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    return StatusBytes("VmRSS");
}

// Resident bytes that Count models of 40 points take, made by Make.
std::uint64_t ResidentOfModels(int Count, const std::function<void(TTriangulation&)>& Make)
{
    std::vector<std::unique_ptr<TTriangulation>> Models;
    const std::uint64_t Before = ResidentBytes();
    for (int i = 0; i < Count; ++i) {
        Models.push_back(std::make_unique<TTriangulation>(nullptr));
        Models.back()->SetUseProgress(false);
        Make(*Models.back());
    }
    return ResidentBytes() - Before;
}

// A model loaded from a small file takes no more memory than the same
// model built: no large block, and no huge page, for forty points.
TEST(TrnModelLimits, ALoadedModelTakesWhatABuiltOneDoes)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const TBytes File = RandomSurfaceFile(40, 9);
            constexpr int Count = 300;
            const std::uint64_t Built =
                ResidentOfModels(Count, [](TTriangulation& T) { FillRandomly(T, 40, 9); });
            const std::uint64_t Loaded =
                ResidentOfModels(Count, [&File](TTriangulation& T) { Load(T, File); });
            const std::string Figures = "built " + std::to_string(Built / Count) +
                                        " bytes a model, loaded " + std::to_string(Loaded / Count);
            return Loaded <= 2 * Built ? std::string("ok") : Figures;
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// A step that keeps a loaded model weighs what the model holds resident,
// within a factor of two either way.
TEST(TrnModelLimits, AnUndoStepWeighsWhatItHolds)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const TBytes Files[] = {RandomSurfaceFile(2000, 10), RandomSurfaceFile(2000, 11)};
            TDocumentOwner Owner;
            Owner.Manager.SetMemoryLimit(std::int64_t{1} << 40);
            TTriangulation T(&Owner);
            T.SetUseProgress(false);
            for (int i = 0; i < 5; ++i)
                Load(T, Files[i % 2]);
            constexpr int Steps = 40;
            const std::uint64_t Before = ResidentBytes();
            const std::int64_t Weighed = Owner.Manager.GetMemoryUsage();
            for (int i = 0; i < Steps; ++i)
                Load(T, Files[i % 2]);
            if (Owner.Manager.GetUndoCount() < Steps)
                return std::string("steps were trimmed");
            const std::uint64_t Held = ResidentBytes() - Before;
            // The estimate's units are about 4 bytes.
            const auto Weight =
                static_cast<std::uint64_t>(4 * (Owner.Manager.GetMemoryUsage() - Weighed));
            const std::string Figures = "a step holds " + std::to_string(Held / Steps) +
                                        " bytes and weighs " + std::to_string(Weight / Steps);
            return Weight <= 2 * Held && Held <= 2 * Weight ? std::string("ok") : Figures;
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// Twenty documents reloading a small model keep their histories within
// their budgets, mappings included, and the program can still start a
// thread: the histories hold a few thousand mappings, not all there are.
TEST(TrnModelLimits, ReloadingHistoriesLeaveTheProgramItsMappings)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const TBytes Files[] = {RandomSurfaceFile(40, 3), RandomSurfaceFile(40, 4)};
            constexpr int Documents = 20;
            constexpr int Reloads = 300;
            const int Before = MappingCount();
            std::vector<std::unique_ptr<TDocumentOwner>> Owners;
            std::vector<std::unique_ptr<TTriangulation>> Models;
            for (int d = 0; d < Documents; ++d) {
                Owners.push_back(std::make_unique<TDocumentOwner>());
                Models.push_back(std::make_unique<TTriangulation>(Owners.back().get()));
                Models.back()->SetUseProgress(false);
            }
            for (int i = 0; i < Reloads; ++i)
                for (int d = 0; d < Documents; ++d)
                    Load(*Models[d], Files[i % 2]);
            for (const auto& Owner : Owners)
                if (Owner->Manager.GetMemoryUsage() > Owner->Manager.GetMemoryLimit() ||
                    Owner->Manager.GetMappingCount() > UndoMappingLimit)
                    return std::string("a history is over its budget");
            const int Held = MappingCount() - Before;
            if (Held > Documents * (UndoMappingLimit + 16))
                return "the histories hold " + std::to_string(Held) + " mappings";
            bool Ran = false;
            std::thread([&Ran] { Ran = true; }).join();
            return std::string(Ran ? "ok" : "no thread");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

// Element edits with undo under the common limit of 1,024 descriptors.
TEST(TrnModelLimits, EditStepsHoldNoFileDescriptors)
{
    const std::optional<std::string> Answer = RunWithin(
        [] {
            const rlimit Limit{1024, 1024};
            if (::setrlimit(RLIMIT_NOFILE, &Limit) != 0)
                return std::string("setrlimit");
            TDocumentOwner Owner;
            TTriangulation T(&Owner);
            T.SetUseProgress(false);
            TModelPoint Pos{1, 2};
            TTrnSource* Source = T.AddSource(Pos, 0, 0, false);
            for (int i = 1; i <= 5000; ++i)
                Source->SetZ(i);
            if (Owner.Manager.GetUndoCount() < 1000)
                return "only " + std::to_string(Owner.Manager.GetUndoCount()) + " steps kept";
            Owner.Manager.Undo(3);
            return std::string(Source->GetZ() == 4997 ? "ok" : "undo did not restore the height");
        },
        300000);
    ASSERT_TRUE(Answer.has_value()) << "no answer in time";
    EXPECT_EQ(*Answer, "ok");
}

} // namespace
} // namespace ovl::test
