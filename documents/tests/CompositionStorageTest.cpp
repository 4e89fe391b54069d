/*
 * Checks that a TComposition survives being saved and loaded, and that failed saves and loads
 * leave the document and its old file as they were. Fill builds a rich document, Summary flattens
 * one to text, and Loaded reads a saved form into a new document, so a round trip is a comparison
 * of two strings. Content goes through SaveTo into a property stream, or through the file and
 * stream calls that wrap it. Other tests pin the exact XML text and a digest of the default
 * format's bytes. The rest cover undo, change reports, titles, names that stand for databases, and
 * saves in folders shared with another user.
 */
#include "base/UserInfo.h"
#include "base/storage/DBDepot.h"
#include "base/storage/Depository.h"
#include "base/storage/Depot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamPicture.h"
#include "documents/composition/Composition.h"
#include "documents/composition/DocumentInfo.h"
#include "documents/tests/CompositionFixture.h"
#include "figures/UndoManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Variant.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/SharedFolder.h"
#include "testsupport/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ovl::test {

namespace {

/// A document with something in every part of its content.
void Fill(TComposition& composition)
{
    // Nearly every value here differs from a new document's, because a value equal to its default
    // is left out of the stored form and would prove nothing when read back. GoldenContent spells
    // out these values, so a change here needs the same change there.
    composition.SetCaption("План района");
    composition.SetAuthor("Автор");
    composition.SetCompany("Компания");
    composition.SetDescription("Описание");
    composition.SetBackColor(0x00FF00);
    composition.SetSourceUnit(muMeters);
    composition.SetDistanceUnit(muKilometers);
    composition.SetSquareUnit(muMeters);
    composition.SetSystemAxes(saXup_Yright);
    composition.SetSystemAxesRotation(0.25);
    composition.SetScaleRange(1e-3, 1e3);
    // A new document already holds one standard scale, 1.0 on key 1, so this one lands at index 1
    // and the stored count becomes 2.
    composition.AddStandardScale(0.5, 2);
    composition.Depository().SetValueByName("Key", Variant(42));
    // The first bookmark gets centre (10, -5) and scale 0.5, the second (20, -10) and scale 1. The
    // second scale equals the default, which lets the golden text show an item being left out.
    for (int i = 1; i <= 2; ++i) {
        auto& bookmark = composition.Bookmarks().Add(nullptr);
        bookmark.SetViewCenter({10.0 * i, -5.0 * i});
        bookmark.SetViewScale(0.5 * i);
        bookmark.SetDescription("Закладка " + std::to_string(i));
        bookmark.SetId(i);
    }
    // The extent is what lets a save draw a preview: the round trip finds one 256 wide, while the
    // golden test clears this hook to get content without any.
    composition.OnGetFullExtent = [](TComposition&, TFlatRect& extent) {
        extent = {0, 100, 200, 0};
    };
    // Items written by this hook end up under CustomData in the stored content. The last argument
    // is the default; the text differs from it, so the item is stored.
    composition.OnSave = [](TComposition&, TPropertyStream& stream) {
        stream.WriteString("Custom", "данные", "");
    };
}

/// What a document holds, as one comparable text.
std::string Summary(TComposition& composition)
{
    // Doubles go through std::to_string, which keeps six decimals: the scale limit 1e-3 reads
    // 0.001000, and differences smaller than that go unseen. The depository, the custom data and
    // the preview are not part of the text, so a test that cares about them has to check them
    // separately.
    std::string text =
        composition.Caption() + "|" + composition.Author() + "|" + composition.Company() + "|" +
        composition.Description() + "|" + std::to_string(composition.BackColor()) + "|" +
        std::to_string(composition.SourceUnit()) + std::to_string(composition.DistanceUnit()) +
        std::to_string(composition.SquareUnit()) + "|" + std::to_string(composition.SystemAxes()) +
        "|" + std::to_string(composition.SystemAxesRotation()) + "|" +
        std::to_string(composition.MinScale()) + "-" + std::to_string(composition.MaxScale());
    for (int i = 0; i < composition.StandardScaleCount(); ++i)
        text += "|" + std::to_string(composition.StandardScales(i).Scale()) + "@" +
                std::to_string(composition.StandardScales(i).KeyIndex());
    for (int i = 0; i < composition.Bookmarks().Count(); ++i) {
        const auto& bookmark = composition.Bookmarks().Items(i);
        text += "|" + bookmark.Description() + "#" + std::to_string(bookmark.Id()) + "@" +
                std::to_string(bookmark.ViewCenter().X) + "," +
                std::to_string(bookmark.ViewCenter().Y) + "x" +
                std::to_string(bookmark.ViewScale());
    }
    return text;
}

// Binary mode keeps the bytes as given, with no newline translation, and an existing file of that
// name is replaced.
void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// The content of Fill's document in the XML form: the items in the order
/// documents store them, defaults left out (the bookmark's scale 1, the
/// first standard scale's 1.0).
const std::string GoldenContent = R"(<?xml version="1.0" encoding="UTF-8"?>
<PropertyStream Version="1.0" Vendor="Trelvanex">
  <Caption Value="План района"/>
  <Author Value="Автор"/>
  <Company Value="Компания"/>
  <Description Value="Описание"/>
  <BackColor Value="65280"/>
  <SourceUnit Value="4"/>
  <DistanceUnit Value="5"/>
  <SquareUnit Value="4"/>
  <MinScale Value="0.001"/>
  <MaxScale Value="1000"/>
  <Bookmarks>
    <Count Value="2"/>
    <Bookmark_0>
      <ViewCenter X="10" Y="-5"/>
      <ViewScale Value="0.5"/>
      <Description Value="Закладка 1"/>
      <Id Value="1"/>
    </Bookmark_0>
    <Bookmark_1>
      <ViewCenter X="20" Y="-10"/>
      <Description Value="Закладка 2"/>
      <Id Value="2"/>
    </Bookmark_1>
  </Bookmarks>
  <SystemAxes Value="4"/>
  <SystemAxesRotation Value="0.25"/>
  <StandardScales>
    <Count Value="2"/>
    <KeyIndex_0 Value="1"/>
    <Scale_1 Value="0.5"/>
    <KeyIndex_1 Value="2"/>
  </StandardScales>
  <Depository>
    <Count Value="1"/>
    <Name_0 Value="Key"/>
    <Value_0_VarDataType Value="3"/>
    <Value_0 Value="42"/>
  </Depository>
  <CustomData>
    <Custom Value="данные"/>
  </CustomData>
</PropertyStream>
)";

