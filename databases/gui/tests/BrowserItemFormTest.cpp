// The item dialog over a browser of a linked dataset, every page worked
// with real keys and clicks on the offscreen platform; each page is kept
// as a picture with its example in "artifacts/databases".

#include "databases/gui/items/BrowserItemForm.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "databases/gui/DatabasesGuiRegistration.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/MaskEditForm.h"
#include "databases/gui/items/SemicolonLines.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "databases/gui/tests/ItemFormFixture.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::browser_item_form_test {

using namespace item_form_fixture;

// Opens the item dialog on items of a linked model, works its pages with simulated keys and
// clicks, and compares the item afterwards. Edit takes an item and a driver that runs while the
// dialog is open; the driver ends by clicking OK or Cancel, which decides the returned bool.
// Inside the driver Form.BrowserItem() is the dialog's working copy, while the edited item itself
// is checked after Edit returns. The closing tests run the link frame without the dialog, the unit
// that provides the dialog, and the splitting and joining of semicolon lists.
class BrowserItemFormTest : public ::testing::Test, public ItemFormFixture {};

// Lines come back separated by "\n" with nothing added after the last one, so a memo holding Да
// and 1 gives "Да\n1".
std::string MemoText(const QPlainTextEdit& Memo)
{
    return Memo.toPlainText().toStdString();
}

TEST_F(BrowserItemFormTest, OKWritesTheCopyAndTellsTheBrowser)
{
    TBrowserItem& Target = Item("NAME");
    const bool Accepted = Edit(Target, [](TBrowserItemForm& Form) {
        EXPECT_EQ(Form.windowTitle(), "Свойства элемента просмотра");
        EXPECT_EQ(Form.PageControl().currentWidget(), &Form.Sheet(isGeneral));
        EXPECT_EQ(Form.ComboBoxFieldName().currentText(), "NAME");
        EXPECT_EQ(Form.ComboBoxFieldName().count(), 6) << "the fields of the browsed dataset";
        EXPECT_EQ(Form.ComboBoxFieldName().itemText(0), "CODE") << "sorted";
        Retype(&Form.EditDescription(), "Название дома");
        ClickTab(Form, isView);
        ClickMiddle(Form.ViewRadio(fvInteger));
        // The copy takes the new view at the click, before OK; the target gets it when the dialog
        // is accepted.
        EXPECT_EQ(Form.BrowserItem().FieldView(), fvInteger);
        ClickMiddle(&Form.ButtonOK());
    });
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Target.DisplayName(), "Название дома");
    EXPECT_EQ(Target.FieldView(), fvInteger);
    // One accepted dialog gives exactly one notice, and it names the original item, not the copy
    // that was edited.
    ASSERT_EQ(AfterEdits.size(), 1u);
    EXPECT_EQ(AfterEdits[0].first, Browser);
    EXPECT_EQ(AfterEdits[0].second, &Target);
}

TEST_F(BrowserItemFormTest, CancelLeavesTheItemUntouchedAfterInnerDialogs)
{
    TBrowserItem& Target = Item("NAME", fvLink);
    Target.SetEditFormat("000");
    // The whole stored form is kept as text, so a change to any stored property would show up in
    // the comparison at the end.
    const std::string Before = Stored(Target);
    int LinksAsked = 0;
    // This callback takes the place of the inner links dialog. It adds one link variant, sets the
    // default link and returns true as if confirmed, so the copy really is changed before the
    // outer dialog is cancelled.
    Dialogs.SetItemLinksDialog(
        [&](TBrowserItem& Copy, TBrowserSubMode, const std::vector<std::string>& MasterFields,
            TDatabaseInterfaces*, TLinkedDatabase& Database, TDatabaseInterface& Interface) {
            ++LinksAsked;
            EXPECT_NE(&Copy, &Target) << "the dialog works on the copy";
            // These are the same six fields that the general page offers for the browsed dataset.
            EXPECT_EQ(MasterFields.size(), 6u);
            EXPECT_EQ(&Database, Maps);
            EXPECT_EQ(&Interface, &City);
            TDatasetLinkVariant Link;
            Link.Condition = "CODE = 1";
            Link.LinkDatasetID = Streets->ID();
            Copy.MultiLinks().push_back(Link);
            Copy.DefaultLink().LinkDatasetID = Streets->ID();
            return true;
        });
    const bool Accepted = Edit(Target, [this](TBrowserItemForm& Form) {
        ClickTab(Form, isSubTable);
        ClickMiddle(&Form.ButtonMultiLinks());
        EXPECT_EQ(Form.BrowserItem().MultiLinks().size(), 1u);
        // The frame shows the default link the inner dialog left.
        EXPECT_EQ(Form.LinkFrame().ComboLinkDataset().currentText(), "Улицы");
        // The mask editor, confirmed.
        ClickTab(Form, isView);
        // The item opens as fvLink, a view that does not show the string page, so a string view
        // has to be chosen before that tab can be clicked.
        ClickMiddle(Form.ViewRadio(fvString));
        ClickTab(Form, isString);
        // The driver is queued before the click that opens the mask editor, because the click
        // returns only after that dialog has been answered.
        Service->Drivers.push_back([](QDialog& D) {
            auto& Mask = dynamic_cast<TMaskEditForm&>(D);
            // The mask editor starts from the edit format set on the target at the top of the
            // test, which shows that the copy carried it over.
            EXPECT_EQ(Mask.InputMask().text(), "000");
            Retype(&Mask.InputMask(), "!99/99/00;1;_");
            ClickMiddle(&Mask.OKBtn());
        });
        ClickMiddle(&Form.ButtonEditMask());
        EXPECT_EQ(Form.EditEditFormat().text(), "!99/99/00;1;_");
        EXPECT_EQ(Form.BrowserItem().EditFormat(), "!99/99/00;1;_");
        ClickMiddle(&Form.ButtonCancel());
    });
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(LinksAsked, 1);
    // Both inner dialogs were confirmed and had changed the copy, yet Cancel on the outer one must
    // discard all of it and send no notice.
    EXPECT_EQ(Stored(Target), Before);
    EXPECT_TRUE(AfterEdits.empty());
}

