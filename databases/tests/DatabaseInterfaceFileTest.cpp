// The stored forms of a database interface: the property-stream record,
// the old compressed binary record, and the safe save to a ".gdi" file.

#include "base/Log.h"
#include "base/PasswordScrambler.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamHelpers.h"
#include "base/streams/ZStreams.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/tests/OldBrowserItemRecords.h"
#include "databases/tests/OldLinkedRecords.h"
#include "databases/tests/OldWriter.h"
#include "databases/tests/TestEngine.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ovl::test {

namespace {

// The interface of Fill in the XML form, with FixedId.
const char* const GoldenXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Mirrowal-DbInt Version="1.0" Vendor="Trelvanex">
  <Name Value="Города"/>
  <Copyright Value="Copy"/>
  <Author Value="Me"/>
  <PasswordProtected Value="True"/>
  <Id Value="{01234567-89AB-CDEF-0102-030405060708}"/>
  <DatabaseCount Value="2"/>
  <Database_0>
    <ClassName Value="TFakeDatabase"/>
    <Name Value="Fake"/>
    <LoginPrompt Value="True"/>
    <KeepConnection Value="True"/>
    <Id Value="1"/>
    <Items>
      <Name Value="Папка 1"/>
      <ID Value="1"/>
      <Items>
        <Count Value="4"/>
        <Item_0>
          <ClassName Value="TLinkedDatabaseFolder"/>
          <Name Value="Папка 1"/>
          <ID Value="1"/>
          <Items>
            <Count Value="1"/>
            <Item_0>
              <ClassName Value="TFakeTable"/>
              <Name Value="Набор 1"/>
              <ID Value="3"/>
              <Filter Value="POP &gt; 1000"/>
              <Filtered Value="True"/>
              <FilterNoPartComp Value="True"/>
              <BrowserSize X="640" Y="480"/>
              <BrowserStyle Value="1"/>
            </Item_0>
          </Items>
        </Item_0>
        <Item_1>
          <ClassName Value="TLinkedDatabaseFolder"/>
          <Name Value="Папка 2"/>
          <ID Value="2"/>
        </Item_1>
        <Item_2>
          <ClassName Value="TFakeQuery"/>
          <Name Value="Набор 2"/>
          <ID Value="4"/>
          <SQL Value="select * from towns"/>
        </Item_2>
        <Item_3>
          <ClassName Value="TFakeProc"/>
          <Name Value="Набор 3"/>
          <ID Value="5"/>
          <IndexName Value="ByName"/>
        </Item_3>
      </Items>
    </Items>
  </Database_0>
  <Database_1>
    <ClassName Value="TFakeDatabase"/>
    <Name Value="Вторая"/>
    <LoginPrompt Value="True"/>
    <Id Value="2"/>
    <Items>
      <Name Value="Папка 1"/>
      <ID Value="1"/>
    </Items>
  </Database_1>
</Mirrowal-DbInt>
)";

