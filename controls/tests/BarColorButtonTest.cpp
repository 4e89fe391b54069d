// The colour button: its glyph, its state and action, and its drop-down opened
// from a tool bar with real clicks.

#include "controls/colors/BarColorButton.h"

#include "controls/colors/ColorDialog.h"
#include "controls/colors/ColorGalleryPopup.h"
#include "controls/colors/ColorSelector.h"
#include "controls/tests/TestColors.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Action.h"
#include "platform/ui/BarManager.h"
#include "platform/ui/DialogService.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

// Pixels of the glyph as the bar shows it.
QImage GlyphOf(const TBarItem& item)
{
    // An item without a glyph gives a null QImage; its size is not 16 x 16, and pixel reads from
    // it return an invalid colour, so the comparisons fail instead of crashing.
    return item.Glyph() ? item.Glyph()->ToImage() : QImage();
}

TEST(BarColorButtonTest, GlyphStripeFollowsTheColour)
{
    TBarManager manager;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // A lone opaque pixel well above the stripe, used to see that painting the stripe leaves the
    // picture itself alone.
    picture.setPixelColor(5, 3, QColor(10, 20, 30));
    // Only the colour button's own index yields the picture and other indexes yield a null image,
    // so the marker pixel appears only if the button asks for ColorButtonImageIndex without being
    // told to.
    manager.SetImages(
        [&](int index, int) { return index == ColorButtonImageIndex ? picture : QImage(); });
    TdxBarColorButton button(&manager);
    const QColor grey(128, 128, 128);
    const QColor clear(0, 0, 0, 0);
    // One button goes through the cases in order, so each glyph is also a check on the step from
    // the colour before it. Between clNone and clGray the edge stays grey and only the inside
    // tells them apart: clear for the frame, grey for the filled stripe.
    const struct {
        TColor color;
        QColor inside; // within the stripe
        QColor edge;   // its left edge
    } cases[] = {
        {Red, QColor(255, 0, 0), QColor(255, 0, 0)},
        {clNone, clear, grey},
        {clGray, grey, grey}, // grey after no colour: a filled stripe, not the frame
        {White, QColor(255, 255, 255), QColor(255, 255, 255)},
        {-1, clear, grey}, // no colour after white: the frame again
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        button.SetColor(c.color);
        const QImage glyph = GlyphOf(button);
        // Asserted, not just expected, because the coordinates below only make sense on a 16 x 16
        // glyph.
        ASSERT_EQ(glyph.size(), QSize(16, 16));
        // The points bracket the stripe: row 12 is its top and row 11 still belongs to the
        // picture, while (7, 14) lies inside and (0, 13) on the left border. With clNone the
        // border is grey and the inside clear; with a real colour both carry that colour.
        EXPECT_EQ(glyph.pixelColor(7, 14), c.inside) << c.color;
        EXPECT_EQ(glyph.pixelColor(0, 13), c.edge) << c.color;
        EXPECT_EQ(glyph.pixelColor(7, 12), c.edge) << c.color; // the stripe's top row
        EXPECT_EQ(glyph.pixelColor(7, 11), clear) << c.color;  // above: the clear picture
        EXPECT_EQ(glyph.pixelColor(5, 3), QColor(10, 20, 30)) << c.color;
    }
    // Without an image the stripe lies under a clear 16 x 16 square.
    TdxBarColorButton bare(nullptr);
    // With no manager there is nobody to supply a picture, yet the glyph must still be built and
    // its stripe must sit in the same rows.
    bare.SetColor(Red);
    EXPECT_EQ(GlyphOf(bare).pixelColor(5, 3), clear);
    EXPECT_EQ(GlyphOf(bare).pixelColor(7, 14), QColor(255, 0, 0));
}