TEST_F(BrowserItemFormTest, ObsoleteViewsAreStoredInTheirCurrentForm)
{
    // Stored is the view given to the item, Read is the view expected after OK, and Radio is the
    // button that should be checked when the dialog opens.
    struct Case {
        TFieldView Stored;
        TFieldView Read;
        TFieldView Radio; // fvSeparator: none checked
    };
    // Two obsolete views turn into a current one on opening. fvListBox_Obsolete has no button of
    // its own, so nothing is checked and OK must leave the value as it was. fvMemo is the control
    // case, which passes through unchanged.
    const Case Cases[] = {
        {fvComboBox_Obsolete, fvString, fvString},
        {fvLookupList_Obsolete, fvLookupCombo, fvLookupCombo},
        {fvListBox_Obsolete, fvListBox_Obsolete, fvSeparator},
        {fvMemo, fvMemo, fvMemo},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "stored view " << C.Stored);
        TBrowserItem& Target = Item("NAME", C.Stored);
        EXPECT_TRUE(Edit(Target, [&](TBrowserItemForm& Form) {
            // fvSeparator is not in this list, so a case with that Radio value expects every
            // button to be unchecked. For the other cases exactly one button matches.
            for (TFieldView View : {fvString, fvInteger, fvFloat, fvDateTime, fvRadioGroup, fvCheck,
                                    fvLookupCombo, fvMemo, fvRichEdit, fvImage, fvBinary, fvLink}) {
                SCOPED_TRACE(testing::Message() << "view " << View);
                EXPECT_EQ(Form.ViewRadio(View)->isChecked(), View == C.Radio) << int(C.Stored);
            }
            ClickMiddle(&Form.ButtonOK());
        }));
        EXPECT_EQ(Target.FieldView(), C.Read) << int(C.Stored);
    }
}

TEST_F(BrowserItemFormTest, EachViewShowsItsPagesAndSizeEdits)
{
    // Sheets lists the pages a view adds to the general and view pages, which are expected for
    // every view.
    struct Case {
        TFieldView View;
        std::vector<TItemSheet> Sheets;
    };
    // fvLookupCombo is the one view here with two pages of its own. The order matters at the end
    // of the test: fvLink comes last, so it is the view that OK stores.
    const std::vector<Case> Cases{
        {fvString, {isString}},
        {fvInteger, {isInteger}},
        {fvFloat, {isFloat}},
        {fvDateTime, {isDateTime}},
        {fvRadioGroup, {isRadio}},
        {fvCheck, {isCheck}},
        {fvLookupCombo, {isLookup, isString}},
        {fvMemo, {isMemo}},
        {fvRichEdit, {isRichEdit}},
        {fvImage, {isImage}},
        {fvBinary, {isBinary}},
        {fvLink, {isSubTable}},
    };
    // A single dialog goes through all the views, so a page left over from the previous view would
    // be caught as well as a missing one.
    TBrowserItem& Target = Item("NAME");
    EXPECT_TRUE(Edit(Target, [&](TBrowserItemForm& Form) {
        ClickTab(Form, isView);
        for (const Case& C : Cases) {
            SCOPED_TRACE(testing::Message() << "view " << C.View);
            ClickMiddle(Form.ViewRadio(C.View));
            for (int S = 0; S < ItemSheetCount; ++S) {
                SCOPED_TRACE(testing::Message() << "sheet " << S);
                // For fvLookupCombo this is true for the general, view, lookup and string pages
                // and false for the rest.
                const bool Expected =
                    S == isGeneral || S == isView ||
                    std::find(C.Sheets.begin(), C.Sheets.end(), TItemSheet(S)) != C.Sheets.end();
                EXPECT_EQ(Form.SheetShown(TItemSheet(S)), Expected)
                    << "view " << int(C.View) << " sheet " << S;
            }
            // The size edits follow what the item's view uses.
            TBrowserItem Probe(nullptr);
            // The expected size mode is asked of a bare item with the same view, so the test
            // follows the item's own rule instead of repeating it in a table.
            Probe.SetFieldView(C.View);
            const TSizeMode Mode = Probe.GetSizeMode();
            // isHidden() reads the widget's own flag. isVisible() would also be false when a
            // parent is not showing, and would make the result depend on the page on top.
            EXPECT_EQ(!Form.LabelSize().isHidden(), Mode != TSizeMode::smNone);
            EXPECT_EQ(!Form.EditWidth().isHidden(), Mode != TSizeMode::smNone);
            // The height needs smAll; any other mode than smNone shows the width alone, and the
            // label text below changes to match.
            EXPECT_EQ(!Form.EditHeight().isHidden(), Mode == TSizeMode::smAll);
            if (Mode != TSizeMode::smNone) {
                EXPECT_EQ(Form.LabelSize().text().toStdString(),
                          Mode == TSizeMode::smAll ? "Ширина и высота элемента ввода:"
                                                   : "Ширина элемента ввода:");
            }
        }
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Target.FieldView(), fvLink);
}

TEST_F(BrowserItemFormTest, ClearedVisibilityKeepsTheExampleAndStoresTheItemHidden)
{
    TBrowserItem& Target = Item("NAME");
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        EXPECT_TRUE(Form.CheckVisible().isChecked());
        ClickMiddle(&Form.CheckVisible());
        EXPECT_FALSE(Form.CheckVisible().isChecked());
        // The form holds the visibility apart from the copy. The copy stays visible so that the
        // example can draw it, and the cleared box reaches the target through OK.
        EXPECT_FALSE(Form.BrowserItemVisible());
        EXPECT_TRUE(Form.BrowserItem().Visible()) << "the example still shows it";
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_FALSE(Target.Visible());
    // A hidden item opens unchecked, its copy shown.
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        EXPECT_FALSE(Form.CheckVisible().isChecked());
        EXPECT_TRUE(Form.BrowserItem().Visible());
        ClickMiddle(&Form.ButtonOK());
    }));
    // The copy was visible during this second round, so OK must take the value from the box;
    // copying the item's flag would have made the target visible again.
    EXPECT_FALSE(Target.Visible());
}