// Gives each test its own Dir for files; Unit and Formats come from the base fixture. Documents
// register themselves with Unit when constructed, which is why some tests count its list.
class CompositionStorage : public CompositionFixture {
protected:
    /// Loads into a new document and checks the custom data came back.
    std::unique_ptr<TComposition> Loaded(const std::function<void(TComposition&)>& load)
    {
        // OnLoad has to be set before load runs, since the custom data is handed out during the
        // load. The hook stays on the returned document and captures the fixture, so the document
        // must not outlive the test.
        auto result = std::make_unique<TComposition>(Unit);
        result->OnLoad = [this](TComposition&, TPropertyStream& stream) {
            CustomRead = stream.ReadString("Custom", "");
        };
        load(*result);
        return result;
    }

    TestFolder Dir;
    // Filled by the hook that Loaded installs. It keeps its value until the next load, so a test
    // that loads several times has to clear it first, or an earlier result could pass for a later
    // one.
    std::string CustomRead;
};

} // namespace

TEST_F(CompositionStorage, NewDocumentDefaults)
{
    TComposition composition(Unit);
    EXPECT_EQ(composition.Caption(), "");
    EXPECT_EQ(composition.BackColor(), 0xFFFFFF);
    EXPECT_TRUE(composition.ShowScrollBars());
    EXPECT_EQ(composition.SourceUnit(), muUnknown);
    EXPECT_EQ(composition.MinScale(), 1e-10);
    EXPECT_EQ(composition.MaxScale(), 1e10);
    // A stop here, not just a failure, because the next two lines index element 0.
    ASSERT_EQ(composition.StandardScaleCount(), 1);
    EXPECT_EQ(composition.StandardScales(0).Scale(), 1.0);
    EXPECT_EQ(composition.StandardScales(0).KeyIndex(), 1);
    // An empty caption is shown as a placeholder, while Caption itself stays empty.
    EXPECT_EQ(composition.DisplayCaption(), "Безымянный");
    // Author and company are the user's and the system's own, as registered.
    EXPECT_EQ(composition.Author(), GetWindowsUserName());
    EXPECT_EQ(composition.Company(), GetRegisteredOrganization());
    // Construction alone puts the document in the unit's list; no separate registration call is
    // made.
    ASSERT_EQ(Unit.CompositionList().size(), 1U);
    EXPECT_EQ(Unit.CompositionList()[0], &composition);
}

