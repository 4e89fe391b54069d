// Registry hives: reading and writing the text of a hive, looking a value up
// through TRegistry (the hive's change counter compared on each call), and one
// written value (the whole file rewritten and synced), for hives of
// settings-store sizes.
// The peer ("stdmap") is a plain std::map of key paths to maps of value names
// to texts, read from and written to the same text.

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace ovl::bench::registry_bench {

namespace {

// count keys of ten values each, as form placements and stored properties make them.
ovl::TRegistryHive MakeHive(int count)
{
    ovl::TRegistryHive hive("HKEY_CURRENT_USER");
    for (int i = 0; i < count; ++i) {
        ovl::TRegistryKey& key = hive.CreateKey(
            {"Software", "Company", "Product", "Forms", "TForm" + std::to_string(i)});
        for (int v = 0; v < 10; ++v)
            key.SetValue({"Значение " + std::to_string(v), ovl::REG_SZ,
                          "10,20,300,400 C:\\Maps\\\"plan\" " + std::to_string(i)});
    }
    return hive;
}

// ---- the peer: key path -> value name -> value text ----

using TPlainHive = std::map<std::string, std::map<std::string, std::string>>;

std::string Unquoted(std::string_view Text)
{
    std::string Out;
    for (std::size_t i = 1; i + 1 < Text.size(); ++i) {
        if (Text[i] == '\\')
            ++i;
        Out += Text[i];
    }
    return Out;
}

std::string Quoted(std::string_view Text)
{
    std::string Out = "\"";
    for (char c : Text) {
        if (c == '"' || c == '\\')
            Out += '\\';
        Out += c;
    }
    return Out + '"';
}

TPlainHive ParsePlain(std::string_view Text)
{
    TPlainHive Hive;
    std::map<std::string, std::string>* Key = nullptr;
    while (!Text.empty()) {
        const std::size_t End = Text.find('\n');
        const std::string_view Line = Text.substr(0, End);
        Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
        if (Line.empty() || Line.front() == 'W')
            continue;
        if (Line.front() == '[') {
            Key = &Hive[std::string(Line.substr(1, Line.size() - 2))];
            continue;
        }
        // "name"="data": the name ends at the first unescaped quote.
        std::size_t Close = 1;
        while (Line[Close] != '"')
            Close += Line[Close] == '\\' ? 2 : 1;
        (*Key)[Unquoted(Line.substr(0, Close + 1))] = Unquoted(Line.substr(Close + 2));
    }
    return Hive;
}

std::string FormatPlain(const TPlainHive& Hive)
{
    std::string Out = "Windows Registry Editor Version 5.00\n\n";
    for (const auto& [Path, Values] : Hive) {
        Out += '[' + Path + "]\n";
        for (const auto& [Name, Data] : Values)
            Out += Quoted(Name) + '=' + Quoted(Data) + '\n';
        Out += '\n';
    }
    return Out;
}

TPlainHive MakePlainHive(int count)
{
    TPlainHive Hive;
    for (int i = 0; i < count; ++i) {
        auto& Key =
            Hive["HKEY_CURRENT_USER\\Software\\Company\\Product\\Forms\\TForm" + std::to_string(i)];
        for (int v = 0; v < 10; ++v)
            Key["Значение " + std::to_string(v)] =
                "10,20,300,400 C:\\Maps\\\"plan\" " + std::to_string(i);
    }
    return Hive;
}

void BM_HiveParse(benchmark::State& state)
{
    const std::string text = MakeHive(static_cast<int>(state.range(0))).Format();
    for (auto _ : state) {
        ovl::TRegistryParseError error;
        benchmark::DoNotOptimize(ovl::TRegistryHive::Parse(text, "HKEY_CURRENT_USER", error));
    }
    ovl::TRegistryParseError error;
    const ovl::TRegistryHive parsed = ovl::TRegistryHive::Parse(text, "HKEY_CURRENT_USER", error);
    const ovl::TRegistryKey* forms = parsed.FindKey({"Software", "Company", "Product", "Forms"});
    if (error || !forms || forms->ChildNames().size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("read another hive");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HiveParse)->Name("HiveParse/ovl")->Arg(10)->Arg(1000);

void BM_HiveParsePlain(benchmark::State& state)
{
    const std::string text = MakeHive(static_cast<int>(state.range(0))).Format();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParsePlain(text));
    // The text also names every ancestor key, each without values.
    const TPlainHive parsed = ParsePlain(text);
    const auto withValues = std::count_if(parsed.begin(), parsed.end(),
                                          [](const auto& key) { return !key.second.empty(); });
    if (withValues != state.range(0))
        state.SkipWithError("the peer read another hive");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HiveParsePlain)->Name("HiveParse/stdmap")->Arg(10)->Arg(1000);

void BM_HiveFormat(benchmark::State& state)
{
    const ovl::TRegistryHive hive = MakeHive(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(hive.Format());
}
BENCHMARK(BM_HiveFormat)->Name("HiveFormat/ovl")->Arg(10)->Arg(1000);

void BM_HiveFormatPlain(benchmark::State& state)
{
    const TPlainHive hive = MakePlainHive(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatPlain(hive));
}
BENCHMARK(BM_HiveFormatPlain)->Name("HiveFormat/stdmap")->Arg(10)->Arg(1000);

// Writing 1,000 keys of ten values each into a hive in memory.
void BM_WriteKeys(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeHive(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_WriteKeys)->Name("WriteKeys/ovl")->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WriteKeysPlain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakePlainHive(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_WriteKeysPlain)->Name("WriteKeys/stdmap")->Arg(1000)->Unit(benchmark::kMillisecond);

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
    if (reg.ReadString("значение 9") != "10,20,300,400 C:\\Maps\\\"plan\" 0")
        state.SkipWithError("read another value");
}
// A read takes tens of nanoseconds, so a neighbour's burst can double one
// measure: the table takes the median of three.
BENCHMARK(BM_ReadString)->Name("ReadString/ovl")->Arg(10)->Arg(1000)->Repetitions(3);

void BM_ReadStringPlain(benchmark::State& state)
{
    const TPlainHive hive = MakePlainHive(static_cast<int>(state.range(0)));
    const std::string key = "HKEY_CURRENT_USER\\Software\\Company\\Product\\Forms\\TForm0";
    for (auto _ : state)
        benchmark::DoNotOptimize(hive.at(key).at("Значение 9"));
}
BENCHMARK(BM_ReadStringPlain)->Name("ReadString/stdmap")->Arg(10)->Arg(1000)->Repetitions(3);

void BM_WriteString(benchmark::State& state)
{
    HiveFolder folder(static_cast<int>(state.range(0)));
    ovl::TRegistry reg;
    reg.OpenKey("Software\\Company\\Product\\Forms\\TForm0", false);
    int n = 0;
    for (auto _ : state)
        reg.WriteString("Flags", std::to_string(++n));
}
BENCHMARK(BM_WriteString)
    ->Name("WriteString/ovl")
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace ovl::bench::registry_bench
