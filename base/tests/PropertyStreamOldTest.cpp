#include "base/streams/PropertyStreamOld.h"

#include "base/Progress.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Guid.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace ovl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kSignature = {0x03, 0xC0, 0x70, 0x77, 0x0B, 0x17, 0xD7, 0x11,
                          0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A};

/// The bytes of an old-format stream after `Fill` wrote into its root.
template <class F> Bytes WrittenOld(F Fill)
{
    TBytesStream Data;
    {
        TPropertyStreamOld S(BorrowStream(Data), "");
        Fill(S);
    }
    return Data.Bytes();
}

std::int32_t Int32At(const Bytes& B, std::size_t Offset)
{
    std::int32_t V = 0;
    std::memcpy(&V, B.data() + Offset, 4);
    return V;
}

TEST(PropertyStreamOld, NewStreamAndFirstItemHaveTheirGoldenBytes)
{
    Bytes Head = kSignature;
    const Bytes Rest = {0x12, 0,   0,   0,    0x01, 0, 0, 0,    0x03, 0x04, 'R',
                        'o',  'o', 't', 0x04, 0,    0, 0, 0x00, 0,    0,    0};
    Head.insert(Head.end(), Rest.begin(), Rest.end());
    EXPECT_EQ(WrittenOld([](TPropertyStreamOld&) {}), Head);

    const Bytes B = WrittenOld([](TPropertyStreamOld& S) {
        S.WriteInteger("A", 5, 0);
        S.WriteInteger("Zero", 0, 0); // the default: not written
    });
    ASSERT_EQ(B.size(), 45u);
    EXPECT_EQ(Bytes(B.begin() + 38, B.end()), (Bytes{0x05, 0x01, 'A', 0x05, 0, 0, 0}));
    EXPECT_EQ(Int32At(B, 30), 11); // size of Root
    EXPECT_EQ(Int32At(B, 34), 1);  // its count
    EXPECT_EQ(Int32At(B, 16), 25); // the top level grew with it
}

TEST(PropertyStreamOld, StringsUpTo255BytesAreShortLongerOnesLong)
{
    const std::string Short(255, 'x');
    const std::string Long(256, 'y');
    const std::string Cyrillic = "Привет";
    const Bytes B = WrittenOld([&](TPropertyStreamOld& S) {
        S.WriteString("s", Short, "");
        S.WriteString("l", Long, "");
        S.WriteString("c", Cyrillic, "");
    });
    EXPECT_EQ(B[38], pitString);
    EXPECT_EQ(B[41], 255);
    const std::size_t L = 38 + 3 + 1 + 255;
    EXPECT_EQ(B[L], pitLongString);
    EXPECT_EQ(Int32At(B, L + 3), 256);
    const std::size_t C = L + 3 + 4 + 256;
    EXPECT_EQ(B[C + 3], 6);    // six bytes of Windows-1251
    EXPECT_EQ(B[C + 4], 0xCF); // "П"

    TBytesStream Data(B);
    TPropertyStreamOld S(BorrowStream(Data), "");
    EXPECT_EQ(S.ReadString("s", ""), Short);
    EXPECT_EQ(S.ReadString("l", ""), Long);
    EXPECT_EQ(S.ReadString("c", ""), Cyrillic);
    EXPECT_EQ(S.GetItemSizeDirect("l"), 256);
}

