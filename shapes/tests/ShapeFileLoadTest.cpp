// The one load protocol of shape files, form by form: what every load ends
// with, what a failed one leaves, and the table of kinds each code is read
// through.

#include "base/streams/PropertyStreamXML.h"
#include "figures/UndoManager.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileRecords.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Temporary files are made in the test's own folder, so that what a load
// leaves behind can be seen.
class ShapeFileLoadTest : public ::testing::Test {
protected:
    // A polyline file of two figures whose "NAME" values are "a" and "b".
    static std::unique_ptr<TShapeFile> Source()
    {
        auto File = SampleFile(stPolyline);
        File->CreateNewField("NAME", fkString, 6, 0);
        File->Shapes().Add();
        for (int I = 0; I < 2; ++I) {
            File->SetCurrent(I);
            File->Fields(0)->SetAsString(std::string(1, static_cast<char>('a' + I)));
        }
        return File;
    }

    // An open file with a figure, a value and undo history of its own.
    static std::unique_ptr<TShapeFile> Target()
    {
        auto File = SampleFile(stPoint);
        File->SetOwnUndoManager(true);
        File->CreateNewField("OLD", fkString, 4, 0);
        File->Shapes().Add();
        File->Fields(0)->SetAsString("old");
        return File;
    }

    // One form a file is read from: a load of the source, and one that fails.
    struct TForm {
        const char* Name;
        std::function<void(TShapeFile&)> Load;
        std::function<void(TShapeFile&)> Fail;
    };

    std::vector<TForm> Forms()
    {
        auto From = Source();
        const TTriple Triple = WriteTriple(*From);
        const std::string Shp = Folder / "a.shp";
        From->SaveCopyTo(Shp);
        const std::string Shpx = Folder / "a.shpx";
        From->SaveToXml(Shpx);
        TBytesStream Packed;
        From->SaveToStream(Packed);
        const std::vector<std::uint8_t> Compressed = Packed.Bytes();
        TPropertyStreamXML Xml(ShapeFileStreamType);
        From->SaveTo(Xml);
        const std::string XmlText = Xml.XMLText();
        const std::string Missing = Folder / "none.shp";
        const std::string MissingXml = Folder / "none.shpx";

        auto XmlStream = [](std::string Text) {
            auto Bytes =
                std::make_unique<TBytesStream>(std::vector<std::uint8_t>(Text.begin(), Text.end()));
            return std::make_unique<TPropertyStreamXML>(std::move(Bytes), ShapeFileStreamType);
        };
        TTriple Cut = Triple;
        Cut.Shp.resize(Cut.Shp.size() - 4);
        std::string BadType = XmlText;
        BadType.replace(BadType.find("\"Polyline\""), 10, "\"Blob\"");
        return {
            {"triple", [=](TShapeFile& F) { ReadTriple(F, Triple); },
             [=](TShapeFile& F) { ReadTriple(F, Cut); }},
            {"triple on disk", [=](TShapeFile& F) { F.OpenFromFile(Shp); },
             [=](TShapeFile& F) { F.OpenFromFile(Missing); }},
            {"compressed",
             [=](TShapeFile& F) {
                 TBytesStream S(Compressed);
                 F.LoadFromStream(S);
             },
             [=](TShapeFile& F) {
                 TBytesStream S({Compressed.begin(), Compressed.end() - 6});
                 F.LoadFromStream(S);
             }},
            {"XML", [=](TShapeFile& F) { F.LoadFrom(*XmlStream(XmlText)); },
             [=](TShapeFile& F) { F.LoadFrom(*XmlStream(BadType)); }},
            {"XML on disk", [=](TShapeFile& F) { F.LoadFromXml(Shpx); },
             [=](TShapeFile& F) { F.LoadFromXml(MissingXml); }},
        };
    }

    TestFolder Folder;
    RedirectedTempFolder Temp;
};

std::string ValueAt(TShapeFile& File, int Index)
{
    File.SetCurrent(Index);
    return File.Fields(0)->AsString();
}

