// Finding the open data client of a file among many: the manager's lookup by
// comparison key against a std::unordered_map of the same keys ("unordmap"),
// and the lookup by a name as owners give it (the key made from the disk
// first), which has no peer.

#include "datafiles/FileManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl::bench::file_manager_bench {

namespace {

/// Data that never touch the disk.
class TNoData : public TObject {};

// Whichever way data are requested, the result is a new empty object and the name or stream is
// ignored. Clients can therefore be opened for files that do not exist.
class TNoDataCreator : public TDataClientCreator {
public:
    std::unique_ptr<TObject> CreateFromFile(const std::string&, const std::string&) const override
    {
        return std::make_unique<TNoData>();
    }
    std::unique_ptr<TObject> CreateFromStream(TStream&, const std::string&) const override
    {
        return std::make_unique<TNoData>();
    }
    std::unique_ptr<TObject> CreateNewFile(const std::string&, void*) const override
    {
        return std::make_unique<TNoData>();
    }
    std::unique_ptr<TObject> CreateInMemory(void*) const override
    {
        return std::make_unique<TNoData>();
    }
    std::unique_ptr<TObject> CreateCopy(TObject*, const std::string&) const override
    {
        return std::make_unique<TNoData>();
    }
};

/// A manager with Count clients of files (not on disk) in one folder.
class TOpenClients {
public:
    explicit TOpenClients(int Count)
    {
        // mkdtemp writes the final name over the X characters in place, so the pattern is a
        // modifiable string and is kept only on success.
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "ovl-fm-bench.XXXXXX").string();
        if (::mkdtemp(Pattern.data()))
            FFolder = Pattern;
        FType = FManager.RegisterFileType(&FCreator, "f", "fs", "t", "F", ".shp");
        for (int I = 0; I < Count; ++I) {
            TDataClient* Client = FManager.OpenClient(
                FFolder + "/layer" + std::to_string(I) + ".shp", FType, nullptr, false, FFolder);
            FClients.push_back(Client);
            FKeys.push_back(Client->FullFileName());
        }
    }
    ~TOpenClients()
    {
        // Clients are closed in the destructor's body, while the manager and the creator, which
        // are members, still exist.
        for (TDataClient*& Client : FClients)
            TDataClient::CloseClient(Client, true);
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code Ignored;
        std::filesystem::remove_all(FFolder, Ignored);
    }
    TOpenClients(const TOpenClients&) = delete;
    TOpenClients& operator=(const TOpenClients&) = delete;

    TFileManager& Manager() { return FManager; }
    const std::vector<std::string>& Keys() const { return FKeys; }
    const std::vector<TDataClient*>& Clients() const { return FClients; }
    // Must build the same path as the constructor, or the lookup by name asks for files that were
    // never opened.
    std::string Name(int I) const { return FFolder + "/layer" + std::to_string(I) + ".shp"; }

private:
    TFileTypeRegistry FTypes;
    // Declared after FTypes because it is constructed from it, and members are constructed in
    // declaration order.
    TFileManager FManager{FTypes};
    TNoDataCreator FCreator;
    TFileType FType = -1;
    std::string FFolder;
    std::vector<TDataClient*> FClients;
    std::vector<std::string> FKeys;
};

void BM_GetClient(benchmark::State& state)
{
    TOpenClients Open(static_cast<int>(state.range(0)));
    const std::vector<std::string>& Keys = Open.Keys();
    std::size_t I = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Open.Manager().GetClientByKey(Keys[I]));
        // The step is prime and does not divide 10000, so every key is visited once before any
        // repeats: 0, 7919, 5838, 3757 and so on. With a key count divisible by 7919 the walk
        // would stay on key 0.
        I = (I + 7919) % Keys.size();
    }
    // The loop discards what it finds, so one lookup outside the timing confirms that a key leads
    // to its own client.
    if (Open.Manager().GetClientByKey(Keys.back()) != Open.Clients().back())
        state.SkipWithError("the last client was not found");
}
BENCHMARK(BM_GetClient)->Name("GetClient/ovl")->Arg(10000);

void BM_GetClientMap(benchmark::State& state)
{
    TOpenClients Open(static_cast<int>(state.range(0)));
    // Filled before the loop from the same keys and clients, so only the find is timed.
    std::unordered_map<std::string, TDataClient*> Map;
    for (std::size_t K = 0; K < Open.Keys().size(); ++K)
        Map.emplace(Open.Keys()[K], Open.Clients()[K]);
    const std::vector<std::string>& Keys = Open.Keys();
    std::size_t I = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Map.find(Keys[I]));
        I = (I + 7919) % Keys.size();
    }
}
BENCHMARK(BM_GetClientMap)->Name("GetClient/unordmap")->Arg(10000);

void BM_GetClientByName(benchmark::State& state)
{
    TOpenClients Open(static_cast<int>(state.range(0)));
    int I = 0;
    for (auto _ : state) {
        // The name is put together inside the loop, so the time includes that string building as
        // well as the lookup.
        benchmark::DoNotOptimize(Open.Manager().GetClient(Open.Name(I)));
        I = (I + 7919) % static_cast<int>(state.range(0));
    }
}
BENCHMARK(BM_GetClientByName)->Name("GetClientByName/ovl")->Arg(10000);

} // namespace

} // namespace ovl::bench::file_manager_bench
