// The vector modes as a user meets them: a tool bar of their mode buttons
// over the editing view, the draw mode's drop-down of figure kinds opened
// from its button, and a figure edited as a block. The pictures are kept
// as test artifacts; the test runs once more under Xvfb.

#include "controls/ModeBarButtons.h"
#include "documents/editing/tests/VectorContainerModesFixture.h"
#include "platform/ui/ImageCatalogue.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace ovl::test {

namespace {

/// Where a picture goes, named after the platform it was taken on.
QString PicturePath(const QString& name)
{
    const QString folder = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/documents";
    QDir().mkpath(folder);
    return folder + "/" + name + "-" + QGuiApplication::platformName() + ".png";
}

/// The form with the menus open over it, as the screen shows them.
QImage Composed(QWidget& form, const std::vector<QWidget*>& menus)
{
    QRect area = form.frameGeometry();
    for (QWidget* menu : menus)
        area = area.united(menu->geometry());
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    painter.drawPixmap(form.geometry().topLeft() - area.topLeft(), form.grab());
    for (QWidget* menu : menus)
        painter.drawPixmap(menu->geometry().topLeft() - area.topLeft(), menu->grab());
    return image;
}

} // namespace

struct VectorModesWindow : VectorContainerModesFixture {
    VectorModesWindow()
    {
        Bars.SetImages([this](int index, int size) { return Images.Image(index, size); });
        TBar* bar = Bars.AddBar("Редактирование");
        for (const TContainerModeClass* mode :
             {&TContainerModeEdit::Class(), &TContainerModeEditPoints::Class(),
              &TContainerModeDraw::Class()}) {
            auto* button = new TContainerModeBarButton(&Bars);
            button->Setup(
                mode, [this](TObject*, TModeContainer*& view) { view = View.get(); }, nullptr);
            bar->ItemLinks().Add()->SetItem(button);
        }
        // The line's bounds reach the origin: its box would cover the picture.
        L->SetVisible(false);
        Edit->NeedRedraw = true;
        Form.setWindowTitle("Редактирование карты");
        auto* layout = new QVBoxLayout(&Form);
        layout->setContentsMargins(0, 0, 0, 0);
        ToolBar = bar->Control(&Form);
        layout->addWidget(ToolBar);
        View->setParent(&Form);
        layout->addWidget(View.get(), 1);
        Form.resize(360, 300);
        Form.move(40, 40);
        Form.show();
        QApplication::processEvents();
        View->ZoomToView(2.5, 1, {0, 100}, asNone);
        View->UpdateContentAll();
        Bars.UpdateItems();
    }
    ~VectorModesWindow() override { View->setParent(nullptr); }

    QToolButton* ButtonOf(int index)
    {
        return qobject_cast<QToolButton*>(ToolBar->widgetForAction(ToolBar->actions().at(index)));
    }

    TImageCatalogue Images;
    QWidget Form;
    QToolBar* ToolBar = nullptr;
};

TEST_F(VectorModesWindow, TheDrawModesButtonDropsDownTheLayersFigureKinds)
{
    Select(TContainerModeDraw::Class());
    Bars.UpdateItems();
    ASSERT_EQ(ToolBar->actions().size(), 3);
    EXPECT_EQ(ToolBar->actions().at(0)->text().toStdString(), "Редактирование");
    QToolButton* draw = ButtonOf(2);
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(draw->menu(), nullptr) << "the draw mode drops down its kinds";

    std::vector<std::string> groups, kinds;
    QImage picture;
    Script({[&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                for (QAction* action : menu->actions())
                    groups.push_back(action->text().toStdString());
                menu->setActiveAction(menu->actions().back());
                QTest::keyClick(menu, Qt::Key_Right);
            },
            [&] {
                auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(sub, nullptr);
                for (QAction* action : sub->actions())
                    kinds.push_back(action->text().toStdString());
                QTest::qWait(100);
                picture = Composed(Form, {draw->menu(), sub});
                const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                if (!screen.isNull() && QGuiApplication::platformName() == "xcb")
                    screen.copy(QRect(0, 0, 640, 480)).save(PicturePath("vector-draw-menu-screen"));
                sub->close();
                draw->menu()->close();
            }});
    draw->showMenu();
    EXPECT_EQ(groups, (std::vector<std::string>{"Точки", "Линии"}));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Отрезок", "Ломаная линия"}));
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(PicturePath("vector-draw-menu")));
}

TEST_F(VectorModesWindow, AFigureEditedAsABlockShowsItsFrame)
{
    Select(TContainerModeEdit::Class());
    Edited({B}, epGroup);
    Bars.UpdateItems();
    EXPECT_TRUE(ToolBar->actions().at(0)->isChecked());
    View->UpdateContentAll();
    View->Repaint();
    QApplication::processEvents();
    const QImage picture = Form.grab().toImage();
    EXPECT_TRUE(picture.save(PicturePath("vector-edit-block")));
    // The frame's corner handle stands 7 pixels outside B's top-left corner.
    const QPoint corner = View->mapTo(&Form, At(60, 70) - QPoint(7, 7));
    EXPECT_NE(picture.pixelColor(corner), picture.pixelColor(corner + QPoint(0, 12)));
}

} // namespace ovl::test