// The last eight bytes print as two groups, 0102 and 030405060708, which gives the Id text in
// GoldenXml.
const TGUID FixedId{0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

// One browser item of a lookup and one calculated field.
OldWriter OldBrowserItems()
{
    // The lookup item is written first and the calculated field after it. The old-file test reads
    // both back: the lookup ids of the first and the expression "POP / 2" of the second.
    OldWriter W;
    W.Int(1).Int(1).Raw(OldBrowserItem(3, "POP", fvLookupCombo).Bytes());
    W.Int(1).Int(1).Int(2).Str("HALF").Byte(ftFloat).Str("POP / 2").Int(0);
    return W;
}

// A dataset of the full-filter table class in old version W.
OldWriter OldTable(std::int32_t W, std::string_view Name, std::int32_t Id)
{
    // The layout depends on W. Version 1 has the extra integer and no index name, version 2 has
    // both, version 3 only the index name, and version 4 adds the block with browser size and
    // style. A reader that takes the wrong branch is out of step for the rest of the record.
    OldWriter R;
    R.Int(W).Raw(OldItemRecord(Name, Id).Bytes()).Bool(true).Raw(OldBrowserItems().Bytes());
    if (W < 3)
        R.Int(77);
    // The filter text and its flags are in every version. They stand between the integer that
    // version 3 drops and the index name that version 2 brings.
    R.Str("x > 1").Bool(true).Bool(true).Bool(false);
    if (W > 1)
        R.Str("ByName");
    // The 640 by 480 size and the style 1, which reads as bsList, exist only from version 4 on.
    // Older records leave the dataset with an empty size and bsGrid.
    if (W > 3)
        R.Bool(true).Int(640).Int(480).Bool(true).Int(1);
    return R;
}

// Tool-bar block of version T with one entry of each kind.
OldWriter OldToolBar(std::int32_t T)
{
    // Two entries follow the version, the first of kind 0 and the second of kind 1. The tests
    // write versions 4 and 10, which between them take both sides of every condition below except
    // the one for version 2.
    OldWriter W;
    W.Int(T).Int(2);
    W.Int(0).Str("button");
    // Up to version 4 the first entry grows field by field: a flag and eight bytes, then an
    // integer from version 3, then a second flag in version 4. From version 5 on the same four
    // fields are written as one group, so versions 4 and 5 have the same shape here.
    if (T <= 4)
        W.Bool(true).Raw(std::vector<std::uint8_t>(8, 9));
    if (T == 3 || T == 4)
        W.Int(5);
    if (T == 4)
        W.Bool(false);
    if (T >= 5)
        W.Bool(true).Raw(std::vector<std::uint8_t>(8, 9)).Int(3).Bool(false);
    // The second entry. Version 10 puts "a", "b" and one more byte in front of its nested part,
    // while version 4 goes straight on to it.
    W.Int(1).Int(42);
    if (T >= 10)
        W.Str("a");
    if (T >= 6)
        W.Str("b");
    if (T >= 7)
        W.Raw({1});
    W.Int(1).Raw({0}).Str("sub");
    if (T >= 7)
        W.Str("hint");
    W.Str("caption");
    // This string is gone from version 8 on, so here the newer record is the one with a field
    // less.
    if (T <= 7)
        W.Str("old");
    W.Int(8);
    if (T >= 9)
        W.Bool(true).Bool(false);
    // The group of four fields that closes the first entry from version 5 on is written for the
    // second entry too. Version 4 has nothing in its place.
    if (T >= 5)
        W.Bool(true).Raw(std::vector<std::uint8_t>(8, 9)).Int(3).Bool(false);
    if (T >= 2)
        W.Int(0);
    return W;
}

// An old interface of version V whose one database holds a folder with a
// table of version W, a table of an unknown class and a folder record
// shorter than its byte count, followed by an unknown database.
OldWriter OldInterface(std::int32_t V, std::int32_t W, std::int32_t ToolBar)
{
    // The second Int is the number of children, here the one table "Города" with id 3.
    OldWriter Folder;
    Folder.Int(1)
        .Raw(OldItemRecord("Папка", 2).Bytes())
        .Int(1)
        .Entry("TFakeTable", OldTable(W, "Города", 3));
    // Entry stores the byte count of what it is given, so the two extra bytes are counted as part
    // of the folder. A reader has to go on from the end given by that count: if it went on from
    // where the folder's fields end, it would take 0xEE 0xEE for the start of the next entry.
    OldWriter Padded = Folder;
    Padded.Raw({0xEE, 0xEE});
    OldWriter Children;
    // The unknown class stands between two known ones, so the table "Реки" is reached only if both
    // the padding and the unknown entry are passed over by their lengths.
    Children.Entry("TLinkedDatabaseFolder", Padded)
        .Entry("TNobody", OldItemRecord("?", 9))
        .Entry("TFakeTable", OldTable(W, "Реки", 4));
    OldWriter I;
    // The password goes in scrambled, and the loader has to give it back as plain text.
    I.Int(V).Str("Старый").Str("(c)").Str("Автор").Str("Заметки").Bool(true).Str(
        ScrambleString("пароль"));
    const auto Id = FixedId.ToBytes();
    I.Raw(std::vector<std::uint8_t>(Id.begin(), Id.end()));
    // The count covers both entries, the unknown engine included, so a loader that skips it ends
    // with fewer databases than the count says. The 3 is the number of entries in Children.
    I.Int(2)
        .Entry("TFakeDatabase", OldDatabaseRecord("Основная", 5, Children, 3))
        .Entry("TUnknownDb", OldItemRecord("x", 1));
    // Version 1 has no tool bar at all, so ToolBar is ignored for it and callers pass 0.
    if (V >= 2)
        I.Raw(OldToolBar(ToolBar).Bytes());
    return I;
}

// Packs a record the way old ".gdi" files hold it. LoadFromFile expects this form, while
// LoadFromOldStream takes the bytes unpacked.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& Bytes)
{
    TBytesStream Out;
    {
        TZCompressionStream Z(Out, TZCompressionLevel::Default);
        Z.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        // Finish writes out what the compressor still holds and the end of the zlib data. The
        // compressor is then gone before the bytes of Out are taken.
        Z.Finish();
    }
    return Out.Bytes();
}

// Creates the file anew each time. The loops below write the same name again for every case and
// rely on nothing of the longer previous content staying behind.
void WriteFile(const std::string& Name, const std::vector<std::uint8_t>& Bytes)
{
    TFileStream F(Name, fmCreate);
    F.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

class DatabaseInterfaceFileTest : public ::testing::Test {
protected:
    // Saving uses the format given to the constructor of Formats, the binary one. XML is
    // registered as well so that the XML records of the later tests load through the same object.
    DatabaseInterfaceFileTest()
    {
        Formats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
        Formats.RegisterPropertyStreamClass(TPropertyStreamXML::Class());
    }

    // Two databases, a folder tree and datasets of the three filter kinds.
    void Fill(TDatabaseInterface& I)
    {
        // GoldenXml depends on the order of the calls here, since ids and default names are given
        // out as items are made: the folders get 1 and 2, then table, query and procedure get 3, 4
        // and 5 and the names "Набор 1" to "Набор 3".
        I.SetName("Города");
        I.SetCopyright("Copy");
        I.SetAuthor("Me");
        I.SetNotes("");
        I.SetProtected(true);
        TLinkedDatabase& A = I.CreateDatabase(Engine.Database);
        A.SetKeepConnection(true);
        TLinkedDatabaseFolder& Folder = A.Root().CreateFolder();
        A.Root().CreateFolder(); // a folder without children writes no "Items"
        auto& Table = static_cast<TLinkedDataset&>(Folder.CreateItem(Engine.Table));
        Table.SetFilter("POP > 1000");
        Table.SetFiltered(true);
        Table.SetFilterNoPartComp(true);
        Table.SetBrowserSize({640, 480});
        Table.SetBrowserStyle(bsList);
        auto& Query = static_cast<TLinkedDataset&>(A.Root().CreateItem(Engine.Query));
        Query.SetSQL("select * from towns");
        Query.SetFilterCaseInsens(true); // not stored: the class keeps no options
        auto& Proc = static_cast<TLinkedDataset&>(A.Root().CreateItem(Engine.Procedure));
        // The procedure class does not store a filter. The round trip must come back with an empty
        // one, and GoldenXml has no Filter element for this item.
        Proc.SetFilter("ignored");
        Proc.SetIndexName("ByName");
        I.CreateDatabase(Engine.Database).SetName("Вторая");
    }

    // Two interfaces with the same text agree in everything the XML form stores, which is how the
    // round trip compares them.
    std::string XmlText(const TDatabaseInterface& I)
    {
        TBytesStream S;
        {
            // The property stream only borrows S, so S outlives it. CloseAll and the end of the
            // scope come before the bytes are read, so the text is complete with its closing tags.
            auto P =
                TPropertyStreamXML::Class().Create(BorrowStream(S), DatabaseInterfaceStreamType);
            I.SaveTo(*P);
            P->CloseAll();
        }
        return std::string(S.Bytes().begin(), S.Bytes().end());
    }

    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TestFolder Folder;
};

} // namespace

// The comparison of the two XML texts covers the stored values as a whole. The checks after it
// look at single getters, among them the two values that must not come back: the case flag of the
// query and the filter of the procedure.
TEST_F(DatabaseInterfaceFileTest, PropertyStreamRecordRoundTrips)
{
    TDatabaseInterface Source(Engine.Registry);
    Fill(Source);
    TBytesStream S;
    Source.SaveToStream(S, Formats);
    // Saving leaves the position at the end of the data, so the stream is set back before it is
    // read.
    S.SetPosition(0);
    TDatabaseInterface Read(Engine.Registry);
    Read.LoadFromStream(S, Formats);
    EXPECT_FALSE(Read.Modified());
    EXPECT_EQ(Read.Id(), Source.Id());
    EXPECT_EQ(XmlText(Read), XmlText(Source));
    ASSERT_EQ(Read.DatabaseCount(), 2);
    const TLinkedDatabase& A = Read.Databases(0);
    EXPECT_TRUE(A.KeepConnection());
    auto* Table = A.FindDataset("Набор 1", nullptr);
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->Filter(), "POP > 1000");
    EXPECT_TRUE(Table->FilterNoPartComp());
    EXPECT_EQ(Table->BrowserSize(), (TPoint{640, 480}));
    EXPECT_EQ(Table->BrowserStyle(), bsList);
    auto* Query = A.FindDataset("Набор 2", nullptr);
    ASSERT_NE(Query, nullptr);
    EXPECT_EQ(Query->SQL(), "select * from towns");
    EXPECT_FALSE(Query->FilterCaseInsens());
    EXPECT_EQ(A.FindDataset("Набор 3", nullptr)->Filter(), "");
}

