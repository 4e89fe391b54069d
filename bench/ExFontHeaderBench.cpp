// Opening the headers of installed fonts against reading their files: 50
// font files of about 1 MB each (200 point symbols of a 640-point polyline),
// written once before the timing. Each iteration opens every file's header
// the way installing and listing fonts do (TExFont::LoadHeaderFromFile:
// signature, size, version, the checksum over the whole file, the caps),
// and, side by side on the same thread and files, a plain loop that reads
// each file through read() in 64 KB blocks and sums its 32-bit words from
// offset 66: the least any header check that verifies the sum can do.
// "bytes_per_second" is the file bytes gone through.

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/ExFont.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::exfont_header_bench {

namespace {

constexpr int FontCount = 50;
constexpr int ItemCount = 200;
constexpr int PolylinePoints = 640;
constexpr std::size_t BlockSize = 1 << 16;
constexpr std::size_t SummedOffset = 66;

/// The font files, written on first use and removed at exit.
class FontFiles {
public:
    FontFiles()
    {
        FFolder =
            std::filesystem::temp_directory_path() / ("exfont-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FFolder);
        const std::vector<std::uint8_t> bytes = OneFont();
        FBytes = static_cast<std::int64_t>(bytes.size());
        for (int i = 0; i < FontCount; ++i) {
            const std::string name = (FFolder / ("font" + std::to_string(i) + ".xfs")).string();
            TFileStream f(name, fmCreate);
            f.WriteBuffer(bytes.data(), FBytes);
            FNames.push_back(name);
        }
    }
    ~FontFiles() { std::filesystem::remove_all(FFolder); }
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    const std::vector<std::string>& Names() const { return FNames; }
    std::int64_t BytesEach() const { return FBytes; }

private:
    static std::vector<std::uint8_t> OneFont()
    {
        TExFont font;
        TExFontCaps caps;
        caps.ExFontType = ExFontTypeSymbols;
        font.SetCaps(caps);
        font.SetDescription("Bench");
        for (int i = 0; i < ItemCount; ++i) {
            auto item = std::make_unique<TExFontItem>(NoExFont);
            item->AddNew(ExFontTypeSymbols, "s", 0);
            auto figure = NewFigure(fkPolyline);
            TSinglePointDynArray points;
            for (int p = 0; p < PolylinePoints; ++p)
                points.push_back({static_cast<float>(p % 97), static_cast<float>(p % 89 + i)});
            static_cast<TPolyLineFigure&>(*figure).SetPoints(std::move(points));
            static_cast<TSymbol&>(item->GetItems(0, 0)).Figures().AddFigure(std::move(figure));
            font.SetItem(i, std::move(item));
        }
        TBytesStream s;
        font.SaveToStream(s);
        return s.Bytes();
    }

    std::filesystem::path FFolder;
    std::vector<std::string> FNames;
    std::int64_t FBytes = 0;
};

const FontFiles& Files()
{
    static const FontFiles files;
    return files;
}

void BM_OpenHeaders(benchmark::State& state)
{
    const FontFiles& files = Files();
    for (auto _ : state) {
        for (const std::string& name : files.Names()) {
            auto font = TExFont::LoadHeaderFromFile(name);
            if (font->Caps().Flag != 0)
                state.SkipWithError("a font header did not open");
            benchmark::DoNotOptimize(font->Caps().ExFontType);
        }
    }
    state.SetBytesProcessed(state.iterations() * FontCount * files.BytesEach());
}

void BM_ReadAndSumWords(benchmark::State& state)
{
    const FontFiles& files = Files();
    std::vector<std::uint8_t> block(BlockSize);
    for (auto _ : state) {
        for (const std::string& name : files.Names()) {
            const int fd = ::open(name.c_str(), O_RDONLY);
            std::uint32_t sum = 0;
            ::lseek(fd, static_cast<off_t>(SummedOffset), SEEK_SET);
            for (;;) {
                const ssize_t got = ::read(fd, block.data(), block.size());
                if (got <= 0)
                    break;
                for (std::size_t i = 0; i + 4 <= static_cast<std::size_t>(got); i += 4) {
                    std::uint32_t word = 0;
                    std::memcpy(&word, block.data() + i, 4);
                    sum += word;
                }
            }
            ::close(fd);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetBytesProcessed(state.iterations() * FontCount * files.BytesEach());
}

BENCHMARK(BM_OpenHeaders)->Name("OpenHeaders/ovl")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSumWords)->Name("ReadAndSumWords/ovl")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::exfont_header_bench