TEST(PropertyStreamOld, EveryValueRoundTripsWithItsType)
{
    const TGUID G = StringToGUID("{12345678-9ABC-DEF0-1122-334455667788}");
    const std::uint8_t Block[5] = {1, 2, 3, 4, 5};
    TPictureBytes Picture("TBitmap", 3, 4);
    {
        TMemoryStream Raw;
        Raw.WriteBuffer("pic", 3);
        Raw.SetPosition(0);
        Picture.LoadFromStream(Raw);
    }
    const Bytes B = WrittenOld([&](TPropertyStreamOld& S) {
        S.WriteInteger("int", -7, 0);
        S.WriteInt64("i64", 1ll << 40, 0);
        S.WriteBoolean("bool", true, false);
        S.WriteDoubleDirect("dbl", 0.1);
        S.WriteDate("date", 45000.25, 0);
        S.WriteGUID("guid", G);
        S.CreateDir("dir");
        S.WriteXY("xy", 1, 2);
        S.WriteXYZ("xyz", 1, 2, 3);
        S.CreateDir("deeper");
        S.WriteXYZM("xyzm", 1, 2, 3, 4);
        S.Close();
        S.WriteIdXY("idxy", 9, 1, 2);
        S.Close();
        S.WriteIdXYZ("idxyz", 9, 1, 2, 3);
        S.WriteIdXYZM("idxyzm", 9, 1, 2, 3, 4);
        S.WriteXYint("xyint", -1, 2);
        S.WriteBinaryDirect("bin", Block, 5);
        S.WriteImage("img", &Picture);
        std::vector<std::uint8_t> Big(1000);
        for (int I = 0; I < 1000; ++I)
            Big[I] = static_cast<std::uint8_t>(I % 7);
        S.WriteBinary("big", Big.data(), 1000);
    });
    TBytesStream Data(B);
    TPropertyStreamOld S(BorrowStream(Data), "");
    EXPECT_EQ(S.ReadInteger("int", 0), -7);
    EXPECT_EQ(S.ReadInt64("i64", 0), 1ll << 40);
    EXPECT_TRUE(S.ReadBoolean("bool", false));
    EXPECT_EQ(S.ReadDouble("dbl", 0), 0.1);
    EXPECT_EQ(S.ReadDate("date", 0), 45000.25);
    TGUID Read;
    EXPECT_TRUE(S.ReadGUID("guid", Read));
    EXPECT_EQ(Read, G);
    std::int32_t ID = 0, IX = 0, IY = 0;
    double X = 0, Y = 0, Z = 0, M = 0;
    EXPECT_TRUE(S.ReadIdXYZ("idxyz", ID, X, Y, Z));
    EXPECT_EQ((std::vector<double>{double(ID), X, Y, Z}), (std::vector<double>{9, 1, 2, 3}));
    EXPECT_TRUE(S.ReadIdXYZM("idxyzm", ID, X, Y, Z, M));
    EXPECT_EQ(M, 4);
    EXPECT_TRUE(S.ReadXYint("xyint", IX, IY));
    EXPECT_EQ(IX, -1);
    std::uint8_t Out[5] = {};
    EXPECT_TRUE(S.ReadBinaryDirect("bin", Out, 5));
    EXPECT_EQ(std::memcmp(Out, Block, 5), 0);
    EXPECT_FALSE(S.ReadBinaryDirect("bin", Out, 4)); // only the exact size
    EXPECT_TRUE(S.ItemExistsDirect("big~"));         // deflated under the marked name
    EXPECT_EQ(S.GetItemSize("big"), 1000);
    std::vector<std::uint8_t> BigOut(1000);
    EXPECT_TRUE(S.ReadBinary("big", BigOut.data(), 1000));
    EXPECT_EQ(BigOut[999], 999 % 7);
    TPictureBytes Loaded;
    EXPECT_TRUE(S.ReadImage("img", &Loaded));
    EXPECT_EQ(Loaded.Width(), 3);
    EXPECT_EQ(Loaded.Height(), 4);
    EXPECT_EQ(S.GetItemSizeDirect("img"), 8 + 3);

    ASSERT_TRUE(S.OpenDir("dir"));
    EXPECT_TRUE(S.ReadXYZ("xyz", X, Y, Z));
    EXPECT_FALSE(S.ReadXY("xyz", X, Y)); // points answer for their exact type only
    ASSERT_TRUE(S.OpenDir("deeper"));
    EXPECT_TRUE(S.ReadXYZM("xyzm", X, Y, Z, M));
    EXPECT_TRUE(S.Close());
    EXPECT_TRUE(S.ReadIdXY("idxy", ID, X, Y));
    EXPECT_TRUE(S.Close());
    EXPECT_FALSE(S.ReadXY("xy", X, Y)); // that was inside "dir"

    // Every kind is reported as it was written, in letter-case-folded order.
    std::vector<std::pair<std::string, int>> Items;
    for (auto E = S.GetEnumerator(); E->MoveNext();)
        Items.emplace_back(E->Current(), E->CurrentType());
    EXPECT_EQ(Items.size(), 13u);
    EXPECT_EQ(Items[0], (std::pair<std::string, int>("big~", pitBinary)));
    EXPECT_EQ(Items[1], (std::pair<std::string, int>("bin", pitBinary)));
    EXPECT_EQ(Items[3], (std::pair<std::string, int>("date", pitDate)));
}

