/*
 * Checks renderers and the lists that own them against a layer supplied by the fixture. A test
 * usually takes a list with RenderersOf, adds renderers by class reference and then reads back
 * order, settings, figure data, pixels or handle positions. The storage test runs a full circle:
 * setters, SaveTo, Dump to readable text, then LoadFrom into a fresh list. Painting tests must
 * hand the renderer its canvas with SetPaintInputs before anything is drawn or prepared. Renderers
 * stay with the layer after a test's local objects are gone, so borrowed pointers to those have to
 * be taken back.
 */
#include "documents/renderers/Renderer.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "documents/editing/VectorContainer.h"
#include "documents/renderers/RendererRegistry.h"
#include "documents/renderers/Renderers.h"
#include "documents/tests/RendererFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/MapViewUnit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sstream>

namespace ovl::test {

namespace RendererTest {

/// The items of the current directory and its sub-directories as text,
/// one "name=value" a line in the stream's order (sorted by name in the
/// default format), directories indented.
void Dump(TPropertyStream& stream, std::ostringstream& out, const std::string& indent)
{
    // Names and types are collected before the first OpenDir, so that moving between directories
    // below cannot disturb the enumeration.
    auto items = stream.GetEnumerator();
    std::vector<std::pair<std::string, TPropertyItemType>> list;
    while (items->MoveNext())
        list.emplace_back(items->Current(), items->CurrentType());
    for (const auto& [name, type] : list) {
        out << indent << name;
        switch (type) {
        // Each OpenDir is paired with a Close, which brings the stream back to this level for the
        // next name in the list. The line break is already written here, hence continue instead of
        // break.
        case pitDirectory:
            out << "/\n";
            stream.OpenDir(name);
            // Two spaces are added per level: Renderer_0 inside Renderers gets two, its Data four
            // and the settings in Data six.
            Dump(stream, out, indent + "  ");
            stream.Close();
            continue;
        case pitString:
            out << "=\"" << stream.ReadString(name, "") << "\"";
            break;
        case pitBoolean:
            out << "=" << (stream.ReadBoolean(name, false) ? "True" : "False");
            break;
        case pitInteger:
            out << "=" << stream.ReadInteger(name, 0);
            break;
        case pitDouble:
            // The text has the six significant digits of a default ostringstream: 2.5 stays 2.5,
            // but 1234567.0 would read 1.23457e+06. Expected texts should keep to numbers that
            // survive this.
            out << "=" << stream.ReadDouble(name, 0);
            break;
        // A type without a case of its own still leaves a trace: its number and the value read as
        // a byte. The cast to int makes the byte print as a number rather than as a character.
        default:
            out << ":" << int(type) << "=" << int(stream.ReadByte(name, 0));
            break;
        }
        out << "\n";
    }
}

// Goes to the root first, so the text does not depend on the directory the caller left open, and
// leaves the stream at the root again.
std::string Dump(TPropertyStream& stream)
{
    std::ostringstream out;
    stream.OpenRoot();
    Dump(stream, out, "");
    return out.str();
}

/// A flat view 100 x 100 pixels, one unit a pixel, y upwards from 0.
TPaintFlatTransformator View100()
{
    return TPaintFlatTransformator({0, 0, 100, 100}, {0, 100}, 1, 1, 1, muUnknown);
}

} // namespace RendererTest

using namespace RendererTest;

// Adds nothing to the fixture; it gives these tests their own suite name.
class Renderers : public RendererFixture {};

// Follows one list through its changes. Front first, it is [a], [b, a], [b, a, c] after the Insert
// at 2, and [b, c, a] once a moves to index 2.
TEST_F(Renderers, ListKeepsTheOrderOfAddInsertAndMove)
{
    TRenderers& list = Layer->RenderersOf(1, 3);
    TRenderer* a = list.Add(TRenderer::StaticClass());
    TRenderer* b = list.Add(TLabelRenderer::StaticClass());
    EXPECT_EQ(list.Items(0), b) << "Add puts the new renderer first";
    TRenderer* c = list.Insert(2, TLabelRendererHeir::StaticClass());
    EXPECT_EQ(c->GetIndex(), 2);
    a->SetIndex(2);
    EXPECT_EQ(list.Items(1), c);
    EXPECT_EQ(list.Items(2), a);
    EXPECT_EQ(a->Caption(), "Простая ненастраиваемая");
    EXPECT_EQ(b->Caption(), "Надписи");
    EXPECT_EQ(a->GetLayer(), Layer);
    EXPECT_EQ(a->GetDefId(), 1);
    EXPECT_EQ(a->GetImageIndex(), 4864);

    // Extract hands the ownership to the caller and closes the gap, leaving [c, a]. InsertReady
    // takes the same object back by move, so the pointer b stays good throughout.
    std::unique_ptr<TRenderer> taken = list.Extract(b);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Extract(b), nullptr) << "no longer listed";
    list.InsertReady(0, std::move(taken));
    EXPECT_EQ(list.Items(0), b);
    // AddDefault also puts its renderer at the front: [d, b, c, a]. Remove then takes c out by
    // pointer and Delete takes d out by index, which leaves [b, a].
    TRenderer* d = list.AddDefault();
    EXPECT_EQ(d->ClassType(), TRenderer::StaticClass());
    EXPECT_EQ(list.Items(0), d);
    list.Remove(c);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(b), 0);

    // A renderer that belongs to no list answers -1 for both its index and its DefId.
    TRenderer free(nullptr);
    EXPECT_EQ(free.GetIndex(), -1);
    free.SetIndex(3); // nothing without an owner
    EXPECT_EQ(free.GetDefId(), -1);
}

