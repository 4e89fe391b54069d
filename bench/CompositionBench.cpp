// The composition document: its smooth painter's averaging and its storage.
//
// Method. One thread, the same input on both sides, built in the same
// optimized tree.
// - Averaging: a 1024 x 1024 24-bit tile of a varied pattern averaged down
//   by 4 into 256 x 256 (ours: AverageDown on TBitmap scan lines), against
//   Qt's QImage::scaled to 256 x 256 with Qt::SmoothTransformation on the
//   same pixels as QImage::Format_RGB888 ("qt"). The target: within 1.5x.
//   Qt hands the row bands of a large smooth scaling to its global thread
//   pool unless it already runs on one of the pool's threads: its loop runs
//   on one of them, so that Qt too scales on one thread, as ours does.
// - Storage: a document with 10^4 bookmarks and 10^4 custom-data strings
//   saved into a stream and opened again (ours: SaveToStream and
//   LoadFromStream, which build the content, the depot and its bytes), against
//   writing the same three streams of the same bytes into a compound file in
//   memory and reading them back through the landed compound files alone
//   ("compound"). The target: within 2x.
// - Memory: both storage sides work on buffers of about 1.3 MB. The C
//   library hands such blocks out as fresh mappings and gives them back on
//   release unless told otherwise, and on a virtual machine the first touch
//   of every page costs tens of microseconds: a side's time then depends on
//   whether the library's adaptive threshold had risen earlier in the run
//   (0.3 or 25 ms for the same compound work). Both sides run with the
//   threshold raised and memory kept, so that they measure their work.

#include "base/storage/Depot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/Composition.h"
#include "documents/composition/SmoothAverage.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Startup.h"
#include "platform/storage/CompoundFile.h"

#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>

namespace ovl::bench::composition_bench {

namespace {

constexpr int BigSide = 1024;
constexpr int Factor = 4;
constexpr int Items = 10000;

std::uint8_t PatternByte(int x, int y, int channel)
{
    return std::uint8_t((x * 7 + y * 13 + channel * 29) ^ (x * y));
}

void BM_AverageTile(benchmark::State& state)
{
    TBitmap big(BigSide, BigSide, pf24bit);
    for (int y = 0; y < BigSide; ++y) {
        std::uint8_t* row = big.ScanLine(y);
        for (int x = 0; x < BigSide * 3; ++x)
            row[x] = PatternByte(x / 3, y, x % 3);
    }
    TBitmap small(BigSide / Factor, BigSide / Factor, pf24bit);
    for (auto _ : state) {
        AverageDown(big, small, Factor);
        benchmark::DoNotOptimize(small.ScanLine(0));
    }
}
BENCHMARK(BM_AverageTile)->Name("AverageTile/ovl")->Unit(benchmark::kMicrosecond);

void BM_AverageTileQt(benchmark::State& state)
{
    QImage big(BigSide, BigSide, QImage::Format_RGB888);
    for (int y = 0; y < BigSide; ++y) {
        std::uint8_t* row = big.scanLine(y);
        for (int x = 0; x < BigSide * 3; ++x)
            row[x] = PatternByte(x / 3, y, x % 3);
    }
    QThreadPool& pool = *QThreadPool::globalInstance();
    QSemaphore done;
    bool onePoolThread = false;
    pool.start([&] {
        onePoolThread = pool.contains(QThread::currentThread());
        for (auto _ : state) {
            QImage small = big.scaled(BigSide / Factor, BigSide / Factor, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
            benchmark::DoNotOptimize(small.constBits());
        }
        done.release();
    });
    done.acquire();
    if (!onePoolThread)
        state.SkipWithError("Qt's loop did not run on a thread of its pool");
}
BENCHMARK(BM_AverageTileQt)->Name("AverageTile/qt")->Unit(benchmark::kMicrosecond);

/// Keeps freed blocks in the process (see Memory above).
void KeepMemory()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

/// The formats and the unit a program would have.
struct Documents {
    Documents() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
    }
    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
};

void AddCustomData(TComposition& composition)
{
    composition.OnSave = [](TComposition&, TPropertyStream& stream) {
        for (int i = 0; i < Items; ++i)
            stream.WriteString("Item_" + std::to_string(i), "значение " + std::to_string(i), "");
    };
    composition.OnLoad = [](TComposition&, TPropertyStream& stream) {
        for (int i = 0; i < Items; ++i)
            benchmark::DoNotOptimize(stream.ReadString("Item_" + std::to_string(i), ""));
    };
}

void Fill(TComposition& composition)
{
    for (int i = 0; i < Items; ++i) {
        auto& bookmark = composition.Bookmarks().Add(nullptr);
        bookmark.SetViewCenter({double(i), double(-i)});
        bookmark.SetViewScale(1.0 / (i + 1));
        bookmark.SetDescription("Закладка " + std::to_string(i));
        bookmark.SetId(i + 1);
    }
    AddCustomData(composition);
}

void BM_SaveAndOpen(benchmark::State& state)
{
    KeepMemory();
    Documents documents;
    TComposition source(documents.Unit);
    Fill(source);
    std::size_t size = 0;
    for (auto _ : state) {
        TBytesStream bytes;
        source.SaveToStream(bytes);
        size = bytes.Bytes().size();
        bytes.SetPosition(0);
        TComposition opened(documents.Unit);
        AddCustomData(opened);
        opened.LoadFromStream(bytes);
        benchmark::DoNotOptimize(opened.Bookmarks().Count());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SaveAndOpen)->Name("SaveAndOpen/ovl")->Unit(benchmark::kMillisecond);

void BM_SaveAndOpenCompound(benchmark::State& state)
{
    // The streams exactly as the document writes them.
    KeepMemory();
    Documents documents;
    TComposition source(documents.Unit);
    Fill(source);
    TBytesStream saved;
    source.SaveToStream(saved);
    auto file = TCompoundFile::OpenInMemory(saved.Bytes());
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> streams;
    for (const auto& element : file->Root()->EnumElements()) {
        auto stream = file->Root()->OpenStream(element.Name);
        std::vector<std::uint8_t> data(std::size_t(stream->Size()));
        stream->ReadBuffer(data.data(), std::int64_t(data.size()));
        streams.emplace_back(element.Name, std::move(data));
    }
    std::size_t size = 0;
    for (const auto& [name, data] : streams)
        state.counters[name] = double(data.size());
    for (auto _ : state) {
        auto written = TCompoundFile::CreateInMemory();
        for (const auto& [name, data] : streams)
            written->Root()->CreateStream(name)->WriteBuffer(data.data(),
                                                             std::int64_t(data.size()));
        written->Commit();
        const auto bytes = written->Bytes();
        size = bytes.size();
        auto read = TCompoundFile::OpenInMemory(bytes);
        for (const auto& element : read->Root()->EnumElements()) {
            auto stream = read->Root()->OpenStream(element.Name);
            std::vector<std::uint8_t> data(std::size_t(stream->Size()));
            stream->ReadBuffer(data.data(), std::int64_t(data.size()));
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SaveAndOpenCompound)->Name("SaveAndOpen/compound")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::composition_bench
