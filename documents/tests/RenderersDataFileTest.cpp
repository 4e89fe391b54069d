/*
 * Checks how the prepared per-figure data of a layer's renderers are stored beside a data file and
 * read back. The fixture prepares one TLabelRenderer for two points of DefId 1. Some tests run
 * TRenderersDataFile on memory streams with exact bytes, the others go through the layer's save
 * and load methods and real files. A file is accepted only while its signature, version, GUID,
 * data file stamp and figure count fit. Loading tests first put in a fresh renderer, so that valid
 * data have to come from the file.
 */
#include "documents/renderers/RenderersDataFile.h"

#include "base/Progress.h"
#include "base/streams/StreamHelpers.h"
#include "datafiles/DataClient.h"
#include "documents/tests/RendererFixture.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "shapes/files/ShapeFileCreator.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ovl::test {

namespace RenderersDataFileTest {

const TGUID Guid{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};
// It differs from Guid in the last byte only, so a comparison that stops early would take the two
// for equal.
const TGUID OtherGuid{0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};

std::vector<std::uint8_t> Bytes(TMemoryStream& stream)
{
    std::vector<std::uint8_t> result(size_t(stream.Size()));
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    stream.SetPosition(0);
    stream.ReadBuffer(result.data(), std::int64_t(result.size()));
    return result;
}

void WriteFile(const std::string& name, const std::string& text)
{
    // An existing file is replaced, and binary mode keeps the length equal to that of the text.
    std::ofstream(name, std::ios::binary) << text;
}

/// The little-endian bytes of a value.
template <class T> std::vector<std::uint8_t> Le(T value)
{
    std::vector<std::uint8_t> bytes(sizeof value);
    // The bytes are copied as they lie in memory, so the order is little-endian only on such a
    // machine. Le(7) gives 07 00 00 00.
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> result;
    for (const auto& part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

} // namespace RenderersDataFileTest

using namespace RenderersDataFileTest;

/// Points P1, P2 of DefId 1 with one prepared 4-byte renderer, and a data
/// file roads.shp whose client the layer holds.
class RenderersDataFile : public RendererFixture {
protected:
    RenderersDataFile()
    {
        AddFigures();
        Renderer = static_cast<TLabelRenderer*>(
            Layer->RenderersOf(1, 1).Add(TLabelRenderer::StaticClass()));
        // This is the first preparation, so both points get the value 1, which the golden bytes
        // below contain.
        Renderer->NeedFigureData();
        DataFile = Dir / "roads.shp";
        WriteFile(DataFile, "shape data");
        auto* client = new TDataClient(nullptr, &ShapeFileCreator());
        Layer->SetClient(client);
    }

    /// A fresh renderer in place of the prepared one, its data not valid.
    TLabelRenderer* FreshRenderer()
    {
        TRenderers& list = *Layer->GetRenderers(1);
        // Renderer still names the old object after this, so tests have to go on with the returned
        // pointer.
        list.Clear();
        return static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    }

    TestFolder Dir;
    std::string DataFile;
    TLabelRenderer* Renderer = nullptr;
};

TEST_F(RenderersDataFile, WritesItsGoldenBytes)
{
    TMemoryStream stream;
    TRenderersDataFile(*Layer).SaveToStream(stream, {45000.5, 1234}, Guid, {1});
    // The signature is preceded by its length, 0x17 or 23 characters. The first three parts of the
    // GUID are stored little-endian, so 0x5566 becomes 66 55, while its last eight bytes keep
    // their order. The size 1234 is 0x04D2 and gives D2 04 00 00.
    const std::vector<std::uint8_t> expected = Join({
        {0x17, 0, 0, 0},
        {'M', 'i', 'r', 'r', 'o', 'w', 'a', 'l', ' ', 'R', 'e', 'n',
         'd', 'e', 'r', 'e', 'r', 's', ' ', 'D', 'a', 't', 'a'},
        {3, 0, 0, 0},
        {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
         0x00},
        Le(45000.5),
        {0xD2, 0x04, 0, 0}, // size 1234
        {2, 0, 0, 0},       // figures of DefId 1
        {1},                // the renderer's data follow
        {1, 0, 0, 0},       // their version
        {1, 0, 0, 0},       // P1: the first preparation
        {1, 0, 0, 0},       // P2
    });
    EXPECT_EQ(Bytes(stream), expected);

    Renderer->SetVisible(false); // a hidden renderer's data are not kept
    TMemoryStream hidden;
    TRenderersDataFile(*Layer).SaveToStream(hidden, {45000.5, 1234}, Guid, {1});
    // The 12 missing bytes are the data version and the two values, 4 bytes each. The flag before
    // them stays and becomes 0, so it is now the last byte.
    EXPECT_EQ(Bytes(hidden).size(), expected.size() - 12);
    EXPECT_EQ(Bytes(hidden).back(), 0);
}

TEST_F(RenderersDataFile, ReadsVersionsOneToThree)
{
    const TDataFileStamp stamp{45000.5, 10};
    const auto header = [](const char* signature, std::int32_t version) {
        TMemoryStream s;
        WriteStreamString(s, signature);
        WriteStreamVersion(s, version);
        return Bytes(s);
    };
    const std::array<std::uint8_t, 16> guidBytes = Guid.ToBytes();
    const std::vector<std::uint8_t> guid(guidBytes.begin(), guidBytes.end());
    // Versions 1 and 2 share this body: the figure count, the data version and one value per
    // figure. Version 3 has a flag byte between the first two, so its case is spelled out.
    const std::vector<std::uint8_t> data = Join({{2, 0, 0, 0}, {1, 0, 0, 0}, Le(7), Le(8)});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Version 1 has no stamp of the data file, so only the GUID and the figure count tie it to the
    // layer. The other two carry the same time and size as stamp.
    const Case cases[] = {
        {"version 1", Join({header("Mirrowal Renderers Data", 1), guid, data})},
        {"version 2, old signature",
         Join({header("Terrova Renderers Data File", 2), guid, Le(45000.5), Le(10), data})},
        {"version 3", Join({header("Mirrowal Renderers Data", 3),
                            guid,
                            Le(45000.5),
                            Le(10),
                            {2, 0, 0, 0},
                            {1},
                            {1, 0, 0, 0},
                            Le(7),
                            Le(8)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLabelRenderer* fresh = FreshRenderer();
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), std::int64_t(c.bytes.size()));
        stream.SetPosition(0);
        EXPECT_TRUE(TRenderersDataFile(*Layer).LoadFromStream(stream, stamp, Guid, {1})) << c.name;
        EXPECT_TRUE(fresh->ValidFigureData()) << c.name;
        EXPECT_EQ(fresh->DataOf(P1), 7) << c.name;
        EXPECT_EQ(fresh->DataOf(P2), 8) << c.name;
        // No preparation ran, so 7 and 8 were read from the stream.
        EXPECT_EQ(fresh->Preparations, 0) << c.name;
    }
}

TEST_F(RenderersDataFile, NamesFollowTheDataFile)
{
    EXPECT_EQ(TRenderersDataFile::ChooseFileName(DataFile, ""), "roads.RN1");
    WriteFile(Dir / "roads.RN1", "");
    EXPECT_EQ(TRenderersDataFile::ChooseFileName(DataFile, ""), "roads.RN2");
    // Without an extension there is no dot to keep, and RN1 is put straight after the name.
    EXPECT_EQ(TRenderersDataFile::ChooseFileName(Dir / "roads", ""), "roadsRN1");
    // A name already in use is kept whatever its number, but its folder is dropped.
    EXPECT_EQ(TRenderersDataFile::ChooseFileName(DataFile, "/elsewhere/mine.RN7"), "mine.RN7");
    for (int n = 2; n <= 9; ++n)
        WriteFile(Dir / ("roads.RN" + std::to_string(n)), "");
    // The ending stays three characters long, so from 10 on the second digit takes the place of
    // the N.
    EXPECT_EQ(TRenderersDataFile::ChooseFileName(DataFile, ""), "roads.R10");
}

TEST_F(RenderersDataFile, WhenEveryNameIsTakenNothingIsOverwritten)
{
    // This takes RN1 to RN9 and R10 to R98, after which no further name is tried and the saving
    // gives up.
    for (int n = 1; n <= 98; ++n)
        WriteFile(Dir / ("roads.R" + std::string(n < 10 ? "N" : "") + std::to_string(n)),
                  "other layer");
    std::string name;
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    EXPECT_EQ(name, "");
    // "other layer" has 11 characters, so the last file still has its old length.
    EXPECT_EQ(ReadBytes(Dir / "roads.R98").size(), 11u);
}

TEST_F(RenderersDataFile, RoundTripsThroughTheFileUntilSomethingChanges)
{
    std::string name;
    EXPECT_TRUE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1})) << "a new name";
    EXPECT_EQ(name, "roads.RN1");
    // The result tells whether the name has changed, not whether the writing worked: the second
    // saving keeps roads.RN1 and gives false.
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1})) << "the same name";
    EXPECT_FALSE(Layer->RenderersDataModified());

    FreshRenderer();
    EXPECT_TRUE(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1}));
    EXPECT_EQ(static_cast<TLabelRenderer*>(Layer->GetRenderer(1, 0))->DataOf(P2), 1);

    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, name, OtherGuid, {1}));
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, "roads.RN2", Guid, {1}))
        << "a missing file";

    Layer->Add(MakePoint(7, 7), 1);
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1})) << "3 figures now";
    // The index counts from 0, so 2 is the point just added. With two figures again the same file
    // fits once more.
    Layer->Remove(Layer->GetDefIDFigure(1, 2));
    EXPECT_TRUE(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1}));

    // A touched data file: nothing else changed, yet the data are stale.
    namespace fs = std::filesystem;
    // The size and the GUID stay as they were, so the time in the stamp alone makes the file
    // stale.
    fs::last_write_time(DataFile, fs::last_write_time(DataFile) + std::chrono::seconds(10));
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1}));
}

