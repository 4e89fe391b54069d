// The built-in modes as a user meets them: a tool bar of mode buttons over a
// published view, chosen with real clicks, and a distance measured over a
// document. Named with the window tests so that it runs under Xvfb as well;
// the picture is kept as a test artifact.

#include "controls/ModeBarButtons.h"
#include "mapview/modes/ContainerModeMeasureDistance.h"
#include "mapview/modes/ContainerModeMeasureSquare.h"
#include "mapview/modes/ContainerModePan.h"
#include "mapview/modes/ContainerModeZoomIn.h"
#include "mapview/modes/ContainerModeZoomOut.h"
#include "mapview/tests/TrackingFixture.h"
#include "mapview/view/Container.h"
#include "platform/ui/BarManager.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>

namespace ovl::test {

namespace {

/// Where the screenshot goes: OVL_TEST_ARTIFACTS, else the working folder.
std::string ModeArtifactPath(const std::string& name)
{
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

/// An image for every index: a coloured square with the index's last digits.
QImage NumberedImage(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 160, 220));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(size * 5 / 8);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index % 100));
    return image;
}

} // namespace

struct MapViewWindowModes : TrackingFixture {};

TEST_F(MapViewWindowModes, ModeButtonsChooseTheBuiltinModesAndADistanceIsMeasured)
{
    TFakeDocument doc(Clock, 1000);
    QWidget form;
    form.setWindowTitle("Режимы карты");
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    TBarManager manager;
    manager.SetImages(&NumberedImage);
    TBar* bar = manager.AddBar("Режимы");
    auto* map = new TContainer(Unit, &form);
    View.reset(map); // the form owns it; the fixture only watches it
    QPointer<TContainer> watched(map);
    TGetContainerEvent getView = [&](TObject*, TModeContainer*& v) { v = watched.data(); };
    const TContainerModeClass* classes[] = {
        &TContainerModeZoomIn::Class(), &TContainerModeZoomOut::Class(),
        &TContainerModePan::Class(), &TContainerModeMeasureDistance::Class(),
        &TContainerModeMeasureSquare::Class()};
    for (const TContainerModeClass* cls : classes) {
        auto* button = new TContainerModeBarButton(&manager);
        button->Setup(cls, getView, nullptr);
        bar->ItemLinks().Add()->SetItem(button);
    }
    QToolBar* toolBar = bar->Control(&form);
    auto* status = new QLabel(&form);
    layout->addWidget(toolBar);
    layout->addWidget(map, 1);
    layout->addWidget(status);
    map->SetBorderStyle(bsNone);
    map->SetScrollBars(ssNone);
    form.resize(640, 480);
    form.show();
    QApplication::processEvents();
    map->ZoomToView(8, 1, {-2, 62}, asNone);
    map->SetComposition(&doc);
    RunRefresher(1000);
    manager.UpdateItems();

    // The five modes with their captions and images, chosen by clicks.
    const TContainerMode modes[] = {cmZoomIn, cmZoomOut, cmPan, cmMeasureDistance, cmMeasureSquare};
    const char* captions[] = {"Увеличение", "Уменьшение", "Панорамирование", "Измерение расстояний",
                              "Измерение площадей"};
    const int images[] = {348, 349, 351, 354, 355};
    ASSERT_EQ(toolBar->actions().size(), 5);
    auto ClickButton = [&](int index) {
        QWidget* button = toolBar->widgetForAction(toolBar->actions().at(index));
        ASSERT_NE(button, nullptr);
        ovl::test::Click(button, button->rect().center());
        Drain();
        manager.UpdateItems();
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(captions[i]);
        QAction* action = toolBar->actions().at(i);
        EXPECT_EQ(action->text().toStdString(), captions[i]);
        EXPECT_EQ(action->icon().pixmap(16, 16).toImage().pixelColor(1, 1),
                  NumberedImage(images[i], 16).pixelColor(1, 1));
        ClickButton(i);
        EXPECT_EQ(map->Mode(), modes[i]);
        EXPECT_TRUE(action->isChecked());
    }

    // A distance over the document, shown in the status line as the
    // application would.
    ClickButton(3);
    ASSERT_EQ(map->Mode(), cmMeasureDistance);
    double measured = 0;
    map->MeasureEvents().OnMeasureDistance = [&](TCustomContainer&, double length, double last,
                                                 double, double, double azimuth, double) {
        measured = length;
        status->setText(QString("Длина: %1, последний отрезок: %2, азимут: %3°")
                            .arg(length, 0, 'f', 2)
                            .arg(last, 0, 'f', 2)
                            .arg(azimuth * 180 / 3.14159265358979, 0, 'f', 1));
    };
    const std::string platform = QGuiApplication::platformName().toStdString();
    QImage shot;
    Script({[&] { Release(100, 100); }, [&] { Click(300, 80); },
            [&] {
                Move(420, 250);
                map->Repaint();
                QApplication::processEvents();
                shot = form.grab().toImage();
                // The X server shows the frame once the window was flushed.
                form.repaint();
                QTest::qWait(50);
                const QImage screen =
                    QGuiApplication::primaryScreen()->grabWindow(form.winId()).toImage();
                if (!screen.isNull())
                    screen.save(QString::fromStdString(
                        ModeArtifactPath("mapview-measure-screen-" + platform + ".png")));
                Key(Qt::Key_Escape);
            }});
    Press(100, 100);
    ASSERT_TRUE(shot.save(
        QString::fromStdString(ModeArtifactPath("mapview-measure-" + platform + ".png"))));
    // (100, 100) to (300, 80) to (420, 250) at 8 pixels a unit.
    const double expected = (std::hypot(200.0, 20.0) + std::hypot(120.0, 170.0)) / 8;
    EXPECT_NEAR(measured, expected, 1e-9);
    EXPECT_TRUE(status->text().startsWith("Длина: "));
    EXPECT_TRUE(Shown.empty());
    View.release();
}

} // namespace ovl::test