// Besides the order of the elements this pins what is left out: the empty notes have no element,
// and KeepConnection appears only for the first database, where it was switched on.
TEST_F(DatabaseInterfaceFileTest, PropertyStreamRecordHasItsGoldenText)
{
    TDatabaseInterface Source(Engine.Registry);
    Fill(Source);
    Source.SetId(FixedId);
    EXPECT_EQ(XmlText(Source), GoldenXml);
}

TEST_F(DatabaseInterfaceFileTest, OldFilesReadWithTheirToolBarsAndDatasetVersions)
{
    struct Case {
        const char* What;
        // V is the version of the interface, W that of its datasets and T that of its tool bar. T
        // has no effect where V is 1.
        std::int32_t V, W, T;
    };
    const Case Cases[] = {
        {"version 1, no tool bar, dataset 2", 1, 2, 0},
        {"version 2, tool bar 4, dataset 4", 2, 4, 4},
        {"version 2, tool bar 10, dataset 1", 2, 1, 10},
    };
    for (const Case& C : Cases) {
        const std::string Name = Folder / "old.gdi";
        // Packed, as LoadFromFile must recognise an old file by its content: the name ends in
        // ".gdi" like that of a new one.
        WriteFile(Name, Deflate(OldInterface(C.V, C.W, C.T).Bytes()));
        TDatabaseInterface I(Engine.Registry);
        I.LoadFromFile(Name, Formats);
        SCOPED_TRACE(C.What);
        EXPECT_EQ(I.FileName(), Name);
        EXPECT_FALSE(I.Modified());
        EXPECT_EQ(I.Name(), "Старый");
        EXPECT_EQ(I.Password(), "пароль");
        EXPECT_EQ(I.Id(), FixedId);
        ASSERT_EQ(I.DatabaseCount(), 1); // the unknown engine is passed over
        TLinkedDatabase& D = I.Databases(0);
        EXPECT_EQ(D.Name(), "Основная");
        EXPECT_EQ(D.Id(), 5);
        EXPECT_TRUE(D.KeepConnection());
        // The unknown item is passed over; the padded folder keeps its child.
        ASSERT_EQ(D.Root().ItemCount(), 2);
        // The table sits inside the padded folder, so the search by id has to go down into
        // folders.
        TLinkedDataset* Towns = D.FindDataset(3, nullptr);
        ASSERT_NE(Towns, nullptr);
        EXPECT_EQ(Towns->Name(), "Города");
        EXPECT_TRUE(Towns->DetailOnly());
        EXPECT_EQ(Towns->Filter(), "x > 1");
        EXPECT_TRUE(Towns->FilterCaseInsens());
        // Version 1 has no index name in its record, so the dataset keeps the empty one it was
        // made with.
        EXPECT_EQ(Towns->IndexName(), C.W > 1 ? "ByName" : "");
        EXPECT_EQ(Towns->BrowserStyle(), C.W > 3 ? bsList : bsGrid);
        EXPECT_EQ(Towns->BrowserSize(), C.W > 3 ? (TPoint{640, 480}) : TPoint{});
        // The items' own sources name the interface and database by their
        // stored ids, which the old records give after the items.
        ASSERT_EQ(Towns->BrowserItems().Count(), 1);
        const TBrowserItem& Pop = Towns->BrowserItems().Items(0);
        EXPECT_EQ(Pop.LookupInterfaceID(), FixedId);
        EXPECT_EQ(Pop.LookupDatabaseID(), 5);
        EXPECT_EQ(Pop.DefaultLink().LinkDatabaseID, 5);
        EXPECT_EQ(Towns->BrowserItems().CalcFields().Items(0).Expression(), "POP / 2");
        // This table comes after the padded folder and the unknown item. Finding it shows that
        // both were skipped to their exact ends.
        EXPECT_NE(D.FindDataset(4, nullptr), nullptr);
    }
}