TEST(PropertyStreamOld, ConversionsOfTheReads)
{
    const Bytes B = WrittenOld([](TPropertyStreamOld& S) {
        S.WriteInteger("int", 42, 0);
        S.WriteInt64("big", (1ll << 32) + 3, 0);
        S.WriteString("text42", "42", "");
        S.WriteString("comma", " 2,5 ", "");
        S.WriteString("yes", "TRUE", "");
        S.WriteString("guid", "{12345678-9ABC-DEF0-1122-334455667788}", "");
        S.WriteDoubleDirect("dbl", 1.5);
    });
    TBytesStream Data(B);
    TPropertyStreamOld S(BorrowStream(Data), "");
    EXPECT_EQ(S.ReadDouble("int", -1), 42);
    EXPECT_EQ(S.ReadDouble("big", -1), 4294967299.0);
    EXPECT_EQ(S.ReadInteger("big", -1), 3);
    EXPECT_EQ(S.ReadInt64("int", -1), 42);
    EXPECT_EQ(S.ReadInteger("text42", -1), 42);
    EXPECT_EQ(S.ReadDouble("comma", -1), 2.5);
    EXPECT_TRUE(S.ReadBoolean("yes", false));
    EXPECT_EQ(S.ReadInteger("dbl", -1), -1); // doubles are not rounded here
    EXPECT_EQ(S.ReadString("int", "none"), "none");
    EXPECT_EQ(S.ReadDate("dbl", 0), 1.5);
    TGUID G;
    EXPECT_TRUE(S.ReadGUID("guid", G));
    EXPECT_FALSE(S.ReadGUID("int", G));
    EXPECT_EQ(G, GUID_NULL);
}

TEST(PropertyStreamOld, RepeatedNamesRaiseAndCreateDirOpensAnExistingDirectory)
{
    TPropertyStreamOld S("");
    S.WriteInteger("n", 1, 0);
    try {
        S.WriteString("n", "other", "");
        FAIL() << "a repeated name must raise";
    } catch (const EPropertyStreamError& E) {
        EXPECT_EQ(E.Message(),
                  "Записать в поток невозможно, т.к. элемент\rс именем \"n\" уже записан ранее");
    }
    EXPECT_EQ(S.ReadInteger("n", 0), 1);
    // Names are exact: letter case makes another name.
    S.WriteInteger("N", 2, 0);
    S.WriteInteger("ab", 3, 0);
    S.WriteInteger("AB", 4, 0);
    EXPECT_EQ(S.ReadInteger("AB", 0), 4);

    S.CreateDir("d");
    S.WriteInteger("first", 1, 0);
    S.Close();
    S.CreateDir("d"); // enters the same directory
    S.WriteInteger("second", 2, 0);
    EXPECT_EQ(S.Count(), 2);
    S.Close();
    EXPECT_THROW(S.CreateDir("n"), EPropertyStreamError);
    EXPECT_EQ(S.Count(), 5);
    EXPECT_THROW(S.WriteInteger(std::string(256, 'x'), 1, 0), EPropertyStreamError);
}

TEST(PropertyStreamOld, RepeatedNamesInStoredDataKeepTheFirstItem)
{
    // Another writer may have stored a name twice: the first item counts.
    Bytes Data = WrittenOld([](TPropertyStreamOld& S) {
        for (int I = 0; I < 40; ++I)
            S.WriteInteger("n" + std::to_string(100 + I), I, -1);
    });
    for (const char* Later : {"n105", "n130"}) {
        SCOPED_TRACE(Later);
        const std::string Twice = "n139", Again = Later;
        const auto At = std::search(Data.begin(), Data.end(), Again.begin(), Again.end());
        ASSERT_NE(At, Data.end());
        std::copy(Twice.begin(), Twice.end(), At);
    }
    TBytesStream Stream(Data);
    TPropertyStreamOld S(BorrowStream(Stream), "");
    EXPECT_EQ(S.Count(), 38);
    EXPECT_EQ(S.ReadInteger("n139", -1), 5);
    EXPECT_EQ(S.ReadInteger("n130", -1), -1);
    EXPECT_EQ(S.ReadInteger("n138", -1), 38);
    EXPECT_EQ(S.ReadInteger("n139", -1), 5);
}

