// Compound files: writing a document's tree into its bytes and reading it
// back, for a tree of many small streams (mini stream) and for a few large
// ones (regular sectors); reading streams of a file on disk against libgsf;
// and the depot's item lookup by name.

#include "base/storage/Depot.h"
#include "base/streams/PropertyStreamFormats.h"
#include "platform/io/MemoryStream.h"
#include "platform/storage/CompoundFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::compound_file_bench {

namespace {

using namespace ovl;

/// Streams spread over 16 storages, Size bytes each.
std::unique_ptr<TCompoundFile> Sample(int Streams, std::size_t Size)
{
    // Nothing here commits the tree. Callers do that themselves before they look at the file's
    // bytes.
    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    std::vector<std::unique_ptr<TStgStorage>> Dirs;
    for (int i = 0; i < 16; ++i)
        Dirs.push_back(Root->CreateStorage("Dir" + std::to_string(i)));
    const std::vector<std::uint8_t> Bytes(Size, 7);
    // Streams are dealt out in turn: stream 17 goes to Dir1. With 1000 streams the first eight
    // storages hold 63 each and the rest 62; with 8 streams, Dir8 to Dir15 stay empty.
    for (int i = 0; i < Streams; ++i)
        Dirs[static_cast<std::size_t>(i % 16)]
            ->CreateStream("Stream" + std::to_string(i))
            ->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    return File;
}

/// Skips the run when the file is smaller than the data put in it.
bool CheckSize(benchmark::State& State, std::size_t FileSize, std::int64_t DataSize)
{
    // The sizes are compared as signed values, so a size that wrapped round from -1 counts as too
    // small instead of huge.
    if (static_cast<std::int64_t>(FileSize) >= DataSize)
        return true;
    State.SkipWithError("the compound file is smaller than its streams");
    return false;
}

void BM_CommitTree(benchmark::State& State)
{
    // The first argument is the number of streams and the second the bytes in each: 1000 × 300
    // gives 300,000 bytes, 8 × 1 MiB gives 8,388,608.
    const std::int64_t Data = State.range(0) * State.range(1);
    auto File = Sample(static_cast<int>(State.range(0)), static_cast<std::size_t>(State.range(1)));
    std::size_t Size = 0;
    for (auto _ : State) {
        File->Root()->SetClassId(TGUID{}); // marks it changed
        File->Commit();
        // Kept from the last iteration, so that the check after the loop looks at a file that was
        // really written.
        Size = File->Bytes().size();
    }
    if (CheckSize(State, Size, Data))
        State.SetBytesProcessed(State.iterations() * Data);
}
// Streams shorter than 4096 bytes live in the mini stream of a compound file, so 300 bytes takes
// that path and 1 MiB takes the regular sectors.
BENCHMARK(BM_CommitTree)->Name("CommitTree/ovl")->Args({1000, 300})->Args({8, 1 << 20});

void BM_OpenTree(benchmark::State& State)
{
    const std::int64_t Data = State.range(0) * State.range(1);
    auto File = Sample(static_cast<int>(State.range(0)), static_cast<std::size_t>(State.range(1)));
    // Sample leaves the tree uncommitted, so this has to come before the bytes are taken. Both
    // steps stay outside the timed loop.
    File->Commit();
    const std::vector<std::uint8_t> Bytes = File->Bytes();
    for (auto _ : State)
        benchmark::DoNotOptimize(TCompoundFile::OpenInMemory(Bytes));
    // The rate counts the whole file, its own structures included, while CommitTree counts only
    // stream data. The two rates therefore have different bases.
    if (CheckSize(State, Bytes.size(), Data))
        State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Bytes.size()));
}
BENCHMARK(BM_OpenTree)->Name("OpenTree/ovl")->Args({1000, 300})->Args({8, 1 << 20});

// ---- streams of a file on disk, against libgsf ----