TEST_F(CompositionStorage, RoundTripsInDepotXmlAndStreamForms)
{
    TComposition source(Unit);
    Fill(source);
    const std::string expected = Summary(source);
    // The same call writes both files, and the extension picks the form. The mixed case of ".Xml"
    // shows that letter case in the extension does not matter.
    const std::string depotName = Dir / "plan.map";
    const std::string xmlName = Dir / "plan.Xml";
    source.SaveCopyToFile(depotName);
    source.SaveCopyToFile(xmlName);
    TBytesStream stream;
    source.SaveToStream(stream);

    // The XML form is a property file of the document's type, not a depot.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(ReadBytes(xmlName).data()), 5),
              "\xD0\xCF\x11\xE0\xA1");
    EXPECT_TRUE(TPropertyStreamXML::Class().IsValidFile(xmlName, SCompositionStreamType));

    const std::vector<std::pair<std::string, std::function<void(TComposition&)>>> forms{
        {"depot", [&](TComposition& c) { c.LoadFromFile(depotName); }},
        {"xml", [&](TComposition& c) { c.LoadFromFile(xmlName); }},
        {"stream",
         [&](TComposition& c) {
             // Rewinds to the start of what the save wrote, so that the load does not begin at the
             // position where writing ended.
             stream.SetPosition(0);
             c.LoadFromStream(stream);
         }},
    };
    for (const auto& [form, load] : forms) {
        SCOPED_TRACE(form);
        // Without this, a form that lost the custom data would still pass on the text read by the
        // form before it.
        CustomRead.clear();
        auto loaded = Loaded(load);
        EXPECT_EQ(Summary(*loaded), expected);
        EXPECT_EQ(CustomRead, "данные");
        EXPECT_EQ(loaded->Depository().ValueByName("Key").AsInteger(), 42);
        // Loading fills the document with new values, yet it must not count as an edit.
        EXPECT_FALSE(loaded->Modified());
        ASSERT_NE(loaded->Preview(), nullptr);
        EXPECT_EQ(loaded->Preview()->Width(), 256);
    }
}

TEST_F(CompositionStorage, CopiesAndDocumentsMadeFromFiles)
{
    TComposition source(Unit);
    Fill(source);
    // Counts the runs of the setup callback. CreateCopy, CreateNewFile and CreateFromFile each
    // take it and run it once, which makes the 3 expected below.
    int setups = 0;
    const auto setup = [&setups](TComposition&) { ++setups; };
    const auto copy = TComposition::CreateCopy(source, setup);
    EXPECT_EQ(Summary(*copy), Summary(source));
    // A copy takes the content but not the identity: it has no file name until it is saved under
    // one.
    EXPECT_EQ(copy->FileName(), "");

    // The file exists as soon as this returns, with no further save, and the next call opens that
    // same file.
    const auto made = TComposition::CreateNewFile(Unit, Dir / "new.map", setup);
    EXPECT_TRUE(FileExists(Dir / "new.map"));
    const auto opened = TComposition::CreateFromFile(Unit, Dir / "new.map", setup);
    EXPECT_EQ(opened->FileName(), Dir / "new.map");
    EXPECT_EQ(setups, 3);
    // Four documents are alive at this point: source, copy, made and opened. Letting one of them
    // go earlier would change the count.
    EXPECT_EQ(Unit.CompositionList().size(), 4U);
}

TEST_F(CompositionStorage, BareContentStreamOfOlderWritersIsRead)
{
    TComposition source(Unit);
    Fill(source);
    TBytesStream bytes;
    {
        // SaveTo writes the items straight into a property stream, with none of the wrapping that
        // SaveToStream puts around them. The writer merely borrows bytes, which is read again
        // after the writer is gone; CloseAll ends the open items before that.
        auto content = Formats.DefaultPropertyStreamClass().Create(BorrowStream(bytes), "");
        source.SaveTo(*content);
        content->CloseAll();
    }
    bytes.SetPosition(0);
    auto loaded = Loaded([&](TComposition& c) { c.LoadFromStream(bytes); });
    EXPECT_EQ(Summary(*loaded), Summary(source));
}