TEST(PropertyStreamOld, EmptyNamesInStoredDataKeepTheFirstItem)
{
    // Root holding two integers named "" (11, then 22), as no writer of ours
    // makes them.
    Bytes Data = kSignature;
    const Bytes Rest = {30, 0, 0, 0, 1, 0, 0, 0,  3, 4, 'R', 'o', 'o', 't', 16, 0, 0,
                        0,  2, 0, 0, 0, 5, 0, 11, 0, 0, 0,   5,   0,   22,  0,  0, 0};
    Data.insert(Data.end(), Rest.begin(), Rest.end());
    TBytesStream Stream(Data);
    TPropertyStreamOld S(BorrowStream(Stream), "");
    EXPECT_EQ(S.Count(), 1);
    EXPECT_EQ(S.ReadInteger("", -1), 11);
    EXPECT_EQ(S.ReadInteger("a", -1), -1);
}

// Directories of many names, written and then reopened: every name is found
// again, none may be written twice, and the enumeration lists each one once.
// Counted names (each after all before it) are read back without an index
// until a lookup out of their order needs one.
TEST(PropertyStreamOld, ManyNamesAreFoundAndKeptUnique)
{
    const struct {
        int Items;
        bool Counted;
    } Cases[] = {{7, false}, {9, false}, {3000, false}, {9, true}, {3000, true}};
    for (const auto& [Items, Counted] : Cases) {
        SCOPED_TRACE(Items);
        SCOPED_TRACE(Counted);
        const auto NameOf = [Counted = Counted](int I) {
            return (I % 3 == 0 && !Counted ? "Значение_" : "Value_") + std::to_string(I);
        };
        TBytesStream Data;
        {
            TPropertyStreamOld S(BorrowStream(Data), "");
            S.CreateDir("d");
            for (int I = 0; I < Items; ++I)
                S.WriteInteger(NameOf(I), I, -1);
            for (int I = 0; I < Items; I += 97) {
                EXPECT_THROW(S.WriteInteger(NameOf(I), 0, -1), EPropertyStreamError);
                EXPECT_EQ(S.ReadInteger(NameOf(I), -2), I);
            }
            EXPECT_EQ(S.ReadInteger("Value_" + std::to_string(Items), -2), -2);
        }
        TPropertyStreamOld S(BorrowStream(Data), "");
        ASSERT_TRUE(S.OpenDir("d"));
        ASSERT_EQ(S.Count(), Items);
        // In the order written first, then a name written again, before
        // anything else was looked up.
        for (int I = 0; I < Items; ++I)
            ASSERT_EQ(S.ReadInteger(NameOf(I), -2), I);
        EXPECT_THROW(S.WriteInteger(NameOf(Items / 2), 0, -1), EPropertyStreamError);
        for (int I = Items - 1; I >= 0; --I)
            ASSERT_EQ(S.ReadInteger(NameOf(I), -2), I);
        // In the order written, with repeats, gaps and absent names.
        for (int I = 0; I < Items; ++I) {
            if (I % 5 == 1)
                continue;
            ASSERT_EQ(S.ReadInteger(NameOf(I), -2), I);
            ASSERT_EQ(S.ReadInteger(NameOf(I), -2), I);
            ASSERT_EQ(S.ReadInteger(NameOf(I) + "x", -2), -2);
        }
        EXPECT_THROW(S.WriteInteger(NameOf(Items - 1), 0, -1), EPropertyStreamError);
        std::vector<std::string> Listed;
        for (int I = 0; I < Items; ++I) {
            TPropertyItemType Type = pitUnknown;
            std::string Name;
            ASSERT_TRUE(S.GetItem(I, Type, Name));
            EXPECT_EQ(Type, pitInteger);
            Listed.push_back(Name);
        }
        std::vector<std::string> Expected;
        for (int I = 0; I < Items; ++I)
            Expected.push_back(NameOf(I));
        std::sort(Expected.begin(), Expected.end());
        std::sort(Listed.begin(), Listed.end());
        EXPECT_EQ(Listed, Expected);
    }
}

