/*
 * Checks the typed reads and writes of a property stream on its binary form: blocks, streams,
 * records, string lists, fonts, variants and whole-tree copies. In many tests a lambda fills a
 * writer, the writer is destroyed, and the checks run on a second stream opened over the resulting
 * bytes, so they see what was stored and not what a live object remembers. Calls ending in Direct
 * use the stored item name as it is, while the plain ones also find a block kept under its name
 * plus "~". CreateDir and OpenDir move the stream into a directory and later names are looked up
 * there, so the order of Close and OpenRoot matters.
 */
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "records/RectRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace ovl::test {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Test bytes that can be made again from the size alone. The step 31 is odd, so 256 bytes in a row
// hold every byte value once (7, 38, 69, ...) and then the run repeats; a shifted or truncated
// block therefore compares unequal.
TBytes Pattern(int Size)
{
    TBytes B(static_cast<std::size_t>(Size));
    for (int I = 0; I < Size; ++I)
        B[I] = static_cast<std::uint8_t>(I * 31 + 7);
    return B;
}

/// A binary stream written by Fill and opened again for reading.
std::unique_ptr<TPropertyStreamBinary>
WrittenAndReopened(const std::function<void(TPropertyStream&)>& Fill)
{
    // Declared outside the inner block because the writer only borrows it and must be destroyed
    // first. The bytes are taken after that, so anything written on destruction is in them.
    TBytesStream Bytes;
    {
        TPropertyStreamBinary S(BorrowStream(Bytes), "");
        Fill(S);
    }
    // The reader owns a new stream made from the bytes, since the local one ends with this
    // function.
    return std::make_unique<TPropertyStreamBinary>(std::make_unique<TBytesStream>(Bytes.Bytes()),
                                                   "");
}

// Lists the names and types of the directory now open, in enumeration order. The callers compare
// whole vectors, so a changed order fails as much as a missing item.
std::vector<std::pair<std::string, TPropertyItemType>> Items(TPropertyStream& S)
{
    std::vector<std::pair<std::string, TPropertyItemType>> Result;
    auto E = S.GetEnumerator();
    while (E->MoveNext())
        Result.emplace_back(E->Current(), E->CurrentType());
    return Result;
}

// The limit is tested from both sides: 256 bytes stay plain under "at", 257 are packed and stored
// only as "above~". The plain calls hide the difference, so GetItemSize answers the unpacked 257
// and not the packed length.
TEST(PropertyStreamTyped, BlocksCompressAbove256Bytes)
{
    const TBytes At = Pattern(256);
    const TBytes Above = Pattern(257);
    auto S = WrittenAndReopened([&](TPropertyStream& S) {
        S.WriteBinary("at", At.data(), 256);
        S.WriteBinary("above", Above.data(), 257);
    });
    EXPECT_TRUE(S->ItemExistsDirect("at"));
    EXPECT_FALSE(S->ItemExistsDirect("at~"));
    EXPECT_FALSE(S->ItemExistsDirect("above"));
    EXPECT_TRUE(S->ItemExistsDirect("above~"));
    EXPECT_TRUE(S->ItemExists("above"));
    EXPECT_EQ(S->GetItemSize("above"), 257);
    EXPECT_EQ(S->GetItemSize("at"), 256);

    // The stored form is a zlib stream (header 78 9C at the default level).
    TBytes Packed(static_cast<std::size_t>(S->GetItemSizeDirect("above~")));
    // An ASSERT, as the header bytes below mean nothing unless the read filled the buffer.
    ASSERT_TRUE(S->ReadBinaryDirect("above~", Packed.data(), static_cast<int>(Packed.size())));
    EXPECT_EQ(Packed[0], 0x78);
    EXPECT_EQ(Packed[1], 0x9C);

    TBytes Back(257);
    EXPECT_TRUE(S->ReadBinary("above", Back.data(), 257));
    EXPECT_EQ(Back, Above);
    // The size asked for must equal the unpacked size; a smaller request is refused, not answered
    // with the first 256 bytes.
    EXPECT_FALSE(S->ReadBinary("above", Back.data(), 256)); // another size
    TBytes Plain(256);
    EXPECT_TRUE(S->ReadBinary("at", Plain.data(), 256));
    EXPECT_EQ(Plain, At);
    EXPECT_FALSE(S->ReadBinary("absent", Plain.data(), 256));
}

