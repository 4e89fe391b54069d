// Replays every input that ever broke a fuzz target (regressions/<Target>/)
// and every seed through its target, so that no fault comes back. The
// picture target needs the QCoreApplication of the entry (Qt's image plugins).

#include "fuzz/support/FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ovl::test {

namespace {

using fuzz::TFuzzTarget;

const std::filesystem::path Regressions = OVL_FUZZ_REGRESSIONS;

std::vector<std::filesystem::path> RegressionsOf(const std::string& Name)
{
    std::vector<std::filesystem::path> Files;
    if (std::filesystem::is_directory(Regressions / Name))
        for (const auto& Entry : std::filesystem::directory_iterator(Regressions / Name))
            if (Entry.is_regular_file())
                Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    return Files;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

void Replay(const TFuzzTarget& Target, const std::string& Label,
            const std::vector<std::uint8_t>& Bytes)
{
    // Named before it runs: a sanitizer ends the process without a test failure.
    std::fprintf(stderr, "replaying %s: %s\n", Target.Name, Label.c_str());
    try {
        fuzz::RunFuzzInput(Target.Fuzz, Bytes);
    } catch (const std::exception& E) {
        ADD_FAILURE() << Target.Name << ": " << Label << ": " << E.what();
    }
}

class FuzzReplayTest : public testing::TestWithParam<TFuzzTarget> {};

TEST_P(FuzzReplayTest, RegressionsAndSeedsPass)
{
    const TFuzzTarget& Target = GetParam();
    fuzz::TFuzzSeeds Seeds;
    Target.Seed(Seeds);
    EXPECT_FALSE(Seeds.Items().empty());
    for (const fuzz::TFuzzSeed& Seed : Seeds.Items())
        Replay(Target, "seed " + Seed.Name, Seed.Bytes);
    for (const auto& File : RegressionsOf(Target.Name))
        Replay(Target, File.filename().string(), ReadFile(File));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest,
                         testing::ValuesIn(fuzz::FuzzTargets().begin(), fuzz::FuzzTargets().end()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A reproducer in a folder no target owns would never run again.
TEST(FuzzReplayFolders, EveryFolderBelongsToATarget)
{
    if (!std::filesystem::is_directory(Regressions))
        return;
    for (const auto& Entry : std::filesystem::directory_iterator(Regressions)) {
        const std::string Name = Entry.path().filename().string();
        const auto Targets = fuzz::FuzzTargets();
        EXPECT_TRUE(std::any_of(Targets.begin(), Targets.end(), [&](const TFuzzTarget& Target) {
            return Name == Target.Name;
        })) << Name;
    }
}

} // namespace

} // namespace ovl::test