TEST_F(CompositionStorage, OtherToolsListTheDocumentFile)
{
    // The check relies on an independent reader of compound files, so an error shared by this
    // library's own writer and reader cannot hide itself.
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import olefile'", "python3-olefile");
    TComposition source(Unit);
    Fill(source);
    const std::string name = Dir / "plan.map";
    source.SaveAsToFile(name);
    // The script prints the sorted stream names, so their order in the file does not matter. It
    // then reads the preview's header: in a PNG, bytes 1 to 3 spell "PNG", and the big-endian
    // width and height start at offsets 16 and 20, giving "PNG 256 256".
    const auto listing = RunTool("/usr/bin/python3 -c \"import olefile,sys\n"
                                 "f=olefile.OleFileIO(sys.argv[1])\n"
                                 "print(sorted('/'.join(p) for p in f.listdir()))\n"
                                 "d=f.openstream('DocumentPreview').read()\n"
                                 "print(d[1:4].decode(), int.from_bytes(d[16:20],'big'), "
                                 "int.from_bytes(d[20:24],'big'))\" " +
                                 ShellQuoted(name));
    // Stops the test when the tool gave no output, since the lines below dereference the result.
    ASSERT_TRUE(listing);
    EXPECT_NE(listing->find("['Content', 'DocumentInfo', 'DocumentPreview']"), std::string::npos)
        << *listing;
    EXPECT_NE(listing->find("PNG 256 256"), std::string::npos) << *listing;
}

// The two calls differ in what they do to the document: a copy leaves its name and modified flag
// alone, while saving under a name adopts that name and clears the flag.
TEST_F(CompositionStorage, SaveCopyKeepsNameAndModifiedSaveAsClearsModified)
{
    TComposition composition(Unit);
    composition.SetCaption("Первый");
    ASSERT_TRUE(composition.Modified());
    composition.SaveCopyToFile(Dir / "copy.map");
    EXPECT_EQ(composition.FileName(), "");
    EXPECT_TRUE(composition.Modified());

    composition.SaveAsToFile(Dir / "plan.map");
    EXPECT_EQ(composition.FileName(), Dir / "plan.map");
    EXPECT_FALSE(composition.Modified());
    EXPECT_TRUE(FileExists(Dir / "copy.map"));
}

TEST_F(CompositionStorage, AsDataFileItSavesCopiesAndTellsItsState)
{
    TComposition composition(Unit);
    void* found = nullptr;
    // The call hands back an untyped pointer. The cast below is valid because the same interface
    // was asked for by its identifier.
    ASSERT_EQ(composition.QueryInterface(IDataFile::IID, &found), S_OK);
    auto& data = *static_cast<IDataFile*>(found);
    EXPECT_EQ(data.ImageIndex(), 45);
    // Sets the flag by hand, so that the copy has something it could wrongly clear.
    data.SetModified(true);
    data.SaveCopyTo(Dir / "copy.map");
    EXPECT_TRUE(data.GetModified());
    EXPECT_EQ(data.GetFileName(), "");
    data.SaveAsToFile(Dir / "plan.map");
    EXPECT_FALSE(data.GetModified());
    EXPECT_EQ(data.GetFileName(), Dir / "plan.map");
}

TEST_F(CompositionStorage, SaveAsToTheCurrentNameAddsNoFileNameChange)
{
    TComposition composition(Unit);
    // Gives the document its name before the sink is attached, so this first change of name is not
    // among the reports.
    composition.SaveAsToFile(Dir / "plan.map");
    std::vector<TCompositionChanges> reports;
    // The sink holds a pointer to reports, and the event is bound to the sink. Both have to live
    // until Unadvise at the end of the test.
    struct Sink {
        std::vector<TCompositionChanges>* Reports;
        void Changed(TCompositionComponent*, TCompositionChanges c) { Reports->push_back(c); }
    } sink{&reports};
    const auto event = MakeChangedEvent<Sink, &Sink::Changed>(sink);
    composition.Advise(event);
    composition.SaveAsToFile(Dir / "plan.map");
    // Saving under the same name may report other changes or none at all; an empty list passes
    // too.
    for (const auto& changes : reports)
        EXPECT_FALSE(changes.Contains(ccFileName));
    composition.SaveAsToFile(Dir / "other.map");
    // Guards the call to back(), which is undefined on an empty vector.
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.back().Contains(ccFileName));
    composition.Unadvise(event);
}

