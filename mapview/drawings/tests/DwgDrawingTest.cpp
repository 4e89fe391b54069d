// Drawings opened through the viewer: the pixels they draw from ezdxf's
// files, the layer switches and their stream form, the extra transform and
// the device rectangle, what they answer to the file manager, and the
// calls the viewer gets (through a recording viewer).

#include "mapview/drawings/DwgDrawing.h"

#include "base/Log.h"
#include "base/streams/StreamHelpers.h"
#include "figures/DataClientCreator.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/drawings/DwgDrawingCreator.h"
#include "mapview/drawings/tests/DrawingFixtures.h"
#include "platform/drawing/DxfReader.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

namespace ovl::test {

namespace dwg_drawing_test {

/// Device Y down, `scale` pixels a unit, the flat point `origin` at (0, 0).
class TViewTransformator : public TCoordinateTransformator {
public:
    // With origin (0, 100) and scale 2, the form used by the tests below, a flat point (x, y)
    // lands on pixel (2x, 2(100 - y)); (50, 10) goes to (100, 180).
    TViewTransformator(TFlatPoint origin, double scale) : FOrigin(origin), FScale(scale) {}
    TFlatPoint ViewOrigin() override { return FOrigin; }
    double ViewScale() override { return FScale; }
    TRect DeviceRect() override { return {0, 0, 200, 200}; }

private:
    TFlatPoint FOrigin;
    double FScale;
};

/// A white picture of 200 x 200 pixels.
TBitmap WhiteBitmap()
{
    // Tests read an untouched pixel as 0xFFFFFF, so the picture has to start white. A new QImage
    // holds undefined pixels until it is filled.
    TBitmap bitmap(200, 200, pf32bit);
    QImage white(200, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    bitmap.AssignImage(white);
    return bitmap;
}

/// The drawing drawn at 2 pixels a unit, (0, 0)-(100, 100) filling the picture.
QImage DrawFixture(TDwgDrawing& drawing)
{
    TBitmap bitmap = WhiteBitmap();
    // TModelRect takes Xmin, Ymax, Xmax, Ymin in that order, while TRect takes left, top, right,
    // bottom. Pixel (px, py) therefore shows the drawing's point (px / 2, 100 - py / 2), which is
    // how the pixel numbers in the tests are worked out.
    drawing.Draw(bitmap.Canvas().Handle(), TModelRect{0, 100, 100, 0}, TRect{0, 0, 200, 200});
    return bitmap.ToImage();
}

/// A viewer that records what it is asked and answers from its fields.
class TRecordingViewer : public IDrawViewer {
public:
    // Any name opens with the same handle and no file is read, so a test can load "any.dxf"
    // without a fixture.
    HDWG Open(const std::u16string&) override { return Handle; }
    void Release(HDWG) override { ++Released; }
    void SetDeviceContext(HDWG, TDeviceContext*) override {}
    void SetBackground(HDWG, COLORREF) override {}
    void Draw(HDWG) override { ++Draws; }
    void SetDestination(HDWG, int left, int top, int right, int bottom) override
    {
        Destination = {left, top, right, bottom};
    }
    void SetWindow(HDWG, double xmin, double ymin, double xmax, double ymax) override
    {
        // The call lists its minimums first, while TModelRect wants Ymax second and Ymin last,
        // hence the changed order.
        Window = {xmin, ymax, xmax, ymin};
    }
    void GetLayerVisible(HDWG, int index, std::int32_t& cell) override
    {
        // Only the low byte carries the answer. The bits of 0x7F00 are set for hidden layers too,
        // so a caller that tests the whole cell for non-zero would take every layer as visible. An
        // index outside the list throws from at().
        cell = 0x7F00 | (Visible.at(size_t(index)) ? 1 : 0);
    }
    void SetLayerVisible(HDWG, int index, std::int32_t visible) override
    {
        // The switch is only noted down and Visible stays as it was, so a later GetLayerVisible
        // still answers the initial state. The stream test relies on this.
        Switches.push_back({index, visible});
    }
    void GetLayerCount(HDWG, std::int32_t& count) override { count = std::int32_t(Visible.size()); }
    void GetExtent(HDWG, double& xmin, double& ymin, double& xmax, double& ymax) override
    {
        // Just the shift of the transform, A[4] and A[5], is applied to the extent; a scale or a
        // turn in the matrix would not show here.
        xmin = Extent.Xmin + Affine.A[4];
        ymin = Extent.Ymin + Affine.A[5];
        xmax = Extent.Xmax + Affine.A[4];
        ymax = Extent.Ymax + Affine.A[5];
    }
    void SetTransform(HDWG, const TAffineMatrix& matrix) override { Affine = matrix; }
    void GetTitle(HDWG, char16_t* buffer) override
    {
        // The length is given because the text holds a zero inside: without it the string would
        // end after the first four letters. All 21 units reach the buffer, and no other zero
        // follows them.
        const std::u16string text(u"План\0мусор после нуля", 21);
        std::copy(text.begin(), text.end(), buffer);
    }
    void GetComments(HDWG, char16_t* buffer) override { buffer[0] = 0; }

    HDWG Handle = 7;
    std::vector<bool> Visible = {true, false, true};
    std::vector<std::pair<int, int>> Switches;
    // In the order Xmin, Ymax, Xmax, Ymin: the rectangle from (10, 20) to (30, 40).
    TModelRect Extent{10, 40, 30, 20};
    TAffineMatrix Affine;
    TRect Destination;
    TModelRect Window;
    int Draws = 0;
    int Released = 0;
};

/// The recording viewer in place of the program's for a test.
struct RecordingViewerScope {
    // The plain pointer is taken before the viewer is moved away, so the test can still read the
    // records. It stays good only while this viewer is the installed one.
    RecordingViewerScope()
    {
        auto viewer = std::make_unique<TRecordingViewer>();
        Viewer = viewer.get();
        Previous = SetDrawViewer(std::move(viewer));
    }
    // Locals are destroyed in reverse order, so a scope declared before the drawings of a test
    // puts the former viewer back only after those drawings are gone.
    ~RecordingViewerScope() { SetDrawViewer(std::move(Previous)); }
    TRecordingViewer* Viewer;
    std::unique_ptr<IDrawViewer> Previous;
};

/// The stream form of a drawing of `name` with the switches given.
void WriteForm(TStream& s, const std::string& name, std::initializer_list<bool> switches)
{
    WriteStreamString(s, name);
    // The count goes before the switches, so a reader can step over all of them even when the
    // drawing it opens has another number of layers.
    WriteStreamInteger(s, std::int32_t(switches.size()));
    for (bool on : switches)
        WriteStreamBoolean(s, on);
}

/// Index of the layer `name` in the file's layer table ("0" first); -1 when absent.
int LayerIndex(const std::string& fileName, const std::string& name)
{
    // The file is read a second time into a database of its own, apart from the drawing under
    // test. The position found is used as the layer index of TDwgDrawing, so both have to keep the
    // layers in the same order.
    TDrawingDatabase db;
    TDxfReader::ReadFile(fileName, db);
    for (size_t i = 0; i < db.Layers().size(); ++i)
        if (db.Layers()[i].Name == name)
            return int(i);
    return -1;
}

} // namespace dwg_drawing_test

using namespace dwg_drawing_test;

TEST(DwgDrawing, FilesOfEzdxfDrawTheirEntitiesAtKnownPixels)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    // The places are pixels of DrawFixture: (100, 180) is the point (50, 10) of the drawing, (140,
    // 60) is (70, 70). The last two rows expect white, since the lines at y = 95 and y = 97 lie on
    // layers that must not be drawn.
    struct {
        int X, Y;
        QRgb Color;
        const char* What;
    } const pixels[] = {
        {100, 180, qRgb(255, 0, 0), "a line in its layer's colour"},
        {140, 60, qRgb(0, 255, 0), "inside a solid"},
        {40, 120, qRgb(0, 0, 255), "inside a solid hatch"},
        {170, 150, qRgb(255, 0, 255), "a block's line in its reference's colour"},
        {160, 160, qRgb(255, 255, 0), "a nested block's line, turned and scaled"},
        {100, 10, qRgb(255, 255, 255), "a line of a layer switched off"},
        {100, 6, qRgb(255, 255, 255), "a line of a frozen layer"},
    };
    // One table serves both versions of the file, so a difference between the two ways of reading
    // shows up as a wrong pixel.
    for (const char* file : {"entities_r2000.dxf", "entities_r2018.dxf"}) {
        SCOPED_TRACE(file);
        TDwgDrawing drawing;
        ASSERT_TRUE(drawing.LoadFromFile(DxfFixture(file)));
        EXPECT_EQ(drawing.Title(), "План участка");
        EXPECT_EQ(drawing.Comments(), "Съёмка 2026 года");
        const QImage image = DrawFixture(drawing);
        // Saved before the comparisons, so that the picture is there to look at when one of them
        // fails.
        image.save(
            QString::fromStdString(DrawingArtifactPath(std::string("drawing-") + file + ".png")));
        for (const auto& p : pixels) {
            SCOPED_TRACE(p.What);
            // The mask drops the alpha byte. qRgb sets it to 255, and only the colour matters
            // here.
            EXPECT_EQ(image.pixel(p.X, p.Y) & 0xFFFFFF, p.Color & 0xFFFFFF) << p.What;
        }
        // The circle in true colour where the version has it.
        const QRgb circle =
            std::string(file) == "entities_r2000.dxf" ? qRgb(0, 0, 255) : qRgb(0, 128, 255);
        EXPECT_EQ(image.pixel(140, 100) & 0xFFFFFF, circle & 0xFFFFFF);
        // The bottom of the bulge at (40, 60), give or take a pixel of rasterising.
        EXPECT_TRUE(AnyPixel(image, QRect(39, 59, 3, 3), qRgb(255, 0, 255)));
        // The Cyrillic text at (40, 85), 4 units high, in its layer's green.
        EXPECT_TRUE(AnyPixel(image, QRect(80, 18, 50, 13), qRgb(0, 255, 0)));
    }
}

// The two fixtures answer different extents. The R2018 one gives the round 0 and 100, compared
// exactly, and the R2000 one gives the tighter box of its entities, compared with a tolerance
// because it is computed.
TEST(DwgDrawing, ExtentsComeFromTheHeaderOrFromWhatIsDrawn)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TDwgDrawing fromHeader;
    ASSERT_TRUE(fromHeader.LoadFromFile(DxfFixture("entities_r2018.dxf")));
    EXPECT_EQ(fromHeader.Bounds().Xmin, 0);
    EXPECT_EQ(fromHeader.Bounds().Ymax, 100);
    TDwgDrawing measured;
    ASSERT_TRUE(measured.LoadFromFile(DxfFixture("entities_r2000.dxf")));
    // The dimension reaches down to y = 5, the frozen line up to y = 97.
    EXPECT_NEAR(measured.Bounds().Xmin, 10, 1e-9);
    // The line at y = 97 is on the frozen layer, so measuring counts entities that are not drawn.
    EXPECT_NEAR(measured.Bounds().Ymax, 97, 1e-9);
    EXPECT_LT(measured.Bounds().Ymin, 6);
    EXPECT_NEAR(measured.Bounds().Xmax, 95, 1e-9);
}

