// Reading and writing font items against moving their bytes: 1,000 point
// symbol items of 50 figures each (polylines of 6 points, lines, circles,
// arcs, rectangles, a character and a text frame, in turn), written once
// before the timing into one file of their records. Each iteration of ours
// opens the file through the buffered TFileStream (shared reads denied to
// writers, so it reads through its buffer), reads every item record into an
// item (TExFontItem::CreateFromStream), and writes every item back into a
// second file (fmCreate, buffered writes). The peer, side by side on the
// same thread and files, reads each item's record bytes with one ReadBuffer
// of the same stream class and writes them back with one WriteBuffer: the
// same bytes through the same streams with no items made. Run pinned to one
// core (taskset -c N). "bytes_per_second" is the record bytes read and
// written; "bytes_per_figure" is the heap the read items hold per figure.
// The writes reach the page cache, and a loaded machine moves their wall
// time by more than ours differs from the peer's: the paired case runs one
// pass of each side per iteration (a round), the side going first taking
// turns, and reports the median of each side's wall times ("ns:<side>"), the
// median over rounds of ours / peer in wall time ("ratio:filestream") and in
// thread CPU time ("cpu_ratio:filestream").
// Each pass of ours frees everything it read, so in this small process the
// freed heap ends at the top and glibc hands it back to the kernel after
// every pass, to fault it in again, page by page, in the next one: a cost of
// the benchmark's loop, not of reading items, which a program holding other
// data above the items on its heap does not pay, and which came and went with
// unrelated changes to the order of allocations. The binary therefore keeps freed heap
// (M_TRIM_THRESHOLD raised before the first case); both sides run with it.

#include "bench/HeapCounter.h"
#include "bench/PairedRounds.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontItem.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::exfont_item_bench {