TEST(PropertyStreamTyped, DamagedCompressedBlocksRaise)
{
    const TBytes Garbage = Pattern(40);
    // Writing straight to "x~" skips the packing, so ReadBinary("x") takes raw bytes for a
    // compressed block. They start with 7, and a zlib header needs 8 in the low four bits of its
    // first byte, so unpacking must fail.
    auto S = WrittenAndReopened(
        [&](TPropertyStream& S) { S.WriteBinaryDirect("x~", Garbage.data(), 40); });
    TBytes Out(300);
    EXPECT_THROW(S->ReadBinary("x", Out.data(), 300), EPropertyStreamError);
    // Asking for the size of the same damaged block answers 0, where reading it throws.
    EXPECT_EQ(S->GetItemSize("x"), 0);
}

TEST(PropertyStreamTyped, StreamsInAndOut)
{
    const TBytes Data = Pattern(1000);
    auto S = WrittenAndReopened([&](TPropertyStream& S) {
        TBytesStream Source(Data);
        Source.SetPosition(500); // written whole whatever its position
        S.WriteStream("mem", &Source);
        // The adapter hides the type of the source, so this write has to go through the general
        // stream interface. Both items must come out as the same 1000 bytes.
        TStreamAdapter Other(Source); // not a memory stream
        S.WriteStream("other", &Other);
        // The stream is lent out as an owning pointer and has to be handed back through
        // EndWriteStream. The item gets the size written through it, here 10.
        auto W = S.BeginWriteStream("named");
        W->WriteBuffer(Data.data(), 10);
        S.EndWriteStream(std::move(W));
        // The throw happens while the writer is in use, and the items written before it must still
        // be readable afterwards.
        EXPECT_THROW(S.WriteStream("none", nullptr), EPropertyStreamError);
    });
    for (const char* Name : {"mem", "other"}) {
        SCOPED_TRACE(Name);
        TMemoryStream M;
        EXPECT_TRUE(S->ReadStream(Name, &M)) << Name;
        EXPECT_EQ(TBytes(M.Memory(), M.Memory() + M.Size()), Data) << Name;
    }
    auto R = S->BeginReadStream("named");
    ASSERT_TRUE(R);
    EXPECT_EQ(R->Size(), 10);
    S->EndReadStream(std::move(R));
    EXPECT_EQ(S->BeginReadStream("absent"), nullptr);

    // A stream that is not in memory gets nothing when the read fails.
    TBytesStream Target(TBytes{1, 2});
    // Target starts with two bytes so that both outcomes show: a failed read leaves the size at 2,
    // and a good one gives 1000, not 1002, so the old content is not kept in front.
    TStreamAdapter Wrapped(Target);
    EXPECT_FALSE(S->ReadStream("absent", &Wrapped));
    EXPECT_EQ(Target.Size(), 2);
    EXPECT_TRUE(S->ReadStream("mem", &Wrapped));
    EXPECT_EQ(Target.Size(), 1000);
    // Caught by hand because the message text is compared too; ADD_FAILURE reports the case where
    // nothing is thrown.
    try {
        S->ReadStream("mem", nullptr);
        ADD_FAILURE();
    } catch (const EPropertyStreamError& E) {
        EXPECT_EQ(E.Message(), "Поток не задан");
    }
}