TEST_F(CompositionStorage, UndoRightAfterOpeningUndoesNothing)
{
    TComposition source(Unit);
    Fill(source);
    source.SaveAsToFile(Dir / "plan.map");
    TComposition opened(Unit);
    // Undo is switched on before the load, so that steps recorded while reading would show up in
    // CanUndo.
    opened.SetOwnUndoManager(true);
    opened.LoadFromFile(Dir / "plan.map");
    EXPECT_EQ(opened.Caption(), "План района");
    EXPECT_FALSE(opened.UndoManager()->CanUndo());

    // A change after opening is undone like any other.
    opened.SetCaption("Новый");
    ASSERT_TRUE(opened.UndoManager()->CanUndo());
    opened.UndoManager()->Undo(1);
    EXPECT_EQ(opened.Caption(), "План района");
}

TEST_F(CompositionStorage, SettingTheSameCaptionRecordsAndReportsNothing)
{
    TComposition composition(Unit);
    composition.SetOwnUndoManager(true);
    // The first set is a real change, adding a step and marking the document modified. The flag is
    // then cleared and the steps counted, so that any effect of the second, equal set stands out.
    composition.SetCaption("А");
    composition.SetModified(false);
    const int steps = composition.UndoManager()->GetUndoCount();
    composition.SetCaption("А");
    EXPECT_EQ(composition.UndoManager()->GetUndoCount(), steps);
    EXPECT_FALSE(composition.Modified());
}

TEST_F(CompositionStorage, TitleOfAModifiedDocumentWithoutCaption)
{
    TComposition composition(Unit);
    composition.SaveAsToFile(Dir / "plan.map");
    composition.SetBackColor(0);
    // With no caption the title starts from the file name without its extension, followed by " * "
    // for a modified document. The prefix compared is exactly eight characters long, up to and
    // including the bracket.
    EXPECT_EQ(composition.Title().substr(0, 8), "plan * (");
    EXPECT_EQ(composition.Title().back(), ')');
}

