// The property tree with its rows: rebuilds that keep nodes, expansion and
// the edited row, and the control driven by real mouse and keys offscreen.

#include "controls/inspector/PropertyTree.h"

#include "base/gui/ImageList.h"
#include "controls/inspector/PropertyActions.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

using TLog = std::vector<std::string>;

/// A row with a value, an in-place line edit and up to ten lines.
class TEditRow : public TProperty {
public:
    // The run-time class record handed to TProperties::Add in AddEdit. It is defined after the
    // class because the template that builds it takes TEditRow as its argument.
    static const TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    // The call is qualified because a destructor cannot dispatch to a more derived class. Deleting
    // the editor here keeps its widget from outliving the row under the tree.
    ~TEditRow() override { TEditRow::HideEditor(); }
    TPropertyClass ClassType() const override { return &ClassInfo; }
    std::string AsString() const override { return Value; }
    // The source may be a row of another class, so Value is copied just when the cast succeeds.
    // Editor and Log are left alone: a row that takes over new content keeps its own widget and
    // log.
    void Assign(const TProperty* source) override
    {
        TProperty::Assign(source);
        if (auto* row = dynamic_cast<const TEditRow*>(source))
            Value = row->Value;
    }
    // The range leaves room for the height of 4 lines that ExpansionMemoryAndHeights sets.
    void GetRowNumberRange(int& minRowNumber, int& maxRowNumber) override
    {
        minRowNumber = 1;
        maxRowNumber = 10;
    }
    // The line edit is created on the first call and merely moved on later ones, so its pointer
    // stays the same while the row is edited. Focus is a separate request: selecting a row shows
    // the editor, and Return then puts the focus in it.
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override
    {
        if (!Editor)
            Editor = new QLineEdit(parent);
        Editor->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
        Editor->show();
        if (focus)
            Editor->setFocus();
    }
    // Resetting the pointer matters as much as the delete: ShowEditor creates a widget again only
    // when it finds null, and the tests read a non-null Editor as "shown". A repeated call does
    // nothing.
    void HideEditor() override
    {
        delete Editor;
        Editor = nullptr;
    }
    // The two log entries bracket Changed, so a change event raised from inside the call would
    // land between them and be seen.
    void ClickValue(int pressX, int releaseX) override
    {
        if (Log)
            Log->push_back("click");
        Changed(false);
        if (Log)
            Log->push_back("click returned");
    }

    std::string Value;
    QLineEdit* Editor = nullptr;
    // Borrowed from the test and optional; a row without it still reports its change but logs no
    // click.
    TLog* Log = nullptr;
};
const TPropertyClassInfo TEditRow::ClassInfo =
    MakePropertyClass<TEditRow>("TEditRow", &TProperty::ClassInfo);

// The static_cast holds because the list is asked for exactly this class. The list keeps the row,
// so the returned pointer goes stale once a rebuild drops it.
TEditRow* AddEdit(TProperties& list, const std::string& name, std::initializer_list<int32_t> ids,
                  const std::string& value = {})
{
    auto* row = static_cast<TEditRow*>(list.Add(&TEditRow::ClassInfo, name, ids));
    row->Value = value;
    return row;
}

class PropertyTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.resize(420, 320);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new TPropertyTree(&form);
        layout->addWidget(tree);
        images.SetSize(16, 16);
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        for (int i = 0; i < 4; ++i)
            images.Add(red);
        // The tree uses the list through this pointer, so the list has to be detached again before
        // it dies.
        tree->SetStateImages(&images);
        tree->SetSourceWidth(150);
        Activate(&form, tree);
    }
    // Members are destroyed in reverse order: images goes before form, and form takes the tree
    // with it as its child. Without this line the tree would still point at a destroyed image
    // list.
    void TearDown() override { tree->SetStateImages(nullptr); }

    TTreeProperties& Rows() { return tree->Properties(); }

    /// A rebuild of the rows inside one update.
    template <class F> void Rebuild(F fill, bool preserve = true)
    {
        // Clear and fill sit inside one update so that nodes are matched with the new rows at
        // EndUpdate. Outside an update a deleted row loses its node at once and nothing could be
        // kept. With preserve false the edited row is not carried over.
        Rows().BeginUpdate();
        Rows().Clear();
        fill(Rows());
        Rows().EndUpdate(preserve);
    }

    // A point dx pixels into the value column and halfway down the row, in viewport coordinates.
    // The row must already have its node.
    QPoint ValuePoint(TProperty* prop, int dx = 20)
    {
        const TRect r = tree->DisplayRect(prop->Node(), false);
        return {tree->SourceWidth() + dx, (r.Top + r.Bottom) / 2};
    }

    // Posted events are deliberately not drained here, so a test can look at the log both before
    // and after Drain.
    void Click(QPoint at)
    {
        Mouse(tree->viewport(), QEvent::MouseButtonPress, at);
        Mouse(tree->viewport(), QEvent::MouseButtonRelease, at);
    }

    QWidget form;
    TPropertyTree* tree = nullptr;
    TImageList images;
};

TEST_F(PropertyTreeTest, RebuildKeepsNodesOfTheSameIds)
{
    // The ids, not the names or positions, identify a row across rebuilds; b1 and b2 are found
    // under the ids of their parent.
    auto fillA = [](TProperties& p) {
        AddEdit(p, "A", {1});
        TEditRow* b = AddEdit(p, "B", {2});
        AddEdit(*b->GetSubProperties(), "b1", {21});
        AddEdit(*b->GetSubProperties(), "b2", {22});
        AddEdit(p, "C", {3});
    };
    Rebuild(fillA);
    TTreeNode* nodeB = Rows().Properties(1)->Node();
    TTreeNode* nodeB2 = nodeB->Item(1);
    TTreeNode* nodeC = Rows().Properties(2)->Node();
    nodeB->Expand(false);
    tree->SetSelected(nodeB2);

    // Against the first fill this drops A, swaps B with C and b1 with b2, and adds b3 and D, so
    // that reuse, moving, adding and removal all happen in one rebuild.
    Rebuild([](TProperties& p) {
        AddEdit(p, "C", {3});
        TEditRow* b = AddEdit(p, "B", {2});
        AddEdit(*b->GetSubProperties(), "b2", {22});
        AddEdit(*b->GetSubProperties(), "b1", {21});
        AddEdit(*b->GetSubProperties(), "b3", {23});
        AddEdit(p, "D", {4});
    });
    ASSERT_EQ(tree->Items().RootCount(), 3);
    // Comparing pointers rather than texts proves that the old node was moved and not replaced by
    // an equal one.
    EXPECT_EQ(tree->Items().Root(0), nodeC);
    EXPECT_EQ(tree->Items().Root(1), nodeB);
    EXPECT_TRUE(nodeB->Expanded());
    ASSERT_EQ(nodeB->Count(), 3);
    EXPECT_EQ(nodeB->Item(0), nodeB2);
    EXPECT_EQ(nodeB->Item(2)->Text(), "b3");
    EXPECT_EQ(tree->Items().Root(2)->Text(), "D");
    EXPECT_EQ(tree->Selected(), nodeB2);
    // The selection stayed on the old node, while Current has to give the row that now belongs to
    // it.
    EXPECT_EQ(tree->Current()->Name(), "b2");
    // The link must hold both ways for the whole tree: a reused node that still pointed at its
    // former row would fail here.
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
        EXPECT_EQ(NodeProperty(n)->Node(), n);
}