// A load that fails must leave the interface as it was, however far it got. The record cut in the
// tool bar fails last of all, after the names, the id and the databases were already readable.
TEST_F(DatabaseInterfaceFileTest, DamagedOldFilesRaiseAndLoadNothing)
{
    const std::vector<std::uint8_t> Good = OldInterface(2, 4, 10).Bytes();
    // Cuts the record before it is packed, so the zlib data stays whole and the fault shows only
    // when the fields are read.
    auto Cut = [&Good](std::size_t N) {
        return std::vector<std::uint8_t>(Good.begin(),
                                         Good.begin() + static_cast<std::ptrdiff_t>(N));
    };
    // A correct header up to the id, then a count of 0x7FFFFFFF databases with not one byte after
    // it. The load has to end in a read error and not in an attempt to make room for two billion
    // entries.
    std::vector<std::uint8_t> HugeCount =
        OldWriter().Int(1).Str("").Str("").Str("").Str("").Bool(false).Str("").Bytes();
    HugeCount.insert(HugeCount.end(), 16, 0);
    OldWriter Tail;
    Tail.Int(0x7FFFFFFF);
    HugeCount.insert(HugeCount.end(), Tail.Bytes().begin(), Tail.Bytes().end());
    std::vector<std::uint8_t> NewerVersion = Good;
    // The version is the first integer and its low byte comes first, so this turns version 2 into
    // 3 and leaves the rest of the record as it was.
    NewerVersion[0] = 3;
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Inflated;
        bool Compress;
        const char* Message; // "" for any
    };
    const Case Cases[] = {
        {"cut in the header", Cut(10), true, ""},
        {"cut in the tool bar", Cut(Good.size() - 3), true, ""},
        {"count larger than its bytes", HugeCount, true, "Ошибка чтения из потока"},
        {"newer version", NewerVersion, true, ""},
        {"not zlib", Good, false, ""},
        {"zlib cut short", {}, true, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        std::vector<std::uint8_t> File = C.Compress ? Deflate(C.Inflated) : C.Inflated;
        // An empty Inflated marks the case of the cut zlib data. Its file is the good record,
        // packed in full and then cut to 20 bytes, and replaces the one made above.
        if (C.Inflated.empty()) {
            File = Deflate(Good);
            File.resize(20);
        }
        const std::string Name = Folder / "bad.gdi";
        WriteFile(Name, File);
        TDatabaseInterface I(Engine.Registry);
        // Cleared before the load, so that the last check of the loop tells whether the failed
        // load set it.
        I.SetModified(false);
        const TGUID Before = I.Id();
        const std::string Error = ErrorOf([&] { I.LoadFromFile(Name, Formats); });
        EXPECT_NE(Error, "");
        if (*C.Message != '\0') {
            EXPECT_EQ(Error, C.Message);
        }
        EXPECT_EQ(I.DatabaseCount(), 0);
        // The name a new interface starts with, though most of the damaged records hold another
        // one.
        EXPECT_EQ(I.Name(), "Интерфейс");
        EXPECT_EQ(I.Id(), Before);
        EXPECT_EQ(I.FileName(), "");
        EXPECT_FALSE(I.Modified());
    }
}