TEST_F(BrowserItemFormTest, ScrollBarsOpenAsStoredAndTheBoxesMirror)
{
    TBrowserItem& Target = Item("NOTE", fvMemo);
    Target.SetMemoScrollBars(ssHorizontal);
    Target.SetMemoWordWrap(false);
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isMemo);
        EXPECT_TRUE(Form.CheckHScroller().isChecked());
        EXPECT_FALSE(Form.CheckVScroller().isChecked());
        // Word wrap and a horizontal bar exclude each other, so the wrap box is locked for as long
        // as the bar is on.
        EXPECT_FALSE(Form.CheckWordWrap().isEnabled()) << "no wrap with a horizontal bar";
        KeepFormPicture(Form, "BrowserItemFormMemo");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Target.MemoScrollBars(), ssHorizontal);

    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isMemo);
        // The horizontal bar is cleared first, because the wrap box is disabled until then and a
        // disabled box ignores clicks.
        ClickMiddle(&Form.CheckHScroller());
        EXPECT_TRUE(Form.CheckWordWrap().isEnabled());
        ClickMiddle(&Form.CheckWordWrap());
        ClickMiddle(&Form.CheckVScroller());
        // Horizontal was cleared and vertical set, so ssHorizontal has become ssVertical.
        EXPECT_EQ(Form.BrowserItem().MemoScrollBars(), ssVertical);
        EXPECT_TRUE(Form.BrowserItem().MemoWordWrap());
        // The rich-text page shows the same and writes back through the memo page.
        ClickTab(Form, isView);
        ClickMiddle(Form.ViewRadio(fvRichEdit));
        ClickTab(Form, isRichEdit);
        EXPECT_TRUE(Form.CheckRtfWordWrap().isChecked());
        EXPECT_TRUE(Form.CheckRtfVScroller().isChecked());
        // Adding the horizontal bar to the vertical one gives ssBoth and also clears the wrap set
        // a moment ago, on both pages and in the copy.
        ClickMiddle(&Form.CheckRtfHScroller());
        EXPECT_FALSE(Form.CheckRtfWordWrap().isChecked());
        EXPECT_FALSE(Form.BrowserItem().MemoWordWrap());
        EXPECT_TRUE(Form.CheckHScroller().isChecked());
        EXPECT_EQ(Form.BrowserItem().MemoScrollBars(), ssBoth);
        // Automatic display is one setting shown on the rich-text and image pages, so a click on
        // one box has to clear the other too.
        ClickMiddle(&Form.CheckRtfAutoDraw());
        EXPECT_FALSE(Form.CheckAutoDrawImage().isChecked());
        EXPECT_FALSE(Form.BrowserItem().AutoDisplay());
        ClickMiddle(&Form.CheckPlainText());
        ClickMiddle(&Form.CheckRtfHideScrollers());
        KeepFormPicture(Form, "BrowserItemFormRichEdit");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Target.FieldView(), fvRichEdit);
    EXPECT_EQ(Target.MemoScrollBars(), ssBoth);
    EXPECT_FALSE(Target.MemoWordWrap());
    EXPECT_FALSE(Target.AutoDisplay());
    // Each of these two boxes was clicked once, so the values checked here are the opposite of
    // those the dialog opened with.
    EXPECT_TRUE(Target.RtfPlainText());
    EXPECT_FALSE(Target.RtfHideScrollers());
}

TEST_F(BrowserItemFormTest, TheCheckPageSplitsAndJoinsTheValues)
{
    TBrowserItem& Target = Item("CODE", fvCheck);
    // The item stores its values as one text with semicolons; the page shows them one to a line.
    Target.SetValueChecked("Да;1");
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isCheck);
        EXPECT_EQ(MemoText(Form.MemoValueChecked()), "Да\n1");
        Activate(&Form, &Form.MemoValueUnchecked());
        Type(&Form.MemoValueUnchecked(), "Нет");
        // Two Returns leave an empty line between the values: the memo holds "Нет", "" and "0",
        // and the joined text is "Нет;0".
        Key(&Form.MemoValueUnchecked(), Qt::Key_Return);
        Key(&Form.MemoValueUnchecked(), Qt::Key_Return);
        Type(&Form.MemoValueUnchecked(), "0");
        EXPECT_EQ(Form.BrowserItem().ValueUnchecked(), "Нет;0") << "empty lines dropped";
        KeepFormPicture(Form, "BrowserItemFormCheck");
        ClickMiddle(&Form.ButtonOK());
    }));
    // The checked values were shown but not edited, so they must survive the trip from text to
    // lines and back.
    EXPECT_EQ(Target.ValueChecked(), "Да;1");
    EXPECT_EQ(Target.ValueUnchecked(), "Нет;0");

    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isCheck);
        // The button replaces both lists and does not append to them: nothing of "Да;1" or "Нет;0"
        // remains.
        ClickMiddle(&Form.CheckBoxDefaultValuesBtn());
        EXPECT_EQ(MemoText(Form.MemoValueChecked()), "True\nT\nYes\nY\nOk");
        EXPECT_EQ(MemoText(Form.MemoValueUnchecked()), "False\nF\nNo\nN\nNone");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Target.ValueChecked(), "True;T;Yes;Y;Ok");
    EXPECT_EQ(Target.ValueUnchecked(), "False;F;No;N;None");
}

