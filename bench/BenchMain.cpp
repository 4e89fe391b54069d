// The entry of every benchmark binary: it starts as its program would, with
// every start-up unit of the libraries it links, on the binary's one
// application object and a registry folder of its own, then runs the
// benchmarks. The program-wide objects the code reaches (registries,
// managers) are the units' own, so nothing is measured before they exist.

#include "bench/BenchApplication.h"
#include "platform/rtl/ProgramUnits.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char** argv)
{
    // The units never touch the user's or the machine's registry hives.
    std::string registry;
    if (!std::getenv("OVL_REGISTRY_DIR")) {
        registry = (std::filesystem::temp_directory_path() / "ovl-bench-reg-XXXXXX").string();
        if (!::mkdtemp(registry.data()))
            return 1;
        ::setenv("OVL_REGISTRY_DIR", registry.c_str(), 1);
    }
    ovl::bench::EnsureBenchApplication<QApplication>();
    int result = 0;
    {
        ovl::TProgramUnits program;
        ovl::RegisterLinkedUnits(program);
        program.Initialize();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    if (!registry.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(registry, ignored);
    }
    return result;
}
