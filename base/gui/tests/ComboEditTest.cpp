/*
 * Tests the combo box with its none state, list width, hint, colours and owner drawing, and the
 * list rebuilding of the auto-size combo box. The fixture supplies a combo 120 pixels wide with
 * two short items and a long one at index 2. Tests that open the list or depend on layout call
 * Show first. Expected text widths come from the combo's own font, so they do not depend on the
 * fonts of one machine.
 */
#include "base/gui/ComboEdit.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtBridge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

// Has to be wider than the 120-pixel combo, or the width and hint tests would prove nothing.
const std::string LongItem = "Очень длинное значение, которое не помещается в поле";

class ComboEditTest : public testing::Test {
protected:
    ComboEditTest()
    {
        Window.resize(400, 300);
        Combo = new TComboEdit(&Window);
        Combo->setGeometry(10, 10, 120, 24);
        Combo->AddItem("Один");
        Combo->AddItem("Два");
        Combo->AddItem(LongItem);
    }
    // Runs before the members are destroyed, so an open list is closed while its combo still
    // exists.
    ~ComboEditTest() override { Combo->hidePopup(); }

    void Show()
    {
        Window.show();
        // Lets the pending show and layout events arrive before a test measures anything.
        QApplication::processEvents();
    }

    int TextWidth(const std::string& s) const
    {
        return QFontMetrics(Combo->font()).horizontalAdvance(ToQString(s));
    }
    int ScrollBar() const { return Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

    QWidget Window;
    TComboEdit* Combo; // owned by Window
};

TEST_F(ComboEditTest, NoneStateShowsThePlaceholderUntilAValueComes)
{
    EXPECT_EQ(Combo->NoneText(), "(нет)");
    Combo->setCurrentIndex(1);
    int changes = 0;
    // Attached after the first selection, so that one is not counted.
    Combo->OnChange = [&] { ++changes; };
    Combo->SetNone(true);
    EXPECT_TRUE(Combo->None());
    EXPECT_TRUE(Combo->None()); // reading leaves the state alone
    EXPECT_EQ(Combo->Text(), "");
    EXPECT_EQ(Combo->currentIndex(), -1);
    EXPECT_EQ(Combo->lineEdit()->placeholderText(), QString("(нет)"));
    // Entering the none state is not reported as a change; the selection further down is, exactly
    // once.
    EXPECT_EQ(changes, 0);

    Combo->SetNoneText("(пусто)");
    EXPECT_EQ(Combo->lineEdit()->placeholderText(), QString("(пусто)"));

    Combo->setCurrentIndex(0);
    EXPECT_FALSE(Combo->None());
    EXPECT_EQ(Combo->lineEdit()->placeholderText(), QString());
    EXPECT_EQ(changes, 1);

    Combo->SetNone(true);
    // Setting a text ends the none state just as choosing an item does.
    Combo->SetText("введено");
    EXPECT_FALSE(Combo->None());
}

TEST_F(ComboEditTest, NoneStateOfTheListStyle)
{
    Combo->SetStyle(csDropDownList);
    Combo->setCurrentIndex(2);
    Combo->SetNone(true);
    EXPECT_EQ(Combo->currentIndex(), -1);
    // In this style the placeholder is read from the combo itself, not from a line edit.
    EXPECT_EQ(Combo->placeholderText(), QString("(нет)"));
    Combo->setCurrentIndex(1);
    EXPECT_FALSE(Combo->None());
    EXPECT_EQ(Combo->placeholderText(), QString());
}

TEST_F(ComboEditTest, DroppedWidthSettings)
{
    // A negative width is stored as 0.
    Combo->SetDroppedWidth(-3);
    EXPECT_EQ(Combo->DroppedWidth(), 0);
    Combo->SetAutoDroppedWidth(true);
    // The two settings exclude each other: a set width switches the automatic one off, and
    // switching that on resets the width to 0.
    Combo->SetDroppedWidth(200);
    EXPECT_FALSE(Combo->AutoDroppedWidth());
    EXPECT_EQ(Combo->DropDownWidth(), 200);
    Combo->SetAutoDroppedWidth(true);
    EXPECT_EQ(Combo->DroppedWidth(), 0);
    Combo->SetAutoDroppedWidth(false);
    Combo->SetDroppedWidth(3); // below 5: the control's width
    EXPECT_EQ(Combo->DropDownWidth(), 120);
}

TEST_F(ComboEditTest, OpenedListIsAsWideAsTheLongestItem)
{
    Show();
    Combo->SetAutoDroppedWidth(true);
    const int wanted = TextWidth(LongItem) + 7;
    // If the item fitted anyway, the checks below would pass without any widening.
    ASSERT_GT(wanted, Combo->width());
    EXPECT_EQ(Combo->DropDownWidth(), wanted);
    Combo->showPopup();
    // At least, not exactly: the list's window may be wider than the width asked for.
    EXPECT_GE(Combo->view()->window()->width(), wanted);

    Combo->hidePopup();
    // Three items against a limit of two need a scroll bar, whose extent is added to the width.
    Combo->setMaxVisibleItems(2); // items outnumber the drop-down count
    EXPECT_EQ(Combo->DropDownWidth(), wanted + ScrollBar());

    Combo->SetStyle(csSimple); // no list to widen
    EXPECT_EQ(Combo->DropDownWidth(), Combo->width());
}

TEST_F(ComboEditTest, ListOpensAtTheControlWidthForSmallDroppedWidth)
{
    Show();
    Combo->SetDroppedWidth(3);
    Combo->showPopup();
    // A setting of 3 falls back to the control's 120 pixels, so the list stays narrower than its
    // longest item.
    EXPECT_LT(Combo->view()->window()->width(), TextWidth(LongItem));
}

// One row of the hint test: the two hint settings, the index to select and the hint expected.
struct THintCase {
    const char* Simple;
    const char* Format;
    int Item;
    std::string Hint;
};

TEST_F(ComboEditTest, AutoHint)
{
    Show();
    Combo->SetAutoHint(true);
    // An item that does not fit is added to the simple text in brackets, or put in place of %s in
    // the format. An item that fits, or no selection, leaves the simple text alone.
    const THintCase cases[] = {
        {"Тип", "", 2, "Тип\n(" + LongItem + ")"},
        {"Тип", "Значение: %s", 2, "Значение: " + LongItem},
        {"", "", 2, LongItem},
        {"Тип", "", 0, "Тип"},      // fits
        {"Тип", "", -1, "Тип"},     // nothing selected
        {"Тип", "%d", 2, LongItem}, // a format that does not take text still shows it
    };
    for (const THintCase& c : cases) {
        SCOPED_TRACE(c.Format);
        Combo->SetAutoHintSimple(c.Simple);
        Combo->SetAutoHintFormat(c.Format);
        Combo->setCurrentIndex(c.Item);
        EXPECT_EQ(Combo->Hint(), c.Hint) << c.Simple << " / " << c.Format << " / " << c.Item;
    }
    Combo->SetAutoHintFormat("");
    Combo->setCurrentIndex(2);
    Combo->setEnabled(false);
    // The long item is still selected, but a disabled combo shows just the simple text, "Тип" from
    // the last row above.
    EXPECT_EQ(Combo->Hint(), "Тип");
    Combo->setEnabled(true);
    Combo->resize(800, 24); // now it fits
    EXPECT_EQ(Combo->Hint(), "Тип");
    Combo->SetAutoHint(false);
    EXPECT_EQ(Combo->Hint(), "");
}

TEST_F(ComboEditTest, ColoursFollowTheEnabledState)
{
    EXPECT_EQ(Combo->Color(), clWindow);
    Combo->setEnabled(false);
    EXPECT_EQ(Combo->Color(), clBtnFace);
    EXPECT_EQ(Combo->FontColor(), clGrayText);
    // Qt paints from the palette, so it must carry the same colours that Color and FontColor
    // report.
    const QPalette p = Combo->palette();
    EXPECT_EQ(FromQColor(p.color(QPalette::Disabled, QPalette::Base)),
              COLORREF(ColorToRGB(clBtnFace)));
    EXPECT_EQ(FromQColor(p.color(QPalette::Disabled, QPalette::Text)),
              COLORREF(ColorToRGB(clGrayText)));
    Combo->setEnabled(true);
    EXPECT_EQ(FromQColor(Combo->palette().color(QPalette::Active, QPalette::Base)),
              COLORREF(ColorToRGB(clWindow)));
}

TEST_F(ComboEditTest, OwnerDrawnItems)
{
    Combo->SetStyle(csOwnerDrawVariable);
    // Gives heights of 10, 15 and 20 for rows 0 to 2, hence the 20 expected for row 2 below.
    Combo->OnMeasureItem = [](int index, int& height) { height = 10 + 5 * index; };
    std::vector<TOwnerDrawState> drawn;
    Combo->OnDrawItem = [&](int index, TCanvas& canvas, const QRect& r, TOwnerDrawState state) {
        // The list stays closed, so the selected item in the edit part is the one to be drawn.
        EXPECT_EQ(index, 1);
        canvas.Brush().SetColor(RGB(255, 0, 0));
        canvas.FillRect({0, 0, r.width(), r.height()});
        drawn.push_back(state);
    };
    EXPECT_EQ(Combo->view()->sizeHintForRow(2), 20);
    Combo->setCurrentIndex(1);
    Show();
    // Forces a paint into a pixmap, so the test need not wait for the platform to send one.
    Combo->grab();
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.back() & odComboBoxEdit);
}