// Stores two renderers, compares the stored form as text and loads it into another list. Settings
// that were not changed, such as MinDrawScale, are missing from the text and have to come back as
// the defaults of the class.
TEST_F(Renderers, SettingsMatchTheirStoredTextAndComeBackInOrder)
{
    TRenderers& list = Layer->RenderersOf(7, 5);
    // The later Add goes in front, so the label renderer is saved as Renderer_0 and this one as
    // Renderer_1.
    TRenderer* second = list.Add(TRenderer::StaticClass());
    TRenderer* first = list.Add(TLabelRenderer::StaticClass());
    first->SetCaption("Подписи улиц");
    first->SetVisible(false);
    first->SetScaleCheck(true);
    first->SetMaxDrawScale(5000);
    first->SetScaleFactor(2.5);
    second->SetWithLegend(false);

    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    list.SaveTo(*stream, "Renderers");
    // Description is stored for the second renderer too, although its caption was not set here.
    // PossibleAdjustPointKinds likewise appears unasked for the label renderer. ClassName stands
    // beside Data, not in it, so an entry can name its class and have no settings.
    EXPECT_EQ(Dump(*stream), "Renderers/\n"
                             "  Count=2\n"
                             "  Renderer_0/\n"
                             "    ClassName=\"TLabelRenderer\"\n"
                             "    Data/\n"
                             "      DefId=7\n"
                             "      Description=\"Подписи улиц\"\n"
                             "      MaxDrawScale=5000\n"
                             "      PossibleAdjustPointKinds=7\n"
                             "      ScaleCheck=True\n"
                             "      ScaleFactor=2.5\n"
                             "      Visible=False\n"
                             "  Renderer_1/\n"
                             "    ClassName=\"TRenderer\"\n"
                             "    Data/\n"
                             "      DefId=7\n"
                             "      Description=\"Простая ненастраиваемая\"\n"
                             "      WithLegend=False\n");

    // The two numbers stand in the reverse of their order in RenderersOf(7, 5): here the 7 that is
    // stored as DefId comes last.
    TRenderers loaded(Layer, 5, 7);
    stream->OpenRoot();
    loaded.LoadFrom(*stream, "Renderers");
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Items(0)->ClassType(), TLabelRenderer::StaticClass());
    EXPECT_EQ(loaded.Items(0)->Caption(), "Подписи улиц");
    EXPECT_FALSE(loaded.Items(0)->GetVisible());
    EXPECT_TRUE(loaded.Items(0)->ScaleCheck());
    EXPECT_EQ(loaded.Items(0)->MaxDrawScale(), 5000);
    // The text above holds no MinDrawScale, so this value can only come from the renderer's own
    // default.
    EXPECT_EQ(loaded.Items(0)->MinDrawScale(), 1e-6);
    EXPECT_EQ(loaded.Items(0)->ScaleFactor(), 2.5);
    EXPECT_EQ(loaded.Items(1)->ClassType(), TRenderer::StaticClass());
    EXPECT_FALSE(loaded.Items(1)->WithLegend());
}