TEST(DwgDrawing, LayerSwitchesHideAndShowAndTravelWithCopies)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TDwgDrawing drawing;
    ASSERT_TRUE(drawing.LoadFromFile(DxfFixture("entities_r2000.dxf")));
    // The indexes are looked up by name, so the test does not depend on where the fixture keeps
    // these layers in its table.
    const int lines = LayerIndex(DxfFixture("entities_r2000.dxf"), "Линии");
    const int off = LayerIndex(DxfFixture("entities_r2000.dxf"), "Выключен");
    const int frozen = LayerIndex(DxfFixture("entities_r2000.dxf"), "Заморожен");
    ASSERT_GE(lines, 0);
    EXPECT_TRUE(drawing.GetLayerVisible(lines));
    EXPECT_FALSE(drawing.GetLayerVisible(off));
    EXPECT_FALSE(drawing.GetLayerVisible(frozen));
    // The index one past the last layer answers false instead of failing.
    EXPECT_FALSE(drawing.GetLayerVisible(drawing.LayerCount()));

    // Each of the three layers gets the opposite of its state in the file, so the pictures below
    // cannot be right by the file's own settings.
    drawing.SetLayerVisible(lines, false);
    drawing.SetLayerVisible(off, true);
    drawing.SetLayerVisible(frozen, true);
    QImage image = DrawFixture(drawing);
    EXPECT_EQ(image.pixel(100, 180) & 0xFFFFFF, 0xFFFFFFu);
    // QImage pixels are 0xRRGGBB, so 0xFF0000 is red here. The lines at y = 95 and y = 97, white
    // before, now appear.
    EXPECT_EQ(image.pixel(100, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(100, 6) & 0xFFFFFF, 0xFF0000u);

    std::unique_ptr<TDwgDrawing> copy = TDwgDrawing::CreateCopy(drawing);
    ASSERT_TRUE(copy->FileLoaded());
    EXPECT_EQ(copy->FileName(), drawing.FileName());
    // The file itself has this layer visible. A copy that only opened the file again would answer
    // true.
    EXPECT_FALSE(copy->GetLayerVisible(lines));
    EXPECT_TRUE(copy->GetLayerVisible(frozen));
    image = DrawFixture(*copy);
    EXPECT_EQ(image.pixel(100, 180) & 0xFFFFFF, 0xFFFFFFu);
    // The copy is its own drawing: switching it leaves the original.
    copy->SetLayerVisible(lines, true);
    // The copy was switched back on just before, so false here means the two do not share their
    // layer states.
    EXPECT_FALSE(drawing.GetLayerVisible(lines));
}