TEST_F(PropertyTreeTest, DroppedRowsLoseNodesAndDeepSelection)
{
    Rebuild([](TProperties& p) {
        TEditRow* a = AddEdit(p, "A", {1});
        AddEdit(*a->GetSubProperties(), "a1", {11});
        AddEdit(p, "B", {2});
    });
    TTreeNode* a1 = Rows().Properties(0)->Node()->Item(0);
    tree->SetSelected(a1);
    // The selected a1 goes together with its parent A, so no ancestor is left to take the
    // selection and it ends up null.
    Rebuild([](TProperties& p) { AddEdit(p, "B", {2}); });
    EXPECT_EQ(tree->Items().Count(), 1);
    EXPECT_EQ(tree->Selected(), nullptr);

    // Outside an update a deleted row's node goes at once and the selection
    // moves to the parent.
    Rebuild([](TProperties& p) {
        TEditRow* a = AddEdit(p, "A", {1});
        AddEdit(*a->GetSubProperties(), "a1", {11});
    });
    TProperty* a = Rows().Properties(0);
    tree->SetSelected(a->Node()->Item(0));
    // No BeginUpdate surrounds this call, so the node and the selection are checked directly after
    // it.
    a->GetSubProperties()->DeleteAt(0);
    EXPECT_EQ(tree->Selected(), a->Node());
    EXPECT_EQ(a->Node()->Count(), 0);
    // And an added row gets its node at its place.
    Rows().Add(&TEditRow::ClassInfo, "first", {7}, 0);
    EXPECT_EQ(tree->Items().Root(0)->Text(), "first");
    a->GetSubProperties()->AddLabel("child", {5});
    EXPECT_EQ(a->Node()->Count(), 1);
}

TEST_F(PropertyTreeTest, TopRowComesBackByIdsThenByIndex)
{
    // Builds a fill with some extra rows ahead of the same 60. Row i has id i + 1 whatever extra
    // is, and the extra ids start at 1000, so they never collide.
    auto fill = [](int extra) {
        return [extra](TProperties& p) {
            for (int i = 0; i < extra; ++i)
                AddEdit(p, "new" + std::to_string(i), {1000 + i});
            for (int i = 0; i < 60; ++i)
                AddEdit(p, "row" + std::to_string(i), {i + 1});
        };
    };
    Rebuild(fill(0));
    tree->SetTopItem(Rows().Properties(20)->Node());
    ASSERT_EQ(tree->TopItem()->Text(), "row20");
    // Five rows now stand before row20, which moves it from index 20 to 25. Keeping the index
    // alone would have shown row15 at the top.
    Rebuild(fill(5));
    EXPECT_EQ(tree->TopItem()->Text(), "row20");

    // Ids 500 to 559 match nothing in the previous fill, so the search by ids fails and the
    // remembered position decides.
    Rebuild([](TProperties& p) {
        for (int i = 0; i < 60; ++i)
            AddEdit(p, "other" + std::to_string(i), {500 + i});
    });
    EXPECT_EQ(tree->TopItem()->Text(), "other25"); // the absolute index of row20
}

TEST_F(PropertyTreeTest, EditedRowKeepsItsEditor)
{
    Rebuild([](TProperties& p) {
        AddEdit(p, "A", {1}, "old");
        AddEdit(p, "B", {2});
    });
    auto* a = static_cast<TEditRow*>(Rows().Properties(0));
    // Selecting the row is enough to open its editor; no click or key is needed.
    tree->SetSelected(a->Node());
    ASSERT_TRUE(a->Editor);
    QLineEdit* editor = a->Editor;

    // The row is rebuilt at another place and with another value. The old object must survive with
    // its widget, take the new text and stand at index 1, where the new A was added.
    Rebuild([](TProperties& p) {
        AddEdit(p, "B", {2});
        AddEdit(p, "A", {1}, "new");
    });
    EXPECT_EQ(tree->Current(), a);
    EXPECT_EQ(a->Editor, editor);
    EXPECT_EQ(a->Value, "new");
    EXPECT_EQ(Rows().Properties(1), a);
    // The cast yields the address of the base part, which is what the node stores; it need not
    // equal the address of the row itself.
    EXPECT_EQ(a->Node()->Data(), static_cast<TPropertyNodeData*>(a));

    // Without preserve the old row is given up. From here on a is used for its address and must
    // not be dereferenced.
    Rebuild([](TProperties& p) { AddEdit(p, "A", {1}, "newer"); }, false);
    EXPECT_NE(tree->Current(), a);
    EXPECT_EQ(tree->Current()->AsString(), "newer");
}