TEST(BarColorButtonTest, NoneUndefinedAndStyles)
{
    TdxBarColorButton button(nullptr);
    EXPECT_EQ(button.Color(), clBlack);
    EXPECT_EQ(button.ImageIndex(), ColorButtonImageIndex);
    // Undefined shows as the colour -1. None and undefined exclude each other: setting none below
    // ends undefined without a separate reset.
    button.SetUndefined(true);
    EXPECT_EQ(button.Color(), -1);
    EXPECT_TRUE(button.Undefined());
    EXPECT_FALSE(button.None());
    button.SetNone(true);
    EXPECT_TRUE(button.None());
    EXPECT_FALSE(button.Undefined());
    // Leaving none gives black, the colour a new button starts with, and not the undefined state
    // that came before none.
    button.SetNone(false);
    EXPECT_EQ(button.Color(), clBlack);

    // Each style sets two properties together. Both cbsButton and cbsDropDown give bsDefault, so
    // only the own drop-down tells them apart: odNone against odWhole. The split style pairs
    // bsDropDown with odArrow.
    const struct {
        TColorButtonStyle style;
        TBarButtonStyle buttonStyle;
        TBarOwnDropDown dropDown;
    } styles[] = {
        {cbsSplitDropDown, bsDropDown, odArrow},
        {cbsButton, bsDefault, odNone},
        {cbsDropDown, bsDefault, odWhole},
    };
    for (int caseIndex = 0; const auto& s : styles) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        button.SetColorButtonStyle(s.style);
        EXPECT_EQ(button.ButtonStyle(), s.buttonStyle) << s.style;
        EXPECT_EQ(button.OwnDropDown(), s.dropDown) << s.style;
    }
}

TEST(BarColorButtonTest, ActionUpdateAndExecute)
{
    TBarManager manager;
    auto* button = new TdxBarColorButton(&manager);
    std::vector<TColor> reported;
    // Collecting the colours in a list lets the test check how often the event fired as well as
    // with what.
    button->OnColorSelected = [&](TObject* sender, TColor color) {
        EXPECT_EQ(sender, button);
        reported.push_back(color);
    };
    // The handler answers through its reference parameters, and what it writes becomes the
    // button's enabled state and colour.
    button->OnUpdate = [](TObject*, bool& enabled, TColor& color) {
        enabled = false;
        color = Blue;
    };
    // The update pass is what calls OnUpdate. Before it the button is still enabled and black;
    // after it the glyph has been repainted as well.
    manager.UpdateItems();
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Color(), Blue);
    EXPECT_EQ(GlyphOf(*button).pixelColor(7, 14), QColor(0, 0, 255));

    // The handler is removed so that it can't disable the button again, and the enabled state is
    // put back by hand because the last update left it false. The colour stays blue, which is what
    // the click then reports.
    button->OnUpdate = nullptr;
    button->OwnAction().SetEnabled(true);
    button->Click(); // the split face reports the colour it shows
    EXPECT_EQ(reported, std::vector<TColor>{Blue});
    button->SetColorButtonStyle(cbsDropDown);
    button->Click();
    // The list still holds one blue: with cbsDropDown a click on the button reports nothing.
    EXPECT_EQ(reported, std::vector<TColor>{Blue});
}

// Answers the colour dialog with OK and a colour, or with Cancel.
class TColorAnswer : public TAnsweringDialogService {
public:
    // Read at each ExecDialog, so a test can change the answer between two openings.
    int Result = mrOk;
    TColor Chosen = clBlack;
    int ExecDialog(QDialog& dialog) override
    {
        // The reference cast throws if some other dialog is run, so a wrong dialog can't pass
        // unnoticed. The colour is set even when the answer is Cancel, which lets a test prove
        // that a cancelled choice is dropped.
        dynamic_cast<TColorSelectDlg&>(dialog).SetNewColor(Chosen);
        return Result;
    }
};

// Runs script on the drop-down once it is showing (polled, since it opens
// from a call posted by the press).
void WhenDroppedDown(std::function<void(TColorGalleryPopup&)> script)
{
    // On the heap because the function returns before the drop-down opens; for the same reason the
    // lambda below takes its captures by value.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        // The cast also gives null when no popup is active or a different one is, and the timer
        // then simply tries again at its next tick.
        auto* popup = dynamic_cast<TColorGalleryPopup*>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible())
            return;
        // Stopped before the script runs, since a script that processes events could otherwise be
        // entered a second time. The timer is inside its own signal here, hence deleteLater and
        // not delete.
        poll->stop();
        poll->deleteLater();
        script(*popup);
    });
    poll->start();
}