TEST_F(RenderersDataFile, FilesOfAnotherKindOrANewerVersionAreNotRead)
{
    std::string name;
    ASSERT_TRUE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    const std::vector<std::uint8_t> good = ReadBytes(Dir / name);
    struct Case {
        const char* name;
        size_t at;
        std::uint8_t value;
    };
    // The offsets follow the layout of version 3. Byte 4 is the first of the signature, 4 + 23 =
    // 27 the low byte of the version, and 4 + 23 + 4 + 16 + 8 = 55 the low byte of the size. The
    // size is 10 for "shape data" and becomes 255.
    const Case cases[] = {
        {"another signature", 4, 'X'},
        {"version 4", 27, 4},
        {"another size of the data file", 4 + 23 + 4 + 16 + 8, 0xFF},
        {"cut short", good.size() - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        // For this case at is the new length, which takes one byte off the value of the last
        // figure.
        if (std::string(c.name) == "cut short")
            bytes.resize(c.at);
        else
            bytes[c.at] = c.value;
        std::ofstream(Dir / "other.RN1", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        FreshRenderer();
        EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, "other.RN1", Guid, {1})) << c.name;
    }
}

TEST_F(RenderersDataFile, AnAbortOfEverythingPassesWhereAnAbortOfThisGivesFalse)
{
    TProgressService& service = ProgressService();
    bool everything = true;
    const auto abortAt = [&](bool on) {
        service.ProgressAbortEnabled = on;
        // Every reported position asks for an abort, and the query then throws. It reads
        // everything at that moment, so the test switches the kind of abort without setting the
        // handlers again.
        service.OnProgressPosition = [&](int) { service.RequestProgressAbort(); };
        service.OnProgressAbortQuery = [&] {
            if (everything)
                throw EProgressAbortAll();
            throw EProgressAbortCur();
        };
    };
    abortAt(true);
    std::string name;
    EXPECT_THROW(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}), EProgressAbortAll);
    everything = false;
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    // The aborted saving wrote no file to refer to, so the name stays empty.
    EXPECT_EQ(name, "");
    abortAt(false);
    // Loading needs a complete file, so the aborts are switched off for one saving.
    ASSERT_TRUE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    abortAt(true);
    FreshRenderer();
    everything = true;
    EXPECT_THROW(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1}), EProgressAbortAll);
    everything = false;
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(DataFile, name, Guid, {1}));
    // Each interrupted run closed the progress levels it had opened, also when the exception
    // passed through.
    EXPECT_EQ(service.Level(), 0);
    // The service outlives this test, while its handlers refer to local variables, so they have to
    // be removed.
    service.ProgressAbortEnabled = false;
    service.OnProgressPosition = nullptr;
    service.OnProgressAbortQuery = nullptr;
}