TEST_F(BrowserItemFormTest, NumberAndDatePagesWriteRangesAndFormats)
{
    TBrowserItem& Target = Item("CODE", fvInteger);
    // One dialog is taken through the integer, float and date views in turn. What was entered for
    // an earlier view must still be stored after the view has changed, so the final checks cover
    // all three.
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isInteger);
        ClickMiddle(&Form.CheckIntCheckRange());
        EXPECT_TRUE(Form.CheckFloatCheckRange().isChecked()) << "mirrored";
        Retype(&Form.IntegerEditMinValue(), "-5");
        Retype(&Form.IntegerEditMaxValue(), "250");
        // The display format is shared by the integer and float pages. It is typed here and again
        // on the float page below, so the last text, "0.00", is the one stored.
        Retype(&Form.EditDisplayIntFmt(), "#,##0");
        EXPECT_EQ(Form.EditDisplayFloatFmt().text(), "#,##0");
        KeepFormPicture(Form, "BrowserItemFormInteger");
        ClickTab(Form, isView);
        ClickMiddle(Form.ViewRadio(fvFloat));
        ClickTab(Form, isFloat);
        Retype(&Form.FloatEditMinValue(), "0.5");
        Retype(&Form.FloatEditMaxValue(), "99.25");
        Retype(&Form.EditPrecision(), "7");
        Retype(&Form.EditDisplayFloatFmt(), "0.00");
        EXPECT_EQ(Form.EditDisplayIntFmt().text(), "0.00");
        KeepFormPicture(Form, "BrowserItemFormFloat");
        ClickTab(Form, isView);
        ClickMiddle(Form.ViewRadio(fvDateTime));
        ClickTab(Form, isDateTime);
        EXPECT_TRUE(Form.ComboBoxTimeView().isEnabled());
        // Two steps down reach the style with a date alone, where the time view means nothing and
        // its combo and label are disabled.
        StepCombo(&Form.ComboDateTimeStyle(), 2);
        EXPECT_EQ(Form.ComboDateTimeStyle().currentText(), "Только дата");
        EXPECT_FALSE(Form.ComboBoxTimeView().isEnabled());
        EXPECT_FALSE(Form.LabelTimeView().isEnabled());
        // One step back selects the time style, stored as dtTime, and the time view can be chosen
        // again.
        StepCombo(&Form.ComboDateTimeStyle(), -1);
        EXPECT_TRUE(Form.ComboBoxTimeView().isEnabled());
        StepCombo(&Form.ComboBoxTimeView(), 1);
        KeepFormPicture(Form, "BrowserItemFormDateTime");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_TRUE(Target.RangeCheck());
    EXPECT_EQ(Target.MinIntValue(), -5);
    EXPECT_EQ(Target.MaxIntValue(), 250);
    EXPECT_DOUBLE_EQ(Target.MinFloatValue(), 0.5);
    EXPECT_DOUBLE_EQ(Target.MaxFloatValue(), 99.25);
    EXPECT_EQ(Target.Precision(), 7);
    EXPECT_EQ(Target.DisplayFormat(), "0.00");
    EXPECT_EQ(Target.FieldView(), fvDateTime);
    EXPECT_EQ(Target.DateTimeStyle(), dtTime);
    // One step down in the time view combo, made while it was enabled again, is what stores this
    // value.
    EXPECT_EQ(Target.TimeView(), dtHourMinSecMil);
}

TEST_F(BrowserItemFormTest, TheBinaryPageSetsOptionsAndTheFontKeepsCharsetAndColour)
{
    TBrowserItem& Target = Item("DATA", fvBinary);
    // The font dialog hands back a QFont, which carries no colour, so the item's own charset and
    // colour must still be there afterwards.
    Target.SetFontCharset(204);
    Target.SetFontColor(0x0000FF);
    // Filled by the font driver and read after the dialog has closed, so it has to be declared
    // outside both lambdas.
    QFont Picked;
    EXPECT_TRUE(Edit(Target, [&](TBrowserItemForm& Form) {
        ClickTab(Form, isBinary);
        EXPECT_TRUE(Form.CheckShowAddress().isChecked());
        ClickMiddle(&Form.CheckShowAddress());
        ClickMiddle(&Form.CheckCtrlAsDot());
        Retype(&Form.EditBytePerRow(), "8");
        KeepFormPicture(Form, "BrowserItemFormBinary");
        Service->Drivers.push_back([&](QDialog& D) {
            auto& Fonts = dynamic_cast<QFontDialog&>(D);
            QFont Chosen(QStringLiteral("DejaVu Sans Mono"));
            Chosen.setPointSize(11);
            Chosen.setBold(true);
            Fonts.setCurrentFont(Chosen);
            // The font is read back from the dialog, because the face it settles on can differ
            // from the one asked for. The checks below use this one.
            Picked = Fonts.currentFont();
            Fonts.accept();
        });
        ClickMiddle(&Form.ButtonFontBinary());
        ClickMiddle(&Form.ButtonOK());
    }));
    // The comparison is for equality, so the two options clicked must be gone and no other bit may
    // be left beside bvoShowAsText.
    EXPECT_EQ(Target.BinaryOptions(), unsigned(bvoShowAsText));
    EXPECT_EQ(Target.BinaryBytePerRow(), 8);
    // Name, size and style are compared with what the dialog settled on. The style packs bold as 1
    // and italic as 2, so a bold italic face would be 3.
    EXPECT_EQ(Target.FontName(), Picked.family().toStdString());
    EXPECT_EQ(Target.FontSize(), Picked.pointSize());
    // The style the dialog settled on: under the program's Russian texts it
    // may match the asked-for bold face to another style of the family.
    EXPECT_EQ(Target.FontStyle(), (Picked.bold() ? 1 : 0) | (Picked.italic() ? 2 : 0));
    EXPECT_EQ(Target.FontCharset(), 204);
    EXPECT_EQ(Target.FontColor(), 0x0000FF);
}