TEST_F(PropertyTreeTest, ExpansionMemoryAndHeights)
{
    // Expansion and height are remembered by id outside the tree, so fresh ids keep this test
    // clear of what others left behind.
    const int32_t group = NewPropertyId();
    const int32_t fixed = NewPropertyId();
    const int32_t memo = NewPropertyId();
    auto fill = [&](TProperties& p) {
        TEditRow* g = AddEdit(p, "Группа", {group});
        AddEdit(*g->GetSubProperties(), "x", {1});
        TEditRow* f = AddEdit(p, "Всегда", {fixed});
        // Such a row ignores Collapse, as the check after f->Collapse shows, and it is open again
        // after the rebuild.
        f->SetDisableCollapse(true);
        AddEdit(*f->GetSubProperties(), "y", {1});
        AddEdit(p, "Текст", {memo});
    };
    Rebuild(fill);
    TTreeNode* g = Rows().Properties(0)->Node();
    TTreeNode* f = Rows().Properties(1)->Node();
    EXPECT_TRUE(g->Expanded()); // expanded by default
    EXPECT_TRUE(f->Expanded());
    f->Collapse(false);
    EXPECT_TRUE(f->Expanded());
    g->Collapse(false);
    // The question is asked with true as its second argument and still answered with false, so the
    // collapse was really recorded under the group's id.
    EXPECT_FALSE(PropertyNodeCollapser().GetExpanded({group}, true));

    TTreeNode* m = Rows().Properties(2)->Node();
    // The new height is first reported for the node and then applied to it; 4 lies within the 1 to
    // 10 lines the row allows.
    tree->NodeResize(m, 4);
    tree->UpdateNodeHeight(m);
    EXPECT_EQ(m->HeightFactor(), 4);

    // The same ids return, so the collapsed group stays collapsed and the text row gets its 4
    // lines back without a new resize.
    Rebuild(fill);
    EXPECT_FALSE(Rows().Properties(0)->Node()->Expanded());
    EXPECT_TRUE(Rows().Properties(1)->Node()->Expanded());
    EXPECT_EQ(Rows().Properties(2)->Node()->HeightFactor(), 4);
}

TEST_F(PropertyTreeTest, ChangeArrivesAfterTheClickHandlerReturned)
{
    TLog log;
    tree->OnPropertyChange = [&](TPropertyTree*, TProperty* p, bool stateClicked) {
        log.push_back(std::string("change ") + p->Name() + (stateClicked ? " state" : ""));
    };
    // Just A receives the log. S has a state index instead, which gives it an image to click on.
    Rebuild([&](TProperties& p) {
        AddEdit(p, "A", {1})->Log = &log;
        TEditRow* s = AddEdit(p, "S", {2});
        s->SetStateIndex(1);
    });
    TProperty* a = Rows().Properties(0);
    // ClickValue runs inside the release, but the change it reports is posted: it reaches the
    // handler in Drain, when the row's own code is off the stack.
    Click(ValuePoint(a));
    EXPECT_EQ(log, (TLog{"click", "click returned"}));
    Drain();
    EXPECT_EQ(log, (TLog{"click", "click returned", "change A"}));

    // A change posted for a row freed meanwhile is dropped.
    log.clear();
    a->Changed(false);
    // A is gone before its posted change is delivered. The handler reads the row's name, so a late
    // delivery would touch a freed row.
    Rebuild([](TProperties& p) { AddEdit(p, "S", {2})->SetStateIndex(1); });
    Drain();
    EXPECT_TRUE(log.empty());

    // A click on the state image raises the event at once.
    TProperty* s = Rows().Properties(0);
    // With true the rectangle covers the text alone. The 16-pixel state image ends at its left
    // edge, so 8 pixels further left is about the middle of the image.
    const TRect text = tree->DisplayRect(s->Node(), true);
    const QPoint glyph(text.Left - 8, (text.Top + text.Bottom) / 2);
    ASSERT_TRUE(tree->GetHitTestInfoAt(glyph.x(), glyph.y()) & htOnStateIcon);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, glyph);
    // This is checked between press and release and without Drain: the press alone raises the
    // event, with the state flag set.
    EXPECT_EQ(log, (TLog{"change S state"}));
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, glyph);
}

