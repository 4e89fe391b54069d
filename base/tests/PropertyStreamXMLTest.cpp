/*
 * Exercises the XML form of the property stream: the text it writes, what it reads back, what it
 * refuses, and how it works beside the binary and old forms. Most tests either inspect XMLText of
 * a stream held in memory, or write through a borrowed TBytesStream in an inner scope and open the
 * bytes again. That scope matters, because the document reaches the bytes when the stream is
 * destroyed. A TBytesStream that is to be read again is first set back to where its document
 * starts. The last tests write one item of every kind and carry the set through each pair of the
 * three forms.
 */
#include "base/streams/PropertyStreamXML.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Startup.h"
#include "records/RectRecords.h"
#include "testsupport/PeakMemory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <limits>
#include <map>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

std::string Text(const TBytesStream& Data)
{
    return std::string(Data.Bytes().begin(), Data.Bytes().end());
}

/// The document as one line: no blanks between tags or at the end.
std::string Squeezed(const std::string& Xml)
{
    std::string Result;
    for (std::size_t I = 0; I < Xml.size(); ++I) {
        if (std::isspace(static_cast<unsigned char>(Xml[I])) && !Result.empty() &&
            Result.back() == '>') {
            std::size_t J = I;
            while (J < Xml.size() && std::isspace(static_cast<unsigned char>(Xml[J])))
                ++J;
            if (J == Xml.size() || Xml[J] == '<') {
                // The loop's own increment then lands on J, the first character after the blanks.
                I = J - 1;
                continue;
            }
        }
        Result += Xml[I];
    }
    return Result;
}

/// The text of the document after `Fill` wrote into a new stream.
template <class F> std::string WrittenXML(F Fill, const std::string& StreamType = "")
{
    TBytesStream Data;
    {
        TPropertyStreamXML S(BorrowStream(Data), StreamType);
        Fill(S);
    }
    return Text(Data);
}

/// The element Name of a document written by Fill, as text.
template <class F> std::string ElementOf(F Fill, const std::string& Name)
{
    const std::string Xml = WrittenXML(Fill);
    // The blank after the name keeps "p" from matching "<pic ". An element that was not written
    // gives an empty string, and the result ends at the first '>', so it suits only values without
    // a raw '>'.
    const std::size_t Start = Xml.find("<" + Name + " ");
    return Start == std::string::npos ? "" : Xml.substr(Start, Xml.find('>', Start) + 1 - Start);
}

TEST(PropertyStreamXML, DocumentOfOneIntegerHasItsGoldenText)
{
    // An empty stream type gives the root the name PropertyStream. A type such as "Shapes", used
    // below, becomes the root name itself.
    EXPECT_EQ(Squeezed(WrittenXML([](TPropertyStreamXML& S) { S.WriteInteger("Count", 5, 0); })),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<PropertyStream Version=\"1.0\" Vendor=\"Trelvanex\"><Count Value=\"5\"/>"
              "</PropertyStream>");
    // Without writes nothing is saved.
    EXPECT_EQ(WrittenXML([](TPropertyStreamXML& S) { S.WriteInteger("Count", 0, 0); }), "");
    // An empty directory does count as a write, so here the document is saved.
    EXPECT_NE(
        WrittenXML([](TPropertyStreamXML& S) { S.CreateDir("d"); }, "Shapes").find("<Shapes "),
        std::string::npos);
}