TEST_F(BrowserItemFormTest, TheListSourceIsChosenDownTheChain)
{
    TBrowserItem& Target = Item("NAME");
    Target.SetComboItems({"один", "два"});
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isString);
        // No source: the browsed dataset's own database, a fixed list.
        EXPECT_EQ(Form.ComboListInterface().currentIndex(), -1);
        EXPECT_EQ(LinkedModelFixture::Texts(Form.ComboListDatabase()),
                  "Карты (текущая база данных)|Склад");
        EXPECT_EQ(Form.ComboListDataset().currentText(), "(Прямое задание)");
        EXPECT_FALSE(Form.ComboListField().isEnabled());
        EXPECT_TRUE(Form.MemoListItems().isEnabled());
        EXPECT_EQ(MemoText(Form.MemoListItems()), "один\nдва");
        // The combo starts with no choice, index -1, so two steps pass entry 0, the current
        // database, and stop at entry 1.
        StepCombo(&Form.ComboListDatabase(), 2);
        EXPECT_EQ(Form.ComboListDatabase().currentText(), "Склад");
        // A newly chosen database starts at the fixed list, so its dataset has to be picked
        // separately.
        EXPECT_EQ(Form.ComboListDataset().currentText(), "(Прямое задание)");
        StepCombo(&Form.ComboListDataset(), 1);
        EXPECT_EQ(Form.ComboListDataset().currentText(), "Товары");
        // A dataset as the source and a typed list exclude each other: the field combo opens up
        // and the memo is locked.
        EXPECT_TRUE(Form.ComboListField().isEnabled());
        EXPECT_FALSE(Form.MemoListItems().isEnabled());
        StepCombo(&Form.ComboListField(), 2);
        EXPECT_EQ(Form.ComboListField().FieldName(), "CODE");
        KeepFormPicture(Form, "BrowserItemFormString");
        ClickMiddle(&Form.ButtonOK());
    }));
    // The interface combo was left without a choice, which is stored as GUID_NULL, while the
    // database and dataset are stored by their identifiers.
    EXPECT_EQ(Target.ComboInterfaceID(), GUID_NULL);
    EXPECT_EQ(Target.ComboDatabaseID(), Store->Id());
    EXPECT_EQ(Target.ComboDatasetID(), Goods->ID());
    EXPECT_EQ(Target.ComboField(), "CODE");
}

TEST_F(BrowserItemFormTest, TheRadioSourceShowsTheCurrentOnesAsNoChoice)
{
    TBrowserItem& Target = Item("CODE", fvRadioGroup);
    // These identifiers name the browsed interface and database themselves, which the page shows
    // as no choice, index -1, in both combos.
    Target.SetRadioInterfaceID(City.Id());
    Target.SetRadioDatabaseID(Maps->Id());
    Target.SetRadioDatasetID(Streets->ID());
    Target.SetRadioItemsField("NAME");
    Target.SetRadioValuesField("CODE");
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isRadio);
        EXPECT_EQ(Form.ComboRadioInterface().currentIndex(), -1);
        EXPECT_EQ(Form.ComboRadioDatabase().currentIndex(), -1);
        EXPECT_EQ(Form.ComboRadioDataset().currentText(), "Улицы");
        EXPECT_EQ(Form.ComboRadioItemsField().FieldName(), "NAME");
        EXPECT_EQ(LinkedModelFixture::Texts(Form.ComboRadioItemsField()), "NAME|CODE|PRICE");
        EXPECT_FALSE(Form.MemoRadioItems().isEnabled());
        KeepFormPicture(Form, "BrowserItemFormRadio");
        // Back to fixed lists typed by hand.
        StepCombo(&Form.ComboRadioDataset(), -2);
        // "Улицы" is entry 2, so two steps up reach entry 0, the direct list, and the memos can be
        // typed in.
        EXPECT_EQ(Form.ComboRadioDataset().currentText(), "(Прямое задание)");
        EXPECT_TRUE(Form.MemoRadioItems().isEnabled());
        Activate(&Form, &Form.MemoRadioItems());
        Type(&Form.MemoRadioItems(), "Жилой");
        Activate(&Form, &Form.MemoRadioValues());
        Type(&Form.MemoRadioValues(), "1");
        ClickMiddle(&Form.ButtonOK());
    }));
    // The item held real identifiers before, but with the interface and database combos at no
    // choice and the dataset dropped, all three are stored empty.
    EXPECT_EQ(Target.RadioInterfaceID(), GUID_NULL);
    EXPECT_EQ(Target.RadioDatabaseID(), 0);
    EXPECT_EQ(Target.RadioDatasetID(), 0);
    EXPECT_EQ(Target.RadioItems(), std::vector<std::string>{"Жилой"});
    EXPECT_EQ(Target.RadioValues(), std::vector<std::string>{"1"});
}