class BarColorButtonBarTest : public ::testing::Test {
protected:
    BarColorButtonBarTest()
    {
        Button = new TdxBarColorButton(&Manager);
        Button->SetCaption("Цвет линии");
        Button->SetColor(Red);
        Button->OnColorSelected = [this](TObject*, TColor color) { Reported.push_back(color); };
        TBar* bar = Manager.AddBar("Рисование");
        bar->ItemLinks().Add()->SetItem(Button);
        Window.addToolBar(bar->Control(&Window));
        Window.resize(300, 120);
        Window.show();
        // Lets the window show and lay itself out, so that the button has its real size before a
        // test computes click points from it.
        Drain();
    }

    QToolButton* ToolButton()
    {
        // Looked up afresh on each call: a style change makes the bar rebuild the control, and a
        // kept pointer would then be stale.
        QToolBar* bar = Manager.Bars(0)->Control();
        return qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().value(0)));
    }

    // Asks the style where it draws the arrow, so the point holds for whatever style is in use.
    // initFrom fills in only the general widget state; the features must be set by hand, or the
    // style has no reason to set a menu part aside. The result is in the button's own pixels, as
    // Mouse expects.
    QPoint ArrowPoint()
    {
        QToolButton* b = ToolButton();
        QStyleOptionToolButton option;
        option.initFrom(b);
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.toolButtonStyle = b->toolButtonStyle();
        return b->style()
            ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, b)
            .center();
    }

    /// Presses at (the button's pixels), runs script on the drop-down and waits
    /// until it has closed and its choice has run.
    void DropDownAt(QPoint at, std::function<void(TColorGalleryPopup&)> script)
    {
        // Tells "not opened yet" from "already closed": no popup is active in either state, so
        // without the flag the wait could end before the drop-down had appeared.
        bool ran = false;
        WhenDroppedDown([&](TColorGalleryPopup& popup) {
            ran = true;
            script(popup);
        });
        // The press alone opens the drop-down; no release is sent.
        Mouse(ToolButton(), QEvent::MouseButtonPress, at);
        ASSERT_TRUE(WaitUntil([&] { return ran && !QApplication::activePopupWidget(); }));
        // The choice runs only after the popup has gone, so its disappearance is not yet the end;
        // draining runs what is still queued before the caller checks results.
        Drain();
    }

    // Declared before the window, so the window and the tool bar in it are destroyed first and the
    // manager after them.
    TBarManager Manager;
    TdxBarColorButton* Button = nullptr;
    QMainWindow Window;
    std::vector<TColor> Reported;
};