TEST_F(DatabaseInterfaceFileTest, AnOldFileInflatingPastTheCapIsRefused)
{
    // Starts with a whole valid record and goes on with zeros to one byte past the cap, so its
    // size is the only reason to refuse it. The zeros pack well, which keeps the file itself
    // small.
    std::vector<std::uint8_t> Bomb = OldInterface(1, 4, 0).Bytes();
    Bomb.resize(static_cast<std::size_t>(MaxOldInterfaceBytes) + 1, 0);
    const std::string Name = Folder / "bomb.gdi";
    WriteFile(Name, Deflate(Bomb));
    TDatabaseInterface I(Engine.Registry);
    EXPECT_EQ(ErrorOf([&] { I.LoadFromFile(Name, Formats); }),
              "Интерфейс с БД в файле старого формата больше 67108864 байт");
    EXPECT_EQ(I.DatabaseCount(), 0);
}

namespace {

// A chain of folders Depth deep under the root of one database, in the old
// form; written front to back (each entry's length known from below), so
// that a deep chain costs the test no more than its bytes.
OldWriter OldNestedFolders(int Depth)
{
    // Both sizes are the same at every level: the name is "F" throughout and an id takes the same
    // room whatever its value.
    const std::size_t Header = OldWriter().Int(1).Raw(OldItemRecord("F", 7).Bytes()).Bytes().size();
    const std::size_t EntryHead = OldWriter().Str("TLinkedDatabaseFolder").Int(0).Bytes().size();
    std::vector<std::int32_t> Length(static_cast<std::size_t>(Depth));
    // The innermost folder has no children, so it is its header and the four bytes of a zero
    // count. Depth has to be at least 1 for this element to exist.
    Length.back() = static_cast<std::int32_t>(Header + 4);
    // Goes from the inside out, as each length contains the one below it. With header H, entry
    // head E and Depth 3 the lengths are H + 4, then 2H + 8 + E, then 3H + 12 + 2E for the
    // outermost.
    for (int Level = Depth - 2; Level >= 0; --Level)
        Length[static_cast<std::size_t>(Level)] = static_cast<std::int32_t>(
            Header + 4 + EntryHead + static_cast<std::size_t>(Length[Level + 1]));
    OldWriter Children;
    // With the lengths known, each level is written once and nothing is copied from level to
    // level. Every folder announces one child and the last one none.
    for (int Level = 0; Level < Depth; ++Level) {
        Children.Str("TLinkedDatabaseFolder").Int(Length[static_cast<std::size_t>(Level)]);
        Children.Int(1).Raw(OldItemRecord("F", Level + 2).Bytes()).Int(Level + 1 < Depth ? 1 : 0);
    }
    OldWriter I;
    I.Int(1).Str("Deep").Str("").Str("").Str("").Bool(false).Str("");
    I.Raw(std::vector<std::uint8_t>(16, 0));
    I.Int(1).Entry("TFakeDatabase", OldDatabaseRecord("Main", 5, Children, 1));
    return I;
}

} // namespace

// Folders nested past the limit, old form or property stream: the tree is
// kept to the limit and the log says why the rest is left out, with no
// stack exhausted and no copy of each level's bytes.
TEST_F(DatabaseInterfaceFileTest, FoldersNestedPastTheLimitAreLeftOutWithAClearError)
{
    // Follows the first child down from the root for as long as it is a folder. That is enough
    // here, since each folder of a chain has one child at most. The root itself does not count, so
    // an empty one gives 0.
    auto DepthOf = [](const TDatabaseInterface& I) {
        int Depth = 0;
        for (const TLinkedDatabaseFolder* F = &I.Databases(0).Root();
             F->ItemCount() > 0 && dynamic_cast<const TLinkedDatabaseFolder*>(&F->Items(0));
             F = static_cast<const TLinkedDatabaseFolder*>(&F->Items(0)))
            ++Depth;
        return Depth;
    };
    const std::string TooDeep = "Вложенность папок базы данных больше 256 уровней";
    // Runs one load with the log captured and checks what both forms have in common: the depth
    // reached and the single log line.
    auto Load = [&](const std::function<void(TDatabaseInterface&)>& Read) {
        std::vector<std::string> Logged;
        ProcessLog().SetHook([&Logged](const std::string& Text, TLogPrecision Level) {
            if (Level <= lpNone)
                Logged.push_back(Text);
        });
        TDatabaseInterface I(Engine.Registry);
        Read(I);
        // The hook writes into Logged, a local of this lambda, so it is taken off before Logged
        // goes away.
        ProcessLog().SetHook({});
        EXPECT_EQ(DepthOf(I), TLinkedDatabaseFolder::MaxFolderDepth);
        // One line for the whole cut: of the 5,000 levels 4,744 are left out, and they are not
        // reported one by one.
        ASSERT_EQ(Logged.size(), 1u);
        EXPECT_NE(Logged[0].find(TooDeep), std::string::npos) << Logged[0];
    };
    // 5,000 levels in about 250 KB: a copy of each level's bytes would hold
    // some 600 MB, and a level of stack each would overflow it.
    const std::vector<std::uint8_t> Old = OldNestedFolders(5000).Bytes();
    {
        // Starts after Old was built, so only the load is measured, together with the stream's own
        // copy of about 250 KB.
        TPeakMemory Peak;
        Load([&](TDatabaseInterface& I) {
            TBytesStream S(Old);
            I.LoadFromOldStream(S);
        });
        // The limit is 32 MB. At about 50 bytes a level the average rest of the chain is 125 KB,
        // and 5,000 copies of that would come to 625 MB, far beyond it.
        EXPECT_LT(Peak.Growth(), 32 << 20);
    }
    // The property stream form of 300 levels.
    TDatabaseInterface Deep(Engine.Registry);
    // Making and saving folders is not held to the limit: 300 levels go into the stream, and the
    // load is what stops at 256.
    TLinkedDatabaseFolder* F = &Deep.CreateDatabase(Engine.Database).Root();
    for (int Level = 0; Level < 300; ++Level)
        F = &F->CreateFolder();
    TBytesStream Stored;
    Deep.SaveToStream(Stored, Formats);
    Load([&](TDatabaseInterface& I) {
        Stored.SetPosition(0);
        I.LoadFromStream(Stored, Formats);
    });
}