// Count gives the number of slots to try, not of renderers to expect. Of the four slots, 1 has no
// directory and 2 names an unknown class; both are passed over without an error and slot 3 becomes
// item 1.
TEST_F(Renderers, LoadingSkipsMissingAndUnknownEntries)
{
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    stream->WriteInteger("Count", 4, 0);
    const char* classes[] = {"TLabelRendererHeir", nullptr, "TNoSuchRenderer", "tlabelrenderer"};
    for (int i = 0; i < 4; ++i) {
        if (classes[i] == nullptr)
            continue; // "Renderer_1" is missing
        stream->CreateDir("Renderer_" + std::to_string(i));
        stream->WriteString("ClassName", classes[i], "");
        // Back to the directory that holds Count, so that the next Renderer_ entry becomes a
        // sibling and not a child.
        stream->Close();
    }
    TRenderers list(Layer, 1, 1);
    stream->OpenRoot();
    list.LoadFrom(*stream, "");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->ClassType(), TLabelRendererHeir::StaticClass());
    EXPECT_EQ(list.Items(1)->ClassType(), TLabelRenderer::StaticClass()) << "names ignore case";
    EXPECT_EQ(list.Items(1)->Caption(), "Надписи") << "no settings stored: as made";
}

// Loading from an absent directory is not an error: the list ends up with one default renderer,
// provided the registry has a class to make it from.
TEST_F(Renderers, AnEmptyLoadGetsTheDefaultRendererOrNothingWithoutClasses)
{
    auto stream = Formats.CreateMemoryPropertyStream("", nullptr);
    TRenderers list(Layer, 1, 1);
    list.LoadFrom(*stream, "Absent");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->ClassType(), TRenderer::StaticClass());

    // A program that registers no renderer class loads an empty list.
    TRendererRegistry none;
    // The registry is passed by address, so it is declared before the list and outlives it. Add
    // still works with an empty registry, because it is given the class itself. The load then
    // drops that renderer: it replaces the contents instead of adding to them.
    TRenderers bare(Layer, 1, 1, &none);
    bare.Add(TLabelRenderer::StaticClass());
    bare.LoadFrom(*stream, "Absent");
    EXPECT_EQ(bare.Count(), 0);
    EXPECT_EQ(bare.AddDefault(), nullptr);
}

// The state sums up the renderers: checked when they are all visible, unchecked when none is,
// grayed when they differ. An empty list counts as unchecked, and a hidden list is unchecked
// whatever its renderers say.
TEST_F(Renderers, VisibleStateOfTheList)
{
    struct Case {
        std::vector<bool> visible;
        bool listVisible;
        TCheckBoxState expected;
    };
    const Case cases[] = {
        {{}, true, cbUnchecked},
        {{true, true}, true, cbChecked},
        {{false, false}, true, cbUnchecked},
        {{true, false}, true, cbGrayed},
        {{true, true}, false, cbUnchecked},
    };
    for (const Case& c : cases) {
        // The trace names only the visibility of the list; the number of renderers is added to the
        // message of the check itself.
        SCOPED_TRACE(c.listVisible);
        TRenderers list(Layer, 1, 1);
        for (const bool v : c.visible)
            list.Add(TRenderer::StaticClass())->SetVisible(v);
        EXPECT_EQ(list.GetVisibleState(c.listVisible), c.expected) << c.visible.size();
    }
}

// Two renderers share the figure's one user block by offset. The last offset used is 12, and the
// four bytes there end exactly at the 16 bytes given.
TEST_F(Renderers, FigureDataLieInTheUserBlockOrInABlockOfTheirOwn)
{
    AddFigures();
    TRenderers& list = Layer->RenderersOf(1, 1);
    auto* a = static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    auto* b = static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    Layer->GiveUserData(P1, 16);
    a->SetDataOffset(4);
    b->SetDataOffset(8);
    EXPECT_EQ(static_cast<std::uint8_t*>(a->GetFigureData(P1)),
              static_cast<std::uint8_t*>(Layer->GetUserData(P1)) + 4);
    // The offset set for DefId 1 replaces the general offset 8 for figures of that DefId, and P1
    // is one of them.
    b->SetTypedDataOffset(1, 12);
    EXPECT_EQ(static_cast<std::uint8_t*>(b->GetFigureData(P1)),
              static_cast<std::uint8_t*>(Layer->GetUserData(P1)) + 12)
        << "the offset of the figure's DefId wins";

    // Without a block each renderer has a zeroed block of its own size.
    void* ownA = a->GetFigureData(P2);
    void* ownB = b->GetFigureData(P2);
    ASSERT_NE(ownA, nullptr);
    EXPECT_NE(ownA, ownB);
    EXPECT_EQ(a->DataOf(P2), 0);
    EXPECT_NE(a->GetFigureData(P2), a->GetFigureData(S1)) << "one block per figure";
    // Fills the first block with bytes that are not zero. If both renderers used the same memory,
    // b would no longer read 0.
    std::memset(ownA, 0x7F, 4);
    EXPECT_EQ(b->DataOf(P2), 0) << "renderers do not overwrite each other";
}