// Lists a counter's worth of numbered items.
class TNumberCombo : public TAutoSizeComboBox {
public:
    // Takes effect at the next rebuild; changing it does not touch the list by itself.
    int Items = 2;

protected:
    // Only adds its numbers; clearing the old items and placing the none item are left to the base
    // class.
    void FillItems() override
    {
        for (int i = 0; i < Items; ++i)
            addItem(QString::number(i));
    }
};

std::vector<QString> ItemsOf(const QComboBox& combo)
{
    std::vector<QString> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i));
    return items;
}

TEST(AutoSizeComboBox, NoneItemComesFirstAfterEveryRebuild)
{
    TNumberCombo combo;
    combo.SetNoneText("(все)");
    EXPECT_EQ(ItemsOf(combo), (std::vector<QString>{"(все)", "0", "1"}));
    combo.Items = 3;
    combo.RebuildList();
    EXPECT_EQ(ItemsOf(combo), (std::vector<QString>{"(все)", "0", "1", "2"}));
    combo.SetNoRebuild(true);
    combo.Items = 1;
    combo.RebuildList();
    // The none item and the three numbers from before: the blocked rebuild did not see Items = 1.
    EXPECT_EQ(combo.count(), 4);
    combo.SetNoRebuild(false);
    // Setting the none text rebuilds the list as well, which now picks up Items = 1.
    combo.SetNoneText("");
    EXPECT_EQ(ItemsOf(combo), (std::vector<QString>{"0"}));
}

// Without a FillItems override, setting a none text neither removes items added by hand nor puts
// one before them.
TEST(AutoSizeComboBox, BaseClassKeepsItsItems)
{
    TAutoSizeComboBox combo;
    combo.addItem("x");
    combo.SetNoneText("(нет)");
    EXPECT_EQ(ItemsOf(combo), (std::vector<QString>{"x"}));
}

} // namespace
} // namespace ovl::test