TEST(DwgDrawing, TheTransformatorAndTheExtraTransformPlaceTheDrawing)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TDwgDrawing drawing;
    ASSERT_TRUE(drawing.LoadFromFile(DxfFixture("entities_r2018.dxf")));
    // Flat (0, 100) at the top-left corner, 2 pixels a unit, Y up.
    TViewTransformator view({0, 100}, 2);
    TBitmap bitmap = WhiteBitmap();
    drawing.Draw(bitmap.Canvas().Handle(), view);
    QImage image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(100, 180) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(140, 60) & 0xFFFFFF, 0x00FF00u);

    // Moved 10 units right and 5 down: the extent follows, and so do the pixels.
    TAffineMatrix move;
    // The last two numbers are the shift. The line's point (50, 10) moves to (60, 5), which is
    // pixel (120, 190), and the solid's (70, 70) moves to (80, 65), which is pixel (160, 70).
    move.A = {1, 0, 0, 1, 10, -5};
    // A fresh white picture, or the first drawing would still show at the old places.
    bitmap = WhiteBitmap();
    drawing.Draw(bitmap.Canvas().Handle(), view, move);
    // Bounds answers the moved extent after the draw: 0 + 10 = 10 on the left and 100 - 5 = 95 at
    // the top.
    EXPECT_EQ(drawing.Bounds().Xmin, 10);
    EXPECT_EQ(drawing.Bounds().Ymax, 95);
    image = bitmap.ToImage();
    EXPECT_EQ(image.pixel(120, 190) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(160, 70) & 0xFFFFFF, 0x00FF00u);
    // Two pixels beside a place that was green before the move. White here shows that the solid
    // has left and was not drawn twice.
    EXPECT_EQ(image.pixel(138, 60) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DwgDrawing, TheDeviceRectangleTakesItsTopFromTheExtentsMaximumY)
{
    RecordingViewerScope scope;
    TDwgDrawing drawing;
    ASSERT_TRUE(drawing.LoadFromFile("any.dxf"));
    TViewTransformator view({0, 100}, 2);
    TBitmap bitmap = WhiteBitmap();
    drawing.Draw(bitmap.Canvas().Handle(), view);
    // Extent (10, 20)-(30, 40): x 20..60, the top from y 40 (120), the bottom from 20 (160).
    EXPECT_EQ(scope.Viewer->Destination.Left, 20);
    EXPECT_EQ(scope.Viewer->Destination.Right, 60);
    EXPECT_EQ(scope.Viewer->Destination.Top, 120);
    EXPECT_EQ(scope.Viewer->Destination.Bottom, 160);
    // The window stays in drawing units with Y up; only the destination is turned over.
    EXPECT_EQ(scope.Viewer->Window.Ymax, 40);
    EXPECT_EQ(scope.Viewer->Draws, 1);
}

