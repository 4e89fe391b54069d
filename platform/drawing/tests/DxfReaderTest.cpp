/*
 * Checks that DXF text becomes the right drawing database, and that damaged input ends in an error
 * with a usable message. The input comes from a Python script that writes files through ezdxf,
 * from the program's own writer, and from short DXF texts put together in the tests. The reader
 * fills a fresh TDrawingDatabase; the tests then pick entities by kind from the model space, or
 * turn whole blocks into lines of text and compare those. The fixture files are made once and
 * shared by the tests that need them. The last test goes the other way and lets ezdxf judge what
 * the writer saved.
 */
#include "platform/drawing/DxfReader.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfMText.h"
#include "platform/io/FileStream.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl::test {

namespace dxf_reader_test {

/// The files ezdxf wrote for this run (make_dxf_fixtures.py); "" without ezdxf.
const std::string& FixtureFolder()
{
    // The statics are set up once, on the first call, so the script runs at most once per process
    // and a failure is remembered as well. The folder must be declared before the flag, whose
    // initializer passes its path to the script.
    static TestFolder folder;
    static const bool made = RunTool("/usr/bin/python3 " + ShellQuoted(OVL_DXF_FIXTURES_SCRIPT) +
                                     " " + ShellQuoted(folder.Path()))
                                 .has_value();
    static const std::string none;
    return made ? folder.Path() : none;
}

// This has to be a macro: a failing ASSERT_FALSE returns only from the function it stands in, so
// from inside a helper the test would carry on with an empty folder path.
#define REQUIRE_FIXTURES()                                                                         \
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");                       \
    ASSERT_FALSE(FixtureFolder().empty()) << "ezdxf could not write the fixtures"

/// One line per entity: kind, layer, colour and geometry, numbers to 1e-6.
std::string Describe(const TDrawingEntity& e)
{
    std::ostringstream out;
    // Rounding hides the tiny differences left by writing a number as decimal text and reading it
    // back: 0.1234567 is described as 0.123457.
    auto num = [&](double v) { out << ' ' << std::round(v * 1e6) / 1e6; };
    auto point = [&](const TDrawingPoint& p) {
        num(p.X);
        num(p.Y);
        num(p.Z);
    };
    // The geometry's variant index stands for the kind, so two entities of different kinds never
    // get the same line, even when their numbers agree.
    out << e.Geometry().index() << " [" << e.Layer() << "] ";
    // By-block is tested first, then an own colour; with neither, the entity takes its layer's
    // colour. The stream has to go back to decimal after the colour, or integers written later,
    // such as the attachment point, would come out in hexadecimal.
    if (e.ColorByBlock())
        out << "byblock";
    else if (e.Color())
        out << std::hex << *e.Color() << std::dec;
    else
        out << "bylayer";
    // The branches are chosen at compile time because each one names members that only its own
    // kind has. A kind without a branch still compiles but adds nothing after the colour, so a new
    // kind needs a branch here before comparisons can notice differences in its data.
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TDrawingPointData>)
                point(d.Position);
            else if constexpr (std::is_same_v<T, TDrawingLineData>) {
                point(d.Start);
                point(d.End);
            } else if constexpr (std::is_same_v<T, TDrawingLwPolylineData>) {
                out << (d.Closed ? " closed" : " open");
                for (const auto& v : d.Vertices) {
                    num(v.X);
                    num(v.Y);
                }
            } else if constexpr (std::is_same_v<T, TDrawingPolyline3DData>) {
                out << (d.Closed ? " closed" : " open");
                for (const auto& v : d.Vertices)
                    point(v);
            } else if constexpr (std::is_same_v<T, TDrawingHatchData>) {
                out << ' ' << d.PatternName;
                for (const auto& loop : d.Loops) {
                    out << (loop.Outer ? " outer" : " inner");
                    for (const auto& p : loop.Points)
                        point(p);
                }
            } else if constexpr (std::is_same_v<T, TDrawingTextData>) {
                out << " \"" << d.Text << "\" " << d.StyleName << ' ' << d.HorizontalAlignment
                    << ' ' << d.VerticalAlignment;
                point(d.Position);
                num(d.Height);
                num(d.Rotation);
            } else if constexpr (std::is_same_v<T, TDrawingMTextData>) {
                out << " \"" << d.Text << "\" " << d.StyleName << ' ' << d.AttachmentPoint;
                point(d.Position);
                num(d.Height);
                num(d.Width);
                num(d.Rotation);
            } else if constexpr (std::is_same_v<T, TDrawingInsertData>) {
                out << ' ' << d.BlockName;
                point(d.Position);
                point(d.Scales);
                num(d.Rotation);
            } else if constexpr (std::is_same_v<T, TDrawingSolidData> ||
                                 std::is_same_v<T, TDrawingFaceData>) {
                // Solids and faces share this branch because both keep their points in Corners.
                // The order of the corners counts in the comparison.
                for (const auto& c : d.Corners)
                    point(c);
            } else if constexpr (std::is_same_v<T, TDrawingArcData>) {
                point(d.Center);
                num(d.Radius);
                num(d.StartAngle);
                num(d.EndAngle);
            } else if constexpr (std::is_same_v<T, TDrawingCircleData>) {
                point(d.Center);
                num(d.Radius);
            } else if constexpr (std::is_same_v<T, TDrawingEllipseData>) {
                point(d.Center);
                point(d.MajorAxis);
                num(d.Ratio);
            }
        },
        e.Geometry());
    return out.str();
}

