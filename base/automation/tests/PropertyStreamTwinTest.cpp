/*
 * Checks the COM twin that Com() gives for a TPropertyStream, a store of named values in
 * directories. The parameterised tests run for the binary and the old format, once writing to the
 * stream and reading through the twin, and once the other way round. The rest use the binary
 * format for lifetime, for exceptions turned into results and for calls by name. Directories
 * matter in both directions: the writer closes the one it created before the reader opens it.
 */
#include "base/automation/PropertyStreamTwin.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "platform/automation/SafeArrays.h"
#include "platform/rtl/Guid.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace ovl::test {
namespace {

std::unique_ptr<TPropertyStream> MemoryStream(const TPropertyStreamClass& format)
{
    return format.CreateInMemory("");
}

const TGUID SomeGuid{0x600F0003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};

// The parameter is a pointer to a format's class object, from which each test creates its own
// stream in memory.
class PropertyStreamTwinTest : public ::testing::TestWithParam<const TPropertyStreamClass*> {};

TEST_P(PropertyStreamTwinTest, ReadsWhatTheStreamWrote)
{
    auto stream = MemoryStream(*GetParam());
    stream->CreateDir("Dir");
    stream->WriteInteger("Int", 42, 0);
    stream->WriteString("Text", "Привет", "");
    stream->WriteBoolean("Flag", true, false);
    stream->WriteDouble("Real", 2.5, 0);
    stream->WriteDate("Date", 45000.25, 0);
    stream->WriteGUID("Guid", SomeGuid);
    stream->WriteXYint("Pixel", -3, 4);
    stream->WriteIdXYZM("Picket", 7, 1, 2, 3, 4);
    std::vector<std::uint8_t> block(300);
    // The bytes run from 0 to 255 and then wrap to 0 to 43, so a block that is cut or shifted is
    // noticed.
    std::iota(block.begin(), block.end(), 0); // compressed above 256 bytes
    stream->WriteBinary("Block", block.data(), static_cast<int>(block.size()));
    // Leaves "Dir", so that the twin can open it from the level above.
    stream->Close();

    ComPtr<IPropertyStream> twin = Com(*stream);
    EXPECT_TRUE(twin->OpenDir("Dir").Value());
    // One entry for each write call above; the pairs and the five-part picket count as one entry
    // each.
    EXPECT_EQ(twin->Count().Value(), 9);
    EXPECT_EQ(twin->ReadInteger("Int", 0).Value(), 42);
    EXPECT_EQ(twin->ReadString("Text", "").Value(), "Привет");
    EXPECT_TRUE(twin->ReadBoolean("Flag", false).Value());
    EXPECT_EQ(twin->ReadDouble("Real", 0).Value(), 2.5);
    EXPECT_EQ(twin->ReadDate("Date", 0).Value(), 45000.25);
    // The twin passes a GUID as text, while the stream itself uses a TGUID.
    std::string guid;
    EXPECT_TRUE(twin->ReadGUID("Guid", guid).Value());
    EXPECT_EQ(guid, GUIDToString(SomeGuid));
    std::int32_t x = 0, y = 0, id = 0;
    EXPECT_TRUE(twin->ReadXYint("Pixel", x, y).Value());
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 4);
    double px = 0, py = 0, pz = 0, pm = 0;
    EXPECT_TRUE(twin->ReadIdXYZM("Picket", id, px, py, pz, pm).Value());
    EXPECT_EQ(id, 7);
    EXPECT_EQ(pm, 4);
    EXPECT_EQ(twin->ItemSize("Block").Value(), 300);
    Variant data;
    // The size asked for must match the stored 300 bytes. With 299 the answer is false and the
    // output stays unassigned.
    EXPECT_FALSE(twin->ReadBinary("Block", data, 299).Value());
    EXPECT_TRUE(data.IsEmpty());
    ASSERT_TRUE(twin->ReadBinary("Block", data, 300).Value());
    EXPECT_EQ(SafeArrayToBytes(data), block);
}