TEST_F(PropertyTreeTest, ButtonClickThenTreeEventThenForcedChange)
{
    TLog log;
    tree->OnPropertyChange = [&](TPropertyTree*, TProperty*, bool) { log.push_back("change"); };
    tree->OnButtonClick = [&](TPropertyAction*) { log.push_back("tree"); };
    TPropertyButton* button = nullptr;
    TPropertyButton* grey = nullptr;
    Rebuild([&](TProperties& p) {
        TEditRow* row = AddEdit(p, "A", {1});
        // Setting force asks for a change event even though the button altered no value. The
        // screen rectangle must not be empty, since a handler may place a window by it.
        button = row->AddButton("Изменить", [&](const TPropertyButtonClickData& data, bool& force) {
            log.push_back("button");
            EXPECT_GT(data.ButtonScreenRect.Width(), 0);
            force = true;
        });
        // A button without a handler counts as grey.
        grey = row->AddButton("Нет", nullptr);
    });
    tree->grab(); // paints the actions and records their spans
    ASSERT_GT(button->LastDrawRight(), button->LastDrawLeft());
    const int y = ValuePoint(Rows().Properties(0)).y();
    // A grey button is not pressed: the click goes to the value.
    Click({(grey->LastDrawLeft() + grey->LastDrawRight()) / 2, y});
    // The click falls through to ClickValue, whose change is posted. Neither "button" nor "tree"
    // may appear.
    Drain();
    EXPECT_EQ(log, (TLog{"change"}));
    log.clear();
    Click({(button->LastDrawLeft() + button->LastDrawRight()) / 2, y});
    // Both button handlers run during the click, the button's own before the tree's; the forced
    // change follows when events are drained.
    EXPECT_EQ(log, (TLog{"button", "tree"}));
    Drain();
    EXPECT_EQ(log, (TLog{"button", "tree", "change"}));

    // Released on another row: nothing.
    log.clear();
    Rebuild([&](TProperties& p) {
        AddEdit(p, "A", {1});
        AddEdit(p, "B", {2});
    });
    // Press and release hit different rows, so neither row may see a click, and nothing may have
    // been posted either.
    Mouse(tree->viewport(), QEvent::MouseButtonPress, ValuePoint(Rows().Properties(0)));
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, ValuePoint(Rows().Properties(1)));
    Drain();
    EXPECT_TRUE(log.empty());
}

