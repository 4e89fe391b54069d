// Registry hives: reading and writing the text of a hive, looking a value up
// through TRegistry (a stat of the file per call), and one written value
// (the whole file rewritten and synced), for hives of settings-store sizes.

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// count keys of ten values each, as form placements and stored properties make them.
ovl::RegistryHive MakeHive(int count)
{
    ovl::RegistryHive hive("HKEY_CURRENT_USER");
    for (int i = 0; i < count; ++i) {
        ovl::RegistryKey& key = hive.CreateKey(
            {"Software", "Company", "Product", "Forms", "TForm" + std::to_string(i)});
        for (int v = 0; v < 10; ++v)
            key.SetValue({"Значение " + std::to_string(v), ovl::REG_SZ,
                          "10,20,300,400 C:\\Maps\\\"plan\" " + std::to_string(i)});
    }
    return hive;
}

void BM_HiveParse(benchmark::State& state)
{
    const std::string text = MakeHive(static_cast<int>(state.range(0))).Format();
    for (auto _ : state) {
        ovl::RegistryParseError error;
        benchmark::DoNotOptimize(ovl::RegistryHive::Parse(text, "HKEY_CURRENT_USER", error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HiveParse)->Arg(10)->Arg(1000);

void BM_HiveFormat(benchmark::State& state)
{
    const ovl::RegistryHive hive = MakeHive(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(hive.Format());
}
BENCHMARK(BM_HiveFormat)->Arg(10)->Arg(1000);

// A private hive folder for the benchmarks that go through files.
class HiveFolder {
public:
    explicit HiveFolder(int keys)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ovl-registry-bench-XXXXXX").string();
        FDir = ::mkdtemp(pattern.data());
        ::setenv("OVL_REGISTRY_DIR", FDir.c_str(), 1);
        std::ofstream(FDir + "/user.reg") << MakeHive(keys).Format();
    }
    ~HiveFolder()
    {
        ::unsetenv("OVL_REGISTRY_DIR");
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }

private:
    std::string FDir;
};

void BM_ReadString(benchmark::State& state)
{
    HiveFolder folder(static_cast<int>(state.range(0)));
    ovl::TRegistry reg;
    reg.OpenKeyReadOnly("Software\\Company\\Product\\Forms\\TForm0");
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.ReadString("значение 9"));
}
BENCHMARK(BM_ReadString)->Arg(10)->Arg(1000);

void BM_WriteString(benchmark::State& state)
{
    HiveFolder folder(static_cast<int>(state.range(0)));
    ovl::TRegistry reg;
    reg.OpenKey("Software\\Company\\Product\\Forms\\TForm0", false);
    int n = 0;
    for (auto _ : state)
        reg.WriteString("Flags", std::to_string(++n));
}
BENCHMARK(BM_WriteString)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