TEST(PropertyStreamTyped, RecordsAndTheirFallbacks)
{
    auto S = WrittenAndReopened([](TPropertyStream& S) {
        S.WriteRect("rect", TRect{1, 2, 3, 4});
        S.WriteModelRect("mrect", ModelRect(1, 2, 3, 4));
        S.WriteParallelogram("par", TParallelogram{{{{1, 2}, {3, 4}, {5, 6}}}});
        S.WriteModelParallelogram("mpar", TModelParallelogram{{{{1, 2}, {3, 4}, {5, 6}}}});
        S.WritePoint("pt", TPoint{-3, 4});
        S.WriteModelPoint("mp", TModelPoint{1.5, 2.5});
        S.WriteXYM("xym", 1, 2, 3);
        S.WritePoint3D("p3", TIntegerPoint3D{1, 2, 3});
        S.WriteSinglePoint3D("s3", TSinglePoint3D{1.5f, 2, 3});
        S.WriteDoublePoint3D("d3", TDoublePoint3D{1, 2, 3});
        S.WriteFlatRect("frect", FlatRect(5, 6, 7, 8));
        S.WriteByte("byte", 200, 0);
        // Older layouts: points as blocks.
        const std::int32_t P[2] = {7, 8};
        // Two 32-bit integers make 8 bytes. ReadPoint has to accept this block as well as an item
        // written by WritePoint.
        S.WriteBinary("ptblock", P, 8);
        const double M[2] = {9, 10};
        S.WriteBinary("mpblock", M, 16);
        const double D[3] = {1, 2, 3};
        S.WriteBinary("d3block", D, 24);
        // 24 bytes are a valid block for three doubles but not for a rectangle, which takes 16, so
        // ReadRect must answer zeros and not use the first 16.
        S.WriteBinary("badrect", D, 24);
    });
    const TRect R = S->ReadRect("rect");
    EXPECT_EQ(R.Right, 3);
    EXPECT_EQ(R.Bottom, 4);
    // The stored sizes are part of the format: four 32-bit integers make 16 here, four doubles 32,
    // and the three corners of a parallelogram 24 or 48. A changed field type or added padding
    // shows up in these checks.
    EXPECT_EQ(S->GetItemSizeDirect("rect"), 16);
    const TModelRect MR = S->ReadModelRect("mrect");
    EXPECT_EQ(MR.Ymax, 4);
    EXPECT_EQ(MR.Ymin, 2);
    EXPECT_EQ(S->GetItemSizeDirect("mrect"), 32);
    EXPECT_EQ(S->ReadParallelogram("par").Corners[2].Y, 6);
    EXPECT_EQ(S->GetItemSizeDirect("par"), 24);
    EXPECT_EQ(S->ReadModelParallelogram("mpar").Corners[1].X, 3);
    EXPECT_EQ(S->GetItemSizeDirect("mpar"), 48);
    EXPECT_EQ(S->ReadPoint("pt"), (TPoint{-3, 4}));
    EXPECT_EQ(S->ReadModelPoint("mp").Y, 2.5);
    // Reads the item that WriteModelPoint stored, so both point types share one stored form.
    EXPECT_EQ(S->ReadFlatPoint("mp").X, 1.5);
    double X, Y, Mv;
    EXPECT_TRUE(S->ReadXYM("xym", X, Y, Mv));
    EXPECT_EQ(Mv, 3);
    EXPECT_EQ(S->ReadPoint3D("p3").Z, 3);
    EXPECT_EQ(S->ReadSinglePoint3D("s3").X, 1.5f);
    EXPECT_EQ(S->ReadDoublePoint3D("d3").Z, 3);
    EXPECT_EQ(S->ReadFlatRect("frect").Ymax, 8);
    EXPECT_EQ(S->ReadByte("byte", 0), 200);

    EXPECT_EQ(S->ReadPoint("ptblock"), (TPoint{7, 8}));
    EXPECT_EQ(S->ReadModelPoint("mpblock").Y, 10);
    EXPECT_EQ(S->ReadDoublePoint3D("d3block").Z, 3);
    // Missing or wrongly sized: zeros, or the caller's default.
    EXPECT_EQ(S->ReadRect("badrect").Left, 0);
    EXPECT_EQ(S->ReadModelPoint("absent", TModelPoint{-1, -1}).X, -1);
    EXPECT_EQ(S->ReadPoint3D("absent").X, 0);
}