namespace {

constexpr int ItemCount = 1000;
constexpr int FiguresPerItem = 50;

std::unique_ptr<TExFontFigure> FigureNumber(int I)
{
    const float d = static_cast<float>(I % 17);
    switch (I % 7) {
    case 0: {
        auto f = NewFigure(fkPolyline);
        TSinglePointDynArray points;
        for (int p = 0; p < 6; ++p)
            points.push_back({d + static_cast<float>(p), static_cast<float>(p * p) - d});
        static_cast<TPolyLineFigure&>(*f).SetPoints(std::move(points));
        return f;
    }
    case 1: {
        auto f = NewFigure(fkLine);
        static_cast<TLineFigure&>(*f).SetPos(1, {d, -d});
        return f;
    }
    case 2: {
        auto f = NewFigure(fkFillCircle);
        static_cast<TCircleFigure&>(*f).SetRadius(d + 1);
        return f;
    }
    case 3:
        return NewFigure(fkArc);
    case 4:
        return NewFigure(fkRectangle);
    case 5: {
        auto f = NewFigure(fkChar);
        static_cast<TCharFigure&>(*f).SetSize(I % 17 + 4);
        return f;
    }
    default: {
        auto f = NewFigure(fkTextInRect);
        static_cast<TRectangleTextFigure&>(*f).SetFixText("Текст");
        return f;
    }
    }
}

/// The file of item records and their sizes, made on first use and removed
/// at exit.
class ItemFile {
public:
    ItemFile()
    {
        FFolder =
            std::filesystem::temp_directory_path() / ("exfont-items-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FFolder);
        FSource = (FFolder / "items.bin").string();
        FTarget = (FFolder / "copy.bin").string();
        TFileStream f(FSource, fmCreate);
        for (int i = 0; i < ItemCount; ++i) {
            TExFontItem item(NoExFont);
            item.AddNew(ExFontTypeSymbols, "s", 0);
            TFigures& list = static_cast<TSymbol&>(item.GetItems(0, 0)).Figures();
            for (int k = 0; k < FiguresPerItem; ++k)
                list.AddFigure(FigureNumber(i + k));
            TBytesStream record;
            item.SaveToStream(record);
            FSizes.push_back(static_cast<std::int64_t>(record.Bytes().size()));
            FBytes += FSizes.back();
            f.WriteBuffer(record.Bytes().data(), FSizes.back());
        }
    }
    ~ItemFile() { std::filesystem::remove_all(FFolder); }
    ItemFile(const ItemFile&) = delete;
    ItemFile& operator=(const ItemFile&) = delete;

    const std::string& Source() const { return FSource; }
    const std::string& Target() const { return FTarget; }
    const std::vector<std::int64_t>& Sizes() const { return FSizes; }
    std::int64_t Bytes() const { return FBytes; }

private:
    std::filesystem::path FFolder;
    std::string FSource;
    std::string FTarget;
    std::vector<std::int64_t> FSizes;
    std::int64_t FBytes = 0;
};

/// Keeps the heap freed by a pass for the next one (see the top); false when
/// the C library refuses, the loop then running as it would without.
bool KeepFreedHeap()
{
    constexpr int Threshold = 1 << 30;
    return mallopt(M_TRIM_THRESHOLD, Threshold) == 1;
}

const ItemFile& File()
{
    // Set before the file's items are made, so that every case runs under it.
    [[maybe_unused]] static const bool kept = KeepFreedHeap();
    static const ItemFile file;
    return file;
}

std::vector<std::unique_ptr<TExFontItem>> ReadItems(const ItemFile& file)
{
    std::vector<std::unique_ptr<TExFontItem>> items;
    items.reserve(ItemCount);
    TFileStream in(file.Source(), fmOpenRead | fmShareDenyWrite);
    for (int i = 0; i < ItemCount; ++i)
        items.push_back(TExFontItem::CreateFromStream(NoExFont, in, ExFontTypeSymbols));
    return items;
}

/// One pass of ours: every item read, then written back; false when the
/// bytes written are not those read.
bool ItemsPass(const ItemFile& file)
{
    auto items = ReadItems(file);
    TFileStream out(file.Target(), fmCreate);
    for (const auto& item : items)
        item->SaveToStream(out);
    out.Flush();
    return out.Size() == file.Bytes();
}

/// One pass of the peer: every item's record bytes read and written back.
void BytesPass(const ItemFile& file, std::vector<std::uint8_t>& record)
{
    TFileStream in(file.Source(), fmOpenRead | fmShareDenyWrite);
    TFileStream out(file.Target(), fmCreate);
    for (std::int64_t size : file.Sizes()) {
        record.resize(static_cast<std::size_t>(size));
        in.ReadBuffer(record.data(), size);
        out.WriteBuffer(record.data(), size);
    }
    out.Flush();
    benchmark::DoNotOptimize(record.data());
}

void BM_Items(benchmark::State& state)
{
    const ItemFile& file = File();
    for (auto _ : state) {
        if (!ItemsPass(file))
            state.SkipWithError("the items did not write back to their bytes");
    }
    state.SetBytesProcessed(state.iterations() * 2 * file.Bytes());
    std::vector<std::unique_ptr<TExFontItem>> kept;
    const double perItem = PeakPerItem(ItemCount, [&] { kept = ReadItems(file); });
    state.counters["bytes_per_figure"] = perItem / FiguresPerItem;
}

void BM_Bytes(benchmark::State& state)
{
    const ItemFile& file = File();
    std::vector<std::uint8_t> record;
    for (auto _ : state)
        BytesPass(file, record);
    state.SetBytesProcessed(state.iterations() * 2 * file.Bytes());
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2]; // the lower median: a real round
}

void BM_Paired(benchmark::State& state)
{
    const ItemFile& file = File();
    std::vector<std::uint8_t> record;
    // Side 0 ours, side 1 the peer: wall and CPU seconds of every round.
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    std::size_t round = 0;
    for (auto _ : state) {
        double total = 0;
        for (std::size_t j = 0; j < 2; ++j) {
            const std::size_t side = (round + j) % 2;
            const double w0 = WallSeconds();
            const double c0 = ThreadSeconds();
            if (side == 0) {
                if (!ItemsPass(file))
                    state.SkipWithError("the items did not write back to their bytes");
            } else {
                BytesPass(file, record);
            }
            cpu[side].push_back(ThreadSeconds() - c0);
            wall[side].push_back(WallSeconds() - w0);
            total += wall[side].back();
        }
        state.SetIterationTime(total);
        ++round;
    }
    if (round == 0)
        return;
    state.counters["ns:ovl"] = Median(wall[0]) * 1e9;
    state.counters["ns:filestream"] = Median(wall[1]) * 1e9;
    std::vector<double> ratios(round);
    std::vector<double> cpuRatios(round);
    for (std::size_t r = 0; r < round; ++r) {
        ratios[r] = wall[0][r] / wall[1][r];
        cpuRatios[r] = cpu[0][r] / cpu[1][r];
    }
    state.counters["ratio:filestream"] = Median(ratios);
    state.counters["cpu_ratio:filestream"] = Median(cpuRatios);
}

BENCHMARK(BM_Items)->Name("ExFontItemsReadWrite/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bytes)->Name("ExFontItemsReadWrite/filestream")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paired)
    ->Name("ExFontItemsReadWrite/paired")
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::exfont_item_bench