constexpr std::size_t LargeSize = 50u << 20;
constexpr int SmallCount = 1000;
// Exactly the cutoff of the mini stream: a stream of 4096 bytes already goes to regular sectors.
constexpr std::size_t SmallSize = 4096;
// Both readers use a buffer of this size, so the large stream takes 800 full chunks on either
// side.
constexpr std::size_t Chunk = 64 * 1024;

// The writer and both readers build names here, so they must agree on it.
std::string SmallName(int I)
{
    return "S" + std::to_string(I);
}

/// A compound file on disk, removed afterwards.
class TDiskFile {
public:
    /// One stream "Large" of LargeSize bytes, or SmallCount streams.
    explicit TDiskFile(bool Large)
    {
        std::string Pattern =
            (std::filesystem::temp_directory_path() / "ovl-cfbench-XXXXXX").string();
        // mkstemp replaces the X's in place, which is why Pattern is a writable string and is
        // copied to FName only afterwards. Just the name is needed, so the descriptor is closed at
        // once.
        const int Fd = ::mkstemp(Pattern.data());
        if (Fd >= 0)
            ::close(Fd);
        FName = Pattern;
        auto File = TCompoundFile::Create(FName);
        auto Root = File->Root();
        if (Large) {
            std::vector<std::uint8_t> Bytes(LargeSize);
            // The low byte of i * 7 repeats every 256 bytes; the shifted term adds one per 4096
            // bytes, so neighbouring blocks differ. Byte 0 is 0, byte 4096 is 1.
            for (std::size_t i = 0; i < Bytes.size(); ++i)
                Bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
            Root->CreateStream("Large")->WriteBuffer(Bytes.data(),
                                                     static_cast<std::int64_t>(Bytes.size()));
        } else {
            const std::vector<std::uint8_t> Bytes(SmallSize, 3);
            for (int i = 0; i < SmallCount; ++i)
                Root->CreateStream(SmallName(i))
                    ->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        }
        // The benchmarks reopen the file by name, so its contents must be on disk before the
        // constructor ends.
        File->Commit();
    }
    ~TDiskFile() { std::remove(FName.c_str()); }
    const std::string& Name() const { return FName; }
    std::size_t Size() const
    {
        // With an error code the call does not throw but returns the largest value on failure.
        // CheckSize casts that to -1 and skips the run.
        std::error_code Error;
        return static_cast<std::size_t>(std::filesystem::file_size(FName, Error));
    }

private:
    std::string FName;
};

std::int64_t ReadOurs(TStgStorage& Root, const std::string& Name, std::vector<std::uint8_t>& Buf)
{
    auto S = Root.OpenStream(Name);
    std::int64_t Total = 0;
    // A read of zero bytes ends the stream. Each chunk overwrites the last, since only the count
    // matters.
    while (const std::int64_t N = S->Read(Buf.data(), static_cast<std::int64_t>(Buf.size())))
        Total += N;
    return Total;
}

std::int64_t ReadGsf(GsfInput* Input, std::vector<std::uint8_t>& Buf)
{
    std::int64_t Total = 0;
    for (gsf_off_t Left = gsf_input_size(Input); Left > 0;) {
        // gsf_input_read fails when asked for more than is left, so the last request is cut to the
        // remainder.
        const auto N = static_cast<std::size_t>(std::min<gsf_off_t>(Left, Buf.size()));
        // A failed read leaves the total short, which Finish then reports.
        if (!gsf_input_read(Input, N, Buf.data()))
            break;
        Total += static_cast<std::int64_t>(N);
        Left -= static_cast<gsf_off_t>(N);
    }
    return Total;
}

/// Opens the file with libgsf; nullptr when it cannot.
GsfInfile* OpenGsf(const std::string& Name, GsfInput*& Source)
{
    // Runs on every open, so its cost falls inside the timed loop.
    gsf_init();
    Source = gsf_input_stdio_new(Name.c_str(), nullptr);
    return Source ? gsf_infile_msole_new(Source, nullptr) : nullptr;
}