// A list is stored as a directory holding Count and one Value_N for each line that is not empty.
// The number N is the line's position, so the empty second line leaves a gap at Value_1, and Count
// is what brings back empty lines.
TEST(PropertyStreamTyped, StringLists)
{
    TStringList L;
    L.Add("first");
    L.Add("");
    L.Add("Третья");
    auto S = WrittenAndReopened([&](TPropertyStream& S) {
        S.WriteStrings("list", &L);
        S.WriteStrings("none", nullptr);
        TStringList Empty;
        S.WriteStrings("empty", &Empty);
    });
    EXPECT_FALSE(S->ItemExistsDirect("none"));
    TStringList Back;
    // A line already in the target shows that reading replaces the content. A failed read of an
    // absent list also empties the target.
    Back.Add("stale");
    EXPECT_TRUE(S->ReadStrings("list", &Back));
    EXPECT_TRUE(Back.Equals(L));
    EXPECT_TRUE(S->ReadStrings("empty", &Back));
    EXPECT_EQ(Back.Count(), 0);
    Back.Add("stale");
    EXPECT_FALSE(S->ReadStrings("absent", &Back));
    EXPECT_EQ(Back.Count(), 0);
    EXPECT_FALSE(S->ReadStrings("list", nullptr));
    // Only "list" and "empty" exist: a null list writes nothing, while an empty one still leaves a
    // directory, which is how the two are told apart on reading.
    EXPECT_EQ(S->Count(), 2);

    ASSERT_TRUE(S->OpenDir("list"));
    EXPECT_EQ(Items(*S),
              (std::vector<std::pair<std::string, TPropertyItemType>>{
                  {"Count", pitInteger}, {"Value_0", pitString}, {"Value_2", pitString}}));
}

// Empty lines take no item, but a count far beyond the items present is
// damage: reading it would cost time and memory out of all proportion.
TEST(PropertyStreamTyped, StringListCountIsBoundedByTheItemsPresent)
{
    auto S = WrittenAndReopened([](TPropertyStream& S) {
        for (const auto& [Name, Count] :
             {std::pair{"huge", 2000000000}, {"many", 16777216}, {"blank", 65537}}) {
            // CreateDir also enters the new directory, so the Close at the end of the loop is
            // needed to make the three lists neighbours and not nest them.
            S.CreateDir(Name);
            S.WriteInteger("Count", Count, 0);
            S.WriteString("Value_0", "x", "");
            S.Close();
        }
    });
    TStringList L;
    for (const char* Name : {"huge", "many"}) {
        SCOPED_TRACE(Name);
        EXPECT_THROW(S->ReadStrings(Name, &L), EPropertyStreamError) << Name;
        EXPECT_FALSE(S->Close()); // the list's directory was left
        // Returns to the root even if the check above failed, as an EXPECT lets the loop go on and
        // the next name would otherwise be looked up in the wrong directory.
        S->OpenRoot();
    }
    // One stored line and 65536 blank ones are still accepted with just two items in the
    // directory, so the bound must leave room above the item count. The last valid index is 65536.
    ASSERT_TRUE(S->ReadStrings("blank", &L));
    EXPECT_EQ(L.Count(), 65537);
    EXPECT_EQ(L.Strings(0), "x");
    EXPECT_EQ(L.Strings(65536), "");
}