// The directory cache against a plain set: names read from stored data (with
// repeats), then writers' checks and additions in counted order and out of
// it, and lookups of names just stored, just past the greatest and absent.
// One cache serves every case, reset in between as a stream reuses it; small
// cases stay below the size from which the cache keeps a table.
TEST(PropertyStreamOld, DirectoryCacheAnswersAsASetWould)
{
    const struct {
        unsigned Seed;
        int Stored;   // names appended as a scan reads them, repeats included
        int Counted;  // then written in counted order ...
        int Shuffled; // ... and these in no order, interleaved
    } Cases[] = {{1, 0, 50, 0}, {2, 40, 0, 40}, {3, 200, 300, 300}, {4, 5, 2000, 30},
                 {5, 6, 1, 1},  {6, 3, 2, 2},   {7, 0, 3, 3},       {8, 8, 0, 1}};
    TPropertyStreamCache Cache;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Seed);
        std::mt19937 Random(Case.Seed);
        const auto RandomName = [&] {
            return "n" + std::to_string(Random() % (4 * (Case.Stored + Case.Shuffled) + 8));
        };
        Cache.Reset();
        std::set<std::string> Oracle;
        std::int32_t Offset = 0;
        for (int I = 0; I < Case.Stored; ++I) {
            const std::string Name = RandomName();
            Cache.Append(Name, pitInteger, ++Offset);
            Oracle.insert(Name);
        }
        const auto Check = [&](const std::string& Name) {
            ASSERT_EQ(Cache.Contains(Name), Oracle.count(Name) == 1) << Name;
        };
        // Asked before the stored names are indexed: a repeat among them is
        // dropped then, and what follows it moves down.
        Check("n");
        Cache.IndexAppended();
        ASSERT_EQ(Cache.Count(), static_cast<int>(Oracle.size()));
        int Next = 0;
        for (int Left = Case.Counted + Case.Shuffled; Left > 0; --Left) {
            const bool Counted =
                static_cast<int>(Random() % (Case.Counted + Case.Shuffled)) < Case.Counted;
            const std::string Name = Counted ? "v" + std::to_string(Next++) : RandomName();
            Check(Name);
            if (Oracle.insert(Name).second)
                Cache.Append(Name, pitInteger, ++Offset);
            Check(Name);
            Check(Name + "0");
            Check(RandomName());
            if (Random() % 16 == 0) {
                ASSERT_NE(Cache.Find(Name), nullptr) << Name;
            }
        }
        EXPECT_EQ(Cache.Count(), static_cast<int>(Oracle.size()));
        for (const std::string& Name : Oracle)
            ASSERT_NE(Cache.Find(Name), nullptr) << Name;
    }
}

// On a file, whose stream buffers what is written: items larger than the
// pieces a directory is read in sit between small ones, and a directory is
// reopened while its bytes may still be in the buffer.
TEST(PropertyStreamOld, FileDirectoriesWithLargeItemsReadBack)
{
    TestFolder Folder;
    const std::string Name = Folder / "large.ost";
    const auto Block = [](int I) {
        return std::string(static_cast<std::size_t>(I + 1) * 7001, 'a' + I);
    };
    const auto Check = [&](TPropertyStreamOld& S) {
        ASSERT_TRUE(S.OpenDir("d"));
        ASSERT_EQ(S.Count(), 12);
        for (int I = 5; I >= 0; --I) {
            EXPECT_EQ(S.ReadString("s" + std::to_string(I), ""), Block(I));
            EXPECT_EQ(S.ReadInteger("i" + std::to_string(I), -1), I);
        }
        S.Close();
    };
    {
        TPropertyStreamOld S(std::make_unique<TFileStream>(Name, fmCreate), "");
        S.CreateDir("d");
        for (int I = 0; I < 6; ++I) {
            S.WriteString("s" + std::to_string(I), Block(I), "");
            S.WriteInteger("i" + std::to_string(I), I, -1);
        }
        S.Close();
        Check(S);
    }
    TPropertyStreamOld S(std::make_unique<TFileStream>(Name, fmOpenRead), "");
    Check(S);
}