void Finish(benchmark::State& State, std::int64_t Read, std::int64_t Expected)
{
    // Read covers one iteration, as the callers reset it on each pass, while the rate below
    // multiplies by the iterations.
    if (Read != Expected)
        State.SkipWithError("read less than the streams hold");
    State.SetBytesProcessed(State.iterations() * Expected);
}

/// The streams of a TDiskFile and the bytes they hold.
std::vector<std::string> StreamNames(bool Large)
{
    if (Large)
        return {"Large"};
    std::vector<std::string> Names;
    for (int i = 0; i < SmallCount; ++i)
        Names.push_back(SmallName(i));
    return Names;
}

std::int64_t DataSize(bool Large)
{
    return static_cast<std::int64_t>(Large ? LargeSize : SmallCount * SmallSize);
}

void BM_ReadStreamsOurs(benchmark::State& State, bool Large)
{
    const TDiskFile File(Large);
    const std::vector<std::string> Names = StreamNames(Large);
    std::vector<std::uint8_t> Buf(Chunk);
    std::int64_t Read = 0;
    for (auto _ : State) {
        // Opening the file is part of the measured time, as it is on the libgsf side.
        auto Doc = TCompoundFile::Open(File.Name(), true);
        auto Root = Doc->Root();
        Read = 0;
        for (const std::string& Name : Names)
            Read += ReadOurs(*Root, Name, Buf);
    }
    if (CheckSize(State, File.Size(), DataSize(Large)))
        Finish(State, Read, DataSize(Large));
}
BENCHMARK_CAPTURE(BM_ReadStreamsOurs, Large, true)
    ->Name("ReadLargeStream/ovl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadStreamsOurs, Small, false)
    ->Name("ReadSmallStreams/ovl")
    ->Unit(benchmark::kMillisecond);

void BM_ReadStreamsGsf(benchmark::State& State, bool Large)
{
    const TDiskFile File(Large);
    const std::vector<std::string> Names = StreamNames(Large);
    std::vector<std::uint8_t> Buf(Chunk);
    std::int64_t Read = 0;
    for (auto _ : State) {
        GsfInput* Source = nullptr;
        GsfInfile* Doc = OpenGsf(File.Name(), Source);
        Read = 0;
        // If the file did not open, the loop is passed over and Read stays 0, so Finish marks the
        // run as failed.
        for (std::size_t i = 0; Doc && i < Names.size(); ++i) {
            GsfInput* Stream = gsf_infile_child_by_name(Doc, Names[i].c_str());
            if (!Stream)
                break;
            Read += ReadGsf(Stream, Buf);
            g_object_unref(Stream);
        }
        if (Doc)
            g_object_unref(Doc);
        // The infile holds its own reference to the source, so ours is dropped separately, also
        // when only the source could be opened.
        if (Source)
            g_object_unref(Source);
    }
    Finish(State, Read, DataSize(Large));
}
BENCHMARK_CAPTURE(BM_ReadStreamsGsf, Large, true)
    ->Name("ReadLargeStream/gsf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadStreamsGsf, Small, false)
    ->Name("ReadSmallStreams/gsf")
    ->Unit(benchmark::kMillisecond);

void BM_MakeUniqueItemName(benchmark::State& State)
{
    TPropertyStreamFormats Formats;
    auto Depot = CreateMemoryDepot(Formats);
    Depot->GetRoot()->CreateStream("Layer"); // so that every numbered name is tried
    for (int i = 0; i < State.range(0); ++i)
        Depot->GetRoot()->CreateStream("Layer" + std::to_string(i));
    // The loop creates no stream under the name it gets, so each pass searches among the same 101
    // items when the argument is 100.
    for (auto _ : State)
        benchmark::DoNotOptimize(Depot->GetRoot()->MakeUniqueItemName("Layer"));
}
BENCHMARK(BM_MakeUniqueItemName)->Name("MakeUniqueItemName/ovl")->Arg(100);

} // namespace

} // namespace ovl::bench::compound_file_bench