TEST_F(BrowserItemFormTest, TheLookupPageChoosesADatasetAndItsFields)
{
    TBrowserItem& Target = Item("CODE", fvLookupCombo);
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isLookup);
        // Without a dataset there are no fields to add, so the button waits for the choice further
        // down.
        EXPECT_FALSE(Form.AddFieldToList().isEnabled());
        EXPECT_FALSE(Form.ButtonLookupParams().isEnabled());
        // The other interface, its database, its dataset.
        StepCombo(&Form.ComboLookupInterface(), 2);
        // Two steps from no choice pass the current interface at entry 0 and reach the other one.
        // Its database and dataset are then chosen in that order, as each list depends on the
        // choice before it.
        EXPECT_EQ(Form.ComboLookupInterface().currentText(), "Область");
        StepCombo(&Form.ComboLookupDatabase(), 1);
        StepCombo(&Form.ComboLookupDataset(), 1);
        EXPECT_EQ(Form.ComboLookupDataset().currentText(), "Итоги");
        EXPECT_TRUE(Form.AddFieldToList().isEnabled());
        EXPECT_FALSE(Form.ButtonLookupParams().isEnabled()) << "not a query or procedure";
        StepCombo(&Form.FieldNameLookupLink(), 2);
        EXPECT_EQ(Form.FieldNameLookupLink().FieldName(), "CODE");
        StepCombo(&Form.FieldNameComboBox(), 1);
        // One step in the field combo selected NAME, and this click puts it on the list by itself.
        ClickMiddle(&Form.AddFieldToList());
        EXPECT_EQ(MemoText(Form.MemoLookupVisible()), "NAME");
        ClickMiddle(&Form.ButtonAddAllFields());
        // NAME was already on the list and must not appear twice after all fields are added.
        EXPECT_EQ(MemoText(Form.MemoLookupVisible()), "NAME\nCODE\nPRICE");
        StepCombo(&Form.ComboDropDownAlign(), 2);
        Retype(&Form.EditDropDownWidth(), "240");
        KeepFormPicture(Form, "BrowserItemFormLookup");
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_EQ(Target.LookupInterfaceID(), Region.Id());
    EXPECT_EQ(Target.LookupDatabaseID(), Reports->Id());
    EXPECT_EQ(Target.LookupDatasetID(), Totals->ID());
    EXPECT_EQ(Target.LookupKeyField(), "CODE");
    // The three lines of the memo are joined with semicolons in the order shown.
    EXPECT_EQ(Target.LookupListField(), "NAME;CODE;PRICE");
    EXPECT_EQ(Target.DropDownAlign(), 2);
    EXPECT_EQ(Target.DropDownWidth(), 240);
}

TEST_F(BrowserItemFormTest, StoredSourcesOpenChosenAndOKKeepsEverything)
{
    TBrowserItem& Target = Item("CODE", fvLookupCombo);
    Target.SetLookupInterfaceID(City.Id());
    Target.SetLookupDatabaseID(Store->Id());
    Target.SetLookupDatasetID(Goods->ID());
    Target.SetLookupKeyField("CODE");
    Target.SetLookupListField("NAME;PRICE");
    Target.SetComboInterfaceID(Region.Id());
    Target.SetComboDatabaseID(Reports->Id());
    Target.SetComboDatasetID(Totals->ID());
    Target.SetComboField("NAME");
    Target.DefaultLink().LinkDatasetID = Streets->ID();
    Target.DefaultLink().LinkField = "CODE";
    Target.SetMemoScrollBars(ssVertical);
    Target.SetRangeCheck(true);
    Target.SetMinIntValue(-3);
    Target.SetMaxFloatValue(2.5);
    Target.SetEditFormat("!000;0;_");
    // Taken after the last setter, so it covers the lookup and list sources, the default link, the
    // range and the mask together.
    const std::string Before = Stored(Target);
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        // With a database other than the browsed one, the current interface is shown as chosen. In
        // the radio test the same interface with its current database showed no choice.
        EXPECT_EQ(Form.ComboLookupInterface().currentText(), "Город (текущий интерфейс)");
        EXPECT_EQ(Form.ComboLookupDatabase().currentText(), "Склад");
        EXPECT_EQ(Form.ComboLookupDataset().currentText(), "Товары");
        EXPECT_EQ(Form.FieldNameLookupLink().FieldName(), "CODE");
        EXPECT_EQ(MemoText(Form.MemoLookupVisible()), "NAME\nPRICE");
        EXPECT_EQ(Form.ComboListInterface().currentText(), "Область");
        EXPECT_EQ(Form.ComboListDatabase().currentText(), "Отчёты");
        EXPECT_EQ(Form.ComboListDataset().currentText(), "Итоги");
        EXPECT_EQ(Form.ComboListField().FieldName(), "NAME");
        ClickMiddle(&Form.ButtonOK());
    }));
    // Opening and accepting without an edit must not alter a single stored value, including those
    // whose pages this view does not show.
    EXPECT_EQ(Stored(Target), Before);
}