TEST(DwgDrawing, TheTitleEndsAtItsZero)
{
    RecordingViewerScope scope;
    TDwgDrawing drawing;
    ASSERT_TRUE(drawing.LoadFromFile("any.dxf"));
    // The viewer's buffer goes on after the zero, so a title cut by the buffer's length instead of
    // the zero would carry the rest along.
    EXPECT_EQ(drawing.Title(), "План");
    EXPECT_EQ(drawing.Comments(), "");
}

TEST(DwgDrawing, AStreamOfFiveSwitchesAgainstThreeLayersAppliesThreeAndReadsFive)
{
    RecordingViewerScope scope;
    TMemoryStream stream;
    WriteForm(stream, "plan.dxf", {false, true, false, true, true});
    // A mark right behind the form. If only the three switches in use were read, the next integer
    // would begin inside the two left over and not be 12345.
    WriteStreamInteger(stream, 12345);
    stream.SetPosition(0);
    std::unique_ptr<TDwgDrawing> drawing = TDwgDrawing::CreateFromStream(stream);
    // Pairs of layer index and switch: the first three values of the stream in order. The fourth
    // and fifth have no layer and must not reach the viewer.
    EXPECT_EQ(scope.Viewer->Switches, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(ReadStreamInteger(stream), 12345);

    // Written back: the name, the three layers and their low bytes only.
    TMemoryStream out;
    // The states are asked from the viewer again. The recording one ignores switches, so it
    // answers its initial true, false, true in cells 0x7F01, 0x7F00, 0x7F01 and not the values
    // that were just applied.
    drawing->SaveToStream(out);
    out.SetPosition(0);
    EXPECT_EQ(ReadStreamString(out), "plan.dxf");
    // The count is that of the viewer's layers, not the five read from the stream.
    EXPECT_EQ(ReadStreamInteger(out), 3);
    EXPECT_TRUE(ReadStreamBoolean(out));
    EXPECT_FALSE(ReadStreamBoolean(out));
    EXPECT_TRUE(ReadStreamBoolean(out));
    EXPECT_EQ(out.Position(), out.Size());
}

TEST(DwgDrawing, AMovedDocumentFindsItsDrawingBesideIt)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TestFolder moved;
    std::filesystem::copy_file(DxfFixture("entities_r2000.dxf"), moved / "plan.dxf");
    TMemoryStream stream;
    // The folder in the stored name does not exist, so the drawing can only be found through the
    // root folder given to the creator.
    WriteForm(stream, "/no/such/folder/plan.dxf", {true});
    for (const auto& [root, loaded] :
         {std::pair<std::string, bool>{moved.Path(), true}, std::pair<std::string, bool>{"", false},
          std::pair<std::string, bool>{"/no/such", false}}) {
        SCOPED_TRACE(root);
        // The three passes read the same stream, so each one starts from its beginning.
        stream.SetPosition(0);
        std::unique_ptr<TObject> data = DwgDrawingCreator().CreateFromStream(stream, root);
        auto* drawing = dynamic_cast<TDwgDrawing*>(data.get());
        // An object comes back even when the file is not found; only FileLoaded tells the
        // difference.
        ASSERT_TRUE(drawing);
        EXPECT_EQ(drawing->FileLoaded(), loaded);
        if (loaded) {
            EXPECT_EQ(drawing->FileName(), moved / "plan.dxf");
        }
        // The whole form is consumed whether or not the file was found. Otherwise whatever a
        // document stores next would be read from the wrong place.
        EXPECT_EQ(stream.Position(), stream.Size());
    }
}