TEST(PropertyStreamTyped, Fonts)
{
    TFontData Custom;
    Custom.Name = "Tahoma";
    Custom.Style = 5;
    auto S = WrittenAndReopened([&](TPropertyStream& S) {
        const TFontData Default;
        S.WriteFont("default", &Default);
        S.WriteFont("custom", &Custom);
    });
    ASSERT_TRUE(S->OpenDir("default"));
    // Fields equal to the default font are left out, so a default font is an empty directory and
    // the custom one holds two items, for its name and style.
    EXPECT_EQ(S->Count(), 0);
    S->Close();
    ASSERT_TRUE(S->OpenDir("custom"));
    EXPECT_EQ(S->Count(), 2);
    S->Close();
    TFontData Back;
    // Size is not stored for this font, so the read must set it back to the default; a leftover 99
    // would make the comparison fail. An absent font, unlike an absent string list, leaves the
    // target as it was.
    Back.Size = 99;
    EXPECT_TRUE(S->ReadFont("custom", &Back));
    EXPECT_EQ(Back, Custom);
    EXPECT_FALSE(S->ReadFont("absent", &Back));
    EXPECT_EQ(Back, Custom);
}

TEST(PropertyStreamTyped, VariantsRoundTrip)
{
    Variant Bytes = VarArrayCreate(0, 299, varByte);
    // The cast wraps past 255, so element 256 holds 0 and element 299 holds 43.
    for (int I = 0; I < 300; ++I)
        VarArrayPut(Bytes, Variant::FromByte(static_cast<std::uint8_t>(I)), I);
    const std::vector<Variant> Values = {
        Variant::FromSmallint(-5),
        Variant(0),
        Variant(123456),
        Variant::FromSingle(1.5f),
        Variant(2.25),
        Variant::FromCurrency(12.3456),
        Variant::FromDate(45000.25),
        Variant::FromOleStr("Юникод"),
        Variant("ansi"),
        Variant(true),
        Variant::FromByte(255),
        Variant::FromShortInt(-100),
        Variant::FromWord(65535),
        Variant::FromLongWord(4000000000u),
        Variant(std::int64_t{1} << 50),
        Variant::Null(),
        Bytes,
    };
    auto S = WrittenAndReopened([&](TPropertyStream& S) {
        for (std::size_t I = 0; I < Values.size(); ++I)
            S.WriteVariant("v" + std::to_string(I), Values[I]);
        S.WriteVariant("empty", Variant());
    });
    for (std::size_t I = 0; I < Values.size(); ++I) {
        SCOPED_TRACE(I);
        const Variant Back = S->ReadVariant("v" + std::to_string(I));
        // The type is compared apart from the value, so that a word 65535 coming back as an
        // integer 65535 is noticed. For Null the type is all there is to compare.
        EXPECT_EQ(Back.VarType(), Values[I].VarType()) << I;
        if (!Values[I].IsNull()) {
            EXPECT_TRUE(Back == Values[I]) << I;
        }
    }
    // An empty variant writes not even its type item, so it reads the same as a name that was
    // never written.
    EXPECT_TRUE(S->ReadVariant("empty").IsEmpty());
    EXPECT_FALSE(S->ItemExists("empty_VarDataType"));
    EXPECT_TRUE(S->ReadVariant("absent").IsEmpty());
    // The integer 0 writes only its type.
    EXPECT_EQ(S->ReadInteger("v1_VarDataType", 0), varInteger);
    EXPECT_FALSE(S->ItemExists("v1"));
}

TEST(PropertyStreamTyped, VariantsThatCannotBeStoredRaise)
{
    TPropertyStreamBinary S("");
    for (int caseIndex = 0; const Variant& V : {Variant::FromError(5), VarArrayOf({Variant(1)})}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_THROW(S.WriteVariant("v", V), EPropertyStreamError);
    }
    // Still zero after both throws: the type has to be rejected before the "_VarDataType" item is
    // written, or half a variant would stay behind.
    EXPECT_EQ(S.Count(), 0);
}