// A failed preparation does not throw out of NeedFigureData; it leaves the data invalid, and the
// next call tries again. Preparations counts failed attempts as well, so the two failures and the
// success make 3, and that number is what DataOf then reads for both figures.
TEST_F(Renderers, PreparedDataStayInvalidWhenThePreparationFails)
{
    AddFigures();
    TRenderers& list = Layer->RenderersOf(1, 1);
    auto* r = static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    r->Fail = true;
    r->NeedFigureData();
    EXPECT_FALSE(r->ValidFigureData()) << "the layer draws by default meanwhile";
    r->NeedFigureData();
    EXPECT_EQ(r->Preparations, 2) << "and tries again at the next paint";
    r->Fail = false;
    r->NeedFigureData();
    EXPECT_TRUE(r->ValidFigureData());
    EXPECT_EQ(r->DataOf(P1), 3);
    EXPECT_EQ(r->DataOf(P2), 3);
    r->NeedFigureData();
    EXPECT_EQ(r->Preparations, 3) << "valid data are not prepared again";

    // Refreshing one figure is a fourth preparation, but it writes to P2 alone: P1 keeps the 3 of
    // the full run.
    Layer->RefreshFigureRendering(P2);
    EXPECT_EQ(r->DataOf(P2), 4) << "one figure prepared again";
    EXPECT_EQ(r->DataOf(P1), 3);
}

// A renderer may change the clip of the canvas while it prepares its data. Whatever was selected
// before, a region or no clip at all, must be in force afterwards, or the rest of the paint would
// be cut wrongly.
TEST_F(Renderers, PreparingDataLeavesThePaintsClipAsItWas)
{
    AddFigures();
    auto* r =
        static_cast<TLabelRenderer*>(Layer->RenderersOf(1, 1).Add(TLabelRenderer::StaticClass()));
    r->ClipOnPrepare = true;
    TBitmap bitmap(20, 20);
    TDeviceContext& dc = bitmap.Canvas().Handle();
    r->SetPaintInputs(&bitmap.Canvas(), nullptr);
    struct Case {
        const char* Name;
        std::optional<TRect> Clip;
    };
    for (const Case& c : {Case{"no clip", std::nullopt}, Case{"a clip", TRect{2, 3, 12, 14}}}) {
        SCOPED_TRACE(c.Name);
        if (c.Clip) {
            const TRegion region(*c.Clip);
            dc.SelectClipRgn(&region);
        } else {
            dc.SelectClipRgn(nullptr);
        }
        // Without this the second case would find the data of the first still valid, prepare
        // nothing and pass without testing anything.
        r->InvalidateFigureData();
        r->NeedFigureData();
        ASSERT_TRUE(r->ValidFigureData());
        TRegion after;
        // The answer is 1 when a clip region is selected and 0 when there is none, so the two
        // cases are told apart even before their boxes are compared.
        ASSERT_EQ(dc.GetClipRgn(after), c.Clip ? 1 : 0);
        if (c.Clip)
            EXPECT_EQ(after.BoundingBox(), *c.Clip);
    }
    // The bitmap dies with this test while the renderer stays in the layer's list, so the renderer
    // must not keep the address of its canvas.
    r->SetPaintInputs(nullptr, nullptr);
}