TEST(DwgDrawing, RefusedDamagedAndEmptyDrawings)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TestFolder folder;
    // A binary DWG file begins with a version mark such as AC1032. The second file carries such a
    // mark under the .dxf extension, so its name alone does not give it away.
    WriteText(folder / "plan.dwg", "AC1032 binary drawing");
    WriteText(folder / "disguised.dxf", "AC1027 binary drawing");
    std::string text = ReadText(DxfFixture("entities_r2018.dxf"));
    WriteText(folder / "cut.dxf", text.substr(0, text.size() / 2));

    TDwgDrawing drawing;
    std::vector<std::string> logged;
    // The hook writes into a local vector, so it has to be taken off before the test ends.
    // Removing it right after the two loads also keeps later messages out of the count.
    ProcessLog().SetHook([&](const std::string& text, TLogPrecision) { logged.push_back(text); });
    EXPECT_FALSE(drawing.LoadFromFile(folder / "plan.dwg"));
    EXPECT_FALSE(drawing.LoadFromFile(folder / "disguised.dxf"));
    ProcessLog().SetHook({});
    // The log says why a DWG drawing gives nothing.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("plan.dwg"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("DXF"), std::string::npos) << logged[1];
    // A missing file is answered with false, while the cut one below throws. The name stays empty
    // after a refused load.
    EXPECT_FALSE(drawing.LoadFromFile(folder / "missing.dxf"));
    EXPECT_EQ(drawing.FileName(), "");
    try {
        drawing.LoadFromFile(folder / "cut.dxf");
        ADD_FAILURE() << "a cut file loaded";
    } catch (const Exception& e) {
        // rfind with position 0 finds the text only at the very start, so the message must begin
        // with SDwgLoadError and then name the line of the file.
        EXPECT_EQ(e.Message().rfind(SDwgLoadError, 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("строка"), std::string::npos) << e.Message();
    }
    // The exception leaves the drawing empty, without a half-read file or its layers.
    EXPECT_FALSE(drawing.FileLoaded());
    EXPECT_EQ(drawing.LayerCount(), 0);

    // Without a viewer nothing opens, and drawing does nothing.
    UnloadDrawViewer();
    // This fixture loads in the other tests, so the refusal here comes from the absent viewer.
    EXPECT_FALSE(drawing.LoadFromFile(DxfFixture("entities_r2000.dxf")));
    const QImage image = DrawFixture(drawing);
    EXPECT_EQ(image.pixel(100, 180) & 0xFFFFFF, 0xFFFFFFu);
}

