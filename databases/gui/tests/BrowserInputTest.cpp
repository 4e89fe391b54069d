// A browser driven with the mouse and keys on a shown form: the record form
// edited with keys, grid columns resized and moved by dragging, and pictures
// of both views kept for a person to look at.

#include "controls/inspector/PropertyTextRows.h"
#include "databases/gui/browser/DBPropertyTree.h"
#include "databases/gui/tests/BrowserFixture.h"
#include "databases/gui/tests/FormPicture.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

namespace ovl::test {
namespace BrowserInputTest {

// Drives a shown form holding a browser with simulated mouse and key events, then checks the
// dataset, the record form's rows and the grid header. A test builds its own form, picks a view
// with Show, and only then takes the record form or the grid from the browser, because Show
// rebuilds the views. Input is followed by Drain before the results are read, so that queued
// events have been handled.
struct TShownBrowser : TBrowserFixture {
    TShownBrowser()
    {
        Form.setWindowTitle("Населённые пункты");
        Item("Name").SetDisplayName("Название");
        Separator().SetDisplayName("Место");
        Item("Region").SetDisplayName("Область");
        Item("Kind", fvInteger).SetDisplayName("Тип");
        Item("Population", fvInteger).SetDisplayName("Население");
        Form.show();
        Activate(&Form, Browser);
    }

    // Draining here lets the rebuilt view settle before a test reads coordinates from it. A view
    // pointer taken earlier must not be kept across this call: going back to the grid leaves
    // GetDBList null.
    void Show(int style)
    {
        Browser->SetStyle(style);
        Browser->Rebuild();
        Drain();
    }

    /// The centre of the value of row in the record form's viewport.
    QPoint ValuePoint(TDBPropertyTree& tree, TProperty* row)
    {
        // Only y is a true centre: a row from 20 to 38 gives 29. The x is a fixed 40 pixels past
        // SourceWidth(), so the viewport must be wider than that.
        const TRect r = tree.DisplayRect(row->Node(), false);
        return {tree.SourceWidth() + 40, (r.Top + r.Bottom) / 2};
    }
};

TEST(BrowserInputTest, ARowOfTheRecordFormIsEditedWithKeys)
{
    TShownBrowser f;
    f.Show(bsList);
    TDBPropertyTree& tree = *f.Browser->GetDBList();
    // The row is sought by the display name set in the constructor, not by the field name "Name".
    TProperty* name = tree.Properties().Find(
        [](TProperty* row, void*) { return row->Name() == "Название"; }, nullptr, true);
    ASSERT_NE(name, nullptr);
    Click(tree.viewport(), f.ValuePoint(tree, name));
    Drain();
    ASSERT_EQ(tree.Current(), name);
    Key(&tree, Qt::Key_Return);
    Drain();
    // The editor is reached as the focus widget, so it must differ from the tree to prove that
    // Return opened it.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, &tree);
    // Selecting the old text first makes the typed name replace it instead of joining it.
    Key(editor, Qt::Key_A, Qt::ControlModifier);
    Type(editor, "Вера");
    Key(editor, Qt::Key_Return);
    Drain();
    EXPECT_EQ(f.Towns.FieldByName("Name").AsString(), "Вера");
    // The browser's form does not post: the record waits in edit.
    EXPECT_EQ(f.Towns.State(), dsEdit);
    f.Towns.Post();
    EXPECT_EQ(f.Towns.FieldByName("Name").AsString(), "Вера");
}

TEST(BrowserInputTest, AfterAScrollTheActiveRowKeepsItsOpenEditor)
{
    TShownBrowser f;
    f.Show(bsList);
    TDBPropertyTree& tree = *f.Browser->GetDBList();
    auto* name = dynamic_cast<TPropertyText*>(tree.Properties().Find(
        [](TProperty* row, void*) { return row->Name() == "Название"; }, nullptr, true));
    ASSERT_NE(name, nullptr);
    tree.setFocus();
    tree.SetCurrent(name);
    Key(&tree, Qt::Key_Return);
    Drain();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &tree);

    f.Towns.Next();
    Drain();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_TRUE(editor->isVisible());
    // The current row is asked for again, since the test does not assume that the old pointer
    // outlives the move to the next record.
    auto* now = dynamic_cast<TPropertyText*>(tree.Current());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->Text(), "Борис");
}

TEST(BrowserInputTest, GridColumnsAreResizedAndMovedWithTheMouse)
{
    TShownBrowser f;
    f.Show(bsGrid);
    QHeaderView* header = f.Grid().horizontalHeader();
    QWidget* port = header->viewport();
    const int y = header->height() / 2;

    // Drag the right edge of "Название" 40 pixels to the right.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int before = header->sectionSize(0);
    Mouse(port, QEvent::MouseButtonPress, {edge, y});
    // The moves name the left button as held, because a header treats a move without buttons as
    // hovering, not dragging.
    Mouse(port, QEvent::MouseMove, {edge + 20, y}, Qt::LeftButton);
    Mouse(port, QEvent::MouseMove, {edge + 40, y}, Qt::LeftButton);
    Mouse(port, QEvent::MouseButtonRelease, {edge + 40, y});
    Drain();
    EXPECT_EQ(header->sectionSize(0), before + 40);
    EXPECT_EQ(f.Browser->Items().Items(0).ColumnWidth(), before + 40);

    // Drag "Население" onto "Область".
    auto centre = [&](int section) {
        return header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    };
    const int from = centre(4);
    const int to = header->sectionViewportPosition(2) + 3;
    Mouse(port, QEvent::MouseButtonPress, {from, y});
    // Steps of 15 stop short of the target: from 400 to 300 the last one is 310, and the move
    // after the loop lands on 300 exactly.
    for (int x = from; x > to; x -= 15)
        Mouse(port, QEvent::MouseMove, {x, y}, Qt::LeftButton);
    Mouse(port, QEvent::MouseMove, {to, y}, Qt::LeftButton);
    Mouse(port, QEvent::MouseButtonRelease, {to, y});
    Drain();
    EXPECT_EQ(f.Titles(), "Название||Население \xC2\xAE|Область|Тип");
    EXPECT_EQ(f.ItemOrder(), "Name,-,Population,Region,Kind");
}

TEST(BrowserInputTest, BothViewsAsAPersonSeesThem)
{
    TShownBrowser f;
    f.Show(bsGrid);
    KeepFormPicture(f.Form, "browser-grid");
    f.Show(bsList);
    KeepFormPicture(f.Form, "browser-list");
    f.Show(bsGrid);
    EXPECT_TRUE(f.Grid().isVisible());
    EXPECT_FALSE(f.Browser->GetDBList());
}

} // namespace BrowserInputTest
} // namespace ovl::test