TEST(PropertyStreamTyped, VariantCodesOfStoredData)
{
    auto S = WrittenAndReopened([](TPropertyStream& S) {
        S.WriteInteger("odd_VarDataType", 9, 0); // an interface: nothing more stored
        // 8192 is the array flag with no element type. It reads as a byte array whose content is
        // the string item in UTF-16, low byte first: "AB" gives 65, 0, 66, 0, hence the high bound
        // 3.
        S.WriteInteger("arr_VarDataType", 8192, 0);
        S.WriteString("arr", "AB", "");
    });
    EXPECT_TRUE(S->ReadVariant("odd").IsEmpty());
    const Variant A = S->ReadVariant("arr");
    ASSERT_EQ(A.VarType(), varArray | varByte);
    EXPECT_EQ(VarArrayHighBound(A), 3); // two UTF-16 code units
    EXPECT_EQ(VarArrayGet(A, 0).AsInteger(), 'A');
    EXPECT_EQ(VarArrayGet(A, 1).AsInteger(), 0);
}

TEST(PropertyStreamTyped, CopyToCopiesEveryKind)
{
    const TBytes Big = Pattern(1000);
    TPictureBytes Picture("TPngImage", 2, 2);
    Picture.SetBytes({1, 2, 3});
    const TGUID G = CreateGUID();
    auto Source = WrittenAndReopened([&](TPropertyStream& S) {
        S.WriteInteger("int", 2147483647, 0);
        S.WriteInt64("i64", -1, 0);
        S.WriteBoolean("bool", true, false);
        // The default differs from the value on purpose. A value equal to its default is not
        // stored, and the copy would then have no zero to carry over.
        S.WriteDouble("dbl", 0.0, 1);
        S.WriteDate("zero date", 0, -1);
        S.WriteString("str", "текст", "");
        S.WriteString("empty str", "", "x");
        S.WriteGUID("guid", G);
        S.WriteXY("xy", 1, 2);
        S.WriteIdXYZM("idxyzm", 3, 1, 2, 3, 4);
        S.WriteXYint("xyint", 5, 6);
        S.WriteImage("pic", &Picture);
        S.WriteBinary("big", Big.data(), 1000);
        S.CreateDir("dir");
        S.WriteInteger("inner", 9, 0);
        S.CreateDir("deeper");
        S.WriteBinary("small", Big.data(), 10);
        S.Close();
        S.Close();
    });

    TPropertyStreamBinary Flat("");
    Source->CopyTo(&Flat, false);
    EXPECT_FALSE(Flat.ItemExistsDirect("dir"));
    // One less than the source, for "dir" alone: "deeper" lies inside it and is not counted at the
    // root.
    EXPECT_EQ(Flat.Count(), Source->Count() - 1);

    TBytesStream Bytes;
    {
        TPropertyStreamBinary Target(BorrowStream(Bytes), "");
        Source->CopyTo(&Target, true);
        EXPECT_THROW(Source->CopyTo(nullptr, true), EPropertyStreamError);
    }
    TPropertyStreamBinary T(std::make_unique<TBytesStream>(Bytes.Bytes()), "");
    // Compares names, types and order at the root only; the nested directories are checked at the
    // end, after OpenDir has moved into them.
    EXPECT_EQ(Items(T), Items(*Source));
    EXPECT_EQ(T.ReadInteger("int", 0), 2147483647);
    EXPECT_EQ(T.ReadInt64("i64", 0), -1);
    EXPECT_TRUE(T.ReadBoolean("bool", false));
    EXPECT_EQ(T.ReadDouble("dbl", 1), 0.0);
    EXPECT_EQ(T.ReadDate("zero date", -1), 0.0);
    EXPECT_EQ(T.ReadString("str", ""), "текст");
    // The default "x" tells a stored empty string from a missing item.
    EXPECT_EQ(T.ReadString("empty str", "x"), "");
    TGUID GB;
    EXPECT_TRUE(T.ReadGUID("guid", GB));
    EXPECT_EQ(GB, G);
    std::int32_t ID = 0;
    double X, Y, Z, M = 0;
    EXPECT_TRUE(T.ReadIdXYZM("idxyzm", ID, X, Y, Z, M));
    EXPECT_EQ(M, 4);
    TPictureBytes PicBack;
    EXPECT_TRUE(T.ReadImage("pic", &PicBack));
    EXPECT_EQ(PicBack.Bytes(), Picture.Bytes());
    EXPECT_EQ(PicBack.Width(), 2);
    EXPECT_TRUE(T.ItemExistsDirect("big~"));
    TBytes BigBack(1000);
    EXPECT_TRUE(T.ReadBinary("big", BigBack.data(), 1000));
    EXPECT_EQ(BigBack, Big);
    ASSERT_TRUE(T.OpenDir("dir"));
    EXPECT_EQ(T.ReadInteger("inner", 0), 9);
    ASSERT_TRUE(T.OpenDir("deeper"));
    EXPECT_EQ(T.GetItemSize("small"), 10);
}

