// Property streams on files: a million doubles written as named items of one
// directory into a file and read back by name, in the old and the binary
// format against the same names and values through a QDataStream on a QFile,
// and for the binary format against fwrite / fread of its own bytes in
// pieces of one item. The XML format's read is set against the old format's.

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "bench/ScratchFile.h"
#include "platform/io/FileStream.h"

#include <QDataStream>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ovl::bench::property_stream_file_bench {

namespace {

using namespace ovl;

constexpr int ItemCount = 1000000;

// Built on the first call and kept until the program ends, so pointers into the strings stay
// valid; the QDataStream writer relies on this when it wraps a name without copying it.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> Result = [] {
        std::vector<std::string> Names(ItemCount);
        for (int I = 0; I < ItemCount; ++I)
            Names[I] = "Value_" + std::to_string(I);
        return Names;
    }();
    return Result;
}

// Exact in a double for every index used, from 0.25 at 0 to 499999.75 at 999,999, and never the 0
// that ReadFile passes as its second argument.
double ValueOf(int I)
{
    return I * 0.5 + 0.25;
}

/// A scratch file of this benchmark.
class TScratchFile : public ovl::bench::TScratchFile {
public:
    TScratchFile() : ovl::bench::TScratchFile("ovl-propbench") {}
};

// A format is a template argument of the cases below, so each instance is a plain function whose
// pointer Register can put in its table.
enum TFormat { fOld, fBinary, fXML };

// Takes over the file, which the returned stream then owns. The XML case leaves the switch and
// ends at the last return, so every path yields a stream.
std::unique_ptr<TPropertyStream> Open(TFormat Format, std::unique_ptr<TStream> File)
{
    switch (Format) {
    case fOld:
        return std::make_unique<TPropertyStreamOld>(std::move(File), "");
    case fBinary:
        return std::make_unique<TPropertyStreamBinary>(std::move(File), "");
    case fXML:
        break;
    }
    return std::make_unique<TPropertyStreamXML>(std::move(File), "");
}

// The stream and its file are gone when this returns, so a caller may ask for the file's size or
// open it for reading straight away. Creating, filling and closing the file all fall in the time
// of a writing case.
void WriteFile(TFormat Format, const std::string& Name)
{
    auto S = Open(Format, std::make_unique<TFileStream>(Name, fmCreate));
    for (int I = 0; I < ItemCount; ++I)
        S->WriteDoubleDirect(Names()[I], ValueOf(I));
    S->CloseAll();
}

// Opens the file anew on each call, so the time of a reading case includes whatever the format
// does to find its items. The sum is returned so that the caller can keep the reads from being
// optimised away.
double ReadFile(TFormat Format, const std::string& Name)
{
    auto S = Open(Format, std::make_unique<TFileStream>(Name, fmOpenRead | fmShareDenyWrite));
    double Sum = 0;
    for (int I = 0; I < ItemCount; ++I)
        Sum += S->ReadDouble(Names()[I], 0);
    return Sum;
}

// Called after the loop, when the file is closed. A million doubles need at least 8,000,000 bytes,
// so a smaller file means that writing failed and the case is reported as an error instead of a
// fast run. Names and format overhead come on top, so this is a lower bound and no check of the
// contents.
void Done(benchmark::State& State, std::int64_t FileSize)
{
    if (FileSize < ItemCount * 8)
        State.SkipWithError("the file holds less than the values");
    State.SetItemsProcessed(State.iterations() * ItemCount);
}

template <TFormat Format> void BM_WriteDoubles(benchmark::State& State)
{
    TScratchFile File;
    for (auto _ : State)
        WriteFile(Format, File.Name());
    Done(State, File.Size());
}

template <TFormat Format> void BM_ReadDoubles(benchmark::State& State)
{
    TScratchFile File;
    // The file is written once before the loop, so only opening and reading are timed.
    WriteFile(Format, File.Name());
    for (auto _ : State)
        benchmark::DoNotOptimize(ReadFile(Format, File.Name()));
    Done(State, File.Size());
}

// ---- peers ----

void BM_WriteDoublesQDataStream(benchmark::State& State)
{
    TScratchFile File;
    for (auto _ : State) {
        QFile F(QString::fromStdString(File.Name()));
        // Truncate makes each pass start from an empty file. F is destroyed at the end of the
        // pass, which flushes and closes it within the measured time, as closing is for our
        // streams.
        F.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QDataStream Out(&F);
        // QDataStream stores a byte array as a 4-byte length and its bytes, then the double in 8
        // bytes: "Value_7" takes 4 + 7 + 8 = 19 bytes. fromRawData leaves the name where it is, so
        // no copy of it is timed.
        for (int I = 0; I < ItemCount; ++I)
            Out << QByteArray::fromRawData(Names()[I].data(), static_cast<int>(Names()[I].size()))
                << ValueOf(I);
    }
    Done(State, File.Size());
}

