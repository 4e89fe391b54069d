// The point-input menu of a running track: the user cancels, finishes or
// edits the track, or asks the track handler for a point construction. The
// menu only chooses the command; the tracking loop runs it at its next turn.

#include "base/gui/ImageList.h"
#include "mapview/view/CustomContainer.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/ScopeExit.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>

namespace ovl {

namespace {

constexpr const char* SCancelInput = "Отменить ввод";
constexpr const char* SFinishInput = "Закончить";
constexpr const char* SDeleteLastPoint = "Удалить последнюю точку";
constexpr const char* SByCoordinates = "По координатам...";
constexpr const char* SByMeasurements = "По промерам...";
constexpr const char* STwoSegmentsCrossing = "Пересечение двух отрезков...";
constexpr const char* SByThreePoints = "По трем точкам...";
constexpr const char* SPolarIntersection = "Полярная засечка...";
constexpr const char* SLinearIntersection = "Линейная засечка...";
constexpr const char* SDirectAngularIntersection = "Прямая угловая засечка...";
constexpr const char* SInverseAngularIntersection = "Обратная угловая засечка...";
constexpr const char* SAlignmentIntersection = "Створная засечка...";
constexpr const char* SParallelToAlignment = "Параллельно створу...";
constexpr const char* SPerpendicularIntoAlignment = "Перпендикуляр в створ...";
constexpr const char* SPerpendicularFromAlignment = "Перпендикуляр от створа...";

/// One line of the menu; a null caption is a separator.
struct TPointMenuItem {
    const char* Caption;
    int Key; ///< shown as the item's shortcut: the key the loop takes for it
    int Command;
    int Image; ///< an index into the images of the view's popup menu
};

// The keys are those the tracking loop turns into the same commands.
constexpr TPointMenuItem PointMenuItems[] = {
    {SCancelInput, Qt::Key_Escape, 0, 16},
    {SFinishInput, Qt::Key_Enter, 1, 18},
    {SDeleteLastPoint, Qt::Key_Backspace, 2, 8},
    {nullptr, 0, -1, -1},
    {SByCoordinates, Qt::Key_Space, 21, 1733},
    {nullptr, 0, -1, -1},
    {SByMeasurements, Qt::Key_Insert, 10, 1571},
    {STwoSegmentsCrossing, Qt::Key_1, 19, 1580},
    {SByThreePoints, Qt::Key_2, 11, 1572},
    {nullptr, 0, -1, -1},
    {SPolarIntersection, Qt::Key_3, 12, 1573},
    {SLinearIntersection, Qt::Key_4, 13, 1574},
    {SDirectAngularIntersection, Qt::Key_5, 14, 1575},
    {SInverseAngularIntersection, Qt::Key_6, 20, 1637},
    {nullptr, 0, -1, -1},
    {SAlignmentIntersection, Qt::Key_7, 15, 1576},
    {SParallelToAlignment, Qt::Key_8, 16, 1577},
    {SPerpendicularIntoAlignment, Qt::Key_9, 17, 1578},
    {SPerpendicularFromAlignment, Qt::Key_0, 18, 1579},
};

/// The action property that keeps an item's image index.
constexpr const char* PointMenuImageProperty = "ImageIndex";

/// The index of "delete the last point" among the menu's actions.
constexpr int DeleteLastPointIndex = 2;

} // namespace

void TCustomContainer::ShowTrackPointsMenu(const QPoint& at)
{
    FTrack->ShowPointsMenu(at);
}

void TContainerTrackSession::ShowPointsMenu(const QPoint& at)
{
    if (!FTrackPointsMenu) {
        FTrackPointsMenu = new QMenu(&FView);
        for (const TPointMenuItem& item : PointMenuItems) {
            if (!item.Caption) {
                FTrackPointsMenu->addSeparator();
                continue;
            }
            // The key is shown only (after the tab): the tracking loop takes
            // it itself, and an active shortcut would choose twice.
            QAction* action = FTrackPointsMenu->addAction(
                ToQString(item.Caption) + u'\t' +
                QKeySequence(item.Key).toString(QKeySequence::NativeText));
            action->setData(item.Command);
            action->setProperty(PointMenuImageProperty, item.Image);
            // The view owns both the menu and this session.
            QObject::connect(action, &QAction::triggered, &FView, [this, command = item.Command] {
                FTrackPointsPopupMenuVariant = command;
            });
        }
    }
    // The images follow the view's popup menu as it is now.
    const TImageList* images = FView.PopupMenuImages();
    for (QAction* action : FTrackPointsMenu->actions()) {
        const QVariant image = action->property(PointMenuImageProperty);
        if (image.isValid())
            action->setIcon(images ? QIcon(QPixmap::fromImage(images->Image(image.toInt())))
                                   : QIcon());
    }
    FTrackPointsPopupMenuVariant = -1;
    FTrackPointsMenu->actions().at(DeleteLastPointIndex)->setEnabled(FTrackState->Count() > 1);
    FTrackMenuOpen = true;
    QPointer<TCustomContainer> alive(&FView);
    const TScopeExit closed([this, &alive] {
        if (alive)
            FTrackMenuOpen = false;
    });
    FTrackPointsMenu->exec(at);
}

} // namespace ovl