TEST(PropertyStreamXML, NumberTextsRoundTripAndOldFormsAreRead)
{
    struct TCase {
        double Value;
        const char* Text;
    };
    const TCase Cases[] = {
        {0.1, "0.1"},
        {-2, "-2"},
        {123456.789, "123456.789"},
        {1.0 / 3, "0.3333333333333333"},
        {123456789012.345, "123456789012.345"},
        {1e-20, "1E-20"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TPropertyStreamXML S("");
        S.WriteDoubleDirect("v", C.Value);
        // The default 7 is none of the values in the table, so a failed read cannot pass for a
        // good one.
        EXPECT_EQ(S.ReadDouble("v", 7), C.Value) << C.Text;
        EXPECT_NE(S.XMLText().find(std::string("Value=\"") + C.Text + "\""), std::string::npos)
            << C.Text;
    }
    TPropertyStreamXML S("");
    // NaN is unequal to itself, so it cannot go into the table above and is checked with isnan.
    S.WriteDoubleDirect("nan", std::nan(""));
    EXPECT_TRUE(std::isnan(S.ReadDouble("nan", 0)));

    TBytesStream Data(std::vector<std::uint8_t>{});
    // The 13-digit third has to read as exactly that number, not as 1.0 / 3. "1,5" has a comma and
    // is no number, so the default 7 comes back. The exponent is accepted with a plus sign,
    // although the stream itself writes 1E-20 in its own style.
    const std::string Old = "<?xml version=\"1.0\"?><PropertyStream>"
                            "<third Value=\"0.3333333333333\"/><bad Value=\"1,5\"/>"
                            "<exp Value=\"1.5E+20\"/></PropertyStream>";
    TBytesStream OldData(std::vector<std::uint8_t>(Old.begin(), Old.end()));
    TPropertyStreamXML R(BorrowStream(OldData), "");
    EXPECT_EQ(R.ReadDouble("third", 0), 0.3333333333333);
    EXPECT_EQ(R.ReadDouble("bad", 7), 7);
    EXPECT_EQ(R.ReadDouble("exp", 0), 1.5e20);
}

TEST(PropertyStreamXML, NamesBeginningWithADigitGetALetterInvalidNamesAreRefused)
{
    TPropertyStreamXML S("");
    // An XML element name cannot begin with a digit, so the item is stored as A1st. Reading, the
    // existence check and GetItem all go by the caller's name, without the added letter.
    S.WriteInteger("1st", 3, 0);
    EXPECT_EQ(S.ReadInteger("1st", 0), 3);
    EXPECT_TRUE(S.ItemExistsDirect("1st"));
    TPropertyItemType Type;
    std::string Name;
    ASSERT_TRUE(S.GetItem(0, Type, Name));
    EXPECT_EQ(Name, "1st");
    EXPECT_NE(S.XMLText().find("<A1st "), std::string::npos);
    // Each of these is refused with an exception rather than altered: an empty name, a blank, '~',
    // a colon, markup and a leading '-'.
    for (const char* Bad : {"", "a b", "x~", "a:b", "<", "-x"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(S.WriteInteger(Bad, 1, 0), EPropertyStreamError) << Bad;
    }
    S.WriteInteger("Имя", 4, 0); // letters of any script
    EXPECT_EQ(S.ReadInteger("Имя", 0), 4);
}

TEST(PropertyStreamXML, NamesOfLettersAndADigitStayApartFromDigitNames)
{
    // With a letter simply put in front, "1" would be stored as A1 and share an element with the
    // real "A1". Each name gets its index plus one as its value, so two names that met in one
    // element would show up as a wrong number or a smaller count.
    const std::vector<std::string> Names = {"A1", "1", "AA1", "A", "AB1", "1A"};
    TBytesStream Data;
    {
        TPropertyStreamXML W(BorrowStream(Data), "");
        for (std::size_t I = 0; I < Names.size(); ++I)
            W.WriteInteger(Names[I], static_cast<int>(I) + 1, 0);
    }
    Data.SetPosition(0);
    TPropertyStreamXML R(BorrowStream(Data), "");
    ASSERT_EQ(R.GetCount(), static_cast<int>(Names.size()));
    for (std::size_t I = 0; I < Names.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(R.ReadInteger(Names[I], 0), static_cast<int>(I) + 1) << Names[I];
        TPropertyItemType Type;
        std::string Name;
        // Enumeration has to give the original names back too, in the order in which they were
        // written.
        ASSERT_TRUE(R.GetItem(static_cast<int>(I), Type, Name));
        EXPECT_EQ(Name, Names[I]);
    }

    // Files written before kept "A1" as it stands.
    const std::string Old = "<?xml version=\"1.0\"?><PropertyStream><A1 Value=\"5\"/>"
                            "<AA2 Value=\"6\"/></PropertyStream>";
    // In such a document the element A1 answers to both "A1" and "1", and a name like AA2 is still
    // found as it is spelled.
    TPropertyStreamXML Earlier(
        std::make_unique<TBytesStream>(std::vector<std::uint8_t>(Old.begin(), Old.end())), "");
    EXPECT_EQ(Earlier.ReadInteger("A1", 0), 5);
    EXPECT_EQ(Earlier.ReadInteger("1", 0), 5);
    EXPECT_EQ(Earlier.ReadInteger("AA2", 0), 6);
}

TEST(PropertyStreamXML, AttributesOfPointsAndTheirKinds)
{
    // A point whose coordinates are all zero is not written. Once one of them differs from zero,
    // as in the case of 5 and 0 below, both attributes appear.
    EXPECT_EQ(ElementOf([](TPropertyStreamXML& S) { S.WriteXY("p", 0, 0); }, "p"), "");
    EXPECT_EQ(ElementOf([](TPropertyStreamXML& S) { S.WriteIdXY("p", 7, 1, 2); }, "p"),
              "<p Id=\"7\" X=\"1\" Y=\"2\"/>");
    EXPECT_EQ(ElementOf([](TPropertyStreamXML& S) { S.WriteXY("p", 5, 0); }, "p"),
              "<p X=\"5\" Y=\"0\"/>");
    EXPECT_EQ(ElementOf([](TPropertyStreamXML& S) { S.WriteXY("p", std::nan(""), 0); }, "p"),
              "<p X=\"NaN\" Y=\"0\"/>");

    TPropertyStreamXML S("");
    S.WriteXY("xy", 5, 0);
    S.WriteXYZ("xyz", 1, 2, 0);
    S.WriteXYZM("xyzm", 0, 0, 0, 1);
    S.WriteIdXY("idxy", 0, 1, 0);
    S.WriteIdXYZ("idxyz", 3, 0, 0, 0);
    S.WriteIdXYZM("idxyzm", 3, 0, 0, 0, 0);
    // The enumerator goes in writing order, so the six kinds come out as 15 to 20. A zero in the
    // last coordinate or in the Id does not lower the kind: "xyz" with Z = 0 is still 16, and
    // "idxy" with Id 0 is still 18.
    std::vector<int> Types;
    for (auto E = S.GetEnumerator(); E->MoveNext();)
        Types.push_back(E->CurrentType());
    EXPECT_EQ(Types, (std::vector<int>{15, 16, 17, 18, 19, 20}));

    // Starting from 9 shows that a failed read sets the output to zero instead of leaving it
    // alone.
    double X = 9, Y = 9;
    EXPECT_FALSE(S.ReadXY("absent", X, Y));
    EXPECT_EQ(X, 0);
    std::int32_t ID = 0;
    double Z = 0, M = 0;
    // The nonzero Id is enough for the item to be written, even though all four coordinates are
    // zero.
    EXPECT_TRUE(S.ReadIdXYZM("idxyzm", ID, X, Y, Z, M));
    EXPECT_EQ(ID, 3);
}

TEST(PropertyStreamXML, BlocksUpTo16BytesAreHexLargerOnesCompressed)
{
    std::uint8_t Bytes[300];
    // Values wrap at 256. The sixteenth byte is 15 * 7 = 105, or 69 in hex, which is the last pair
    // expected in the text of "b16" below.
    for (int I = 0; I < 300; ++I)
        Bytes[I] = static_cast<std::uint8_t>(I * 7);
    TPropertyStreamXML S("");
    // 16 and 17 bytes lie on the two sides of the limit. The hex form needs no Size because 32
    // digits give 16 bytes, while the length of a compressed text does not tell the size of its
    // block.
    S.WriteBinaryDirect("b16", Bytes, 16);
    S.WriteBinaryDirect("b17", Bytes, 17);
    S.WriteBinary("big", Bytes, 300); // "big~" is no element name: stored as itself
    const std::string Xml = S.XMLText();
    EXPECT_NE(Xml.find("<b16 Data=\"00070E151C232A31383F464D545B6269\"/>"), std::string::npos);
    EXPECT_NE(Xml.find("<b17 Size=\"17\" Data=\""), std::string::npos);
    EXPECT_EQ(S.GetItemSizeDirect("b16"), 16);
    EXPECT_EQ(S.GetItemSizeDirect("b17"), 17);
    EXPECT_EQ(S.GetItemSize("big"), 300);
    std::uint8_t Out[300] = {};
    EXPECT_TRUE(S.ReadBinary("big", Out, 300));
    EXPECT_EQ(std::memcmp(Out, Bytes, 300), 0);
    // The caller's size must match the stored one exactly. A buffer one byte too short makes the
    // read return false, in the compressed form as well as in the hex form.
    EXPECT_TRUE(S.ReadBinaryDirect("b17", Out, 17));
    EXPECT_FALSE(S.ReadBinaryDirect("b17", Out, 16));
    EXPECT_FALSE(S.ReadBinaryDirect("b16", Out, 15));

    // The class name is stored without its leading T, and Size counts the four bytes set here.
    TPictureBytes Picture("TBitmap", 2, 3);
    Picture.SetBytes({1, 2, 3, 4});
    S.WriteImage("pic", &Picture);
    EXPECT_NE(S.XMLText().find("<pic ImageClass=\"Bitmap\" Size=\"4\" Data=\""), std::string::npos);
    TPictureBytes Back;
    EXPECT_TRUE(S.ReadImage("pic", &Back));
    EXPECT_EQ(Back.Bytes(), Picture.Bytes());
    TPropertyItemType Type;
    std::string Name;
    // The picture was written last, so it is the item at Count() - 1. Its kind is recognised as an
    // image although it has Size and Data like an ordinary large block.
    ASSERT_TRUE(S.GetItem(S.Count() - 1, Type, Name));
    EXPECT_EQ(Type, pitImage);
}

// A size that no compressed text of that length could hold is damage: the
// block reads as absent and nothing of that size is allocated.
TEST(PropertyStreamXML, CompressedBlocksClaimingMoreThanTheirTextHoldsAreRefused)
{
    // Six characters of text claim two billion bytes, once as a plain block and once as a picture.
    // The size reads as 0, and the target stream stays empty.
    const std::string Xml = "<?xml version=\"1.0\"?><PropertyStream>"
                            "<big Size=\"2000000000\" Data=\"AAAAAA\"/>"
                            "<pic ImageClass=\"Bitmap\" Size=\"2000000000\" Data=\"AAAAAA\"/>"
                            "</PropertyStream>";
    TBytesStream Data(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
    TPropertyStreamXML S(BorrowStream(Data), "");
    EXPECT_EQ(S.GetItemSize("big"), 0);
    TMemoryStream Memory;
    EXPECT_FALSE(S.ReadStream("big", &Memory));
    EXPECT_EQ(Memory.Size(), 0);
    TPictureBytes Picture;
    EXPECT_FALSE(S.ReadImage("pic", &Picture));
}

// The XML form stores a large block deflated under its own name: it is
// handed out as stored, its count checked without holding it inflated, and
// written as stored into either form.
TEST(PropertyStreamXML, DeflatedBlocksAreHandedOutAsStored)
{
    constexpr std::int64_t MiB = 1 << 20;
    // 64 MiB of zeros deflate to less than 1 MiB, so an inflated copy made on the way would stand
    // out clearly against the 16 MiB limit below.
    const std::vector<std::uint8_t> Zeros(64 * MiB);
    TPropertyStreamXML S("");
    S.WriteBinary("Data", Zeros.data(), static_cast<int>(Zeros.size()));
    std::vector<std::uint8_t> Bytes;
    bool Packed = false;
    TPropertyStreamXML Xml("");
    TPropertyStreamBinary Binary("");
    {
        TPeakMemory Peak;
        ASSERT_TRUE(S.ReadStoredBinary("Data", Bytes, Packed));
        EXPECT_TRUE(Packed);
        EXPECT_LT(Bytes.size(), static_cast<std::size_t>(MiB));
        Xml.WriteStoredBinary("Data", Bytes, Packed);
        Binary.WriteStoredBinary("Data", Bytes, Packed);
        EXPECT_LT(Peak.Growth(), 16 * MiB);
    }
    // Inflating the stored bytes must give back the original 64 MiB, and both targets report the
    // inflated size although they were handed the deflated bytes.
    EXPECT_EQ(TPropertyStream::InflateStoredBinary("Data", Bytes, Packed), Zeros);
    EXPECT_EQ(Xml.GetItemSize("Data"), 64 * MiB);
    EXPECT_EQ(Binary.GetItemSize("Data"), 64 * MiB);

    // A count the data do not inflate to is no block.
    std::string Damaged = S.XMLText();
    // 64 * 1048576 is 67108864. Raising the count by one leaves the data intact and only makes the
    // claim wrong, so the refusal must come from comparing the two.
    const std::string Size = "Size=\"67108864\"";
    const std::size_t At = Damaged.find(Size);
    ASSERT_NE(At, std::string::npos);
    Damaged.replace(At, Size.size(), "Size=\"67108865\"");
    TBytesStream Data(std::vector<std::uint8_t>(Damaged.begin(), Damaged.end()));
    TPropertyStreamXML Read(BorrowStream(Data), "");
    EXPECT_FALSE(Read.ReadStoredBinary("Data", Bytes, Packed));
}

// A copy between any two of the forms keeps a large block deflated as its
// source stores it: a document's blocks cost no more in a copy (a depot
// loaded from or saved to XML) than in the file.
TEST(PropertyStreamXML, CopiesKeepDeflatedBlocksDeflatedBetweenEveryForm)
{
    constexpr std::int64_t MiB = 1 << 20;
    // The numbers follow the order of Forms, which names the pair in the trace.
    const auto Make = [](int Form) -> std::unique_ptr<TPropertyStream> {
        if (Form == 0)
            return std::make_unique<TPropertyStreamXML>("");
        if (Form == 1)
            return std::make_unique<TPropertyStreamBinary>("");
        return std::make_unique<TPropertyStreamOld>("");
    };
    const char* const Forms[] = {"XML", "binary", "old"};
    // All nine pairs are copied, including each form to itself.
    for (int From = 0; From < 3; ++From)
        for (int To = 0; To < 3; ++To) {
            SCOPED_TRACE(std::string(Forms[From]) + " to " + Forms[To]);
            const std::unique_ptr<TPropertyStream> Source = Make(From), Target = Make(To);
            {
                const std::vector<std::uint8_t> Zeros(64 * MiB);
                Source->CreateDir("Dir");
                Source->WriteBinary("Data", Zeros.data(), static_cast<int>(Zeros.size()));
                Source->Close();
            }
            Source->OpenRoot();
            {
                TPeakMemory Peak;
                Source->CopyTo(Target.get(), true);
                EXPECT_LT(Peak.Growth(), 16 * MiB);
            }
            // The target is put back at its root before "Dir" is looked up there.
            Target->OpenRoot();
            ASSERT_TRUE(Target->OpenDir("Dir"));
            EXPECT_EQ(Target->GetItemSize("Data"), 64 * MiB);
        }
}

TEST(PropertyStreamXML, RectanglesAndParallelograms)
{
    TPropertyStreamXML S("");
    // An empty rectangle is stored as a mark of its own and not as coordinates. A rectangle of
    // zeros is not stored at all, and a single zero side is left out: "r" has no Left attribute,
    // yet reads back with Left = 0.
    S.WriteModelRect("empty", EmptyModelRect);
    S.WriteRect("zero", TRect{});
    S.WriteRect("r", TRect{0, 2, 3, 4});
    S.WriteModelParallelogram("mp", TModelParallelogram{{{{0.5, 1}, {2, 3}, {4, 5}}}});
    S.WriteParallelogram("ep", EmptyParallelogram);
    const std::string Xml = S.XMLText();
    EXPECT_NE(Xml.find("<empty Empty=\"True\"/>"), std::string::npos);
    EXPECT_NE(Xml.find("<r Right=\"3\" Top=\"2\" Bottom=\"4\"/>"), std::string::npos);
    EXPECT_FALSE(S.ItemExistsDirect("zero"));
    const TModelRect E = S.ReadModelRect("empty");
    EXPECT_EQ(E.Xmin, EmptyModelRect.Xmin);
    EXPECT_EQ(E.Ymax, EmptyModelRect.Ymax);
    const TRect R = S.ReadRect("r");
    EXPECT_EQ((std::vector<int>{R.Left, R.Top, R.Right, R.Bottom}), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(S.ReadModelParallelogram("mp").Corners[0].X, 0.5);
    EXPECT_TRUE(IsEmptyParallelogram(S.ReadParallelogram("ep")));
    // Sizes are those of the values, not of their text: four 4-byte integers make 16, and three
    // corners of two 8-byte doubles make 48.
    EXPECT_EQ(S.GetItemSizeDirect("r"), 16);
    EXPECT_EQ(S.GetItemSizeDirect("mp"), 48);
}

TEST(PropertyStreamXML, StringsKeepTheirLineBreaksAsCRLF)
{
    TPropertyStreamXML S("");
    S.WriteString("crlf", "a\r\nb", "");
    S.WriteString("lf", "a\nb", "");
    S.WriteString("quote", "<\"&'>", "");
    TBytesStream Data;
    {
        TPropertyStreamXML W(BorrowStream(Data), "");
        W.WriteString("crlf", "a\r\nb", "");
        W.WriteString("lf", "a\nb", "");
        // A lone CR must survive between letters, before a CRLF and at the very end. Only an LF
        // without a CR in front of it is changed, as in "lf", which comes back as "a\r\nb".
        W.WriteString("cr", "a\rb\r\r\nc\r", "");
        W.WriteString("quote", "<\"&'>", "");
    }
    Data.SetPosition(0);
    TPropertyStreamXML R(BorrowStream(Data), "");
    // An XML parser turns a raw line break inside an attribute value into a blank, so these
    // comparisons hold only if the breaks are written as character references.
    EXPECT_EQ(R.ReadString("crlf", ""), "a\r\nb");
    EXPECT_EQ(R.ReadString("lf", ""), "a\r\nb");
    EXPECT_EQ(R.ReadString("cr", ""), "a\rb\r\r\nc\r");
    EXPECT_EQ(R.ReadString("quote", ""), "<\"&'>");
    EXPECT_EQ(R.ReadString("absent", "def"), "def");
}

// One text XML cannot hold would lose the whole document when it is read.
TEST(PropertyStreamXML, TextsXMLCannotHoldAreRefusedAndTheRestReadsBack)
{
    // Cause is a piece of the expected message. The byte offset counts from zero and names the
    // start of the faulty sequence: in "x" followed by U+FFFF it is 1. The cases cover characters
    // XML excludes, surrogates, overlong forms, codes above U+10FFFF and broken sequences.
    const struct {
        const char* Text;
        const char* Cause;
    } Cases[] = {
        {"a\x01", "U+0001 (байт 1)"},
        {"\xEF\xBF\xBE", "U+FFFE"},
        {"x\xEF\xBF\xBF", "U+FFFF (байт 1)"},
        {"\xED\xA0\x80", "суррогатный код U+D800"},
        {"\xED\xBF\xBF", "U+DFFF"},
        {"\xC0\xAF", "избыточная"},
        {"\xE0\x80\xAF", "избыточная"},
        {"\xF0\x80\x80\xAF", "избыточная"},
        {"\xF4\x90\x80\x80", "U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", "U+10FFFF"},
        {"\xC3", "неверная последовательность"},
        {"\x80", "неверная последовательность"},
        {"\xF8\x88\x80\x80\x80", "неверная последовательность"},
    };
    TBytesStream Data;
    {
        TPropertyStreamXML W(BorrowStream(Data), "");
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Text);
            try {
                W.WriteString("Bad", Case.Text, "");
                ADD_FAILURE() << "accepted " << Case.Cause;
            } catch (const EPropertyStreamError& E) {
                EXPECT_NE(E.Message().find(Case.Cause), std::string::npos) << E.Message();
                // The message also has to name the item, so that a caller can find the faulty
                // text.
                EXPECT_NE(E.Message().find("\"Bad\""), std::string::npos);
            }
        }
        // These are permitted neighbours of the refused texts: a tab, U+FFFD just below U+FFFE, a
        // four-byte character, and U+10FFFF, the highest code there is.
        W.WriteString("Good", "\t\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "");
    }
    Data.SetPosition(0);
    TPropertyStreamXML R(BorrowStream(Data), "");
    // A refused write must leave no element behind, so the good string is the single item.
    EXPECT_EQ(R.GetCount(), 1);
    EXPECT_EQ(R.ReadString("Good", ""), "\t\xEF\xBF\xBD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

TEST(PropertyStreamXML, DirectoriesCloseAndTheIndexSeesNewElements)
{
    TPropertyStreamXML S("");
    EXPECT_EQ(S.ReadInteger("a", 0), 0); // builds the index of the root
    // The index already exists and holds no "a" at this point, so the write has to bring it up to
    // date or the next read would miss the item.
    S.WriteInteger("a", 1, 0);
    EXPECT_EQ(S.ReadInteger("a", 0), 1);
    S.CreateDir("d");
    S.WriteBoolean("b", true, false);
    EXPECT_TRUE(S.Close());
    S.CreateDir("d"); // the same element again
    // The directory was opened again rather than doubled: the count is that of "b", written the
    // first time.
    EXPECT_EQ(S.Count(), 1);
    EXPECT_TRUE(S.Close());
    // "a" is a value and cannot be entered as a directory. The failed call leaves the root
    // current, as the next Close shows.
    EXPECT_THROW(S.CreateDir("a"), EPropertyStreamError);
    EXPECT_TRUE(S.Close()); // the root: the document node is current once more
    EXPECT_FALSE(S.Close());
    // Above the root there are no items and nothing can be written, until OpenRoot goes back in.
    EXPECT_EQ(S.Count(), 0);
    EXPECT_THROW(S.WriteInteger("x", 1, 0), EPropertyStreamError);
    S.OpenRoot();
    ASSERT_TRUE(S.OpenDir("d"));
    EXPECT_TRUE(S.ReadBoolean("b", false));
    // Clear throws here, with the directory "d" current.
    EXPECT_THROW(S.Clear(), EPropertyStreamError);
}

TEST(PropertyStreamXML, DirectoriesNestOnlyAsDeepAsReadersOpen)
{
    TBytesStream Data;
    {
        TPropertyStreamXML S(BorrowStream(Data), "");
        // The limit counts directories below the root. One value still fits into the deepest of
        // them, but the next CreateDir throws and names the limit.
        for (int Level = 0; Level < MaxXMLDirDepth; ++Level)
            S.CreateDir("d");
        S.WriteInteger("Deepest", 7, 0);
        try {
            S.CreateDir("d");
            ADD_FAILURE() << "a directory too deep for any reader was made";
        } catch (const EPropertyStreamError& E) {
            EXPECT_NE(std::string(E.what()).find(std::to_string(MaxXMLDirDepth)), std::string::npos)
                << E.what();
        }
    }
    // What was written opens with libxml2 and with the stream itself.
    const std::string Xml = Text(Data);
    // XML_PARSE_HUGE is left out on purpose for this check: the document has to pass under
    // libxml2's default depth limit, with the root and the value element on top of the
    // directories.
    xmlDoc* Doc = xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(Doc, nullptr);
    xmlFreeDoc(Doc);
    Data.SetPosition(0);
    TPropertyStreamXML S(BorrowStream(Data), "");
    for (int Level = 0; Level < MaxXMLDirDepth; ++Level)
        ASSERT_TRUE(S.OpenDir("d")) << Level;
    EXPECT_EQ(S.ReadInteger("Deepest", 0), 7);

    // A document one level deeper, as another writer may make it, is
    // refused for its depth.
    std::string Deeper = "<PropertyStream>";
    // The "<=" makes one directory more than the limit allows.
    for (int Level = 0; Level <= MaxXMLDirDepth; ++Level)
        Deeper += "<d>";
    Deeper += "<v Value=\"1\"/>";
    for (int Level = 0; Level <= MaxXMLDirDepth; ++Level)
        Deeper += "</d>";
    Deeper += "</PropertyStream>";
    TBytesStream Refused(std::vector<std::uint8_t>(Deeper.begin(), Deeper.end()));
    try {
        TPropertyStreamXML Again(BorrowStream(Refused), "");
        ADD_FAILURE() << "a document too deep for XML readers was opened";
    } catch (const EPropertyStreamError& E) {
        // The whole message is compared, so a general parse error would not pass for a refusal of
        // the depth.
        EXPECT_EQ(std::string(E.what()), Format(SPropertyStreamXMLTooDeep, MaxXMLDirDepth));
    }
}

TEST(PropertyStreamXML, ANameTwiceReadsAsItsFirstElementInAnyOrderOfReading)
{
    const std::string Xml = "<PropertyStream><a Value=\"1\"/><b Value=\"2\"/>"
                            "<a Value=\"3\"/><c Value=\"4\"/></PropertyStream>";
    // Each letter of Names is one read, in that order. In "abac" the second "a" still gives 1 and
    // not the 3 of the later element, and in "aabxc" the absent "x" gives the default 0 without
    // disturbing the "c" after it.
    const struct {
        const char* Names;
        std::vector<int> Values;
    } Cases[] = {
        {"abac", {1, 2, 1, 4}}, {"cab", {4, 1, 2}}, {"bac", {2, 1, 4}}, {"aabxc", {1, 1, 2, 0, 4}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Names);
        TBytesStream Data(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
        TPropertyStreamXML S(BorrowStream(Data), "");
        std::vector<int> Values;
        for (const char* N = Case.Names; *N; ++N)
            Values.push_back(S.ReadInteger(std::string(1, *N), 0));
        EXPECT_EQ(Values, Case.Values) << Case.Names;
        S.WriteInteger("b", 5, 0); // a second "b" after the elements read
        S.WriteInteger("d", 6, 0);
        // A new name is found after the write, while "b" still gives 2 from its first element.
        EXPECT_EQ(S.ReadInteger("d", 0), 6) << Case.Names;
        EXPECT_EQ(S.ReadInteger("b", 0), 2) << Case.Names;
    }
}

TEST(PropertyStreamXML, DataThatAreNoDocumentOfTheTypeAreRefusedAndKept)
{
    const std::string Good = "<?xml version=\"1.0\"?><Shapes><n Value=\"1\"/></Shapes>";
    // The three are no XML at all, a document cut off inside its closing tag, and a sound document
    // whose root is Shapes where an empty type asks for PropertyStream.
    for (const std::string& Bad :
         {std::string("not xml"), Good.substr(0, Good.size() - 5), std::string(Good)}) {
        SCOPED_TRACE(Bad);
        TBytesStream Data(std::vector<std::uint8_t>(Bad.begin(), Bad.end()));
        EXPECT_THROW(TPropertyStreamXML(BorrowStream(Data), ""), EPropertyStreamError);
        // Refusal happens in the constructor, and the bytes must be just as they were.
        EXPECT_EQ(Text(Data), Bad);
    }
    TBytesStream Data(std::vector<std::uint8_t>(Good.begin(), Good.end()));
    EXPECT_TRUE(TPropertyStreamXML::IsValidStream(Data, "Shapes"));
    // SIgnoreStreamType accepts a root of whatever name. The checks also leave the position at 0,
    // so the stream can be opened right after them.
    EXPECT_TRUE(TPropertyStreamXML::IsValidStream(Data, SIgnoreStreamType));
    EXPECT_FALSE(TPropertyStreamXML::IsValidStream(Data, ""));
    EXPECT_EQ(Data.Position(), 0);
    TPropertyStreamXML Any(BorrowStream(Data), SIgnoreStreamType);
    EXPECT_EQ(Any.ReadInteger("n", 0), 1);
}

TEST(PropertyStreamXML, WhatElseADocumentHoldsIsSavedAgain)
{
    // Documents from elsewhere: after an item is added, the saved text is
    // what libxml2 makes of the same document with the same element added.
    for (const std::string Xml : {
             "<R><!-- note --><a Value=\"1\"/><?pi x?></R>",
             "<!DOCTYPE R [<!ENTITY e \"E\">]><R a=\"&e;\"><t>text &amp; &e;</t></R>",
             "<?xml version=\"1.0\" standalone=\"yes\"?><R><c><![CDATA[<x>]]></c></R>",
             "<p:R xmlns:p=\"urn:p\" xmlns=\"urn:d\"><p:a p:Value=\"2\"/></p:R>",
         }) {
        SCOPED_TRACE(Xml);
        TBytesStream Data(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
        std::string Saved;
        {
            TPropertyStreamXML S(BorrowStream(Data), SIgnoreStreamType);
            S.WriteInteger("n", 5, 0);
            Saved = S.XMLText();
        }
        // Blank nodes are dropped when parsing, so that the formatted dump indents the tree
        // afresh.
        xmlDoc* Doc = xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        ASSERT_TRUE(Doc) << Xml;
        // With a null namespace xmlNewChild takes over that of the parent. In the last document
        // the added element is therefore p:n, and the stream has to write the same.
        xmlNode* Added = xmlNewChild(xmlDocGetRootElement(Doc), nullptr,
                                     reinterpret_cast<const xmlChar*>("n"), nullptr);
        xmlNewProp(Added, reinterpret_cast<const xmlChar*>("Value"),
                   reinterpret_cast<const xmlChar*>("5"));
        xmlChar* Expected = nullptr;
        int Size = 0;
        xmlDocDumpFormatMemoryEnc(Doc, &Expected, &Size, "UTF-8", 1);
        EXPECT_EQ(Saved, std::string(reinterpret_cast<const char*>(Expected),
                                     static_cast<std::size_t>(Size)))
            << Xml;
        xmlFree(Expected);
        xmlFreeDoc(Doc);
    }
}

TEST(PropertyStreamXML, DocumentIsReadInItsEncodingAndSavedCutToLength)
{
    // A Windows-1251 document with a long comment, after 3 bytes of a header.
    std::string Xml =
        "HDR<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
        "<!--" +
        std::string(500, '-').replace(0, 500, std::string(500, 'c')) +
        "-->\r\n<PropertyStream><s Value=\"\xCF\xF0\xE8\xE2\xE5\xF2\"/></PropertyStream>";
    // The six escaped bytes are the word in Windows-1251, so reading it correctly depends on the
    // declared encoding.
    TBytesStream Data(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
    // The document begins at the current position, not at 0, and what lies before it belongs to
    // someone else.
    Data.SetPosition(3);
    {
        TPropertyStreamXML S(BorrowStream(Data), "");
        EXPECT_EQ(S.ReadString("s", ""), "Привет");
        S.WriteInteger("n", 1, 0);
        S.Save();
        // The size must be the 3 header bytes plus the new text exactly. A tail left over from
        // longer old data would follow the closing root tag and make the document unreadable.
        EXPECT_EQ(Data.Size(), 3 + static_cast<std::int64_t>(S.XMLText().size()));
    }
    const std::string Saved = Text(Data);
    EXPECT_EQ(Saved.substr(0, 3), "HDR");
    EXPECT_NE(Saved.find("encoding=\"UTF-8\""), std::string::npos);
    Data.SetPosition(3);
    TPropertyStreamXML R(BorrowStream(Data), "");
    EXPECT_EQ(R.ReadString("s", ""), "Привет");
    EXPECT_EQ(R.ReadInteger("n", 0), 1);
}

TEST(PropertyStreamXML, DocumentSavedToAFileIsUTF8WithCRLF)
{
    // The process id keeps test runs that go on at the same time from sharing a file.
    const std::string FileName =
        ::testing::TempDir() + "ovl_xml_" + std::to_string(::getpid()) + ".xml";
    TPropertyStreamXML S("");
    S.WriteString("s", "Привет", "");
    SaveXMLDocumentToFile(S, FileName);
    std::string Saved;
    {
        TFileStream File(FileName, fmOpenRead);
        Saved.resize(static_cast<std::size_t>(File.Size()));
        File.ReadBuffer(Saved.data(), File.Size());
    }
    std::remove(FileName.c_str());
    // The declaration is 38 characters long, and CR and LF make it 40. Comparing from offset 0
    // also shows that no byte order mark comes first.
    EXPECT_EQ(Saved.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    EXPECT_NE(Saved.find("<s Value=\"Привет\"/>\r\n"), std::string::npos);
    // LineFeeds counts every LF and Pairs only those right after a CR, so equal totals mean that
    // no LF stands alone.
    std::size_t LineFeeds = 0, Pairs = 0;
    for (std::size_t I = 0; I < Saved.size(); ++I) {
        LineFeeds += Saved[I] == '\n';
        Pairs += Saved[I] == '\n' && I > 0 && Saved[I - 1] == '\r';
    }
    EXPECT_EQ(LineFeeds, Pairs);
}

TEST(PropertyStreamFormatsDetection, TriesOldThenBinaryThenXML)
{
    TPropertyStreamFormats Formats;
    {
        // The formats are registered by start-up units, so Classes is filled once the list has
        // been initialized.
        TStartupList List;
        AddPropertyStreamFormatUnits(List, Formats);
        List.Initialize();
    }
    // This is an ASSERT because the lines below index the three entries. Their order is the order
    // in which formats are tried.
    ASSERT_EQ(Formats.Classes().size(), 3u);
    EXPECT_EQ(Formats.Classes()[0], &TPropertyStreamOld::Class());
    EXPECT_EQ(Formats.Classes()[1], &TPropertyStreamBinary::Class());
    EXPECT_EQ(Formats.Classes()[2], &TPropertyStreamXML::Class());

    for (const TPropertyStreamClass* Class : Formats.Classes()) {
        SCOPED_TRACE(Class->ClassName());
        TBytesStream Data;
        {
            auto S = Class->Create(BorrowStream(Data), "");
            S->WriteInteger("n", 7, 0);
        }
        Data.SetPosition(0);
        EXPECT_EQ(Formats.FindPropertyStreamClass(Data, ""), Class) << Class->ClassName();
        // Data is not rewound between the search and this call, so opening works from wherever the
        // search left the position.
        auto S = Formats.OpenPropertyStreamOnStream(Data, "", false, nullptr);
        EXPECT_EQ(S->ReadInteger("n", 0), 7) << Class->ClassName();
    }
}

/// Writes one item of every kind into the current directory.
void WriteEveryKind(TPropertyStream& S)
{
    std::uint8_t Block[40];
    for (int I = 0; I < 40; ++I)
        Block[I] = static_cast<std::uint8_t>(I);
    // The repeating pattern compresses well, and 600 bytes lie far above the 16-byte limit for
    // hex.
    std::uint8_t Big[600];
    for (int I = 0; I < 600; ++I)
        Big[I] = static_cast<std::uint8_t>(I % 13);
    // Each value differs from the default passed with it, since an item equal to its default would
    // not be written. The 64-bit number does not fit into 32 bits, and a third needs every digit
    // of a double.
    S.WriteInteger("int", -5, 0);
    S.WriteInt64("i64", -(1ll << 40), 0);
    S.WriteBoolean("bool", true, false);
    // The line break is a CRLF because a lone LF would come back from the XML form changed.
    S.WriteString("str", "Строка\r\nдва", "");
    S.WriteDoubleDirect("dbl", 1.0 / 3);
    S.WriteDate("date", 45000.125, 0);
    S.WriteGUID("guid", StringToGUID("{12345678-9ABC-DEF0-1122-334455667788}"));
    S.WriteXY("xy", 1.5, 0);
    S.WriteXYZ("xyz", 1, 2, 3);
    S.WriteXYZM("xyzm", 1, 2, 3, 4);
    S.WriteIdXY("idxy", 7, 1, 2);
    S.WriteIdXYZ("idxyz", 7, 1, 2, 3);
    S.WriteIdXYZM("idxyzm", 7, 1, 2, 3, 4);
    S.WriteBinaryDirect("block", Block, 40);
    S.WriteBinary("big", Big, 600);
    S.WriteRect("rect", TRect{1, 2, 3, 4});
    S.WriteModelRect("mrect", TModelRect{0.5, 4, 3, -1});
    S.CreateDir("dir");
    S.WriteString("inner", "x", "");
    // Closing returns to the directory in which the caller began.
    S.Close();
}

/// Reads back every kind WriteEveryKind wrote, as values.
void ExpectEveryKind(TPropertyStream& S, const std::string& Route)
{
    SCOPED_TRACE(Route);
    EXPECT_EQ(S.ReadInteger("int", 0), -5);
    EXPECT_EQ(S.ReadInt64("i64", 0), -(1ll << 40));
    EXPECT_TRUE(S.ReadBoolean("bool", false));
    EXPECT_EQ(S.ReadString("str", ""), "Строка\r\nдва");
    EXPECT_EQ(S.ReadDouble("dbl", 0), 1.0 / 3);
    EXPECT_EQ(S.ReadDate("date", 0), 45000.125);
    TGUID G;
    EXPECT_TRUE(S.ReadGUID("guid", G));
    EXPECT_EQ(GUIDToString(G), "{12345678-9ABC-DEF0-1122-334455667788}");
    double X = 0, Y = 0, Z = 0, M = 0;
    std::int32_t ID = 0;
    EXPECT_TRUE(S.ReadXY("xy", X, Y));
    EXPECT_EQ(X, 1.5);
    EXPECT_TRUE(S.ReadXYZ("xyz", X, Y, Z));
    EXPECT_EQ(Z, 3);
    EXPECT_TRUE(S.ReadXYZM("xyzm", X, Y, Z, M));
    EXPECT_EQ(M, 4);
    EXPECT_TRUE(S.ReadIdXY("idxy", ID, X, Y));
    EXPECT_EQ(ID, 7);
    EXPECT_TRUE(S.ReadIdXYZ("idxyz", ID, X, Y, Z));
    EXPECT_EQ(Z, 3);
    EXPECT_TRUE(S.ReadIdXYZM("idxyzm", ID, X, Y, Z, M));
    EXPECT_EQ(M, 4);
    std::uint8_t Block[40] = {};
    // This block was written with WriteBinaryDirect, so ReadBinary has to find blocks stored in
    // that way too.
    EXPECT_TRUE(S.ReadBinary("block", Block, 40));
    EXPECT_EQ(Block[39], 39);
    std::uint8_t Big[600] = {};
    EXPECT_TRUE(S.ReadBinary("big", Big, 600));
    // 599 % 13 is 1, as 46 * 13 = 598. The last byte shows that the block arrived in full.
    EXPECT_EQ(Big[599], 599 % 13);
    const TRect R = S.ReadRect("rect");
    EXPECT_EQ(R.Bottom, 4);
    const TModelRect MR = S.ReadModelRect("mrect");
    EXPECT_EQ(MR.Xmin, 0.5);
    EXPECT_EQ(MR.Ymin, -1);
    ASSERT_TRUE(S.OpenDir("dir"));
    EXPECT_EQ(S.ReadString("inner", ""), "x");
    S.Close();
}

/// The kind of every item of the root, by name.
std::map<std::string, int> Kinds(TPropertyStream& S)
{
    std::map<std::string, int> Result;
    for (auto E = S.GetEnumerator(); E->MoveNext();)
        Result[E->Current()] = E->CurrentType();
    return Result;
}

TEST(PropertyStreamCopy, EveryValueSurvivesEachFormatAndCopiesBetweenThem)
{
    const TPropertyStreamClass* Classes[] = {&TPropertyStreamOld::Class(),
                                             &TPropertyStreamBinary::Class(),
                                             &TPropertyStreamXML::Class()};
    for (const TPropertyStreamClass* From : Classes) {
        SCOPED_TRACE(From->ClassName());
        // Through the stored bytes of the format.
        TBytesStream Data;
        {
            auto W = From->Create(BorrowStream(Data), "");
            WriteEveryKind(*W);
        }
        Data.SetPosition(0);
        auto Source = From->Create(BorrowStream(Data), "");
        ExpectEveryKind(*Source, From->ClassName());
        for (const TPropertyStreamClass* To : Classes) {
            SCOPED_TRACE(To->ClassName());
            TBytesStream Copy;
            {
                auto Target = To->Create(BorrowStream(Copy), "");
                // One source serves three copies, so each of them starts from the root anew.
                Source->OpenRoot();
                Source->CopyTo(Target.get(), true);
            }
            Copy.SetPosition(0);
            auto Target = To->Create(BorrowStream(Copy), "");
            ExpectEveryKind(*Target, From->ClassName() + " to " + To->ClassName());
            // Only the XML format cannot tell which simple value a text is.
            if (From != &TPropertyStreamXML::Class() && To != &TPropertyStreamXML::Class()) {
                Source->OpenRoot();
                // Both sides are at their roots here: Source was just put there, and
                // ExpectEveryKind closed the directory it had opened in Target.
                EXPECT_EQ(Kinds(*Target), Kinds(*Source))
                    << From->ClassName() << " to " << To->ClassName();
            }
        }
    }
}

} // namespace
} // namespace ovl::test