/// A target that cannot keep names ending in "~", as element names cannot.
class TNoTildeTarget : public TPropertyStreamBinary {
public:
    TNoTildeTarget() : TPropertyStreamBinary("") {}
    void WriteBinaryDirect(const std::string& Name, const void* Data, int Size) override
    {
        // The empty check comes first because back() on an empty string is undefined. The throw
        // comes before the base call, so a refused block leaves nothing in the target.
        if (!Name.empty() && Name.back() == '~')
            throw EPropertyStreamError("invalid name");
        TPropertyStreamBinary::WriteBinaryDirect(Name, Data, Size);
    }
};

TEST(PropertyStreamTyped, CompressedBlocksReachATargetThatRefusesTheirName)
{
    const TBytes Big = Pattern(600);
    auto Source =
        WrittenAndReopened([&](TPropertyStream& S) { S.WriteBinary("big", Big.data(), 600); });
    TNoTildeTarget Target;
    Source->CopyTo(&Target, true);
    // The source holds 600 bytes packed as "big~", a name this target refuses. The copy must then
    // arrive under the plain name, with content that reads back as the original 600 bytes.
    EXPECT_TRUE(Target.ItemExistsDirect("big"));
    TBytes Back(600);
    EXPECT_TRUE(Target.ReadBinary("big", Back.data(), 600));
    EXPECT_EQ(Back, Big);
}

// A value close enough to its default is not written. The tolerance scales with the value: at 1e6
// a difference of 5e-7 is ignored and 5e-6 is written, while at 0 the line falls between 5e-13 and
// 5e-12. NaN and infinity need their own handling, since NaN never equals itself and infinity
// minus infinity is NaN.
TEST(PropertyStreamTyped, WriteDoubleToleranceAndNaN)
{
    struct TCase {
        double Value, Default;
        bool Written;
    };
    const std::vector<TCase> Cases = {
        {1e6, 1e6 * (1 + 5e-13), false},
        {1e6, 1e6 * (1 + 5e-12), true},
        {0, 5e-13, false},
        {0, 5e-12, true},
        {NAN, NAN, false},
        {NAN, 0, true},
        {0, NAN, true},
        {-INFINITY, -INFINITY, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Value << " " << C.Default << " " << C.Written);
        // A new stream for each case, so that Count is 1 or 0 for this value alone.
        TPropertyStreamBinary S("");
        S.WriteDouble("d", C.Value, C.Default);
        EXPECT_EQ(S.Count() == 1, C.Written) << C.Value << " " << C.Default;
    }
}

TEST(PropertyStreamTyped, FormattedDirectoryNames)
{
    TPropertyStreamBinary S("");
    S.CreateDir("Item_%d", 7);
    S.Close();
    S.OpenRoot();
    // Found only if OpenDir builds the name from the format and number just as CreateDir did.
    EXPECT_TRUE(S.OpenDir("Item_%d", 7));
    EXPECT_EQ(S.it(), &S);
}

} // namespace
} // namespace ovl::test