TEST_F(BrowserItemFormTest, TheLinkFrameFollowsTheSubModeAndWritesTheDefaultLink)
{
    TBrowserItem& Target = Item("CODE", fvLink);
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        ClickTab(Form, isSubTable);
        TBrowserLinkFrame& Frame = Form.LinkFrame();
        EXPECT_EQ(Frame.ComboLinkDataset().currentText(), "(Не задан)");
        EXPECT_FALSE(Frame.ComboLinkField().isEnabled());
        EXPECT_FALSE(Frame.EditFilter().isEnabled());
        EXPECT_FALSE(Frame.ComboInterDataset().isEnabled());
        // Entry 0 is the unset choice, so two steps reach the second dataset. Choosing it unlocks
        // the field and the filter.
        StepCombo(&Frame.ComboLinkDataset(), 2);
        EXPECT_EQ(Frame.ComboLinkDataset().currentText(), "Улицы");
        EXPECT_TRUE(Frame.ComboLinkField().isEnabled());
        EXPECT_TRUE(Frame.EditFilter().isEnabled());
        StepCombo(&Frame.ComboLinkField(), 2);
        Retype(&Frame.EditFilter(), "CODE > 0");
        // Each sub-mode: the intermediate dataset only for many-to-many.
        for (int Mode = 0; Mode < Form.ComboSubMode().count(); ++Mode) {
            SCOPED_TRACE(testing::Message() << "mode " << Mode);
            // The index is set directly, as the position in the combo equals the sub-mode's value,
            // which the next check relies on.
            Form.ComboSubMode().setCurrentIndex(Mode);
            EXPECT_EQ(Frame.ComboInterDataset().isEnabled(), Mode == smManyToMany) << Mode;
        }
        // The loop ended on the last entry, so this steps back up to smManyToMany. If there were 6
        // entries and smManyToMany were 4, it would be -(6 - 1 - 4), one step up.
        StepCombo(&Form.ComboSubMode(), -(Form.ComboSubMode().count() - 1 - smManyToMany));
        EXPECT_EQ(Form.ComboSubMode().currentText(), "Список связей без правки (M:N)");
        StepCombo(&Frame.ComboInterDataset(), 1);
        EXPECT_TRUE(Frame.ComboInterMasterField().isEnabled());
        Frame.ComboInterMasterField().SetFieldName("CODE");
        StepCombo(&Frame.ComboInterDetailField(), 1);
        KeepFormPicture(Form, "BrowserItemFormSubTable");
        ClickMiddle(&Form.ButtonOK());
    }));
    const TDatasetLinkVariant& Link = Target.DefaultLink();
    EXPECT_EQ(Target.SubMode(), smManyToMany);
    // The interface and database were not chosen in the frame, so the link stores GUID_NULL and 0
    // for them, while both datasets have real identifiers.
    EXPECT_EQ(Link.LinkInterfaceID, GUID_NULL);
    EXPECT_EQ(Link.LinkDatabaseID, 0);
    EXPECT_EQ(Link.LinkDatasetID, Streets->ID());
    EXPECT_EQ(Link.LinkField, "CODE");
    EXPECT_EQ(Link.LinkFilter, "CODE > 0");
    EXPECT_EQ(Link.InterDatasetID, Houses->ID());
    EXPECT_EQ(Link.InterDetailField, "NAME");
}

TEST_F(BrowserItemFormTest, TheLinkFrameShowsALinkAndWritesItBackWhole)
{
    TDatasetLinkVariant Link;
    Link.Condition = "CODE > 1";
    Link.LinkInterfaceID = Region.Id();
    Link.LinkDatabaseID = Reports->Id();
    Link.LinkDatasetID = Totals->ID();
    Link.LinkField = "CODE";
    Link.LinkFilter = "PRICE > 0";
    Link.InterDatasetID = Totals->ID();
    Link.InterMasterField = "NAME";
    Link.InterDetailField = "CODE";
    QWidget Form;
    // The frame is a child of Form, which deletes it, so the test must not.
    auto* Frame = new TBrowserLinkFrame(&Form);
    int Changes = 0;
    // The handler is installed before Setup, so a notice sent while the frame is being filled
    // would be counted and fail the zero check below.
    Frame->SetOnChange([&](QObject* Sender) {
        EXPECT_EQ(Sender, Frame);
        ++Changes;
    });
    Frame->Setup(Link, &City, Maps, &Host);
    // The many-to-many mode is what lets the intermediate dataset and its fields be used, so it is
    // set before they are checked.
    Frame->CheckSubMode(smManyToMany);
    EXPECT_EQ(Changes, 0) << "setting up is no change";
    EXPECT_EQ(Frame->InterfaceSelector().currentText(), "Область");
    EXPECT_EQ(Frame->DatabaseSelector().currentText(), "Отчёты");
    EXPECT_EQ(Frame->ComboLinkDataset().currentText(), "Итоги");
    EXPECT_EQ(Frame->ComboInterDataset().currentText(), "Итоги");
    EXPECT_TRUE(Frame->ComboInterMasterField().isEnabled());

    // Apply writes the link's source and intermediate fields into an existing variant. Condition
    // does not belong to the frame and has to keep the value given here.
    TDatasetLinkVariant Back;
    Back.Condition = "kept";
    Frame->Apply(Back);
    EXPECT_EQ(Back.Condition, "kept");
    EXPECT_EQ(Back.LinkInterfaceID, Link.LinkInterfaceID);
    EXPECT_EQ(Back.LinkDatabaseID, Link.LinkDatabaseID);
    EXPECT_EQ(Back.LinkDatasetID, Link.LinkDatasetID);
    EXPECT_EQ(Back.LinkField, Link.LinkField);
    EXPECT_EQ(Back.LinkFilter, Link.LinkFilter);
    EXPECT_EQ(Back.InterDatasetID, Link.InterDatasetID);
    EXPECT_EQ(Back.InterMasterField, Link.InterMasterField);
    EXPECT_EQ(Back.InterDetailField, Link.InterDetailField);

    // The user takes the browsed dataset's own interface back.
    Form.show();
    // The form was shown first so that the combo can take keys. One step up goes from entry 1, the
    // other interface, to the browsed one.
    StepCombo(&Frame->InterfaceSelector(), -1);
    EXPECT_EQ(Frame->InterfaceSelector().currentText(), "Город (текущий интерфейс)");
    // The test asks for at least one notice and not an exact count, since one choice may refill
    // several dependent combos.
    EXPECT_GT(Changes, 0);
    // The database list must be filled anew for the interface just chosen, with its current
    // database marked.
    EXPECT_EQ(LinkedModelFixture::Texts(Frame->DatabaseSelector()),
              "Карты (текущая база данных)|Склад");
}