TEST_F(ShapeFileLoadTest, EveryFormEndsTheSame)
{
    for (const TForm& Form : Forms()) {
        SCOPED_TRACE(Form.Name);
        auto File = Target();
        ASSERT_TRUE(File->UndoManager()->CanUndo());
        Form.Load(*File);
        ASSERT_EQ(File->Shapes().Count(), 2);
        ASSERT_EQ(File->FieldCount(), 1);
        EXPECT_EQ(File->ShapeType(), stPolyline);
        EXPECT_EQ(File->Current(), 0);
        EXPECT_FALSE(File->Modified());
        EXPECT_FALSE(File->UndoManager()->CanUndo()) << "the old file's history";
        EXPECT_EQ(File->Shapes().State(), fssNormal);
        EXPECT_EQ(ValueAt(*File, 1), "b");

        // Back in the normal state: a new figure gets a blank record of its
        // own, and its addition is a step to undo.
        File->Shapes().Add();
        EXPECT_EQ(ValueAt(*File, 2), "");
        File->Fields(0)->SetAsString("c");
        EXPECT_EQ(ValueAt(*File, 0), "a");
        EXPECT_EQ(ValueAt(*File, 1), "b");
        EXPECT_EQ(ValueAt(*File, 2), "c");
        EXPECT_TRUE(File->UndoManager()->CanUndo());
        File.reset();
        EXPECT_EQ(Temp.Entries(), std::vector<std::string>{});
    }
}

TEST_F(ShapeFileLoadTest, FailedLoadsLeaveTheFileClosedAndNothingBehind)
{
    for (const TForm& Form : Forms()) {
        SCOPED_TRACE(Form.Name);
        auto File = Target();
        EXPECT_THROW(Form.Fail(*File), Exception);
        EXPECT_EQ(File->FileName(), "");
        EXPECT_EQ(File->FieldCount(), 0);
        EXPECT_EQ(File->Shapes().Count(), 0);
        EXPECT_FALSE(File->UndoManager()->CanUndo());
        EXPECT_EQ(File->Shapes().State(), fssNormal);
        EXPECT_EQ(Temp.Entries(), std::vector<std::string>{});

        // The same file loads again.
        Form.Load(*File);
        EXPECT_EQ(File->Shapes().Count(), 2);
        EXPECT_EQ(ValueAt(*File, 0), "a");
    }
}

TEST(ShapeFileKinds, EachCodeMakesAndReadsItsOwnClass)
{
    for (int Code = 0; Code <= 40; ++Code) {
        SCOPED_TRACE(Code);
        const TShapeFileKind* Kind = FindShapeFileKind(Code);
        const bool Held = std::find(std::begin(ShapefileTypes), std::end(ShapefileTypes), Code) !=
                          std::end(ShapefileTypes);
        ASSERT_EQ(Kind != nullptr, Held);
        if (!Kind)
            continue;
        const auto Type = static_cast<TShapeType>(Code);
        // The figures' own factory is the oracle of the class.
        const TFigureClass Class = CreateShapeByType(Type, nullptr)->ClassType();
        EXPECT_EQ(&Kind->FigureClass(), Class);
        EXPECT_EQ(Kind->Create(nullptr)->ClassType(), Class);

        auto Sample = SampleFile(Type);
        TShapefileHeader Ranges;
        std::vector<std::uint8_t> Content;
        Kind->Write(*Sample->Shapes().Shapes(0), Content, Ranges);
        std::unique_ptr<TShapeFigure> Read =
            Kind->Read(Content.data(), static_cast<std::int64_t>(Content.size()));
        EXPECT_EQ(Read->ClassType(), Class);
        auto Decoded = Sample->CreateAloneShape();
        DecodeShapeRecord(Content.data(), static_cast<std::int64_t>(Content.size()), Type,
                          *Decoded);
        const TSampleGeometry Want = GeometryOf(*Decoded);
        const TSampleGeometry Got = GeometryOf(*Read);
        EXPECT_EQ(Coordinates(Got.Parts), Coordinates(Want.Parts));
        EXPECT_EQ(Got.Zs, Want.Zs);
        EXPECT_EQ(Got.Ms, Want.Ms);

        // A record without a shape reads as an empty figure, which is
        // written back as one.
        const std::vector<std::uint8_t> Null(4, 0);
        std::unique_ptr<TShapeFigure> Empty = Kind->Read(Null.data(), 4);
        std::vector<std::uint8_t> Again;
        Kind->Write(*Empty, Again, Ranges);
        EXPECT_EQ(Again, Null);
    }
}

} // namespace
} // namespace ovl::test