// The stream is a four-byte version followed by four bytes for each figure, 12 in total here.
// There is no room for a figure's identity, so loading must be given the figures in the order of
// saving.
TEST_F(Renderers, DataStreamRoundTripsAndRefusesANewerVersion)
{
    AddFigures();
    TRenderers& list = Layer->RenderersOf(1, 1);
    auto* r = static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    r->NeedFigureData();
    const std::vector<TFigure*> figures{P1, P2};
    TMemoryStream stream;
    r->SaveDataToStream(stream, figures);
    EXPECT_EQ(stream.Size(), 4 + 2 * 4);

    auto* other = static_cast<TLabelRenderer*>(list.Add(TLabelRenderer::StaticClass()));
    // Writing left the position at the end of the stream; loading reads from the current position.
    stream.SetPosition(0);
    other->LoadDataFromStream(stream, figures);
    EXPECT_TRUE(other->ValidFigureData());
    // The 1 was stored by the first preparation of the other renderer. With Preparations still 0,
    // it can only have come from the stream.
    EXPECT_EQ(other->DataOf(P1), 1);
    EXPECT_EQ(other->Preparations, 0);

    // This stream ends right after its version number, so the refusal has to come before any
    // figure data are read. The message must also name the section it was reading.
    TMemoryStream newer;
    WriteStreamVersion(newer, 2);
    newer.SetPosition(0);
    try {
        other->LoadDataFromStream(newer, figures);
        FAIL() << "version 2 read";
    } catch (const EVersionMismatch& e) {
        EXPECT_NE(std::string(e.what()).find("[Данные визуализатора]"), std::string::npos)
            << e.what();
    }

    // A renderer without data writes the version only.
    TMemoryStream plain;
    list.Add(TRenderer::StaticClass())->SaveDataToStream(plain, figures);
    EXPECT_EQ(plain.Size(), 4);
}

// Draws one figure of each kind on a white bitmap and probes single pixels. Coordinates are handed
// over in device pixels through SetDeviceFigure, so the numbers in the arrays are the pixels that
// are checked.
TEST_F(Renderers, DefaultDrawingPutsItsColoursOnTheExpectedPixels)
{
    TBitmap picture(100, 100, pf24bit);
    TCanvas& canvas = picture.Canvas();
    canvas.Brush().SetColor(RGB(255, 255, 255));
    canvas.FillRect({0, 0, 100, 100});
    TPaintFlatTransformator view = View100();
    // The canvas and the view have to be set before RenderStart, and RenderStart has to come
    // before the first Render call.
    const auto renderer = [&](int defId, std::uint8_t shapeType) {
        TRenderer* r = Layer->RenderersOf(defId, shapeType).Add(TRenderer::StaticClass());
        r->SetPaintInputs(&canvas, &view);
        r->RenderStart();
        return r;
    };
    const TPoint point[] = {{5, 5}};
    const int one[] = {1};
    TRenderer* points = renderer(1, 1);
    // After the points and their number come the sizes of the parts and the number of parts. The
    // multipoint below has no parts and passes null and 0.
    points->SetDeviceFigure(point, 1, one, 1);
    points->RenderPoint(nullptr);
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(255, 0, 0));
    points->SetSelected(true);
    // One pixel to the right of the first point, so that the red pixel already there cannot be
    // taken for the new one.
    const TPoint flashed[] = {{6, 5}};
    points->SetDeviceFigure(flashed, 1, one, 1);
    points->RenderPoint(nullptr);
    EXPECT_EQ(canvas.Pixel(6, 5), COLORREF(ColorToRGB(GetFlashColor())));

    const TPoint line[] = {{10, 20}, {40, 20}};
    const int two[] = {2};
    TRenderer* lines = renderer(2, 3);
    lines->SetDeviceFigure(line, 2, two, 1);
    lines->RenderPolyline(nullptr);
    EXPECT_EQ(canvas.Pixel(25, 20), RGB(0, 0, 255));
    // The pixel just below the line is still white, so the line has not spread downwards.
    EXPECT_EQ(canvas.Pixel(25, 21), RGB(255, 255, 255));

    const TPoint square[] = {{50, 50}, {70, 50}, {70, 70}, {50, 70}};
    const int four[] = {4};
    TRenderer* polygons = renderer(3, 5);
    polygons->SetDeviceFigure(square, 4, four, 1);
    polygons->RenderPolygon(nullptr);
    EXPECT_EQ(canvas.Pixel(60, 60), RGB(128, 128, 128));
    EXPECT_EQ(canvas.Pixel(50, 60), RGB(0, 0, 0)) << "a black outline";

    const TPoint many[] = {{80, 10}, {85, 12}, {90, 14}};
    TRenderer* multipoints = renderer(4, 8);
    multipoints->SetDeviceFigure(many, 3, nullptr, 0);
    multipoints->RenderMultipoint(nullptr, nullptr);
    for (const TPoint& p : many)
        EXPECT_EQ(canvas.Pixel(p.X, p.Y), RGB(0, 128, 0));
    // A line from (80, 10) to (85, 12) would pass through about (82, 10.8), that is this pixel.
    // White here proves that the points are not joined.
    EXPECT_EQ(canvas.Pixel(82, 11), RGB(255, 255, 255));
}