TEST_F(BrowserItemFormTest, EveryPageCarriesTheExample)
{
    TBrowserItem& Target = Item("NAME");
    Target.SetDisplayName("Название");
    EXPECT_TRUE(Edit(Target, [](TBrowserItemForm& Form) {
        // Each page is paired with a view that shows it. The general and view pages are there for
        // every view, so the string view serves them.
        const struct {
            TItemSheet Sheet;
            TFieldView View;
        } Pages[] = {
            {isGeneral, fvString},    {isView, fvString},       {isBinary, fvBinary},
            {isSubTable, fvLink},     {isCheck, fvCheck},       {isLookup, fvLookupCombo},
            {isMemo, fvMemo},         {isRichEdit, fvRichEdit}, {isString, fvString},
            {isRadio, fvRadioGroup},  {isInteger, fvInteger},   {isFloat, fvFloat},
            {isDateTime, fvDateTime}, {isImage, fvImage},
        };
        for (const auto& Page : Pages) {
            SCOPED_TRACE(testing::Message() << "sheet " << Page.Sheet);
            // The view buttons are on this page, and the wanted tab appears only after its view is
            // chosen, so each round comes back here first.
            ClickTab(Form, isView);
            ClickMiddle(Form.ViewRadio(Page.View));
            ClickTab(Form, Page.Sheet);
            EXPECT_EQ(Form.PageControl().currentWidget(), &Form.Sheet(Page.Sheet));
            // There is one example panel for the whole dialog, moved to whichever page is current,
            // so its parent must be that page's sheet.
            EXPECT_EQ(Form.PanelExample().parentWidget(), &Form.Sheet(Page.Sheet));
            EXPECT_TRUE(Form.PanelExample().isVisible());
            EXPECT_EQ(Form.Example().Items().Count(), 2);
            // The sheet number is padded to two digits, so sheet 3 is kept as
            // "BrowserItemFormPage03" and the pictures sort in page order.
            KeepFormPicture(
                Form,
                QString("BrowserItemFormPage%1").arg(int(Page.Sheet), 2, 10, QLatin1Char('0')));
        }
        // The table ends with the image page, so its boxes are on screen here. Moving that row
        // would make these clicks miss.
        ClickMiddle(&Form.CheckCenterImage());
        ClickMiddle(&Form.CheckStretchImage());
        ClickMiddle(&Form.ButtonOK());
    }));
    EXPECT_FALSE(Target.ImageCenter());
    EXPECT_TRUE(Target.ImageStretch());
}

TEST(BrowserItemDialogUnitTest, TheUnitGivesTheItemDialogWhileItRuns)
{
    TScopedDialogService Scope(std::make_unique<TAnsweringDialogService>());
    TProgramUnits Program;
    RegisterDatabasesGuiUnits(Program);
    // One reference is used before, during and after the program's run, which shows that the
    // object outlives the unit's active period and only its ability to open the dialog changes.
    const TBrowserItemDialogs& Dialogs = Program.Object<TBrowserItemDialogs>();
    TBrowserItem Loose(nullptr);
    EXPECT_THROW(Dialogs.ShowItemDialog(Loose, nullptr, nullptr, nullptr), Exception);
    // Initialization makes the dialog available; before it and after Finalize the same call
    // throws.
    Program.List().Initialize();
    // Without a browser, data or interfaces the dialog still opens (and is
    // cancelled here).
    EXPECT_FALSE(Dialogs.ShowItemDialog(Loose, nullptr, nullptr, nullptr));
    Program.List().Finalize();
    EXPECT_THROW(Dialogs.ShowItemDialog(Loose, nullptr, nullptr, nullptr), Exception);
}

TEST(SemicolonLinesTest, EmptyPartsAreDroppedBothWays)
{
    // Lines is what splitting Text must give, and Joined is what joining those lines must give
    // back.
    struct Case {
        const char* Text;
        std::vector<std::string> Lines;
        const char* Joined;
    };
    // Empty parts vanish wherever they stand, so ";;" gives no lines at all. Spaces are not
    // trimmed: "Да; нет" keeps the blank before its second word.
    const Case Cases[] = {
        {"", {}, ""},
        {"A", {"A"}, "A"},
        {"A;B", {"A", "B"}, "A;B"},
        {";B", {"B"}, "B"},
        {"A;;B;", {"A", "B"}, "A;B"},
        {";;", {}, ""},
        {"Да; нет", {"Да", " нет"}, "Да; нет"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(SplitSemicolonList(C.Text), C.Lines) << C.Text;
        // The round trip need not return the original text: "A;;B;" splits into A and B and comes
        // back as "A;B".
        EXPECT_EQ(JoinSemicolonList(SplitSemicolonList(C.Text)), C.Joined) << C.Text;
    }
    // Joining drops empty lines by itself, without relying on a split having removed them earlier.
    EXPECT_EQ(JoinSemicolonList({"", "A", "", "B", ""}), "A;B");
}

} // namespace ovl::test::browser_item_form_test