TEST_F(BarColorButtonBarTest, ArrowDropsTheGalleryDownFaceReportsTheColour)
{
    const QImage before = ToolButton()->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(before.pixelColor(7, 14), QColor(255, 0, 0));

    DropDownAt(ArrowPoint(), [&](TColorGalleryPopup& popup) {
        int selected = 0; // standard red and the palette's base red
        for (const auto& group : popup.Gallery.Groups)
            for (const auto& item : group.Items)
                selected += item.Selected;
        EXPECT_EQ(selected, 2);
        ASSERT_EQ(popup.Entries.size(), 1u); // no "Нет" without AllowNone
        EXPECT_EQ(popup.Entries[0].Caption, SOtherColors);
        // Both values are screen coordinates: the popup's top must not lie above the button's
        // lower edge.
        EXPECT_GE(popup.y(), ToolButton()->mapToGlobal(QPoint(0, ToolButton()->height())).y());
        Click(&popup, popup.ItemRect(0, 3).center()); // standard blue
    });
    EXPECT_EQ(Button->Color(), Blue);
    EXPECT_EQ(Reported, std::vector<TColor>{Blue});
    // Brings the new colour to the tool button, whose icon is read next; the bar item itself
    // already has it.
    Manager.UpdateItems();
    EXPECT_EQ(ToolButton()->icon().pixmap(16, 16).toImage().pixelColor(7, 14), QColor(0, 0, 255));

    // Four pixels from the left edge is clear of the arrow, so this is a face click: it reports
    // blue a second time and opens nothing.
    Click(ToolButton(), QPoint(4, ToolButton()->height() / 2)); // the face
    Drain();
    EXPECT_EQ(Reported, (std::vector<TColor>{Blue, Blue}));
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(BarColorButtonBarTest, WholeButtonDropsDownAndEscapeChoosesNothing)
{
    Button->SetColorButtonStyle(cbsDropDown);
    Manager.UpdateItems(); // the bar rebuilds the control for the new style
    // The same spot as a face click in the split style, where it would report the colour; here it
    // has to open the gallery.
    DropDownAt(QPoint(4, ToolButton()->height() / 2),
               [](TColorGalleryPopup& popup) { Key(&popup, Qt::Key_Escape); });
    EXPECT_EQ(Button->Color(), Red);
    EXPECT_TRUE(Reported.empty());
}

TEST_F(BarColorButtonBarTest, NoneEntryAndExtraItems)
{
    Button->SetAllowNone(true);
    Button->SetNoneCaption("Без заливки");
    std::vector<std::string> clicked;
    auto* extra = new TBarButton(&Manager);
    extra->SetCaption("Прозрачность...");
    extra->OnClick = [&](TObject*) {
        // Runs once the drop-down has gone.
        EXPECT_FALSE(QApplication::activePopupWidget());
        clicked.push_back("Прозрачность...");
    };
    auto* hidden = new TBarButton(&Manager);
    hidden->SetCaption("Скрытый");
    // An item that is never visible keeps its link but must get no entry in the drop-down.
    hidden->SetVisible(ivNever);
    Button->ItemLinks().Add()->SetItem(extra);
    Button->ItemLinks().Add()->SetItem(hidden);

    for (int opening = 0; opening < 2; ++opening) // entries do not pile up
        DropDownAt(ArrowPoint(), [&](TColorGalleryPopup& popup) {
            ASSERT_EQ(popup.Entries.size(), 3u);
            EXPECT_EQ(popup.Entries[0].Caption, SOtherColors);
            EXPECT_EQ(popup.Entries[1].Caption, "Без заливки");
            EXPECT_TRUE(popup.Entries[1].BeginGroup);
            EXPECT_EQ(popup.Entries[2].Caption, "Прозрачность...");
            EXPECT_TRUE(popup.Entries[2].BeginGroup);
            // The first opening takes the extra item and the second the none entry, so each choice
            // is made once and neither may trigger the other's event.
            Click(&popup, popup.EntryRect(opening == 0 ? 2 : 1).center());
        });
    // The three entries shown plus the hidden item. The count is taken after two openings, so
    // links added again at each opening would raise it.
    EXPECT_EQ(Button->Gallery().ItemLinks().Count(), 4);
    EXPECT_EQ(clicked, std::vector<std::string>{"Прозрачность..."});
    EXPECT_TRUE(Button->None());
    EXPECT_EQ(Reported, std::vector<TColor>{clNone});
    Manager.UpdateItems();
    // The left edge in the grey of the frame, as for a button without a colour.
    EXPECT_EQ(ToolButton()->icon().pixmap(16, 16).toImage().pixelColor(0, 13),
              QColor(128, 128, 128));
}

TEST_F(BarColorButtonBarTest, OtherColoursRunTheColourDialog)
{
    // The scope takes ownership; the plain pointer is kept only to change the answers while the
    // scope lives.
    auto* service = new TColorAnswer;
    TScopedDialogService scope{std::unique_ptr<TDialogService>(service)};
    const auto chooseOther = [](TColorGalleryPopup& popup) {
        Click(&popup, popup.EntryRect(0).center());
    };
    service->Chosen = 0x123456;
    // Cancel comes first, with a colour other than red already chosen in the dialog, so a button
    // that ignored the answer would show it. The second run differs only in the result.
    service->Result = mrCancel;
    DropDownAt(ArrowPoint(), chooseOther);
    EXPECT_EQ(Button->Color(), Red);
    EXPECT_TRUE(Reported.empty());
    service->Result = mrOk;
    DropDownAt(ArrowPoint(), chooseOther);
    EXPECT_EQ(Button->Color(), 0x123456);
    EXPECT_EQ(Reported, std::vector<TColor>{0x123456});
}

} // namespace
} // namespace ovl::test