void BM_ReadDoublesQDataStream(benchmark::State& State)
{
    TScratchFile File;
    {
        // The scope closes the file before the loop opens it for reading; without it the last
        // buffered items could be missing on disk.
        QFile F(QString::fromStdString(File.Name()));
        F.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QDataStream Out(&F);
        for (int I = 0; I < ItemCount; ++I)
            Out << QByteArray::fromStdString(Names()[I]) << ValueOf(I);
    }
    for (auto _ : State) {
        QFile F(QString::fromStdString(File.Name()));
        F.open(QIODevice::ReadOnly);
        QDataStream In(&F);
        QByteArray Name;
        double Value = 0, Sum = 0;
        // Items come back in the order they were written. The name has to be read to reach the
        // value behind it, but nothing is looked up by it.
        for (int I = 0; I < ItemCount; ++I) {
            In >> Name >> Value;
            Sum += Value;
        }
        benchmark::DoNotOptimize(Sum);
    }
    Done(State, File.Size());
}

/// The bytes of the binary format's file of the same values.
std::vector<char> BinaryBytes()
{
    TScratchFile File;
    WriteFile(fBinary, File.Name());
    std::ifstream In(File.Name(), std::ios::binary);
    // The stream buffer iterators take raw bytes and skip no white space. The vector is complete
    // before In and File are destroyed.
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void BM_WriteDoublesStdio(benchmark::State& State)
{
    const std::vector<char> Bytes = BinaryBytes();
    // The mean size of an item, rounded down: 25,000,010 bytes would give pieces of 25. The file
    // must hold at least ItemCount bytes, since the loop below advances by Piece and needs it
    // above zero.
    const std::size_t Piece = Bytes.size() / ItemCount;
    TScratchFile File;
    for (auto _ : State) {
        std::FILE* F = std::fopen(File.Name().c_str(), "wb");
        // The rounding leaves a remainder, so there can be more pieces than items, and the last
        // may be short: of 103 bytes in pieces of 10, the last starts at 100 and writes 3.
        for (std::size_t At = 0; At < Bytes.size(); At += Piece)
            std::fwrite(Bytes.data() + At, 1, std::min(Piece, Bytes.size() - At), F);
        std::fclose(F);
    }
    Done(State, File.Size());
}

void BM_ReadDoublesStdio(benchmark::State& State)
{
    const std::vector<char> Bytes = BinaryBytes();
    const std::size_t Piece = Bytes.size() / ItemCount;
    TScratchFile File;
    {
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before the first timed read.
        std::ofstream(File.Name(), std::ios::binary)
            .write(Bytes.data(), static_cast<long>(Bytes.size()));
    }
    std::vector<char> Back(Piece);
    for (auto _ : State) {
        std::FILE* F = std::fopen(File.Name().c_str(), "rb");
        long Sum = 0;
        // A short last piece still counts as data; the loop ends when fread returns 0. One byte of
        // each piece goes into the sum to give the reads a used result.
        while (std::fread(Back.data(), 1, Piece, F) > 0)
            Sum += Back[0];
        std::fclose(F);
        benchmark::DoNotOptimize(Sum);
    }
    Done(State, File.Size());
}

void Register()
{
    const struct {
        const char* Format;
        void (*Write)(benchmark::State&);
        void (*Read)(benchmark::State&);
    } Formats[] = {{"Old", BM_WriteDoubles<fOld>, BM_ReadDoubles<fOld>},
                   {"Binary", BM_WriteDoubles<fBinary>, BM_ReadDoubles<fBinary>}};
    const auto Add = [](const std::string& Name, void (*Run)(benchmark::State&)) {
        benchmark::RegisterBenchmark(Name.c_str(), Run)->Unit(benchmark::kMillisecond);
    };
    // The QDataStream cases do not depend on our format, but are registered again under each
    // format's name, so that every row of ours has a peer with the same prefix before the slash.
    for (const auto& F : Formats) {
        const std::string Write = std::string("WriteDoubles") + F.Format;
        const std::string Read = std::string("ReadDoubles") + F.Format;
        Add(Write + "/ovl", F.Write);
        Add(Write + "/qdatastream", BM_WriteDoublesQDataStream);
        Add(Read + "/ovl", F.Read);
        Add(Read + "/qdatastream", BM_ReadDoublesQDataStream);
    }
    Add("WriteDoublesBinary/stdio", BM_WriteDoublesStdio);
    Add("ReadDoublesBinary/stdio", BM_ReadDoublesStdio);
    // The XML format's read is set against the old format's.
    Add("ReadDoublesXml/ovl", BM_ReadDoubles<fXML>);
    Add("ReadDoublesXml/oldformat", BM_ReadDoubles<fOld>);
}

// The comma expression calls Register while static objects are initialised, as the BENCHMARK macro
// does for its cases; the 0 merely gives the constant a value.
const int Registered = (Register(), 0);

} // namespace

} // namespace ovl::bench::property_stream_file_bench