// The first save finds no file and leaves no backup. The second moves the first content to the
// same name with "~" as its last character.
TEST_F(DatabaseInterfaceFileTest, SaveKeepsThePreviousFileAsBackup)
{
    const std::string Name = Folder / "towns.gdi";
    TDatabaseInterface First(Engine.Registry);
    First.SetName("first");
    First.SaveAsToFile(Name, Formats);
    EXPECT_EQ(First.FileName(), Name);
    EXPECT_FALSE(First.Modified());
    First.SetName("second");
    First.Save(Formats);

    TDatabaseInterface Now(Engine.Registry);
    Now.LoadFromFile(Name, Formats);
    EXPECT_EQ(Now.Name(), "second");
    TDatabaseInterface Backup(Engine.Registry);
    Backup.LoadFromFile(Folder / "towns.gd~", Formats);
    EXPECT_EQ(Backup.Name(), "first");
    // The exact list also shows that the temporary file of the save is gone.
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"towns.gdi", "towns.gd~"}));
}

TEST_F(DatabaseInterfaceFileTest, ASaveKilledAtAnyStepLeavesAWholeFileUnderTheName)
{
    const std::string Name = Folder / "towns.gdi";
    TDatabaseInterface Old(Engine.Registry);
    Old.SetName("old");
    Old.SaveAsToFile(Name, Formats);
    TDatabaseInterface New(Engine.Registry);
    Fill(New);
    New.SetName("new");
    for (const TReplaceStep Step :
         {rsTemporaryWritten, rsOldBackupDeleted, rsBackupMade, rsReplaced}) {
        SCOPED_TRACE(static_cast<int>(Step));
        // Puts the old content back under the name, so every step starts from the same state
        // whatever the round before left on disk.
        Old.SaveCopyTo(Name, Formats);
        // The save runs in a child process, so the kill ends that process and the test can go on
        // to look at the file.
        EXPECT_TRUE(RunInChild([&] {
            // The hook is called as each step is reached, and the process dies right there with no
            // clean-up of its own.
            New.SaveCopyTo(Name, Formats, [Step](TReplaceStep At) {
                if (At == Step)
                    KillThisProcess();
            });
        }));
        TDatabaseInterface Read(Engine.Registry);
        Read.LoadFromFile(Name, Formats);
        // Only the last step changes what the name gives. After rsBackupMade the old file must
        // still be found under it, so the backup may not be made by moving the file away and
        // leaving a gap.
        EXPECT_EQ(Read.Name(), Step == rsReplaced ? "new" : "old");
    }
}

TEST_F(DatabaseInterfaceFileTest, AFailedSaveLeavesTheOldFileAndSaysWhere)
{
    const std::string Name = Folder / "towns.gdi";
    TDatabaseInterface Old(Engine.Registry);
    Old.SetName("old");
    Old.SaveAsToFile(Name, Formats);
    const std::string Error = ErrorOf([&] {
        // Throwing from the hook makes the save fail once the new content is written to the
        // temporary file but before the named file is touched.
        Old.SaveCopyTo(Name, Formats, [](TReplaceStep At) {
            if (At == rsTemporaryWritten)
                throw Exception("disk gone");
        });
    });
    // The caller sees which file could not be saved. The text of the inner exception, "disk gone",
    // is not part of this message.
    EXPECT_EQ(Error, "Ошибка сохранения интерфейса БД в файл \"" + Name + "\"");
    TDatabaseInterface Read(Engine.Registry);
    Read.LoadFromFile(Name, Formats);
    EXPECT_EQ(Read.Name(), "old");
}