// Gives one line per entity in block order, so comparing two results checks count, order and
// content together, and a failure prints the lines. The block's own name and origin are not
// included and need checks of their own.
std::vector<std::string> DescribeBlock(const TDrawingBlock& block)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < block.Count(); ++i)
        lines.push_back(Describe(block.Item(i)));
    return lines;
}

/// The entities of the model space of the given kind.
template <class T> std::vector<const TDrawingEntity*> OfKind(const TDrawingDatabase& db)
{
    // The pointers lead into the database, which must outlive the result. They come in model space
    // order, so index 0 is the first entity of that kind in the drawing.
    std::vector<const TDrawingEntity*> found;
    for (size_t i = 0; i < db.ModelSpace().Count(); ++i)
        if (db.ModelSpace().Item(i).As<T>())
            found.push_back(&db.ModelSpace().Item(i));
    return found;
}

/// A drawing of every kind the writer keeps as it is in every version from
/// R13, in palette colours so that versions without true colour keep them.
void FillExportSample(TDrawingDatabase& db)
{
    // Cyrillic names for layers, style and block make the text encoding part of the round trip: a
    // name decoded wrongly on reading no longer matches the source.
    db.AddLayer("Дороги").Color = DrawingPaletteColor(5);
    db.AddLayer("Water").Off = true;
    db.AddLayer("Лёд").Frozen = true;
    db.AddTextStyle("Подписи").FontName = "Times New Roman";
    TDrawingBlock& sign = db.AddBlock("Знак", {1, 2, 0});
    // This line takes the colour of the reference that places the block, while the circle after it
    // sets no colour at all, so the block covers two different ways of having no colour of its
    // own.
    sign.Add(TDrawingLineData{{0, 0, 0}, {10, 0, 0}}).SetColorByBlock();
    sign.Add(TDrawingCircleData{{0, 0, 0}, 3});

    TDrawingBlock& m = db.ModelSpace();
    TDrawingEntity& road = m.Add(TDrawingLwPolylineData{{{0, 0}, {40, 0}, {40, 30}}, true});
    road.SetLayer("Дороги");
    road.SetColor(DrawingPaletteColor(1));
    TDrawingHatchData hatch;
    // The flag after the points marks the outer boundary. The second loop is a hole of 2 by 3
    // inside the 10 by 10 square, and neither loop repeats its first point at the end.
    hatch.Loops.push_back({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true});
    hatch.Loops.push_back({{{2, 2, 0}, {4, 2, 0}, {4, 5, 0}, {2, 5, 0}}, false});
    m.Add(hatch).SetLayer("Water");
    m.Add(TDrawingPointData{{5, 6, 0}});
    m.Add(TDrawingLineData{{1, 2, 0}, {3, 4, 0}}).SetLayer("Лёд");
    m.Add(TDrawingPolyline3DData{{{0, 0, 1}, {5, 5, 2}, {9, 0, 3}}, false});
    TDrawingTextData text;
    text.Text = "Улица Ленина, 5°";
    text.Position = {10, 20, 0};
    text.AlignmentPoint = {10, 20, 0};
    text.Height = 2.5;
    text.Rotation = 0.5;
    text.StyleName = "Подписи";
    m.Add(text);
    TDrawingMTextData mtext;
    // The line break is how the database holds a paragraph; in the file it is the code \P, which
    // the reader turns back into a line break.
    mtext.Text = "Первая\nвторая";
    mtext.Position = {30, 40, 0};
    mtext.Height = 3;
    mtext.Width = 20;
    mtext.Rotation = 0.25;
    mtext.AttachmentPoint = 5;
    m.Add(mtext);
    // Unequal X and Y scales together with a rotation make a swapped or dropped value show up in
    // the comparison.
    m.Add(TDrawingInsertData{"Знак", {50, 50, 0}, {2, 3, 1}, 0.75})
        .SetColor(DrawingPaletteColor(3));
    // The third and fourth corners of a solid run crosswise, as DXF stores them, whereas the face
    // after it goes round its outline. Reordering either to look like the other changes the shape.
    m.Add(TDrawingSolidData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
    m.Add(TDrawingFaceData{{{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 3}}});
    m.Add(TDrawingArcData{{7, 8, 0}, 2, 0.5, 2.5});
    m.Add(TDrawingCircleData{{9, 9, 0}, 4});
    m.Add(TDrawingEllipseData{{3, 3, 0}, {5, 1, 0}, 0.4});
}

TDxfFileInfo ReadDxf(const std::string& text, TDrawingDatabase& db)
{
    return TDxfReader::Read(text, db);
}

/// A minimal file around the groups of an entities section.
std::string EntitiesFile(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

} // namespace dxf_reader_test

using namespace dxf_reader_test;

TEST(DxfReader, FilesOfEzdxfInBothEncodingsReadWithTheirLayersKindsAndTexts)
{
    REQUIRE_FIXTURES();
    // The same drawing is read in an older and a newer version. In the 2000 file the circle can
    // only have a palette colour, so pure blue is expected where the 2018 file gives the exact
    // RGB(0, 128, 255).
    struct {
        const char* File;
        const char* Version;
        bool HeaderExtents;
        COLORREF Circle; ///< true colour only from 2004
    } const cases[] = {
        {"entities_r2000.dxf", "AC1015", false, RGB(0, 0, 255)},
        {"entities_r2018.dxf", "AC1032", true, RGB(0, 128, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        TDrawingDatabase db;
        const TDxfFileInfo info = TDxfReader::ReadFile(FixtureFolder() + "/" + c.File, db);
        EXPECT_EQ(info.Version, c.Version);
        EXPECT_EQ(info.Title, "План участка");
        EXPECT_EQ(info.Comments, "Съёмка 2026 года");
        EXPECT_EQ(info.SkippedEntities, 0);
        EXPECT_EQ(info.HasHeaderExtents, c.HeaderExtents);
        if (c.HeaderExtents) {
            EXPECT_EQ(info.ExtMin.X, 0);
            EXPECT_EQ(info.ExtMax.Y, 100);
        }

        const TDrawingLayer* lines = db.FindLayer("Линии");
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->Color, RGB(255, 0, 0));
        EXPECT_FALSE(lines->Off || lines->Frozen);
        ASSERT_TRUE(db.FindLayer("Выключен"));
        EXPECT_TRUE(db.FindLayer("Выключен")->Off);
        EXPECT_FALSE(db.FindLayer("Выключен")->Frozen);
        ASSERT_TRUE(db.FindLayer("Заморожен"));
        EXPECT_TRUE(db.FindLayer("Заморожен")->Frozen);

        EXPECT_EQ(OfKind<TDrawingLineData>(db).size(), 3u);
        EXPECT_EQ(OfKind<TDrawingCircleData>(db).size(), 1u);
        EXPECT_EQ(OfKind<TDrawingCircleData>(db)[0]->Color(), c.Circle);
        EXPECT_EQ(OfKind<TDrawingArcData>(db).size(), 1u);
        EXPECT_EQ(OfKind<TDrawingEllipseData>(db).size(), 1u);
        EXPECT_EQ(OfKind<TDrawingPointData>(db).size(), 1u);
        // Solid and trace; the 3D face.
        EXPECT_EQ(OfKind<TDrawingSolidData>(db).size(), 2u);
        EXPECT_EQ(OfKind<TDrawingFaceData>(db).size(), 1u);
        EXPECT_EQ(OfKind<TDrawingHatchData>(db).size(), 1u);
        // The block reference and the dimension's block.
        EXPECT_EQ(OfKind<TDrawingInsertData>(db).size(), 2u);

        // The half circle with its bulge spelled out passes its lowest point.
        const auto* bulged = [&]() -> const TDrawingLwPolylineData* {
            // The polyline is found by its palette colour, not by its place in the model space, so
            // adding entities to the fixture does not disturb the check as long as no other light
            // polyline takes colour 6 before it.
            for (const TDrawingEntity* e : OfKind<TDrawingLwPolylineData>(db))
                if (e->Color() == DrawingPaletteColor(6))
                    return e->As<TDrawingLwPolylineData>();
            return nullptr;
        }();
        ASSERT_TRUE(bulged);
        // A bulge describes an arc between two vertices, so more than ten vertices show that the
        // arc was replaced by a chain of short segments.
        EXPECT_GT(bulged->Vertices.size(), 10u);
        // The point (20, 70) also settles the direction of the arc: with the sign of the bulge
        // reversed, the half circle would curve to the other side and miss it. The small tolerance
        // is there because the vertices are computed.
        const bool throughBottom =
            std::any_of(bulged->Vertices.begin(), bulged->Vertices.end(), [](const auto& v) {
                return std::abs(v.X - 20) < 1e-9 && std::abs(v.Y - 70) < 1e-9;
            });
        EXPECT_TRUE(throughBottom);

        const auto texts = OfKind<TDrawingTextData>(db);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->As<TDrawingTextData>()->Text, "Привет");
        EXPECT_EQ(texts[0]->As<TDrawingTextData>()->StyleName, "Надписи");
        EXPECT_EQ(texts[0]->Layer(), "Тексты");
        const auto mtexts = OfKind<TDrawingMTextData>(db);
        ASSERT_EQ(mtexts.size(), 1u);
        // The paragraph has become a line break while the font code stays in the record; only
        // MTextPlainText on the next line removes it.
        EXPECT_EQ(mtexts[0]->As<TDrawingMTextData>()->Text, "{\\fArial|b1;Жирный}\nСтрока");
        EXPECT_EQ(MTextPlainText(mtexts[0]->As<TDrawingMTextData>()->Text), "Жирный\nСтрока");

        const TDrawingBlock* b = db.FindBlock("B");
        ASSERT_TRUE(b);
        ASSERT_EQ(b->Count(), 2u);
        EXPECT_TRUE(b->Item(0).ColorByBlock());
        // The second entity of B refers to another block, which shows that references nested
        // inside blocks are read too.
        EXPECT_EQ(b->Item(1).As<TDrawingInsertData>()->BlockName, "C");
        const TDrawingTextStyle* style = db.FindTextStyle("Надписи");
        ASSERT_TRUE(style);
        EXPECT_EQ(style->FontName, "arial");
    }
}

TEST(DxfReader, WhatTheWriterWritesReadsBackEqualInEveryVersionFromR13)
{
    TDrawingDatabase source;
    FillExportSample(source);
    TestFolder folder;
    // In the table of SavesOf in the round-trip test, 49, 37, 25 and 13 are R2010, R2007, R2004
    // and R2000. R12, value 1, is left out here because it has no light polylines, hatches,
    // ellipses or multi-line texts, and the sample contains them all.
    for (const int saveAs : {49, 37, 25, 13, 9, 5}) {
        SCOPED_TRACE(saveAs);
        const std::string file = folder / ("sample" + std::to_string(saveAs) + ".dxf");
        source.SaveAs(file, saveAs);
        TDrawingDatabase back;
        TDxfReader::ReadFile(file, back);
        EXPECT_EQ(DescribeBlock(back.ModelSpace()), DescribeBlock(source.ModelSpace()));
        ASSERT_TRUE(back.FindBlock("Знак"));
        EXPECT_EQ(DescribeBlock(*back.FindBlock("Знак")), DescribeBlock(*source.FindBlock("Знак")));
        // The description of a block leaves out its origin, so it is checked separately; 2 is the
        // Y given in FillExportSample.
        EXPECT_EQ(back.FindBlock("Знак")->Origin().Y, 2);
        // Equal sizes must be certain before the loop indexes both lists. Layers are compared by
        // position, so their order has to survive the save as well.
        ASSERT_EQ(back.Layers().size(), source.Layers().size());
        for (size_t i = 0; i < source.Layers().size(); ++i) {
            EXPECT_EQ(back.Layers()[i].Name, source.Layers()[i].Name);
            EXPECT_EQ(back.Layers()[i].Color, source.Layers()[i].Color);
            EXPECT_EQ(back.Layers()[i].Off, source.Layers()[i].Off);
            EXPECT_EQ(back.Layers()[i].Frozen, source.Layers()[i].Frozen);
        }
        ASSERT_TRUE(back.FindTextStyle("Подписи"));
        EXPECT_EQ(back.FindTextStyle("Подписи")->FontName, "Times New Roman");
    }
}

TEST(DxfReader, DamagedFilesRaiseNamingTheLine)
{
    // A whole, valid file with one line entity. Two of the cases below are made by cutting it, and
    // it is read uncut at the end of the test.
    const std::string good = EntitiesFile("0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n");
    struct {
        const char* Name;
        std::string Text;
        const char* Expected; ///< a part of the message
    } const cases[] = {
        {"a code that is no number", EntitiesFile("0\nLINE\nXX\n0\n"), "(строка 7)"},
        {"a coordinate that is no number", EntitiesFile("0\nLINE\n10\n1,5\n"), "(строка 8)"},
        {"an infinite coordinate", EntitiesFile("0\nLINE\n10\ninf\n"), "(строка 8)"},
        {"a colour that is no integer", EntitiesFile("0\nLINE\n62\n1.5\n"), "(строка 8)"},
        {"cut after a code", good.substr(0, good.find("21\n") + 3), "нет значения"},
        {"cut inside the section", good.substr(0, good.find("0\nENDSEC")), "оборван"},
        {"no section first", "0\nLINE\n0\nEOF\n", "(строка 1)"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "Двоичный"},
        {"a hatch whose loop lacks its points",
         EntitiesFile("0\nHATCH\n2\nSOLID\n91\n1\n92\n2\n72\n0\n73\n1\n93\n3\n10\n0\n"),
         "нет группы"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawingDatabase db;
        try {
            ReadDxf(c.Text, db);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test too, so the error type is part of what is checked.
            ADD_FAILURE() << "no error";
        } catch (const EDrawingError& e) {
            EXPECT_NE(e.Message().find(c.Expected), std::string::npos) << e.Message();
        }
    }
    // Reading the uncut text without an error shows that the two cut cases fail because of the cut
    // and not because of the text they start from.
    TDrawingDatabase db;
    EXPECT_NO_THROW(ReadDxf(good, db));
    EXPECT_EQ(OfKind<TDrawingLineData>(db).size(), 1u);
}

// A file that cannot be opened raises the stream's error, which names the
// file and why; nothing is read into the database.
TEST(DxfReader, FilesThatCannotBeOpenedRaiseNamingTheFileAndTheCause)
{
    TestFolder folder;
    const std::string good = EntitiesFile("0\nPOINT\n10\n1\n20\n2\n");
    const std::string locked = folder / "locked.dxf";
    const std::string forbidden = folder / "forbidden.dxf";
    // Both files get valid content, so an error can only come from opening them. They must be
    // written before the permissions are taken away and before the exclusive stream is opened.
    WriteText(locked, good);
    WriteText(forbidden, good);
    ::chmod(forbidden.c_str(), 0);
    // Held by another file stream that lets nobody else read it.
    TFileStream holder(locked, fmOpenReadWrite | fmShareExclusive);
    // The stream holding the locked file has to stay open while these cases run. It is declared
    // after the folder, so it is closed before the folder object is destroyed.
    struct {
        const char* Name;
        std::string File;
        const char* Cause; ///< a part of the message
    } const cases[] = {
        {"missing", folder / "missing.dxf", "No such file"},
        {"a folder", folder.Path(), "Is a directory"},
        {"locked", locked, "in use"},
        {"forbidden", forbidden, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The superuser reads whatever the permissions say.
        if (c.File == forbidden && ::geteuid() == 0)
            continue;
        TDrawingDatabase db;
        try {
            TDxfReader::ReadFile(c.File, db);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.FileName(), c.File);
            // The path is looked for with its quotes, so a message that merely contains a longer
            // path beginning the same way does not pass.
            EXPECT_NE(e.Message().find("\"" + c.File + "\""), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.Cause), std::string::npos) << e.Message();
        }
        EXPECT_EQ(db.ModelSpace().Count(), 0u);
    }
}

TEST(DxfReader, EveryCutOfAFileReadsOrRaisesAndNeverHangs)
{
    REQUIRE_FIXTURES();
    const std::string text = ReadText(FixtureFolder() + "/entities_r2000.dxf");
    // The bound at the end is nine tenths of the number of steps: a text of 97000 bytes gives 1000
    // cuts, and more than 900 of them must raise.
    int raised = 0;
    // The first cut is at 0, the empty text. The step of 97 bytes matches no regular line length,
    // so cuts land inside codes, inside values and between lines.
    for (size_t cut = 0; cut < text.size(); cut += 97) {
        TDrawingDatabase db;
        try {
            // Only EDrawingError counts as a refusal; any other exception leaves the loop and
            // fails the test.
            TDxfReader::Read(std::string_view(text).substr(0, cut), db);
        } catch (const EDrawingError&) {
            // A cut file may be refused: the count below says some were.
            ++raised;
        }
    }
    // Only cuts between sections read; most land inside one.
    EXPECT_GT(raised, int(text.size() / 97) * 9 / 10);
}

TEST(DxfReader, UnknownSectionsTablesAndEntitiesAreSkipped)
{
    const std::string entities =
        EntitiesFile("999\na comment\n0\nWIDGET\n8\nW\n10\n1\n0\nPOINT\n10\n1\n20\n2\n");
    // The unknown section and the unknown table hold groups of their own, so the reader has to
    // find ENDSEC and ENDTAB to get past them and still reach the entities that follow.
    const std::string text = "0\nSECTION\n2\nTHUMBNAILIMAGE\n90\n3\n310\nABCDEF\n0\nENDSEC\n"
                             "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nGADGETS\n0\nGADGET\n2\nx\n"
                             "0\nENDTAB\n0\nENDSEC\n" +
                             entities;
    TDrawingDatabase db;
    const TDxfFileInfo info = ReadDxf(text, db);
    // Only WIDGET is counted: the comment group 999 and the GADGET table entry are passed over
    // without adding to the number.
    EXPECT_EQ(info.SkippedEntities, 1);
    EXPECT_EQ(OfKind<TDrawingPointData>(db).size(), 1u);
    // The entity left out is kept for a save, with its layer.
    EXPECT_EQ(OfKind<TDrawingForeignData>(db).size(), 1u);
    // No layer table declares W, so the layer can exist only because the skipped entity names it.
    EXPECT_TRUE(db.FindLayer("W"));
}

// A mesh's faces name its vertices by number: a number past them (or past
// any a file can hold) or a face of fewer than three corners makes no face,
// and a polygon mesh whose counts exceed its vertices makes none; the rest
// of the mesh, and of the file, reads.
TEST(DxfReader, BrokenMeshFacesAreLeftOut)
{
    const auto vertex = [](const char* flags, const char* x) {
        return std::string("0\nVERTEX\n70\n") + flags + "\n10\n" + x + "\n20\n0\n30\n0\n";
    };
    // A face record is a VERTEX too, told apart by its flags: 128 alone, against 192 for a vertex
    // with a position. Groups 71 to 73 hold the numbers of its corners.
    const auto face = [](const char* a, const char* b, const char* c) {
        return std::string("0\nVERTEX\n70\n128\n10\n0\n20\n0\n30\n0\n71\n") + a + "\n72\n" + b +
               "\n73\n" + c + "\n";
    };
    // The first mesh has three vertices, with X of 0, 1 and 2. Face 1-2-3 is good; 1-2-4 names a
    // fourth vertex; the long number is the smallest 64-bit integer, whose positive counterpart
    // does not fit in 64 bits; and the 0 leaves just two corners. The second mesh announces 9 by 9
    // vertices and has two. The point at the end shows that reading goes on.
    const std::string text =
        EntitiesFile("0\nPOLYLINE\n66\n1\n70\n64\n" + vertex("192", "0") + vertex("192", "1") +
                     vertex("192", "2") + face("1", "2", "3") + face("1", "2", "4") +
                     face("-9223372036854775808", "2", "3") + face("1", "2", "0") + "0\nSEQEND\n" +
                     "0\nPOLYLINE\n66\n1\n70\n16\n71\n9\n72\n9\n" + vertex("64", "0") +
                     vertex("64", "1") + "0\nSEQEND\n0\nPOINT\n10\n1\n20\n2\n");
    TDrawingDatabase db;
    const TDxfFileInfo info = ReadDxf(text, db);
    // A mesh with broken faces still counts as read, so nothing is reported as skipped.
    EXPECT_EQ(info.SkippedEntities, 0);
    ASSERT_EQ(OfKind<TDrawingFaceData>(db).size(), 1u);
    // Vertex numbers start at 1: corner number 3 is the third vertex, whose X is 2. Counting from
    // 0 would not give this result.
    EXPECT_EQ(OfKind<TDrawingFaceData>(db)[0]->As<TDrawingFaceData>()->Corners[2].X, 2);
    EXPECT_EQ(OfKind<TDrawingPointData>(db).size(), 1u);
}

TEST(DxfReader, TextsAreDecodedByVersionAndCodePage)
{
    // The header comes first, so the version and the code page are known before the text they
    // apply to. The text is passed as raw bytes and is not converted here.
    auto file = [](const char* version, const char* page, const std::string& text) {
        return std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + version +
               "\n9\n$DWGCODEPAGE\n3\n" + page + "\n0\nENDSEC\n" +
               EntitiesFile("0\nTEXT\n10\n0\n20\n0\n40\n1\n1\n" + text + "\n");
    };
    // The bytes CF F0 E8 are "При" in Windows-1251 but other letters in Latin-1, so the code page
    // has to be used. From AC1021 on the text is UTF-8 whatever page is named, which is why those
    // cases name ANSI_1252 and still expect Cyrillic. Escapes of the form \U+0416 are resolved in
    // both ranges, and one without valid hexadecimal digits stays as written.
    struct {
        const char* Name;
        std::string File;
        const char* Expected;
    } const cases[] = {
        {"Windows-1251 before 2007", file("AC1015", "ANSI_1251", "\xCF\xF0\xE8"), "При"},
        {"escapes before 2007", file("AC1015", "ANSI_1252", "\\U+0416\\U+2116"), "Ж№"},
        {"Latin-1 code page", file("AC1015", "ANSI_1252", "\xE9"), "é"},
        {"UTF-8 from 2007", file("AC1021", "ANSI_1252", "Ёж ∑"), "Ёж ∑"},
        {"escapes from 2007", file("AC1032", "ANSI_1252", "\\U+0416"), "Ж"},
        {"special characters", file("AC1015", "ANSI_1251", "90%%d %%c5 %%p1 %%%"), "90° ⌀5 ±1 %"},
        {"a bad escape stays", file("AC1015", "ANSI_1251", "\\U+ZZZZ"), "\\U+ZZZZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawingDatabase db;
        ReadDxf(c.File, db);
        const auto texts = OfKind<TDrawingTextData>(db);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->As<TDrawingTextData>()->Text, c.Expected);
    }
}

// The record keeps the codes (paragraphs as line breaks); the text drawn
// goes without them.
TEST(DxfReader, MultiLineTextsKeepTheirFormattingCodesAndAreDrawnWithout)
{
    // A paragraph code \P becomes a line break in the record, but \\P is an escaped backslash
    // followed by a letter, so it stays and is drawn as \P. A stacked fraction is drawn with a
    // slash: 1\S1/2; gives 11/2, and \S3^4; gives 3/4. Codes with a value end at the semicolon, so
    // \H2.5x; draws nothing, not even the x.
    struct {
        const char* Raw;
        const char* Record;
        const char* Drawn;
    } const cases[] = {
        {"\\A1;{\\C1;red} and \\fArial|b1|i0;bold\\Pnext",
         "\\A1;{\\C1;red} and \\fArial|b1|i0;bold\nnext", "red and bold\nnext"},
        {"1\\S1/2;\" and \\S3^4;", "1\\S1/2;\" and \\S3^4;", "11/2\" and 3/4"},
        {"\\Lunder\\l \\Oover\\o\\~x", "\\Lunder\\l \\Oover\\o\\~x", "under over x"},
        {"a\\\\b \\{c\\} \\\\P", "a\\\\b \\{c\\} \\\\P", "a\\b {c} \\P"},
        {"\\H2.5x;big\\W0.8;narrow\\T1.1;", "\\H2.5x;big\\W0.8;narrow\\T1.1;", "bignarrow"},
        {"90%%d\\P%%c5", "90%%d\n%%c5", "90°\n⌀5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Raw);
        TDrawingDatabase db;
        ReadDxf(EntitiesFile(std::string("0\nMTEXT\n40\n1\n1\n") + c.Raw + "\n"), db);
        const auto texts = OfKind<TDrawingMTextData>(db);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->As<TDrawingMTextData>()->Text, c.Record);
        // The drawn text is made from the record and not from the raw file text. Here %%d is
        // resolved only at this step, whereas a single-line TEXT already has it replaced when it
        // is read.
        EXPECT_EQ(MTextPlainText(texts[0]->As<TDrawingMTextData>()->Text), c.Drawn);
    }
}

TEST(DxfReader, NamesTheDatabaseCannotHoldAreMadeValid)
{
    TDrawingDatabase db;
    // Each forbidden character becomes an underscore, so A:B*C turns into A_B_C and <x> into _x_.
    // The star at the start of *U7 stays, because DXF marks anonymous blocks that way. The file
    // defines no such block, and the reference is read all the same.
    ReadDxf(EntitiesFile("0\nLINE\n8\nA:B*C\n0\nINSERT\n2\n*U7\n8\n<x>\n"), db);
    ASSERT_EQ(db.ModelSpace().Count(), 2u);
    EXPECT_EQ(db.ModelSpace().Item(0).Layer(), "A_B_C");
    EXPECT_EQ(db.ModelSpace().Item(1).As<TDrawingInsertData>()->BlockName, "*U7");
    EXPECT_EQ(db.ModelSpace().Item(1).Layer(), "_x_");
}

} // namespace ovl::test