TEST_P(PropertyStreamTwinTest, WritesWhatTheStreamReads)
{
    auto stream = MemoryStream(*GetParam());
    ComPtr<IPropertyStream> twin = Com(*stream);
    twin->CreateDir("Dir").Check();
    twin->WriteInteger("Int", 42, 0).Check();
    twin->WriteInteger("Default", 5, 5).Check(); // equal to its default: not stored
    twin->WriteString("Text", "Привет", "").Check();
    twin->WriteGUID("Guid", GUIDToString(SomeGuid)).Check();
    // Text that can't be read as a GUID is no error; the call succeeds and stores nothing.
    twin->WriteGUID("NoGuid", "not a guid").Check();
    twin->WriteXYZ("Point", 1, 2, 3).Check();
    std::vector<std::uint8_t> block(300, 9);
    twin->WriteBinary("Block", BytesToSafeArray(block), 300).Check();
    // The size may be smaller than the array, in which case the first bytes are stored, here two
    // of 300.
    twin->WriteBinary("Head", BytesToSafeArray(block), 2).Check();
    EXPECT_TRUE(twin->Close().Value());

    ASSERT_TRUE(stream->OpenDir("Dir"));
    // Eight values were written, but "Default" and "NoGuid" were not stored, which leaves six.
    EXPECT_EQ(stream->Count(), 6);
    EXPECT_FALSE(stream->ItemExists("Default"));
    EXPECT_FALSE(stream->ItemExists("NoGuid"));
    EXPECT_EQ(stream->ReadInteger("Int", 0), 42);
    EXPECT_EQ(stream->ReadString("Text", ""), "Привет");
    TGUID guid;
    EXPECT_TRUE(stream->ReadGUID("Guid", guid));
    EXPECT_EQ(guid, SomeGuid);
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(stream->ReadXYZ("Point", x, y, z));
    EXPECT_EQ(z, 3);
    std::vector<std::uint8_t> back(300);
    EXPECT_TRUE(stream->ReadBinary("Block", back.data(), 300));
    EXPECT_EQ(back, block);
    EXPECT_TRUE(stream->ReadBinary("Head", back.data(), 2));
}

// A further format is covered by adding its class object here.
INSTANTIATE_TEST_SUITE_P(Formats, PropertyStreamTwinTest,
                         ::testing::Values(&TPropertyStreamBinary::Class(),
                                           &TPropertyStreamOld::Class()));

// After the stream is gone, reads give the caller's default or a neutral value and writes succeed
// without effect.
TEST(PropertyStreamTwinLife, AnswersNeutrallyOnceTheStreamIsGone)
{
    auto stream = MemoryStream(TPropertyStreamBinary::Class());
    stream->WriteInteger("Int", 42, 0);
    stream->CreateDir("Dir");
    ComPtr<IPropertyStream> twin = Com(*stream);
    stream.reset();

    // The answer is the default 7, not the 42 written earlier, so nothing is read from the
    // destroyed stream.
    EXPECT_EQ(twin->ReadInteger("Int", 7).Value(), 7);
    EXPECT_FALSE(twin->OpenDir("Dir").Value());
    EXPECT_EQ(twin->Count().Value(), 0);
    EXPECT_EQ(twin->ReadString("Text", "default").Value(), "default");
    EXPECT_TRUE(twin->WriteInteger("Int", 1, 0).Succeeded());
    // Starts with text that is no GUID, because ReadGUID replaces its output even when it returns
    // false. ReadXY below leaves x as it was.
    std::string guid = "x";
    EXPECT_FALSE(twin->ReadGUID("Guid", guid).Value());
    EXPECT_EQ(guid, GUIDToString(GUID_NULL));
    double x = 5, y = 6;
    EXPECT_FALSE(twin->ReadXY("Point", x, y).Value());
    EXPECT_EQ(x, 5);
}

TEST(PropertyStreamTwinLife, OneTwinPerStreamWhileItLives)
{
    auto stream = MemoryStream(TPropertyStreamBinary::Class());
    ComPtr<IPropertyStream> first = Com(*stream);
    // The comparison is between pointers: while one twin is held, no second one is made for the
    // same stream.
    EXPECT_EQ(Com(*stream), first);
    first.reset(); // the twin goes; the stream forgets it
    ComPtr<IPropertyStream> second = Com(*stream);
    second->WriteInteger("Int", 3, 0).Check();
    EXPECT_EQ(stream->ReadInteger("Int", 0), 3);
}