namespace {

// True when Text holds a character XML cannot keep as text.
bool HasControlCharacter(const std::string& Text)
{
    return std::any_of(Text.begin(), Text.end(), [](char C) {
        // char may be signed, and then the bytes of Cyrillic letters would be negative and count
        // as less than 0x20: 0xD0 would be -48. Tab, line feed and carriage return are let through
        // because XML allows them.
        const auto B = static_cast<unsigned char>(C);
        return B < 0x20 && B != '\t' && B != '\n' && B != '\r';
    });
}

// An engine's dataset that keeps its limits in a directory of its own and
// refuses a negative one, as a record damaged in a nested directory.
class StrictDatasetClass : public FakeDatasetClass {
public:
    StrictDatasetClass() : FakeDatasetClass("TFakeStrict", fsNone, false) {}
    // Defined after StrictDataset, since make_unique needs the whole class.
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override;
};

class StrictDataset : public TLinkedDataset {
public:
    using TLinkedDataset::TLinkedDataset;
    void LoadFrom(TPropertyStream& Stream) override
    {
        // The common fields are read first, so the item already has its name when it is refused
        // and the log can say which one it was.
        TLinkedDataset::LoadFrom(Stream);
        // The scope leaves "Limits" again even when the exception passes through it. Without that
        // the stream would stay in the nested directory and the next item would be looked for
        // there.
        const TPropertyDirScope Limits(Stream, "Limits");
        // An item without the directory, or without "Max" in it, passes, as the default is 0. In
        // the test below -1 is refused and 5 is taken.
        if (Limits.Opened() && Stream.ReadInteger("Max", 0) < 0)
            throw Exception("negative limit");
    }
};

std::unique_ptr<TLinkedDatabaseItem> StrictDatasetClass::New(TLinkedDatabase& Database,
                                                             TLinkedDatabaseFolder* Parent) const
{
    return std::make_unique<StrictDataset>(*this, Database, Parent);
}

} // namespace

TEST_F(DatabaseInterfaceFileTest, PasswordsSurviveEveryFormat)
{
    // Scrambles of some of these hold control characters, line ends among
    // them, which XML refuses or changes as text.
    const std::vector<std::string> Passwords = {"secret", "пароль", "a", "Zz9!", "12345678"};
    // Makes sure the list really holds the hard case: if no scramble had a control character, the
    // loops below would prove nothing about it.
    ASSERT_TRUE(std::any_of(Passwords.begin(), Passwords.end(), [](const std::string& P) {
        return HasControlCharacter(ScrambleString(P));
    }));
    for (const TPropertyStreamClass* Class :
         {&TPropertyStreamBinary::Class(), &TPropertyStreamOld::Class(),
          &TPropertyStreamXML::Class()}) {
        // Writes in the one format under test. The reader gets AllFormats and so has to find out
        // from the stream itself which format it is.
        const TPropertyStreamFormats Only(*Class);
        TPropertyStreamFormats AllFormats(*Class);
        AllFormats.RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
        AllFormats.RegisterPropertyStreamClass(TPropertyStreamOld::Class());
        AllFormats.RegisterPropertyStreamClass(TPropertyStreamXML::Class());
        for (const std::string& Password : Passwords) {
            SCOPED_TRACE(Class->ClassName() + " " + Password);
            TDatabaseInterface Source(Engine.Registry);
            Source.SetProtected(true);
            Source.SetPassword(Password);
            TBytesStream S;
            Source.SaveToStream(S, Only);
            S.SetPosition(0);
            TDatabaseInterface Read(Engine.Registry);
            Read.LoadFromStream(S, AllFormats);
            EXPECT_EQ(Read.Password(), Password);
        }
    }
}

TEST_F(DatabaseInterfaceFileTest, BinaryFilesKeepTheScrambledPasswordAsText)
{
    TDatabaseInterface Source(Engine.Registry);
    Source.SetPassword("пароль");
    TBytesStream S;
    Source.SaveToStream(S, Formats);
    S.SetPosition(0);
    auto P = TPropertyStreamBinary::Class().Create(BorrowStream(S), DatabaseInterfaceStreamType);
    P->OpenRoot();
    // The property holds the scrambled text itself, which the loader turns back into the password.
    // Files already written depend on this name and form.
    EXPECT_EQ(P->ReadString("PasswordHash", ""), ScrambleString("пароль"));
}

