// The view as a user sees it: a real window over a large document, shown on
// Qt's offscreen platform and, run once more by ctest, on an X display under
// Xvfb. The picture is kept as a test artifact.

#include "mapview/tests/MapViewFixture.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <cstdlib>

namespace ovl::test {

namespace {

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

TEST_F(MapViewWindowTracking, ThePointInputMenuOverATrack)
{
    TFakeDocument doc(Clock, 1000);
    View->resize(640, 480);
    View->ZoomToView(8, 1, {-2, 62}, asNone);
    View->SetComposition(&doc);
    RunRefresher(1000);
    ASSERT_TRUE(View->ContentUpdated());
    const std::string platform = QGuiApplication::platformName().toStdString();
    QImage composed;
    int items = 0;
    auto shoot = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        items = int(menu->actions().size());
        // Shown and drawn by the display before the picture is taken.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(200);
        // The view with the open menu where the display puts it.
        const QPoint at = View->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0)));
        const QImage view = View->grab().toImage();
        const QImage popup = menu->grab().toImage();
        composed = QImage(std::max(view.width(), at.x() + popup.width()),
                          std::max(view.height(), at.y() + popup.height()), QImage::Format_RGB32);
        composed.fill(Qt::gray);
        QPainter painter(&composed);
        painter.drawImage(0, 0, view);
        painter.drawImage(at, popup);
        painter.end();
        // On X, the screen as the server shows it.
        const QRect area = QRect(View->mapToGlobal(QPoint(0, 0)), composed.size());
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                  .toImage();
        if (!screen.isNull() && platform == "xcb")
            screen.save(QString::fromStdString(
                ArtifactPath("mapview-point-menu-screen-" + platform + ".png")));
        for (QAction* a : menu->actions())
            if (a->data().toInt() == 1 && !a->isSeparator())
                a->trigger();
        menu->close();
    };
    Script({[&] {
                Click(100, 100);
                Click(400, 80);
                Move(300, 250);
            },
            [&] {
                QTimer::singleShot(50, &Context, shoot);
                QTest::mousePress(Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(300, 250));
                QTest::mouseRelease(Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(300, 250));
            }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    EXPECT_EQ(line->PointNumber(), 3);
    EXPECT_EQ(items, 19);
    ASSERT_FALSE(composed.isNull());
    // The band runs on to the cursor where the menu opened: the middle of
    // (400, 80) - (300, 250), drawn not-xor over the white map.
    bool bandToCursor = false;
    for (int dx = -1; dx <= 1; ++dx)
        bandToCursor |= (composed.pixel(350 + dx, 165) & 0xFFFFFF) == 0;
    EXPECT_TRUE(bandToCursor);
    ASSERT_TRUE(composed.save(
        QString::fromStdString(ArtifactPath("mapview-point-menu-" + platform + ".png"))));
    View->SetComposition(nullptr);
}

} // namespace ovl::test