// The label box is 4 wide and 2 high with P1 in its middle. Handles 0 to 7 run clockwise from the
// top left corner (-1, 2), with Y upwards, and handle 8 is the centre.
TEST_F(Renderers, AdjustPointsSitAroundTheLabelBox)
{
    AddFigures(); // P1 at (1, 1)
    TRenderer* plain = Layer->RenderersOf(1, 1).Add(TRenderer::StaticClass());
    // A renderer without a label box has no handles: each index gives the undefined point,
    // including -1 and 9, which lie outside the range.
    for (int n = -1; n <= 9; ++n)
        EXPECT_TRUE(IsUndefinedPoint(plain->GetAdjustPointPos(P1, n))) << n;

    auto* label = Layer->RenderersOf(1, 1).Add(TLabelRenderer::StaticClass());
    const TModelPoint expected[] = {{-1, 2}, {1, 2},  {3, 2},  {3, 1}, {3, 0},
                                    {1, 0},  {-1, 0}, {-1, 1}, {1, 1}};
    for (int n = 0; n < 9; ++n) {
        const TModelPoint p = label->GetAdjustPointPos(P1, n);
        EXPECT_EQ(p.X, expected[n].X) << n;
        EXPECT_EQ(p.Y, expected[n].Y) << n;
    }
    EXPECT_TRUE(IsUndefinedPoint(label->GetAdjustPointPos(P1, 9)));

    // Kinds are bit flags. Corners both size and rotate, the middles of top and bottom rotate, the
    // middles of the sides and the centre size.
    const auto sr = TRendererAdjustPointTypes(raSize | raRotate);
    const TRendererAdjustPointTypes kinds[] = {sr,       raRotate, sr,     raSize, sr,
                                               raRotate, sr,       raSize, raSize};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(label->GetAdjustPointKind(P1, n), kinds[n]) << n;
    // The same figure P1 is asked about, so the difference comes from the list the renderer
    // belongs to: the one for shape type 3 offers no rotation.
    auto* lineLabel = Layer->RenderersOf(2, 3).Add(TLabelRenderer::StaticClass());
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(lineLabel->GetAdjustPointKind(P1, n) & raRotate, 0) << "polyline, " << n;
    EXPECT_EQ(lineLabel->GetAdjustPointKind(P1, 0), raSize) << "corners size only";
}

// The answer is the handle number, -1 for the label as a whole or -2 for nothing. With a tolerance
// of 0.2, (3.1, 0.1) is about 0.14 from the corner (3, 0) and hits handle 4, while (1.5, 1.5) is
// about 0.71 from the centre handle and counts as the inside.
TEST_F(Renderers, HotAdjustPointFindsHandlesTheLabelOrNothing)
{
    AddFigures(); // P1 at (1, 1): box (-1, 0) .. (3, 2)
    auto* label = Layer->RenderersOf(1, 1).Add(TLabelRenderer::StaticClass());
    struct Case {
        TModelPoint pos;
        int expected;
    };
    const Case cases[] = {
        {{3.1, 0.1}, 4},  // corner P1
        {{1, 2.05}, 1},   // rotation handle at the middle of the top
        {{1.5, 1.5}, -1}, // inside: the whole label
        {{10, 10}, -2},   // far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(label->HotAdjustPoint(P1, c.pos, 0.2), c.expected) << c.pos.X << " " << c.pos.Y;
    }
    // The distance is measured to the box, not to the figure: from x = 5 to the right side at x =
    // 3 is 2, and a point inside gives 0.
    EXPECT_NEAR(label->GetDistanceToRend(P1, {5, 1}), 2, 1e-12);
    EXPECT_EQ(label->GetDistanceToRend(P1, {1, 1}), 0);
}