TEST(PropertyStreamOld, AppendingKeepsTheStructureSound)
{
    TBytesStream Data(WrittenOld([](TPropertyStreamOld& S) {
        S.CreateDir("a");
        S.WriteInteger("x", 1, 0);
        S.Close();
        S.CreateDir("b");
        S.Close();
    }));
    {
        TPropertyStreamOld S(BorrowStream(Data), "");
        ASSERT_TRUE(S.OpenDir("a"));
        // "a" is followed by "b": an item here would overwrite it.
        EXPECT_THROW(S.WriteInteger("y", 2, 0), EPropertyStreamError);
        S.Close();
        ASSERT_TRUE(S.OpenDir("b")); // the last one takes new items
        S.WriteInteger("z", 3, 0);
        S.Close();
        S.WriteString("tail", "t", "");
    }
    TPropertyStreamOld S(BorrowStream(Data), "");
    EXPECT_EQ(S.ReadString("tail", ""), "t");
    ASSERT_TRUE(S.OpenDir("b"));
    EXPECT_EQ(S.ReadInteger("z", 0), 3);
    S.Close();
    ASSERT_TRUE(S.OpenDir("a"));
    EXPECT_EQ(S.ReadInteger("x", 0), 1);
    const Bytes& B = Data.Bytes();
    EXPECT_EQ(Int32At(B, 16), static_cast<std::int32_t>(B.size()) - 20);
    EXPECT_EQ(Int32At(B, 30), static_cast<std::int32_t>(B.size()) - 34);
}

TEST(PropertyStreamOld, CloseAllLeavesNoDirectoryUntilOpenRoot)
{
    TPropertyStreamOld S("");
    S.WriteInteger("n", 1, 0);
    S.CreateDir("d");
    EXPECT_TRUE(S.Close());
    EXPECT_TRUE(S.Close()); // Root to the top level
    EXPECT_FALSE(S.Close());
    EXPECT_EQ(S.Count(), 0);
    EXPECT_THROW(S.WriteInteger("m", 1, 0), EPropertyStreamError);
    S.OpenRoot();
    EXPECT_EQ(S.ReadInteger("n", 0), 1);
    S.Clear();
    EXPECT_EQ(S.Count(), 0);
    EXPECT_EQ(S.BaseStream().Size(), 38);
}

TEST(PropertyStreamOld, AcceptedSignatures)
{
    struct Case {
        const char* Guid;
        bool Accepted;
    };
    const Case Cases[] = {
        {"{7770C003-170B-11D7-A13A-0050BF5A903A}", true},
        {"{777FFFFF-170B-11D7-A13A-0050BF5A903A}", true},
        {"{F12B4A7A-0935-4064-A9CE-271B4CCFB7BE}", true},
        {"{41807D81-108C-4B69-9AC8-34908F075086}", true},
        {"{7780C003-170B-11D7-A13A-0050BF5A903A}", false},
        {"{7770C003-170B-11D7-A13A-0050BF5A903B}", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Guid << " " << C.Accepted);
        EXPECT_EQ(TPropertyStreamOld::IsAcceptedSignature(StringToGUID(C.Guid)), C.Accepted)
            << C.Guid;
    }

    // Detection looks at position 0 and keeps the position.
    TBytesStream Data(WrittenOld([](TPropertyStreamOld&) {}));
    Data.SetPosition(5);
    EXPECT_TRUE(TPropertyStreamOld::IsValidStream(Data));
    EXPECT_EQ(Data.Position(), 5);
    TBytesStream Short(kSignature);
    Short.SetSize(15);
    EXPECT_FALSE(TPropertyStreamOld::IsValidStream(Short));
}

TEST(PropertyStreamOld, DamagedDataRaiseClearErrors)
{
    // Data of another kind are refused and left as they are.
    TBytesStream Other(Bytes(40, 0x55));
    EXPECT_THROW(TPropertyStreamOld(BorrowStream(Other), ""), EPropertyStreamError);
    EXPECT_EQ(Other.Bytes(), Bytes(40, 0x55));

    Bytes B = WrittenOld([](TPropertyStreamOld& S) {
        S.WriteInteger("a", 1, 0);
        S.WriteString("b", "text", "");
        S.WriteBinaryDirect("c", "12345", 5);
    });
    Bytes Bad = B;
    Bad[38] = 12; // not an item type
    TBytesStream BadType(Bad);
    try {
        TPropertyStreamOld S(BorrowStream(BadType), "");
        FAIL();
    } catch (const EPropertyStreamError&) {
        FAIL() << "expected the general error class";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Поток повреждён (12)");
    }
    Bad = B;
    Bad[38] |= 0x80; // bit 7 is ignored
    TBytesStream Flagged(Bad);
    EXPECT_EQ(TPropertyStreamOld(BorrowStream(Flagged), "").ReadInteger("a", 0), 1);

    // Every truncation raises instead of reading past the end.
    for (std::size_t Size = 16; Size < B.size(); ++Size) {
        TBytesStream Cut(Bytes(B.begin(), B.begin() + static_cast<std::ptrdiff_t>(Size)));
        EXPECT_THROW(TPropertyStreamOld(BorrowStream(Cut), ""), Exception) << Size;
    }
}

