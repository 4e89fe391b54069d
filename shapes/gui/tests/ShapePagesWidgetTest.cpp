// A polygon's pages in a real property tree, driven as a user would: edit a
// point and a point count with the keyboard, delete a point from a row menu
// with the mouse, and find the expanded part still open after each rebuild.

#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyTree.h"
#include "controls/trees/TreeNodes.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/gui/ShapeMultipartGui.h"
#include "shapes/gui/tests/ShapeGuiTestSupport.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace ovl::test {

namespace {

/// The inspector of one figure: rebuilt after every change the figure
/// reports, its rows' edits handed to the figure.
class TInspectorHost : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure*, TFigureChanges) override
    {
        QTimer::singleShot(0, [this] { Rebuild(); });
    }
    void Rebuild()
    {
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        Shape->GetProperties(View, Rows, 0);
        Rows.EndUpdate();
        ++Rebuilds;
    }

    TUndoManager Manager;
    TPropertyTree* Tree = nullptr;
    TShapeMultipart* Shape = nullptr;
    IContainer* View = nullptr;
    int Rebuilds = 0;
};

class ShapePagesWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartShapeGuiUnits();
        Ids = ShapePageIds();
        Form.resize(460, 640);
        auto* Layout = new QVBoxLayout(&Form);
        Layout->setContentsMargins(0, 0, 0, 0);
        Tree = new TPropertyTree(&Form);
        Layout->addWidget(Tree);
        Tree->SetSourceWidth(230);
        Polygon.SetAllPoints(TModelPointDynMatrix{{{0, 0}, {40, 0}, {40, 30}, {0, 30}},
                                                  {{100, 100}, {120, 100}, {120, 120}}});
        Host.Manager.Clear();
        Host.Tree = Tree;
        Host.Shape = &Polygon;
        Host.View = &View;
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool) {
            Polygon.SetProperty(&View, *Prop);
        };
        Activate(&Form, Tree);
        Host.Rebuild();
        Drain();
    }

    TProperty* Find(std::int32_t Id, std::int32_t Id2 = 0, std::int32_t Id3 = 0)
    {
        return Tree->Properties().Find({Id, Id2, Id3}, nullptr, false, true);
    }
    /// Opens the editor of the row with the keyboard.
    void Open(TProperty* Prop)
    {
        Tree->setFocus();
        Tree->SetCurrent(Prop);
        Key(Tree, Qt::Key_Return);
        Drain();
    }
    void Retype(const QString& Text)
    {
        QWidget* W = QApplication::focusWidget();
        ASSERT_NE(W, nullptr);
        Key(W, Qt::Key_A, Qt::ControlModifier);
        Type(W, Text);
    }
    /// Waits for the rebuild that a change brings.
    void Settle()
    {
        const int Before = Host.Rebuilds;
        WaitUntil([&] { return Host.Rebuilds > Before; }, 2000);
        Drain();
    }
    bool SecondPartOpen()
    {
        TProperty* Part = Find(Ids.PartId, 1);
        return Part && Part->Node() && Part->Node()->Expanded();
    }

    QWidget Form;
    TPropertyTree* Tree = nullptr;
    TFakeMapView View;
    TInspectorHost Host;
    TShapePolygon Polygon{&Host};
    TShapePageIds Ids;
};

} // namespace

TEST_F(ShapePagesWidgetTest, EditsAndVerbsKeepTheOpenPartOpen)
{
    // The user opens the second part.
    TProperty* Second = Find(Ids.PartId, 1);
    ASSERT_NE(Second, nullptr);
    EXPECT_FALSE(SecondPartOpen());
    Tree->setFocus();
    Tree->SetCurrent(Second);
    Key(Tree, Qt::Key_Right);
    Drain();
    ASSERT_TRUE(SecondPartOpen());
    EXPECT_NE(Find(Ids.PointId, 1, 2), nullptr);

    // A point's X typed in.
    Open(Find(Ids.PointId, 0, 1));
    Retype("55");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(SamePoint(Polygon.GetPoint(0, 1), {55, 0}));
    EXPECT_TRUE(SecondPartOpen());

    // The second part's point count typed in.
    Open(Find(Ids.PointCountId, 1));
    Retype("5");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Polygon.PartPointNumber(1), 5);
    EXPECT_TRUE(SecondPartOpen());
    ASSERT_NE(Find(Ids.PointId, 1, 4), nullptr);

    // "Удалить узел" from the menu of the first part's fourth point.
    TProperty* Point = Find(Ids.PointId, 0, 3);
    ASSERT_NE(Point, nullptr);
    Tree->MakeVisible(Point->Node());
    Tree->grab(); // paints the actions and records where they are
    auto* Menu = dynamic_cast<TPropertyMenu*>(Point->Actions(0));
    ASSERT_NE(Menu, nullptr);
    ASSERT_GT(Menu->LastDrawRight(), Menu->LastDrawLeft());
    bool Clicked = false;
    QTimer::singleShot(0, [&] {
        auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(Popup, nullptr);
        for (QAction* A : Popup->actions())
            if (A->text() == QString::fromUtf8("Удалить узел")) {
                const QPoint At = Popup->actionGeometry(A).center();
                Mouse(Popup, QEvent::MouseMove, At, Qt::NoButton);
                Mouse(Popup, QEvent::MouseButtonPress, At);
                Mouse(Popup, QEvent::MouseButtonRelease, At);
                Clicked = true;
            }
        if (!Clicked)
            Popup->close();
    });
    const TRect R = Tree->DisplayRect(Point->Node(), false);
    const QPoint At((Menu->LastDrawLeft() + Menu->LastDrawRight()) / 2, (R.Top + R.Bottom) / 2);
    Mouse(Tree->viewport(), QEvent::MouseButtonPress, At);
    Mouse(Tree->viewport(), QEvent::MouseButtonRelease, At);
    EXPECT_TRUE(Clicked);
    Settle();
    EXPECT_EQ(Polygon.PartPointNumber(0), 3);
    EXPECT_TRUE(SecondPartOpen());
    EXPECT_EQ(Host.Manager.GetUndoCount(), 3);
}

} // namespace ovl::test
