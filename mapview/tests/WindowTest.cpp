// The view as a user sees it: a real window over a large document, shown on
// Qt's offscreen platform and, run once more by ctest, on an X display under
// Xvfb. The picture is kept as a test artifact.

#include "mapview/tests/MapViewFixture.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <cstdlib>

namespace ovl::test {

namespace {

/// Where the screenshot goes: OVL_TEST_ARTIFACTS, else the working folder.
std::string ArtifactPath(const std::string& name)
{
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

QPoint ArrowOf(QScrollBar* bar, QStyle::SubControl arrow)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).center();
}

} // namespace

struct MapViewWindow : MapViewFixture {};

TEST_F(MapViewWindow, ShowsALargeDocumentAndScrollsByArrow)
{
    TFakeDocument doc(Clock, 100000);
    auto master = std::make_unique<TCustomContainer>(Unit); // shows no document
    master->SetScrollBars(ssNone);
    master->SetBorderStyle(bsNone);
    master->resize(100, 50);
    master->show();
    auto view = std::make_unique<TCustomContainer>(Unit);
    view->setWindowTitle("Map view");
    view->resize(640, 480);
    view->SetColor(0xE0F0FF); // a pale yellow (COLORREF)
    view->show();
    QApplication::processEvents();
    view->ZoomToView(20, 1, {0, 30}, asNone);
    view->SetComposition(&doc);
    master->ZoomToView(10, 1, {5, 20}, asNone); // a 10 x 5 frame
    view->SetMasterContainer(master.get());
    view->SetCrossCursorVisible(true);
    view->SetCrossCursorPos({450, 100});
    RunRefresher(1000);
    ASSERT_TRUE(view->ContentUpdated());
    view->Repaint();
    QApplication::processEvents();

    const std::string platform = QGuiApplication::platformName().toStdString();
    const QImage shot = view->grab().toImage();
    ASSERT_TRUE(
        shot.save(QString::fromStdString(ArtifactPath("mapview-window-" + platform + ".png"))));
    // What the display shows of the window (on X: read back from the server).
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(view->winId()).toImage();
    if (!screen.isNull()) {
        ASSERT_TRUE(screen.save(
            QString::fromStdString(ArtifactPath("mapview-screen-" + platform + ".png"))));
        const QPoint inner = view->viewport()->mapTo(view.get(), QPoint(400, 190));
        EXPECT_EQ(screen.pixel(inner) & 0xFFFFFF, 0xFF0000u);
    }
    const QImage window = view->WindowImage();
    auto rgb = [&](int x, int y) { return window.pixel(x, y) & 0xFFFFFF; };
    TCoordinateTransformator* t = view->CurrentTransformator(nullptr);
    // The background colour between the figures' rows.
    const TPoint empty = t->PointFlatToDevice({10, 23});
    EXPECT_EQ(rgb(empty.X, empty.Y), 0xFFF0E0u);
    // A figure where the transform puts it: the row at 20.5, x 0..70.
    const TPoint onLine = t->PointFlatToDevice({20, 20.5});
    EXPECT_EQ(onLine, (TPoint{400, 190}));
    EXPECT_EQ(rgb(onLine.X, onLine.Y), 0xFF0000u);
    // The master's frame in maroon.
    const TRect frame = t->RectFlatToDevice(master->VisibleFlatExtent());
    EXPECT_EQ(frame, (TRect{100, 200, 300, 300}));
    EXPECT_EQ(rgb(frame.Left + 20, frame.Top), 0x800000u);
    // The cross-hair: inverted pixels on its lines.
    EXPECT_EQ(rgb(560, 100), 0xFFFFFFu ^ rgb(560, 95));
    EXPECT_EQ(rgb(450, 160), 0xFFFFFFu ^ rgb(455, 160));
    // Scroll thumbs smaller than their bars.
    EXPECT_LT(view->horizontalScrollBar()->pageStep(), TCustomContainer::ScrollRange);
    EXPECT_LT(view->verticalScrollBar()->pageStep(), TCustomContainer::ScrollRange);

    // A real click on the right arrow pans a fifth of a page (the redraw it
    // asks for is left to run a figure a tick).
    Clock.Step = 20;
    doc.CostPerFigure = TRefresher::TickBudget;
    const TFlatRect before = view->VisibleFlatExtent();
    QScrollBar* bar = view->horizontalScrollBar();
    Click(bar, ArrowOf(bar, QStyle::SC_ScrollBarAddLine));
    Drain();
    const TFlatRect after = view->VisibleFlatExtent();
    const double width = before.Xmax - before.Xmin;
    const double full = 70.0; // the document's width
    EXPECT_NEAR(after.Xmin - before.Xmin, width / 5, full / 16000 * 2);
    EXPECT_NEAR(after.Ymax, before.Ymax, 1e-9);
    view->SetComposition(nullptr);
}

} // namespace ovl::test

namespace ovl::test {

// Named with the window tests so that it runs under Xvfb as well.
struct MapViewWindowTracking : TrackingFixture {};

TEST_F(MapViewWindowTracking, APolygonTrackOverAGrid)
{
    TFakeDocument doc(Clock, 1000);
    View->resize(640, 480);
    View->ZoomToView(8, 1, {-2, 62}, asNone);
    View->SetComposition(&doc);
    View->SetGridSizeX(5);
    View->SetGridSizeY(5);
    View->SetGridType(cgtCrossesBeneath);
    View->SetShowGrid(true);
    RunRefresher(1000);
    ASSERT_TRUE(View->ContentUpdated());
    const std::string platform = QGuiApplication::platformName().toStdString();
    QImage shown;
    Script({[&] {
                Click(100, 100);
                Click(400, 80);
                Click(520, 300);
                Move(200, 380);
            },
            [&] {
                View->Repaint();
                QApplication::processEvents();
                shown = View->grab().toImage();
                const QImage screen =
                    QGuiApplication::primaryScreen()->grabWindow(View->winId()).toImage();
                if (!screen.isNull())
                    screen.save(QString::fromStdString(
                        ArtifactPath("mapview-track-screen-" + platform + ".png")));
                Key(Qt::Key_Return);
            }});
    auto polygon = View->TrackFlatPolygon(5, nullptr);
    EXPECT_EQ(polygon->PointNumber(), 3);
    ASSERT_TRUE(
        shown.save(QString::fromStdString(ArtifactPath("mapview-track-" + platform + ".png"))));
    const QImage window = View->WindowImage();
    // The band (a solid not-xor pen) over the white map between the first
    // two points, and the closing line back to the first point.
    auto dark = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if ((image.pixel(x, y + dy) & 0xFFFFFF) == 0)
                return true;
        return false;
    };
    const QImage band = shown.copy(View->viewport()->geometry());
    EXPECT_TRUE(dark(band, 250, 90));
    EXPECT_TRUE(dark(band, 150, 240));
    // The grid's crosses: a node and its arm, in the grid's grey.
    const TPoint node = View->CurrentTransformator(nullptr)->PointFlatToDevice({10, 40});
    EXPECT_EQ(window.pixel(node.X + 3, node.Y) & 0xFFFFFF, 0x808080u);
    View->SetComposition(nullptr);
}

} // namespace ovl::test