TEST_F(PropertyTreeTest, MenuVerbRunsAfterTheMenuClosed)
{
    TLog log;
    TPropertyMenu* menu = nullptr;
    Rebuild([&](TProperties& p) {
        TEditRow* row = AddEdit(p, "A", {1});
        menu = row->AddMenu();
        menu->AddSeparator();
        // The entry would end in " open" if a popup were still active when the verb ran.
        menu->AddVerb("Пункт", -1, TVerbClickEvent([&](TProperty* prop, TPropertyVerbEvent*) {
                          log.push_back("verb " + prop->Name() +
                                        (QApplication::activePopupWidget() ? " open" : ""));
                      }));
    });
    tree->grab();
    // The click below opens the menu and does not return until it closes, so the code that
    // operates the menu must be queued beforehand and runs from the menu's event loop.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        const auto actions = popup->actions();
        // The separator is an action too, which puts the verb at index 1.
        ASSERT_EQ(actions.size(), 2);
        EXPECT_TRUE(actions[0]->isSeparator());
        // Triggering just posts the verb: "triggered" is logged before it, and the verb runs in
        // the Drain after the click has returned.
        actions[1]->trigger();
        log.push_back("triggered");
        popup->close();
    });
    const int y = ValuePoint(Rows().Properties(0)).y();
    Click({(menu->LastDrawLeft() + menu->LastDrawRight()) / 2, y});
    EXPECT_EQ(log, (TLog{"triggered"}));
    Drain();
    EXPECT_EQ(log, (TLog{"triggered", "verb A"}));

    // A verb posted for a menu freed meanwhile is dropped.
    log.clear();
    // The new row has the same ids, and a row being edited survives a rebuild with its ids.
    // Clearing the selection makes sure that the old row, and its menu, are really freed.
    tree->SetSelected(nullptr);
    // The 1 is the position of the verb, after the separator at 0.
    tree->PostVerb(menu, 1);
    Rebuild([](TProperties& p) { AddEdit(p, "A", {1}); });
    Drain();
    EXPECT_TRUE(log.empty());
}

TEST_F(PropertyTreeTest, KeysStayInTheControl)
{
    Rebuild([](TProperties& p) {
        AddEdit(p, "A", {1});
        AddEdit(p, "B", {2});
    });
    TProperty* b = Rows().Properties(1);
    tree->SetCurrent(Rows().Properties(0));
    Key(tree, Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), b);
    // B is the last row, so this Tab has nowhere to go. It must neither wrap to A nor move the
    // focus out of the control.
    Key(tree, Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), b);
    EXPECT_TRUE(tree->hasFocus());
    Key(tree, Qt::Key_Backtab, Qt::ShiftModifier);
    Drain();
    EXPECT_EQ(tree->Current(), Rows().Properties(0));
    EXPECT_TRUE(Key(tree, Qt::Key_A, Qt::NoModifier, "ж")); // swallowed

    auto* a = static_cast<TEditRow*>(Rows().Properties(0));
    ASSERT_TRUE(a->Editor);
    // Becoming the current row showed the editor but left the focus in the tree; Return moves it
    // into the editor.
    EXPECT_FALSE(a->Editor->hasFocus());
    Key(tree, Qt::Key_Return);
    Drain();
    EXPECT_TRUE(a->Editor->hasFocus());
}