TEST_F(DatabaseInterfaceFileTest, ARecordFailingInANestedDirectoryLeavesTheRestReadable)
{
    // Declared before Read and so destroyed after it: the datasets refer to the class they were
    // made from.
    const StrictDatasetClass Strict;
    Engine.Registry.RegisterLinkedDatabaseItemClass(Engine.Database, Strict);
    const std::string Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Mirrowal-DbInt Version="1.0" Vendor="Trelvanex">
  <DatabaseCount Value="2"/>
  <Database_0>
    <ClassName Value="TFakeDatabase"/>
    <Id Value="1"/>
    <Items>
      <ID Value="1"/>
      <Items>
        <Count Value="2"/>
        <Item_0>
          <ClassName Value="TFakeStrict"/>
          <Name Value="bad"/>
          <ID Value="2"/>
          <Limits><Max Value="-1"/></Limits>
        </Item_0>
        <Item_1>
          <ClassName Value="TFakeStrict"/>
          <Name Value="good"/>
          <ID Value="3"/>
          <Limits><Max Value="5"/></Limits>
        </Item_1>
      </Items>
    </Items>
  </Database_0>
  <Database_1>
    <ClassName Value="TFakeDatabase"/>
    <Name Value="second"/>
    <Id Value="2"/>
  </Database_1>
</Mirrowal-DbInt>
)";
    TBytesStream S(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
    TDatabaseInterface Read(Engine.Registry);
    std::vector<std::string> Logged;
    // Collects only the messages of level lpNone or below, so more detailed log output does not
    // disturb the comparison at the end.
    ProcessLog().SetHook([&Logged](const std::string& Text, TLogPrecision Level) {
        if (Level <= lpNone)
            Logged.push_back(Text);
    });
    Read.LoadFromStream(S, Formats);
    ProcessLog().SetHook({});
    ASSERT_EQ(Read.DatabaseCount(), 2);
    const TLinkedDatabaseFolder& Root = Read.Databases(0).Root();
    ASSERT_EQ(Root.ItemCount(), 1);
    EXPECT_EQ(Root.Items(0).Name(), "good");
    // The second database comes after the failed item in the stream. It is found only if every
    // directory opened for that item was closed again.
    EXPECT_EQ(Read.Databases(1).Name(), "second");
    // The next save loses the one left out: the log names it.
    EXPECT_EQ(Logged, std::vector<std::string>{
                          "Объект \"bad\" класса TFakeStrict не загружен: negative limit"});
}

} // namespace ovl::test

namespace ovl::test {
namespace {

// An engine's database that refuses a negative id, in either form, as a
// database record damaged on disk.
class StrictDatabase : public FakeDatabase {
public:
    using FakeDatabase::FakeDatabase;
    void LoadFrom(TPropertyStream& Stream) override
    {
        // Loads first and refuses afterwards, so the database has its name and id by then, and the
        // log line can name it.
        FakeDatabase::LoadFrom(Stream);
        Refuse();
    }
    void LoadFromOldStream(TStream& Stream) override
    {
        FakeDatabase::LoadFromOldStream(Stream);
        Refuse();
    }

private:
    // One check for both forms, so both fail for the same reason and with the same text. An id of
    // 0 passes.
    void Refuse() const
    {
        if (Id() < 0)
            throw Exception("negative id");
    }
};

class StrictDatabaseClass : public FakeDatabaseClass {
public:
    std::string ClassName() const override { return "TFakeStrictDb"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        // Passes this class on to the new database, which is how the log comes to name
        // TFakeStrictDb.
        return std::make_unique<StrictDatabase>(*this, Interface);
    }
};

} // namespace

// A database that fails to load is left out and the others load; the next
// save loses it, so the log names it and keeps its reason, in both forms.
TEST_F(DatabaseInterfaceFileTest, ADamagedDatabaseIsLeftOutWithALogLine)
{
    // Has to outlive the interfaces below, whose databases refer to it, and is therefore declared
    // first.
    const StrictDatabaseClass Strict;
    Engine.Registry.RegisterLinkedDatabaseClass(Strict);
    const std::string Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Mirrowal-DbInt Version="1.0" Vendor="Trelvanex">
  <DatabaseCount Value="2"/>
  <Database_0>
    <ClassName Value="TFakeStrictDb"/>
    <Name Value="bad"/>
    <Id Value="-1"/>
  </Database_0>
  <Database_1>
    <ClassName Value="TFakeDatabase"/>
    <Name Value="good"/>
    <Id Value="2"/>
  </Database_1>
</Mirrowal-DbInt>
)";
    // The same two databases as in the XML, in version 1, which needs no tool bar. The bad one
    // comes first in both forms, so the good one is reached only if loading goes on after the
    // failure.
    OldWriter Old;
    Old.Int(1).Str("Old").Str("").Str("").Str("").Bool(false).Str("");
    Old.Raw(std::vector<std::uint8_t>(16, 0));
    Old.Int(2)
        .Entry("TFakeStrictDb", OldDatabaseRecord("bad", -1, OldWriter(), 0))
        .Entry("TFakeDatabase", OldDatabaseRecord("good", 2, OldWriter(), 0));
    const struct {
        const char* Form;
        std::function<void(TDatabaseInterface&)> Read;
    } Cases[] = {
        {"property stream",
         [&](TDatabaseInterface& I) {
             TBytesStream S(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
             I.LoadFromStream(S, Formats);
         }},
        {"old stream",
         [&](TDatabaseInterface& I) {
             // Given unpacked, since only the loading of a file deals with the compression.
             TBytesStream S(Old.Bytes());
             I.LoadFromOldStream(S);
         }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Form);
        std::vector<std::string> Logged;
        ProcessLog().SetHook([&Logged](const std::string& Text, TLogPrecision Level) {
            if (Level <= lpNone)
                Logged.push_back(Text);
        });
        TDatabaseInterface Read(Engine.Registry);
        Case.Read(Read);
        ProcessLog().SetHook({});
        ASSERT_EQ(Read.DatabaseCount(), 1);
        EXPECT_EQ(Read.Databases(0).Name(), "good");
        // The whole line is compared: name, class and the text of the exception. Exactly one line
        // is expected, so the database that did load must not be mentioned.
        EXPECT_EQ(Logged,
                  std::vector<std::string>{
                      "База данных \"bad\" класса TFakeStrictDb не загружена: negative id"});
    }
}

} // namespace ovl::test