TEST(PropertyStreamTwinLife, MadeByAClientOwnsAMemoryStream)
{
    ComPtr<TCPropertyStream> twin = CreateComObject<TCPropertyStream>();
    ASSERT_NE(twin->Stream(), nullptr);
    // The owned stream already knows its twin, so Com finds this object and doesn't wrap the
    // stream again.
    EXPECT_EQ(Com(*twin->Stream()), ComPtr<IPropertyStream>(twin));
    twin->WriteInteger("Int", 42, 0).Check();
    EXPECT_EQ(twin->ReadInteger("Int", 0).Value(), 42);
}

TEST(PropertyStreamTwinErrors, BecomeResultsWithTheMessage)
{
    auto stream = MemoryStream(TPropertyStreamBinary::Class());
    ComPtr<IPropertyStream> twin = Com(*stream);
    // The empty name must come back as a failed result carrying the message, since no exception
    // may cross a COM call.
    const ComResult<void> r = twin->WriteInteger("", 1, 0);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Message(), SPropertyStreamEmptyName);

    const std::uint8_t two[] = {1, 2};
    // Claims 3 bytes of an array of 2. Too large a size is an error, whereas too small a one just
    // shortens the block.
    const ComResult<void> size = twin->WriteBinary("Block", BytesToSafeArray(two), 3);
    EXPECT_EQ(size.Code(), E_INVALIDARG);
    EXPECT_EQ(size.Message(), SPropertyStreamBinarySize);
    EXPECT_EQ(twin->WriteBinary("Block", Variant(5), 1).Code(), E_INVALIDARG);
    // The refused calls must not leave a partly written entry behind.
    EXPECT_EQ(stream->Count(), 0);
}

TEST(PropertyStreamTwinDispatch, ReachesMembersByName)
{
    auto stream = MemoryStream(TPropertyStreamBinary::Class());
    ComPtr<IDispatch> disp = Com(*stream).As<IDispatch>();
    ASSERT_TRUE(
        CallByName(*disp, "WriteXY", {Variant("P"), Variant(1.5), Variant(-2)}).Succeeded());
    // Slots 1 and 2 are output parameters. The arguments need a named list and InvokeByName,
    // because the values read come back in that list.
    TDispArgs args{Variant("P"), Variant(), Variant()};
    // The method's own result is the Boolean that tells whether the entry was found; the
    // coordinates are in the arguments.
    const Variant found = InvokeByName(*disp, "ReadXY", DISPATCH_METHOD, args).Value();
    EXPECT_TRUE(found.AsBoolean());
    EXPECT_EQ(args[1].AsDouble(), 1.5);
    // The integer -2 was passed when writing and is read back as a double.
    EXPECT_EQ(args[2].AsDouble(), -2);
    EXPECT_EQ(CallByName(*disp, "count").Value().AsInteger(), 1);

    const std::uint8_t bytes[] = {4, 5, 6};
    ASSERT_TRUE(
        CallByName(*disp, "WriteBinary", {Variant("B"), BytesToSafeArray(bytes), Variant(3)})
            .Succeeded());
    // Slot 1 receives the bytes, and slot 2 gives the size, which must equal the stored 3.
    TDispArgs read{Variant("B"), Variant(), Variant(3)};
    EXPECT_TRUE(InvokeByName(*disp, "ReadBinary", DISPATCH_METHOD, read).Value().AsBoolean());
    EXPECT_EQ(SafeArrayToBytes(read[1]), (std::vector<std::uint8_t>{4, 5, 6}));

    const ComResult<Variant> failed =
        CallByName(*disp, "WriteString", {Variant(""), Variant("v"), Variant("")});
    EXPECT_EQ(failed.Message(), SPropertyStreamEmptyName);
}

} // namespace
} // namespace ovl::test