namespace ovl::test {

TEST(DxfWriterSwitches, LayersOffOrFrozenAndColoursByReferenceAreWhatEzdxfReads)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TDrawingDatabase db;
    db.AddLayer("Выключен").Off = true;
    db.AddLayer("Заморожен").Frozen = true;
    TDrawingBlock& sign = db.AddBlock("Знак");
    sign.Add(TDrawingLineData{{0, 0, 0}, {1, 0, 0}}).SetColorByBlock();
    TestFolder folder;
    // The script prints one line per layer with its name and its off and frozen states, then the
    // colour number of the block's first entity as the last line. The checks below depend on this
    // layout.
    WriteText(folder / "dump.py", "import sys, ezdxf\n"
                                  "doc = ezdxf.readfile(sys.argv[1])\n"
                                  "for l in doc.layers:\n"
                                  "    print(l.dxf.name, l.is_off(), l.is_frozen())\n"
                                  "print(doc.blocks.get('Знак')[0].dxf.color)\n");
    // Unlike the read-back test, this one includes 1, which is R12, since layers and a block with
    // a line exist there as well.
    for (const int saveAs : {49, 25, 13, 1}) {
        SCOPED_TRACE(saveAs);
        const std::string file = folder / ("switches" + std::to_string(saveAs) + ".dxf");
        db.SaveAs(file, saveAs);
        const auto out = RunTool("/usr/bin/python3 " + ShellQuoted(folder / "dump.py") + " " +
                                 ShellQuoted(file));
        ASSERT_TRUE(out) << "ezdxf could not read the file";
        EXPECT_NE(out->find("0 False False"), std::string::npos) << *out;
        EXPECT_NE(out->find("Выключен True False"), std::string::npos) << *out;
        EXPECT_NE(out->find("Заморожен False True"), std::string::npos) << *out;
        // Takes the last line: the search starts before the final line break and so finds the one
        // that precedes it. For output ending in "True\n0\n" the result is "0\n", the number DXF
        // uses for colour by block. A plain search for 0 would already match the name of layer 0.
        EXPECT_EQ(out->substr(out->rfind('\n', out->size() - 2) + 1), "0\n") << *out;
    }
}

} // namespace ovl::test