// The kinds left out are named with their counts, in the log and in the
// load's notes that a map layer passes on to the user.
TEST(DwgDrawing, TheLogAndTheLoadNotesNameTheKindsNotDrawn)
{
    DrawViewerScope viewer;
    TestFolder folder;
    // DXF text is pairs of lines, a group code and its value. A table stands between the two
    // wipeouts, so a count of 2 means they are added up by kind and not by neighbouring runs.
    const std::string entities = "0\nSECTION\n2\nENTITIES\n"
                                 "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                                 "0\nWIPEOUT\n8\n0\n0\nACAD_TABLE\n8\n0\n0\nWIPEOUT\n8\n0\n"
                                 "0\nENDSEC\n0\nEOF\n";
    WriteText(folder / "skips.dxf", entities);
    // The same line without the other kinds: it must load with no message and no notes.
    WriteText(folder / "whole.dxf", "0\nSECTION\n2\nENTITIES\n"
                                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                                    "0\nENDSEC\n0\nEOF\n");
    std::vector<std::string> logged;
    ProcessLog().SetHook([&](const std::string& text, TLogPrecision) { logged.push_back(text); });
    TDwgDrawing whole;
    EXPECT_TRUE(whole.LoadFromFile(folder / "whole.dxf"));
    TDwgDrawing skips;
    EXPECT_TRUE(skips.LoadFromFile(folder / "skips.dxf"));
    ProcessLog().SetHook({});
    ASSERT_EQ(logged.size(), 1u) << "only the drawing that lost entities says so";
    EXPECT_NE(logged[0].find("skips.dxf"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("WIPEOUT (2), ACAD_TABLE (1)"), std::string::npos) << logged[0];
    EXPECT_TRUE(whole.GetLoadNotes().empty());
    // The notes are asked for through the interface, the way code that knows only a data object
    // would reach them.
    auto* notes = DataInterface<IDataLoadNotes>(&skips);
    ASSERT_NE(notes, nullptr);
    const std::vector<std::string> told = notes->GetLoadNotes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("WIPEOUT (2), ACAD_TABLE (1)"), std::string::npos) << told[0];
    // Clearing takes the notes away together with the drawing they belong to.
    skips.Clear();
    EXPECT_TRUE(skips.GetLoadNotes().empty());
}