TEST_F(CompositionStorage, BadFilesRaiseNamingTheDocumentAndLoadNothing)
{
    TComposition good(Unit);
    Fill(good);
    TBytesStream saved;
    good.SaveToStream(saved);
    std::vector<std::uint8_t> cut(saved.Bytes().begin(), saved.Bytes().begin() + 1000);

    // A content whose item lies outside its range.
    auto outOfRange = [this](const char* item, double value) {
        // Builds a bare content stream holding a single item, so the bad value is the one thing
        // that can fail. The axes are stored as a byte and the scales as doubles, and each must be
        // written in its own type to be read as that item.
        TBytesStream bytes;
        {
            auto content = Formats.DefaultPropertyStreamClass().Create(BorrowStream(bytes), "");
            if (std::string(item) == "SystemAxes")
                content->WriteByte(item, std::uint8_t(value), 0);
            else
                content->WriteDoubleDirect(item, value);
            content->CloseAll();
        }
        return bytes.TakeBytes();
    };
    // The cases range from no depot at all, through one cut to 1000 bytes, to well-formed content
    // with a bad value. For example, 1e-20 as MaxScale is below the 1e-10 that a new document has
    // as MinScale. The missing case has an empty list and is skipped when the files are written.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases{
        {"text.map", {'n', 'o', 't', ' ', 'a', ' ', 'd', 'e', 'p', 'o', 't'}},
        {"cut.map", cut},
        {"axes.map", outOfRange("SystemAxes", 9)},
        {"minscale.map", outOfRange("MinScale", -1)},
        {"maxscale.map", outOfRange("MaxScale", 1e-20)},
        {"missing.map", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = Dir / name;
        if (name != "missing.map")
            WriteFile(path, bytes);
        // The target is a named, saved document with one undo step, not an empty one, so that any
        // trace of a half-done load would be visible in its content, name, flag or history.
        TComposition open(Unit);
        open.SetOwnUndoManager(true);
        open.SetCaption("Открытый");
        open.SaveAsToFile(Dir / "open.map");
        const auto before = Summary(open);
        try {
            open.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const ECompositionError& error) {
            // The message must hold the full path. An exception of another type is not caught here
            // and fails the test.
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        EXPECT_EQ(Summary(open), before);
        EXPECT_EQ(open.FileName(), Dir / "open.map");
        EXPECT_FALSE(open.Modified());
        // The one step is the caption set above; neither the save nor the failed load adds to it.
        EXPECT_EQ(open.UndoManager()->GetUndoCount(), 1);
    }
}

TEST_F(CompositionStorage, ADamagedOrLockedDocumentReportsItsOwnError)
{
    // Only a file that is no compound file is read as the older property
    // file: a damaged or locked document used to report the older reader's
    // error, which says nothing of what is wrong.
    TComposition good(Unit);
    Fill(good);
    const std::string path = Dir / "good.map";
    good.SaveAsToFile(path);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string damaged = Dir / "damaged.map";
    WriteFile(damaged, {bytes.begin(), bytes.begin() + 1000});
    // Opens the file directly as a depot to learn the error that belongs to it, so the test does
    // not fix the wording. An empty result means that the open succeeded.
    const auto depotError = [this](const std::string& file) {
        try {
            OpenDepotByName(Formats, file, true, false, nullptr);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "damaged");
        const std::string file = locked ? path : damaged;
        // Lives to the end of the pass, so the exclusive lock covers both the direct open and the
        // document's load. It stays null in the damaged pass.
        std::unique_ptr<TFileStream> holder;
        if (locked)
            holder = std::make_unique<TFileStream>(file, fmOpenReadWrite | fmShareExclusive);
        const std::string expected = depotError(file);
        // An empty text is found in every string, so without this stop the last check would pass
        // even if nothing had failed.
        ASSERT_FALSE(expected.empty());
        TComposition open(Unit);
        std::string error;
        try {
            open.LoadFromFile(file);
        } catch (const ECompositionError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(expected), std::string::npos) << error << "\n" << expected;
    }
}

TEST_F(CompositionStorage, AFailedSaveLeavesTheOldFileWhole)
{
    TComposition composition(Unit);
    composition.SetCaption("Старый");
    const std::string name = Dir / "plan.map";
    composition.SaveAsToFile(name);
    const auto old = ReadBytes(name);
    composition.SetCaption("Новый");
    // The hook throws in the middle of writing the content, after a good file of the same name
    // already exists. The file must then match byte for byte, and the new caption still counts as
    // unsaved.
    composition.OnSave = [](TComposition&, TPropertyStream&) { throw Exception("disk gone"); };
    EXPECT_THROW(composition.Save(), Exception);
    EXPECT_EQ(ReadBytes(name), old);
    EXPECT_TRUE(composition.Modified());
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(CompositionStorage, ContentTextIsTheGoldenOne)
{
    TComposition composition(Unit);
    Fill(composition);
    composition.OnGetFullExtent = nullptr; // no preview: its pixels are not the point here
    TBytesStream bytes;
    {
        // Names the XML class directly instead of going through a file extension, so the text
        // compared is the bare content.
        auto content = TPropertyStreamXML::Class().Create(BorrowStream(bytes), "");
        composition.SaveTo(*content);
        content->CloseAll();
    }
    const std::string text(bytes.Bytes().begin(), bytes.Bytes().end());
    EXPECT_EQ(text, GoldenContent) << text;
}

} // namespace ovl::test

namespace ovl::test {

namespace {

/// 64-bit FNV-1a of bytes: a fixed digest to pin a large stored form.
std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
    // The start value and the multiplier are the standard ones for 64 bits. Each byte is XORed in
    // before the multiplication, which wraps modulo 2^64 because the type is unsigned. Empty input
    // gives the start value.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes)
        hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

} // namespace

TEST_F(CompositionStorage, ContentBytesOfManyBookmarksAndCustomItemsStayPut)
{
    // The document the storage benchmark saves and opens: its content bytes
    // in the default format, pinned so that work on the writer's speed
    // cannot change what files hold.
    constexpr int items = 10000;
    TComposition composition(Unit);
    // A new document takes its author and company from the machine.
    composition.SetAuthor("root");
    composition.SetCompany("");
    // Bookmark 0 gets scale 1, the default, and the scales then shrink as 1/2, 1/3 and so on. Ids
    // start at 1. Any change to these formulas changes the pinned size and digest below.
    for (int i = 0; i < items; ++i) {
        auto& bookmark = composition.Bookmarks().Add(nullptr);
        bookmark.SetViewCenter({double(i), double(-i)});
        bookmark.SetViewScale(1.0 / (i + 1));
        bookmark.SetDescription("Закладка " + std::to_string(i));
        bookmark.SetId(i + 1);
    }
    composition.OnSave = [](TComposition&, TPropertyStream& stream) {
        for (int i = 0; i < items; ++i)
            stream.WriteString("Item_" + std::to_string(i), "значение " + std::to_string(i), "");
    };
    TBytesStream bytes;
    {
        auto content = Formats.DefaultPropertyStreamClass().Create(BorrowStream(bytes), "");
        composition.SaveTo(*content);
        content->CloseAll();
    }
    // The size is checked apart from the digest, so a failure tells whether the length changed or
    // just the contents.
    EXPECT_EQ(bytes.Bytes().size(), 1295693U);
    EXPECT_EQ(Fnv1a(bytes.Bytes()), 5684612417173386447ull);
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(CompositionStorage, TextsTheStoredFormatCannotHoldAreRefusedNotLost)
{
    // The content's format keeps texts in Windows-1251: a save that would
    // turn letters into '?' is refused naming the item, and the old file
    // stays as it was.
    const std::string cjk = "\xE5\x9C\xB0\xE5\x9B\xBE";
    // Item is the name the error must quote. In the last case the text sits in a bookmark and not
    // in the document itself, so an item nested deeper is covered as well.
    const struct {
        const char* Item;
        std::function<void(TComposition&)> Set;
    } cases[] = {
        {"Caption", [&](TComposition& c) { c.SetCaption("План " + cjk); }},
        {"Author", [&](TComposition& c) { c.SetAuthor(cjk); }},
        {"Description",
         [&](TComposition& c) { c.Bookmarks().Add(nullptr).SetDescription("Закладка " + cjk); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        TComposition composition(Unit);
        // The genuine '?' shows that a save is refused for letters that cannot be stored, not
        // because a question mark turns up in the result.
        composition.SetCaption("Старый?");
        const std::string name = Dir / "plan.map";
        composition.SaveAsToFile(name);
        const auto old = ReadBytes(name);
        c.Set(composition);
        try {
            composition.Save();
            ADD_FAILURE() << "saved";
        } catch (const EPropertyStreamError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("\"") + c.Item + "\""),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(ReadBytes(name), old);
        EXPECT_TRUE(composition.Modified());
        // A text the code page holds, its own '?' included, still goes
        // through unchanged.
        auto loaded = Loaded([&](TComposition& d) { d.LoadFromFile(name); });
        EXPECT_EQ(loaded->Caption(), "Старый?");
    }
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(CompositionStorage, DatabaseDepotNamesGoToTheDatabaseNotToAFile)
{
    // A colon name stands for a depot in a database, which this platform
    // cannot reach: its error reaches the caller, and neither the save nor
    // the load falls back to a file of that name. The XML extension does not
    // make it a file either.
    // Relative names land in the current folder: the test's own, meanwhile.
    struct TCurrentFolder {
        explicit TCurrentFolder(const std::string& path) : Old(std::filesystem::current_path())
        {
            std::filesystem::current_path(path);
        }
        // Going back in the destructor restores the folder on every way out of the test. The
        // object is local, so this happens before the fixture's Dir is destroyed.
        ~TCurrentFolder() { std::filesystem::current_path(Old); }
        std::filesystem::path Old;
    } here(Dir.Path());
    for (const std::string name : {":maps:plan", ":maps:plan.xml"}) {
        SCOPED_TRACE(name);
        TComposition composition(Unit);
        composition.SetCaption("План");
        try {
            composition.SaveAsToFile(name);
            ADD_FAILURE() << "saved";
        } catch (const Exception& error) {
            // The save passes the error on unchanged, so the whole text is compared. The load
            // wraps it in an ECompositionError, so there the text is merely searched for.
            EXPECT_STREQ(error.what(), SDotNetMissing);
        }
        EXPECT_EQ(composition.FileName(), "");
        EXPECT_TRUE(composition.Modified());
        try {
            composition.LoadFromFile(name);
            ADD_FAILURE() << "loaded";
        } catch (const ECompositionError& error) {
            EXPECT_NE(std::string(error.what()).find(SDotNetMissing), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(composition.Caption(), "План");
    }
    // A fallback to a plain file would have left an entry here, since the current folder is Dir.
    EXPECT_TRUE(Dir.Entries().empty());
}

} // namespace ovl::test

namespace ovl::test {

TEST_F(CompositionStorage, DocumentInfoIsReadWithoutOpeningTheDocument)
{
    // The picture bytes of the item "Preview": a real 3 x 2 bitmap, or bytes
    // that no bitmap reader takes.
    TBitmap bitmap(3, 2, pf24bit);
    TBytesStream bitmapBytes;
    bitmap.SaveToStream(bitmapBytes);
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
    // Preview is null when no picture item is written at all. PreviewRead is both the expected
    // return value and whether a bitmap is expected afterwards.
    const struct {
        const char* Name;
        bool Texts;
        const std::vector<std::uint8_t>* Preview;
        bool PreviewRead;
    } cases[] = {
        {"everything", true, &bitmapBytes.Bytes(), true},
        {"nothing stored", false, nullptr, false},
        {"a damaged preview", true, &garbage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
        if (c.Texts) {
            stream->WriteString("Caption", "План", "");
            stream->WriteString("Author", "Автор", "");
            stream->WriteString("Company", "Компания", "");
            stream->WriteString("Description", "Описание", "");
            stream->WriteInteger("BackColor", 0x123456, 0xFFFFFF);
        }
        if (c.Preview) {
            // The picture is labelled as a 3 x 2 bitmap in the garbage case too, so the damage
            // comes to light when the bytes themselves are read.
            TPictureBytes picture("TBitmap", 3, 2);
            TBytesStream bytes(*c.Preview);
            picture.LoadFromStream(bytes);
            stream->WriteImage("Preview", &picture);
        }
        stream->OpenRoot();
        TDocumentInfo info;
        // The result starts out filled, to show that items absent from the stream reset their
        // fields to the defaults instead of leaving old values behind.
        info.Caption = "stale";
        info.Preview = std::make_unique<TBitmap>(1, 1, pf24bit); // replaced, not kept
        // The return value speaks for the preview alone: with damaged picture bytes it is false,
        // yet the four texts and the colour are still read.
        EXPECT_EQ(ReadDocumentInfo(*stream, info), c.PreviewRead);
        EXPECT_EQ(info.Caption, c.Texts ? "План" : "");
        EXPECT_EQ(info.Author, c.Texts ? "Автор" : "");
        EXPECT_EQ(info.Company, c.Texts ? "Компания" : "");
        EXPECT_EQ(info.Description, c.Texts ? "Описание" : "");
        EXPECT_EQ(info.BackColor, c.Texts ? 0x123456 : 0xFFFFFF);
        ASSERT_EQ(info.Preview != nullptr, c.PreviewRead);
        if (info.Preview) {
            EXPECT_EQ(info.Preview->Width(), 3);
            EXPECT_EQ(info.Preview->Height(), 2);
        }
    }
}

} // namespace ovl::test

namespace ovl::test {

// Another user of a shared folder plants links at the document's name and
// at the names its XML form and a backup would take: a save writes none of
// them through, in a plain and in a sticky folder.
TEST_F(CompositionStorage, ASaveInASharedFolderFollowsNoPlantedLink)
{
    if (!SharedFolder::CanActAsAnotherUser())
        GTEST_SKIP() << "acting as a second user needs root (as CI runs the tests)";
    // Two kinds of folder times three link names gives six set-ups, each with a new folder and
    // document, so one case leaves nothing for the next.
    for (const bool sticky : {false, true})
        for (const std::string planted : {"plan.map", "plan.map~", "plan.xml"}) {
            SCOPED_TRACE(std::string(sticky ? "sticky " : "plain ") + planted);
            SharedFolder folder(sticky);
            TComposition composition(Unit);
            composition.SetCaption("План");
            // When the link is not at the document's own name, a real plan.map is saved first, so
            // the later save replaces an existing file. It has to come before the links are
            // planted.
            if (planted != "plan.map")
                composition.SaveCopyTo(folder / "plan.map");
            folder.PlantLinks({planted});
            for (const std::string name : {"plan.map", "plan.xml"}) {
                std::string said;
                // Both outcomes are accepted, a save that works and one that is refused, but a
                // refusal must name the file. What may not happen in either case is a change to
                // the file the link points at.
                try {
                    composition.SaveCopyTo(folder / name);
                } catch (const Exception& e) {
                    said = e.Message();
                    EXPECT_NE(said.find(name), std::string::npos) << said;
                }
                EXPECT_EQ(folder.VictimChange(), "") << name << ": " << said;
            }
        }
}

} // namespace ovl::test