// The search for an editor goes from the renderer's class towards its ancestors. An editor
// registered for TLabelRenderer therefore serves its heir but not the plain TRenderer, which
// stands above it.
TEST_F(Renderers, EditPropertiesFindsTheEditorOfAnAncestor)
{
    int calls = 0;
    TRenderers& list = Layer->RenderersOf(1, 1);
    TRenderer* heir = list.Add(TLabelRendererHeir::StaticClass());
    EXPECT_FALSE(heir->EditProperties(0, nullptr)) << "no editor anywhere";
    Unit.Renderers().RegisterEditor(TLabelRenderer::StaticClass(),
                                    [&calls](TRenderer& r, int tag, TMapView*) {
                                        ++calls;
                                        EXPECT_EQ(tag, 5);
                                        r.SetCaption("изменено");
                                        return true;
                                    });
    EXPECT_TRUE(heir->EditProperties(5, nullptr));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heir->Caption(), "изменено");
    EXPECT_FALSE(list.Add(TRenderer::StaticClass())->EditProperties(5, nullptr));
}

TEST_F(Renderers, CopyAndAssignCarryTheSettings)
{
    TRenderers& list = Layer->RenderersOf(1, 1);
    TRenderer* source = list.Add(TLabelRenderer::StaticClass());
    source->SetCaption("Образец");
    source->SetScaleFactor(3);
    source->SetDataOffset(12);
    // Cleared after the setters, so that the check on the copy starts from an unmodified source.
    source->SetModified(false);
    // The list passed in does not take the copy over; the caller owns the returned pointer.
    std::unique_ptr<TRenderer> copy(source->CreateCopy(&list));
    EXPECT_EQ(copy->ClassType(), TLabelRenderer::StaticClass());
    EXPECT_EQ(copy->Caption(), "Образец");
    EXPECT_EQ(copy->ScaleFactor(), 3);
    EXPECT_EQ(copy->DataOffset(), 12);
    EXPECT_FALSE(copy->Modified());
    // The classes differ on purpose: Assign carries the caption from a label renderer to a plain
    // one.
    TRenderer* target = list.Add(TRenderer::StaticClass());
    target->Assign(*source);
    EXPECT_EQ(target->Caption(), "Образец");
    // Settings travel in the formats of a layer's composition: without one
    // the copy is refused in words the user reads.
    TRenderer loose(nullptr);
    try {
        std::unique_ptr<TRenderer> none(loose.CreateCopy(nullptr));
        ADD_FAILURE() << "a renderer without a layer was copied";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), SRendererWithoutLayer);
    }
}

// Drawing the feedback a second time with the same arguments has to erase it, so the window is
// compared pixel by pixel before, between and after the two calls.
TEST_F(Renderers, DragFeedbackDrawnTwiceLeavesTheViewUnchanged)
{
    AddFigures();
    TMapViewUnit viewUnit;
    viewUnit.Initialize(nullptr);
    {
        TVectorContainer view(viewUnit);
        view.resize(200, 200);
        view.show();
        // Pending show and paint events must be handled before the snapshot, or a late paint would
        // change the pixels in the middle of the comparison.
        QApplication::processEvents();
        view.SetComposition(Composition.get());
        // Twenty units across 200 pixels make ten pixels a unit, enough for a move by half a unit
        // to show.
        view.ZoomToRect({-10, 10, 10, -10}, 1, asNone);
        QApplication::processEvents();
        auto* label = Layer->RenderersOf(1, 1).Add(TLabelRenderer::StaticClass());
        TCanvas& canvas = view.Canvas();
        // Takes every second pixel in both directions, 10 000 values in all.
        const auto picture = [&] {
            std::vector<COLORREF> pixels;
            for (int y = 0; y < 200; y += 2)
                for (int x = 0; x < 200; x += 2)
                    pixels.push_back(canvas.Pixel(x, y));
            return pixels;
        };
        const std::vector<COLORREF> before = picture();
        label->MovingAdjustPointBy(view, P1, 4, 1, -0.5);
        EXPECT_NE(picture(), before) << "the feedback shows";
        // The pen must be back in copy mode even though the feedback is still on the screen, since
        // whatever is drawn next uses the same canvas.
        EXPECT_EQ(canvas.Pen().Mode(), pmCopy);
        label->MovingAdjustPointBy(view, P1, 4, 1, -0.5);
        EXPECT_EQ(picture(), before);
        // The centre handle gives no scale or turn: the drag ends silently.
        EXPECT_THROW(label->MovingAdjustPointBy(view, P1, 8, 1, 1), EAbort);
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(canvas.Pen().Mode(), pmCopy);
        // The composition belongs to the fixture and is detached before the view goes. The inner
        // block ends the view's life before the unit is finalized.
        view.SetComposition(nullptr);
    }
    viewUnit.Finalize();
}

} // namespace ovl::test
