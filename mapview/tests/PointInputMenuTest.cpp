/*
 * Checks the menu that opens on Shift and a right click while a polyline is being tracked. A test
 * first hands its input steps to Script and then calls TrackFlatPolyline, during which the steps
 * run; what they saw inside the menu is kept in locals and compared once tracking has ended. Menu
 * items are found by command number and clicked with real mouse events, so the path from the item
 * to the tracking loop is covered too.
 */
#include "base/gui/ImageList.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/tests/TrackingFixture.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QAction>
#include <QMenu>

namespace ovl::test {

namespace {

/// A list whose image i is one colour of its own.
std::unique_ptr<TImageList> NumberedImages(int count)
{
    auto list = std::make_unique<TImageList>();
    for (int i = 0; i < count; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32);
        // The index is split over red and green, which keeps colours distinct up to 65536 images:
        // image 1733 becomes (197, 6, 7), as 6 * 256 + 197 = 1733.
        image.fill(QColor(i % 256, i / 256, 7));
        list->Add(image);
    }
    return list;
}

struct PointInputMenuTest : TrackingFixture {
    /// Shift and a right click at (x, y); then, with the menu open, act(menu).
    void OpenMenuAndThen(int x, int y, std::function<void(QMenu&)> act)
    {
        // Queued before the mouse events because the open menu runs its own event loop; the timer
        // fires inside it, when the popup is already active.
        QTimer::singleShot(0, &Context, [act = std::move(act)] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            act(*menu);
        });
        QTest::mousePress(Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(x, y));
        QTest::mouseRelease(Port(), Qt::RightButton, Qt::ShiftModifier, QPoint(x, y));
    }
    static QAction* Item(QMenu& menu, int command)
    {
        // Separators are skipped because unset data converts to 0 and would be taken for command
        // 0. The result is null if no item carries the command.
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && a->data().toInt() == command)
                return a;
        return nullptr;
    }
    /// A real click on the item of command.
    static void ClickItem(QMenu& menu, int command)
    {
        // Clicks the middle of the item's area instead of triggering the action, so the menu's own
        // mouse handling takes part. The command must be in the menu.
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier,
                          menu.actionGeometry(Item(menu, command)).center());
    }
};

TEST_F(PointInputMenuTest, ItemsShowTheImagesOfTheViewsPopupMenu)
{
    // Enough images for the highest index used below, 1733.
    const std::unique_ptr<TImageList> images = NumberedImages(1740);
    View->SetPopupMenuImages(images.get());
    const std::pair<int, int> imageOfCommand[] = {{0, 16},    {1, 18},    {2, 8},     {21, 1733},
                                                  {10, 1571}, {19, 1580}, {11, 1572}, {12, 1573},
                                                  {13, 1574}, {14, 1575}, {20, 1637}, {15, 1576},
                                                  {16, 1577}, {17, 1578}, {18, 1579}};
    std::vector<std::pair<int, QColor>> shown;
    bool deleteEnabled = true;
    Script({[&] {
        Click(10, 10);
        OpenMenuAndThen(50, 60, [&](QMenu& menu) {
            // One point: there is no last point to delete.
            deleteEnabled = Item(menu, 2)->isEnabled();
            for (const auto& [command, image] : imageOfCommand) {
                SCOPED_TRACE(command);
                QAction* item = Item(menu, command);
                ASSERT_NE(item, nullptr) << command;
                // The colour is read at the centre of the icon, and only noted here; the
                // comparison waits until the track is over.
                shown.emplace_back(command, item->icon().pixmap(16, 16).toImage().pixelColor(8, 8));
            }
            // Command 0 abandons the track, which reaches the caller as EEscapeAbort.
            ClickItem(menu, 0);
        });
    }});
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EEscapeAbort);
    EXPECT_FALSE(deleteEnabled);
    // Checked first, because the loop below pairs both lists by position.
    ASSERT_EQ(shown.size(), std::size(imageOfCommand));
    for (size_t i = 0; i < shown.size(); ++i) {
        const int image = imageOfCommand[i].second;
        EXPECT_EQ(shown[i].second, QColor(image % 256, image / 256, 7))
            << "command " << shown[i].first;
    }

    // Without images of its own the view's menu shows none.
    View->SetPopupMenuImages(nullptr);
    bool iconless = false;
    Script({[&] {
        Click(10, 10);
        OpenMenuAndThen(50, 60, [&](QMenu& menu) {
            iconless = Item(menu, 1)->icon().isNull();
            ClickItem(menu, 0);
        });
    }});
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EEscapeAbort);
    EXPECT_TRUE(iconless);

    // A list freed before the view is forgotten, not drawn from.
    auto gone = NumberedImages(3);
    View->SetPopupMenuImages(gone.get());
    // Frees the list while the view still refers to it; the view must then report none.
    gone.reset();
    EXPECT_EQ(View->PopupMenuImages(), nullptr);
}

TEST_F(PointInputMenuTest, RealClicksOnItemsReachTheTrackingLoop)
{
    bool deleteEnabled = false;
    Script({[&] {
                Click(10, 10);
                Click(40, 10);
                OpenMenuAndThen(70, 70, [&](QMenu& menu) {
                    deleteEnabled = Item(menu, 2)->isEnabled();
                    // Deletes (40, 10), the last point entered. The place where the menu was
                    // opened, (70, 70), is not added by this command.
                    ClickItem(menu, 2);
                });
            },
            [&] {
                // "Закончить" adds the point under the menu and ends the track.
                OpenMenuAndThen(60, 30, [&](QMenu& menu) { ClickItem(menu, 1); });
            }});
    const auto line = View->TrackFlatPolyline(3, nullptr);
    EXPECT_TRUE(deleteEnabled);
    // (10, 10) survives from the first step and (60, 30) comes from the menu's position in the
    // second, so two points remain although three places were clicked or used before the end.
    ASSERT_EQ(line->PointNumber(), 2);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 0).X, Flat(10, 10).X);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 1).X, Flat(60, 30).X);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 1).Y, Flat(60, 30).Y);
    EXPECT_FALSE(View->Tracking());
}

} // namespace

} // namespace ovl::test