TEST(PropertyStreamOld, LargeDirectoriesShowProgressWhileTheyAreRead)
{
    for (const int Items : {1000, 1001}) {
        SCOPED_TRACE(Items);
        TBytesStream Data(WrittenOld([Items](TPropertyStreamOld& S) {
            for (int I = 0; I < Items; ++I)
                S.WriteInteger(Format("Value_%d", I), I, -1);
        }));
        std::vector<std::string> Begun;
        std::vector<int> Shown;
        TProgressService& P = ProgressService();
        P.OnProgressBegin = [&](int Count, const std::string& Caption, bool) {
            Begun.push_back(Caption + " " + std::to_string(Count));
        };
        P.OnProgressPosition = [&](int Position) { Shown.push_back(Position); };
        TPropertyStreamOld S(BorrowStream(Data), "");
        P.OnProgressBegin = nullptr;
        P.OnProgressPosition = nullptr;
        EXPECT_EQ(S.ReadInteger("Value_1000", -2), Items == 1001 ? 1000 : -2);
        if (Items == 1000) {
            EXPECT_TRUE(Begun.empty());
        } else {
            EXPECT_EQ(Begun, std::vector<std::string>{"Чтение содержимого каталога... 1001"});
            EXPECT_EQ(Shown, (std::vector<int>{200, 400, 600, 800, 1000}));
        }
        EXPECT_EQ(P.Level(), 0);
    }
}

TEST(PropertyStreamOld, IsTheDefaultFormatOfTheRegistry)
{
    TPropertyStreamFormats Formats;
    auto S = Formats.CreateMemoryPropertyStream("", nullptr);
    EXPECT_NE(dynamic_cast<TPropertyStreamOld*>(S.get()), nullptr);
    TBytesStream Empty;
    auto Opened = Formats.OpenPropertyStreamOnStream(Empty, "", false, nullptr);
    EXPECT_NE(dynamic_cast<TPropertyStreamOld*>(Opened.get()), nullptr);
}

} // namespace
} // namespace ovl::test

namespace ovl::test {

// Texts beyond Windows-1251 are refused when the writer asks for it, and the
// refused item leaves the stream as it was; a real '?' is no loss.
TEST(PropertyStreamOld, LossyStringsAreRefusedWhenAsked)
{
    const struct {
        const char* Text;
        bool Holds;
    } Cases[] = {
        {"План района", true},
        {"Что? Где?", true},
        {"\xE5\x9C\xB0\xE5\x9B\xBE", false}, // two CJK letters
        {"caf\xC3\xA9", false},              // e acute: not in the code page
        {"\xF0\x9F\x97\xBA", false},         // a map symbol beyond the BMP
        {"bad\xC3", false},                  // a cut UTF-8 sequence
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        TBytesStream Data;
        {
            TPropertyStreamOld S(BorrowStream(Data), "");
            S.SetRefuseLossyStrings(true);
            S.WriteInteger("Before", 1, 0);
            if (Case.Holds) {
                S.WriteString("Text", Case.Text, "");
            } else {
                EXPECT_THROW(S.WriteString("Text", Case.Text, ""), EPropertyStreamError);
            }
            S.WriteInteger("After", 2, 0);
        }
        Data.SetPosition(0);
        TPropertyStreamOld R(BorrowStream(Data), "");
        EXPECT_EQ(R.ReadString("Text", "absent"), Case.Holds ? Case.Text : "absent");
        EXPECT_EQ(R.ReadInteger("After", 0), 2);
        EXPECT_EQ(R.Count(), Case.Holds ? 3 : 2);
    }
    // Not asked, the stream keeps its stored form and writes '?'.
    const Bytes Lossy =
        WrittenOld([](TPropertyStreamOld& S) { S.WriteString("T", "caf\xC3\xA9", ""); });
    const Bytes Plain = WrittenOld([](TPropertyStreamOld& S) { S.WriteString("T", "caf?", ""); });
    EXPECT_EQ(Lossy, Plain);
}

} // namespace ovl::test
