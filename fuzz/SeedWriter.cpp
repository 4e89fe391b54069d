// Writes the seed corpora of the fuzz targets: fuzz_seeds DIR [TARGET...]
// makes DIR/<Target>/<seed> for the named targets, or for all of them.

#include "fuzz/support/FuzzTarget.h"
#include "platform/rtl/ProgramUnits.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool Wanted(const char* Name, const std::vector<std::string>& Names)
{
    if (Names.empty())
        return true;
    for (const std::string& Wanted : Names)
        if (Wanted == Name)
            return true;
    return false;
}

bool WriteSeeds(const ovl::fuzz::TFuzzTarget& Target, const std::filesystem::path& Folder)
{
    ovl::fuzz::TFuzzSeeds Seeds;
    Target.Seed(Seeds);
    std::filesystem::create_directories(Folder);
    for (const ovl::fuzz::TFuzzSeed& Seed : Seeds.Items()) {
        std::ofstream File(Folder / Seed.Name, std::ios::binary | std::ios::trunc);
        File.write(reinterpret_cast<const char*>(Seed.Bytes.data()),
                   static_cast<std::streamsize>(Seed.Bytes.size()));
        if (!File) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (Folder / Seed.Name).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR [TARGET...]\n");
        return 2;
    }
    // The picture writers need Qt's image plugins; the seeds are made as a
    // program makes its data, with the units of what it links started.
    // Their registry hives go to a folder of the run's unless one is named.
    if (!std::getenv("OVL_REGISTRY_DIR")) {
        std::string Folder =
            (std::filesystem::temp_directory_path() / "ovl-seeds-reg-XXXXXX").string();
        if (!::mkdtemp(Folder.data()))
            return 1;
        ::setenv("OVL_REGISTRY_DIR", Folder.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication App(argc, argv);
    ovl::TProgramUnits Program;
    ovl::RegisterLinkedUnits(Program);
    Program.Initialize();
    const std::filesystem::path Root = argv[1];
    const std::vector<std::string> Names(argv + 2, argv + argc);
    int Written = 0;
    for (const ovl::fuzz::TFuzzTarget& Target : ovl::fuzz::FuzzTargets()) {
        if (!Wanted(Target.Name, Names))
            continue;
        if (!WriteSeeds(Target, Root / Target.Name))
            return 1;
        ++Written;
    }
    if (Written != static_cast<int>(Names.size()) && !Names.empty()) {
        std::fprintf(stderr, "fuzz_seeds: unknown target among the names given\n");
        return 2;
    }
    return 0;
}