TEST_F(PropertyTreeTest, NamesEditOnlyWithTheirHandler)
{
    TLog log;
    Rebuild([&](TProperties& p) {
        AddEdit(p, "Имя", {1})->SetOnNameEdited([&](TProperty*, std::string& name) {
            log.push_back("row " + name);
        });
        AddEdit(p, "Другое", {2});
    });
    tree->OnEdited = [&](TCustomTreeView*, TTreeNode*, std::string& text) {
        log.push_back("tree " + text);
    };
    TProperty* named = Rows().Properties(0);
    // The row has a handler, so it is the tree's read-only state that refuses here. The next
    // attempt is on a row without a handler and fails for that reason alone.
    EXPECT_FALSE(tree->EditText(named->Node())); // read-only until the owner allows it
    tree->SetReadOnly(false);
    EXPECT_FALSE(tree->EditText(Rows().Properties(1)->Node()));
    tree->SetCurrent(named);
    Key(tree, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditing());
    tree->LabelEdit()->setText("Новое");
    // Return commits: the row's handler sees the text first, the tree's second, and then the name
    // and the node text both change.
    Key(tree->LabelEdit(), Qt::Key_Return);
    Drain();
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(log, (TLog{"row Новое", "tree Новое"}));
    EXPECT_EQ(named->Name(), "Новое");
    EXPECT_EQ(named->Node()->Text(), "Новое");

    ASSERT_TRUE(tree->EditText(named->Node()));
    // Escape abandons the edit, so neither handler is called and the log stays at two entries.
    Key(tree->LabelEdit(), Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(PropertyTreeTest, OnDemandExpansionRunsOnce)
{
    int runs = 0;
    Rebuild([&](TProperties& p) {
        TEditRow* row = AddEdit(p, "Лениво", {NewPropertyId()});
        // The row starts collapsed and without children; the callback supplies them on the first
        // expansion.
        row->SetExpandedDefault(
            false,
            [&](TProperty* prop, IContainer*) {
                ++runs;
                AddEdit(*prop->GetSubProperties(), "child", {1});
            },
            nullptr);
    });
    TTreeNode* node = Rows().Properties(0)->Node();
    // With no children yet, this flag is what marks the node as expandable. It disappears once the
    // callback has run.
    EXPECT_TRUE(tree->GetNodeDrawOptions(node) & tdoForceExpand);
    tree->SetSelected(node);
    Key(tree, Qt::Key_Right);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(node->Expanded());
    EXPECT_EQ(node->Count(), 1);
    // Collapsing and expanding again must use the child already there; a second run would add a
    // duplicate.
    Key(tree, Qt::Key_Left);
    Key(tree, Qt::Key_Right);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(tree->GetNodeDrawOptions(node) & tdoForceExpand);
}

TEST_F(PropertyTreeTest, ValueColumnPainting)
{
    Rebuild([](TProperties& p) {
        // Colours are in COLORREF order, blue in the high byte, so 0x0000FF is red and the
        // expected text colour 0xFF0000 is blue.
        AddEdit(p, "Правка", {1}, "12")->SetBackColor(0x0000FF);
        AddEdit(p, "Чтение", {2}, "7")->SetReadOnly(true);
        AddEdit(p, "Выкл", {3}, "0")->SetDisabled(true);
        p.AddMain("Группа", {4});
    });
    tree->SetNodeTopAlign(false);
    // Fill is an even mix of the button face and the row's own back colour. Rows without one mix
    // the button face with itself. The text colour tells editable, read-only and disabled rows
    // apart.
    struct TCase {
        int Row;
        TColor Fill;
        COLORREF Text;
    } cases[] = {
        {0, MixColors(clBtnFace, 0x0000FF, 1, 1), 0xFF0000},
        {1, MixColors(clBtnFace, clBtnFace, 1, 1), 0x000000},
        {2, MixColors(clBtnFace, clBtnFace, 1, 1), 0xC0C0C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Row);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        tree->PaintValueCell(Rows().Properties(c.Row)->Node(), canvas, 0, {150, 0, 300, 21},
                             INT_MAX);
        ASSERT_FALSE(dc.Calls().empty());
        // The fill has to be the first call, since anything drawn before it would be covered.
        EXPECT_EQ(dc.Calls()[0].Call.Kind, TDrawCall::dcFillRect);
        // The cell spans 150 to 300 and 0 to 21. The fill leaves out one pixel at the left and one
        // at the bottom.
        EXPECT_EQ(dc.Calls()[0].Call.Rect, (TRect{151, 0, 300, 20}));
        EXPECT_EQ(dc.Calls()[0].Call.Brush.Color, COLORREF(ColorToRGB(c.Fill)));
        const TRecordedCall* text = nullptr;
        for (const auto& call : dc.Calls())
            if (call.Call.Kind == TDrawCall::dcText && !text)
                text = &call;
        ASSERT_TRUE(text) << c.Row;
        EXPECT_EQ(text->State.TextColor, c.Text);
        // The 14-pixel band centred in the 20-pixel cell: 3 to 17, text 1 lower.
        EXPECT_EQ(text->Call.Points.at(0).Y, 4) << c.Row;
    }
    // A label has no value column: nothing is filled.
    TRecordingDC dc;
    TCanvas canvas(&dc);
    tree->PaintValueCell(Rows().Properties(3)->Node(), canvas, 0, {150, 0, 300, 21}, INT_MAX);
    for (const auto& call : dc.Calls())
        EXPECT_NE(call.Call.Kind, TDrawCall::dcFillRect);
}

} // namespace

} // namespace ovl::test