TEST_F(RenderersDataFile, AFailedWritingLeavesTheOldFileWhole)
{
    std::string name;
    ASSERT_TRUE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    const std::vector<std::uint8_t> before = ReadBytes(Dir / name);
    // The renderer throws after its data went into the stream, so the failure comes in the middle
    // of the writing.
    Renderer->FailSave = true;
    // OtherGuid would change the bytes if anything reached the old file, so the comparison below
    // would notice it.
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(DataFile, name, OtherGuid, {1}));
    EXPECT_EQ(ReadBytes(Dir / name), before);
    EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"roads.RN1", "roads.shp"}))
        << "no temporary file is left";
}

TEST_F(RenderersDataFile, WithoutADataFileNothingIsWrittenOrRead)
{
    TDataClient* client = Layer->Client();
    // Taking the client off does not delete it, so the same pointer can be set again below.
    Layer->SetClient(nullptr);
    std::string name;
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(DataFile, name, Guid, {1}));
    EXPECT_EQ(name, "");
    Layer->SetClient(client);
    // The client is back, so now the absent data file is the reason for the refusal.
    EXPECT_FALSE(Layer->SaveRenderersDataToFile(Dir / "absent.shp", name, Guid, {1}));
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(Dir / "absent.shp", "absent.RN1", Guid, {1}));
}

} // namespace ovl::test