TEST(DwgDrawing, ABlockThatHoldsItselfDrawsOnceDeepAndEnds)
{
    OVL_REQUIRE_DXF_FIXTURES();
    DrawViewerScope viewer;
    TDwgDrawing drawing;
    ASSERT_TRUE(drawing.LoadFromFile(DxfFixture("self_reference.dxf")));
    TBitmap bitmap = WhiteBitmap();
    // Here 20 units fill 200 pixels, 10 pixels a unit, so pixel (5, 195) is the point (0.5, 0.5),
    // the middle of that line.
    drawing.Draw(bitmap.Canvas().Handle(), TModelRect{0, 20, 20, 0}, TRect{0, 0, 200, 200});
    // The line of the outermost copy from (0, 0) to (1, 1).
    EXPECT_EQ(bitmap.ToImage().pixel(5, 195) & 0xFFFFFF, 0u);
}

TEST(DwgDrawingCreator, TheUnitRegistersDxfAndTheCreatorMakesDrawings)
{
    OVL_REQUIRE_DXF_FIXTURES();
    TProgramUnits program;
    // The file types unit is added ahead of the drawings unit, whose type is looked up in the
    // registry below.
    AddFileTypesUnit(program);
    AddDwgDrawingsUnit(program);
    program.Initialize();
    ASSERT_TRUE(DrawViewerLoaded());
    const TFileTypeRegistration* type = FileTypeRegistry().Registration(DwgDrawingFileType());
    ASSERT_TRUE(type);
    EXPECT_EQ(type->FileExt, ".dxf");
    EXPECT_EQ(type->FileName, "Файл AutoCAD DWG/DXF");
    EXPECT_EQ(type->FileNames, "Файлы AutoCAD DWG/DXF");
    EXPECT_EQ(type->DialogTitle, "Выбор файла AutoCAD DWG/DXF");
    EXPECT_EQ(type->FileSavePrefix, "Drawing");
    // The addresses are compared: the registry holds the shared creator itself, not another one
    // like it.
    EXPECT_EQ(type->ClientCreator, &DwgDrawingCreator());

    const TDataClientCreator& creator = *type->ClientCreator;
    std::unique_ptr<TObject> opened = creator.CreateFromFile(DxfFixture("entities_r2000.dxf"), "");
    IDataFile* file = DataInterface<IDataFile>(opened.get());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->ImageIndex(), 285);
    EXPECT_EQ(file->GetFileName(), DxfFixture("entities_r2000.dxf"));
    file->SetModified(true);
    // The drawing does not take the modified mark, so the file manager sees it as unchanged.
    EXPECT_FALSE(file->GetModified());
    EXPECT_TRUE(DataInterface<ILayerData>(opened.get()));
    void* layerData = nullptr;
    EXPECT_EQ(file->QueryInterface(ILayerData::IID, &layerData), S_OK);
    EXPECT_TRUE(layerData);

    std::unique_ptr<TObject> copy = creator.CreateCopy(opened.get(), "");
    EXPECT_TRUE(dynamic_cast<TDwgDrawing&>(*copy).FileLoaded());
    std::vector<std::unique_ptr<TObject>> empties;
    // The file named here exists and could be opened, yet a new file must start as an empty
    // drawing without a name.
    empties.push_back(creator.CreateNewFile(DxfFixture("entities_r2000.dxf"), nullptr));
    empties.push_back(creator.CreateInMemory(nullptr));
    for (const auto& empty : empties) {
        auto& drawing = dynamic_cast<TDwgDrawing&>(*empty);
        EXPECT_FALSE(drawing.FileLoaded());
        EXPECT_EQ(drawing.FileName(), "");
        EXPECT_EQ(drawing.LayerCount(), 0);
    }
    TObject other;
    EXPECT_THROW(creator.CreateCopy(&other, ""), EInvalidCast);
    // The loaded drawings are let go before Finalize, because the viewer is unloaded by it. The
    // ones in the list hold no open file.
    opened.reset();
    copy.reset();
    program.Finalize();
    EXPECT_FALSE(DrawViewerLoaded());
    // After Finalize the type number is back to -1, so a stale number cannot be mistaken for a
    // registered type.
    EXPECT_EQ(DwgDrawingFileType(), -1);
}

} // namespace ovl::test
