// A real map view on Qt's offscreen platform showing a document read from a
// file, and drawing it again when the document changes. The picture is kept
// as a test artifact.

#include "base/storage/Depository.h"
#include "base/streams/PropertyStream.h"
#include "documents/composition/Composition.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/tests/CompositionFixture.h"
#include "documents/tests/SwatchLayer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Variant.h"
#include "testsupport/TestFolder.h"

#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <set>

namespace ovl::test {

namespace {

/// Where the screenshot goes: OVL_TEST_ARTIFACTS, else the working folder.
std::string ArtifactPath(const std::string& name)
{
    // An empty value counts as unset, since joining it with "/" would give a path at the root of
    // the file system. With the value "out" the name "a.png" becomes "out/a.png", and without one
    // it stays relative.
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

/// The document's drawing: a square (20, 80)-(80, 20) in the colour its
/// depository keeps under "Fill", in an extent of (0, 100)-(100, 0).
void DrawsItsSquare(TComposition& composition)
{
    // The handlers are set on the object and draw from whatever it holds at that moment, so they
    // can be attached before the document is loaded.
    composition.OnGetFullExtent = [](TComposition&, TFlatRect& extent) {
        // The order is left, top, right, bottom with y growing upwards, so the top (100) is the
        // larger number.
        extent = {0, 100, 100, 0};
    };
    composition.OnUpdateContent = [](TComposition& sender, TCanvas& canvas,
                                     TCoordinateTransformator& t, TDrawPhase phase, TTickCount,
                                     std::unique_ptr<TObject>&, bool& finished) {
        // Set before the phase is checked, so that the phases that draw nothing also report that
        // they are done.
        finished = true;
        if (phase != dpDrawing)
            return;
        // The colour is read at each drawing from the sender's depository and not captured, so the
        // square shows what the file delivered.
        canvas.Brush().SetColor(COLORREF(sender.Depository().ValueByName("Fill").AsInteger()));
        canvas.FillRect(t.RectFlatToDevice(TFlatRect{20, 80, 80, 20}));
    };
}

// Adds a view unit and a folder for files to the composition fixture. The tests keep their views
// as locals of the test body, so a view is destroyed before TearDown finalises the unit it was
// built on, even when a failed ASSERT leaves the test early.
struct CompositionView : CompositionFixture {
    TMapViewUnit ViewUnit;
    TestFolder Dir;

    void SetUp() override { ViewUnit.Initialize(nullptr); }
    void TearDown() override { ViewUnit.Finalize(); }
    // Drives the refresher by hand until it has nothing left to do. The limit of 1000 ticks turns
    // a refresh that does not end into a failed check instead of a hanging test. The events are
    // processed last, so that repaints queued by the ticks are delivered.
    void RunRefresher()
    {
        for (int i = 0; i < 1000 && ViewUnit.Refresher().Refreshing(); ++i)
            ViewUnit.Refresher().Tick();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(CompositionView, ShowsALoadedDocumentAndRefreshesWhenItChanges)
{
    {
        // The source lives in its own block and is gone before the load, so the colour can reach
        // the second composition through the file alone.
        TComposition source(Unit);
        source.Depository().SetValueByName("Fill", Variant(0x0000FF)); // red (COLORREF)
        source.SaveAsToFile(Dir / "plan.map");
    }
    TComposition composition(Unit);
    DrawsItsSquare(composition);
    composition.LoadFromFile(Dir / "plan.map");

    auto view = std::make_unique<TCustomContainer>(ViewUnit);
    // Without a border and scroll bars nothing takes space from the 300 x 200 pixels of the
    // widget.
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->resize(300, 200);
    view->show();
    QApplication::processEvents();
    view->SetComposition(&composition);
    // Setting the composition also enters the view in the composition's list of containers. That
    // is how a later change of the document finds the view.
    ASSERT_EQ(composition.ContainerCount(), 1);
    view->ZoomToAll(asNone);
    RunRefresher();
    ASSERT_TRUE(view->ContentUpdated());

    TCoordinateTransformator* t = view->CurrentTransformator(nullptr);
    // Flat (50, 50) is the middle of the square, which spans 20 to 80. Flat (10, 50) is left of
    // the square but still within the extent, so it shows the background.
    const TPoint inside = t->PointFlatToDevice({50, 50});
    const TPoint outside = t->PointFlatToDevice({10, 50});
    // The mask drops the alpha byte. The result has red in the high byte, so the fill stored as
    // COLORREF 0x0000FF is expected as 0xFF0000.
    auto rgb = [&view](const TPoint& p) { return view->WindowImage().pixel(p.X, p.Y) & 0xFFFFFF; };
    EXPECT_EQ(rgb(inside), 0xFF0000u);
    EXPECT_EQ(rgb(outside), 0xFFFFFFu);

    // A change of the document reaches the view without anyone asking it.
    composition.SetBackColor(0xE0F0FF);
    // The view gets no call between the change and this line. Had the change not started a
    // refresh, the loop would end at once and the old white would still be there.
    RunRefresher();
    // A COLORREF has blue in its high byte and a QRgb has red there: 0xE0F0FF is blue E0, green
    // F0, red FF, which reads back as 0xFFF0E0.
    EXPECT_EQ(rgb(outside), 0xFFF0E0u);
    EXPECT_EQ(rgb(inside), 0xFF0000u);
    view->Repaint();
    QApplication::processEvents();
    ASSERT_TRUE(
        view->grab().toImage().save(QString::fromStdString(ArtifactPath("composition-view.png"))));
    // The view goes first while the composition lives on, which shows that a destroyed view takes
    // itself off the list of containers.
    view.reset();
    EXPECT_EQ(composition.ContainerCount(), 0);
}

// Draws one document sharp and then smooth in the same view and compares the two pictures pixel by
// pixel: smoothing may add shades along the lines but must not move them.
TEST_F(CompositionView, AnAntiAliasedRedrawSoftensTheEdgesWhereTheyWere)
{
    TComposition composition(Unit);
    composition.OnGetFullExtent = [](TComposition&, TFlatRect& extent) {
        // The extent of 150 x 100 has the same 3:2 shape as the 300 x 200 view.
        extent = {0, 100, 150, 0};
    };
    // A ring and two diagonals in blue: steep and shallow edges.
    composition.OnUpdateContent = [](TComposition&, TCanvas& canvas, TCoordinateTransformator& t,
                                     TDrawPhase phase, TTickCount, std::unique_ptr<TObject>&,
                                     bool& finished) {
        finished = true;
        if (phase != dpDrawing)
            return;
        canvas.Pen().SetColor(RGB(0, 0, 255));
        // Two pixels wide at the view's size, as a document's pens scale.
        canvas.Pen().SetWidth(int(std::lround(2 * t.SizeFactor())));
        // A clear brush leaves the inside of the ellipse unfilled, which makes it a ring and keeps
        // the background visible within it.
        canvas.Brush().SetStyle(bsClear);
        canvas.Ellipse(t.RectFlatToDevice(TFlatRect{20, 90, 130, 10}));
        canvas.SetPenPos(t.PointFlatToDevice({0, 0}));
        const TPoint a = t.PointFlatToDevice({150, 100});
        canvas.LineTo(a.X, a.Y);
        canvas.SetPenPos(t.PointFlatToDevice({0, 100}));
        const TPoint b = t.PointFlatToDevice({150, 30});
        canvas.LineTo(b.X, b.Y);
    };
    auto view = std::make_unique<TCustomContainer>(ViewUnit);
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->resize(300, 200);
    view->show();
    QApplication::processEvents();
    view->SetComposition(&composition);
    view->ZoomToAll(asNone);
    RunRefresher();
    ASSERT_TRUE(view->ContentUpdated());

    // Counts the different colours of a picture, ignoring alpha.
    auto shades = [](const QImage& image) {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        return colours.size();
    };
    const QImage sharp = view->WindowImage();
    // Without smoothing a pixel is either line or background, so more than two colours would mean
    // that edges were already blended.
    EXPECT_LE(shades(sharp), 2u);
    ASSERT_TRUE(sharp.save(QString::fromStdString(ArtifactPath("composition-view-sharp.png"))));

    view->DrawContentSmooth(4);
    QApplication::processEvents();
    const QImage smooth = view->WindowImage();
    ASSERT_TRUE(smooth.save(QString::fromStdString(ArtifactPath("composition-view-smooth.png"))));
    EXPECT_GT(shades(smooth), 8u);
    EXPECT_EQ(view->UpdateSmooth(), -1);
    // Every tinted pixel lies next to a line pixel of the sharp drawing, and
    // far from the lines the background stays as it was.
    const QRgb background = sharp.pixel(0, sharp.height() / 2) & 0xFFFFFF;
    int tinted = 0;
    for (int y = 0; y < smooth.height(); ++y) {
        for (int x = 0; x < smooth.width(); ++x) {
            // The background was sampled on the left edge at half height. The lines miss that
            // spot: the ring begins at flat x = 20 and the diagonals leave the left edge at its
            // corners.
            if ((smooth.pixel(x, y) & 0xFFFFFF) == background)
                continue;
            ++tinted;
            bool nearLine = false;
            // Searches the 5 x 5 pixels around (x, y) in the sharp picture. The valid() test comes
            // first because the square reaches over the border for pixels near it.
            for (int dy = -2; dy <= 2 && !nearLine; ++dy)
                for (int dx = -2; dx <= 2 && !nearLine; ++dx)
                    nearLine = sharp.valid(x + dx, y + dy) &&
                               (sharp.pixel(x + dx, y + dy) & 0xFFFFFF) != background;
            EXPECT_TRUE(nearLine) << x << ", " << y;
            // One stray pixel is enough to fail, and leaving here avoids a message for each of up
            // to 60000 pixels.
            if (!nearLine)
                return;
        }
    }
    // Without this a smooth picture with no lines at all would pass the loop above.
    EXPECT_GT(tinted, 500);
    view->Repaint();
    QApplication::processEvents();
    ASSERT_TRUE(view->grab().toImage().save(
        QString::fromStdString(ArtifactPath("composition-view-smooth-screen.png"))));
    view.reset();
}

TEST_F(CompositionView, TheFirstLayersOfAnEmptyPageAreZoomedTo)
{
    // The "*.swt" pattern ties the class to the file names used below, so it must be registered
    // before layers are added by name.
    Unit.LayerClasses().RegisterLayerClass(TSwatchLayer::StaticClass(), "Образец|*.swt", "0%",
                                           LayerClassOpenable);
    TLayeredComposition composition(Unit);
    auto view = std::make_unique<TCustomContainer>(ViewUnit);
    view->SetBorderStyle(bsNone);
    view->SetScrollBars(ssNone);
    view->resize(300, 200);
    view->show();
    QApplication::processEvents();
    view->SetComposition(&composition);
    // The view starts far from the swatch, so that a move to it cannot be mistaken for the
    // starting position.
    view->ZoomToPoint(1, 1, {500, 500}, asNone);
    const auto center = [&view] { return view->VisibleFlatCenter(); };

    // The swatch fills (0, 10)-(10, 0): the view moves to it.
    ASSERT_TRUE(composition.ActivePage()->AddLayer("/данные/первый.swt", nullptr));
    // The centre of (0, 10)-(10, 0) is (5, 5).
    EXPECT_NEAR(center().X, 5, 1e-6);
    EXPECT_NEAR(center().Y, 5, 1e-6);
    // A page that shows data already keeps its view.
    view->ZoomToPoint(1, 1, {500, 500}, asNone);
    // The page now holds the first swatch, so adding the second must leave the centre at (500,
    // 500).
    ASSERT_TRUE(composition.ActivePage()->AddLayer("/данные/второй.swt", nullptr));
    EXPECT_NEAR(center().X, 500, 1e-6);
    EXPECT_NEAR(center().Y, 500, 1e-6);
    view.reset();
}

} // namespace ovl::test
