// The links of a link item: the links grid, the default and conditional
// link dialogs, the field choice of a browser's additions and the separator
// dialog, driven with real keys and clicks on the offscreen platform.

#include "databases/gui/items/BrowserItemLinksForm.h"

#include "controls/edits/TextEdit.h"
#include "databases/gui/DatabasesGuiRegistration.h"
#include "databases/gui/items/BrowserFieldForm.h"
#include "databases/gui/items/BrowserItemConditionalLinkForm.h"
#include "databases/gui/items/BrowserItemLinkForm.h"
#include "databases/gui/items/BrowserItemsForm.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/BrowserSeparatorForm.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "databases/gui/tests/ItemFormFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::browser_item_links_form_test {

using namespace item_form_fixture;

/// The texts of a grid row as shown, "|"-separated.
std::string GridRow(const QTableWidget& Grid, int Row)
{
    // Cells are joined with "|" placed before every column but the first, so a four-column row
    // gives three separators. A cell without an item adds an empty text, so it reads the same as
    // an item whose text is empty. Leading spaces of a cell are kept, which is why expected rows
    // look like "1| CODE = 1| Улицы| HOUSE".
    std::string Text;
    for (int Column = 0; Column < Grid.columnCount(); ++Column) {
        const QTableWidgetItem* Cell = Grid.item(Row, Column);
        Text += (Column ? "|" : "") + (Cell ? Cell->text().toStdString() : std::string());
    }
    return Text;
}

TDatasetLinkVariant Link(const std::string& Condition, std::int32_t DatasetID,
                         const std::string& Field = "")
{
    // The interface and database ids stay at their defaults. The tests rely on such a link being
    // looked up among the datasets of the browser's own database, "Карты"; a link elsewhere must
    // have those ids set afterwards.
    TDatasetLinkVariant L;
    L.Condition = Condition;
    L.LinkDatasetID = DatasetID;
    L.LinkField = Field;
    return L;
}

class BrowserItemLinksFormTest : public ::testing::Test, public ItemFormFixture {
protected:
    // Fills the fixture's Dialogs, the set that EditLinks hands to the item; a set left unfilled
    // makes the item's calls throw, as WithoutTheDialogTheChoiceIsRefused shows.
    BrowserItemLinksFormTest() { InstallBrowserItemsDialogs(Dialogs); }

    /// Runs the links dialog on Target as the item does and lets Drive work
    /// the form; the dialog's answer.
    bool EditLinks(TBrowserItem& Target, std::function<void(TBrowserItemLinksForm&)> Drive)
    {
        // The driver has to be queued before the call below, because that call returns only once
        // the dialog has closed. For the same reason Drive must end by clicking a button that
        // closes the form.
        Then<TBrowserItemLinksForm>(std::move(Drive));
        return Target.EditMultiLinks(Dialogs);
    }
    /// Queues the driver of the next dialog of type F.
    template <class F> void Then(std::function<void(F&)> Drive)
    {
        // The cast is to a reference, so a dialog of another type than F throws std::bad_cast
        // instead of running the wrong driver. A driver that opens a nested dialog calls Then just
        // before the click that opens it, which keeps the queue in opening order.
        Service->Drivers.push_back([Drive](QDialog& D) { Drive(dynamic_cast<F&>(D)); });
    }
    /// Clicks a grid row on its condition.
    static void ClickGridRow(QTableWidget& Grid, int Row)
    {
        // Column 1 holds the condition, column 0 the row number. visualRect answers in viewport
        // coordinates, so the click goes to the viewport and not to the grid.
        Click(Grid.viewport(), Grid.visualRect(Grid.model()->index(Row, 1)).center());
        Drain();
    }
};

TEST_F(BrowserItemLinksFormTest, WithoutLinksTheGridHasOneEmptyRowAndNothingToEdit)
{
    TBrowserItem& Target = Item("CODE", fvLink);
    // The stored form taken before the dialog is the reference for the comparison at the end,
    // which covers the whole item and not just its links.
    const std::string Before = Stored(Target);
    EXPECT_FALSE(EditLinks(Target, [](TBrowserItemLinksForm& Form) {
        EXPECT_EQ(Form.windowTitle(), "Множественные связи");
        QTableWidget& Grid = Form.DrawGrid();
        ASSERT_EQ(Grid.columnCount(), 4);
        const char* Fixed[] = {"N", " Условие связи", " Связанный набор", " Поле связи"};
        const int Widths[] = {30, 120, 160, 191};
        for (int Column = 0; Column < 4; ++Column) {
            SCOPED_TRACE(testing::Message() << "column " << Column);
            EXPECT_EQ(Grid.horizontalHeaderItem(Column)->text().toStdString(), Fixed[Column]);
            EXPECT_EQ(Grid.columnWidth(Column), Widths[Column]);
        }
        EXPECT_EQ(Grid.rowCount(), 1);
        // The placeholder row has an empty number and a single space in the three other cells.
        // Since the grid shows one row here with no links behind it, the row count cannot be read
        // as the number of links; CurrentLink, -1 here, tells the two apart.
        EXPECT_EQ(GridRow(Grid, 0), "| | | ");
        EXPECT_EQ(Form.CurrentLink(), -1);
        EXPECT_FALSE(Form.ButtonEdit().isEnabled());
        EXPECT_FALSE(Form.ButtonDelete().isEnabled());
        // Adding and the default link need no current row, so their buttons stay enabled where
        // Edit and Delete do not.
        EXPECT_TRUE(Form.ButtonAdd().isEnabled());
        EXPECT_TRUE(Form.ButtonDefault().isEnabled());
        // A double click on the empty row opens nothing.
        const QPoint At = Grid.visualRect(Grid.model()->index(0, 1)).center();
        // The full click comes first because a real double click arrives as press, release, double
        // click, release.
        Click(Grid.viewport(), At);
        Mouse(Grid.viewport(), QEvent::MouseButtonDblClick, At);
        Mouse(Grid.viewport(), QEvent::MouseButtonRelease, At);
        Drain();
        EXPECT_TRUE(Form.isVisible());
        ClickMiddle(&Form.ButtonCancel());
    }));
    // The one title is that of the links dialog itself, so the double click brought up no second
    // dialog.
    EXPECT_EQ(Service->Titles.size(), 1u);
    EXPECT_EQ(Stored(Target), Before);
}

TEST_F(BrowserItemLinksFormTest, EachRowNamesItsLinksDataset)
{
    // Ids count within a database: "Товары" of "Склад" and "Итоги" of
    // "Отчёты" share ids with datasets of "Карты".
    TDatasetLinkVariant InStore = Link("CODE = 2", Goods->ID(), "GOOD");
    // Only the database is named here; the interface id keeps its default, and the row still has
    // to find "Товары".
    InStore.LinkDatabaseID = Store->Id();
    TDatasetLinkVariant InRegion = Link("CODE = 3", Totals->ID(), "T");
    InRegion.LinkInterfaceID = Region.Id();
    InRegion.LinkDatabaseID = Reports->Id();
    TDatasetLinkVariant OwnById = Link("CODE = 4", Streets->ID(), "S");
    // This link spells out the ids of its own interface and database and must name the same
    // dataset as the first case, which leaves them at their defaults.
    OwnById.LinkInterfaceID = City.Id();
    OwnById.LinkDatabaseID = Maps->Id();
    struct TCase {
        TDatasetLinkVariant Link;
        const char* Row;
    };
    // The number in each expected row is the link's index plus one. The second link has id 9999,
    // which matches no dataset: its row stays in the grid with a number, and its name cell is a
    // single space.
    const TCase Cases[] = {
        {Link("CODE = 1", Streets->ID(), "HOUSE"), "1| CODE = 1| Улицы| HOUSE"},
        {Link("", 9999), "2| | | "},
        {InStore, "3| CODE = 2| Товары| GOOD"},
        {InRegion, "4| CODE = 3| Итоги| T"},
        {OwnById, "5| CODE = 4| Улицы| S"},
    };
    // Without this clash the table would prove little. Goods and Houses share an id, so a lookup
    // that ignored LinkDatabaseID would show "Дома" in the third row instead of "Товары".
    ASSERT_EQ(Goods->ID(), Houses->ID()) << "the case this table is about";
    TBrowserItem& Target = Item("CODE", fvLink);
    for (const TCase& C : Cases)
        Target.MultiLinks().push_back(C.Link);
    EXPECT_TRUE(EditLinks(Target, [&](TBrowserItemLinksForm& Form) {
        QTableWidget& Grid = Form.DrawGrid();
        // The loop below indexes Cases by grid row, so a grid with more rows than cases must stop
        // the driver here.
        ASSERT_EQ(Grid.rowCount(), int(std::size(Cases)));
        for (int Row = 0; Row < Grid.rowCount(); ++Row) {
            SCOPED_TRACE(testing::Message() << "row " << Row);
            EXPECT_EQ(GridRow(Grid, Row), Cases[Row].Row);
        }
        EXPECT_EQ(Grid.item(0, 0)->textAlignment(), int(Qt::AlignCenter));
        // The first link is current as soon as the form opens; other tests click Edit or Delete
        // without choosing a row and depend on this.
        EXPECT_EQ(Form.CurrentLink(), 0);
        EXPECT_TRUE(Form.ButtonEdit().isEnabled());
        KeepFormPicture(Form, "BrowserItemLinksForm");
        ClickMiddle(&Form.ButtonOK());
    }));
    // Confirming without a change keeps all five links, including the one whose dataset is not
    // found.
    EXPECT_EQ(Target.MultiLinks().size(), std::size(Cases));
}

TEST_F(BrowserItemLinksFormTest, LinksAreAddedEditedAndDeletedOnCopies)
{
    for (const bool Ok : {true, false}) {
        SCOPED_TRACE(Ok ? "OK" : "Cancel");
        // Both passes use the same browser, so the item of the previous pass is removed before a
        // new one is made.
        Browser->Items().Clear();
        TBrowserItem& Target = Item("CODE", fvLink);
        Target.MultiLinks() = {Link("CODE = 1", Streets->ID(), "A"),
                               Link("CODE = 2", Houses->ID(), "B")};
        // Taken after the two links are set, so the cancelled pass must return to two links and
        // not to none.
        const std::string Before = Stored(Target);
        const bool Accepted = EditLinks(Target, [&](TBrowserItemLinksForm& Form) {
            QTableWidget& Grid = Form.DrawGrid();
            // Added: a condition typed, the dataset chosen by keys.
            Then<TBrowserItemConditionalLinkForm>([](TBrowserItemConditionalLinkForm& C) {
                EXPECT_EQ(C.ComboCondition().currentText(), "");
                EXPECT_EQ(C.LinkFrame().ComboLinkDataset().currentText(), "(Не задан)");
                Activate(&C, &C.ComboCondition());
                Type(&C.ComboCondition(), "PRICE > 10");
                // The list runs "(Не задан)", "Дома", "Улицы": two steps down from the first entry
                // reach "Улицы", the name the new row shows below.
                StepCombo(&C.LinkFrame().ComboLinkDataset(), 2);
                ClickMiddle(&C.ButtonOK());
            });
            ClickMiddle(&Form.ButtonAdd());
            ASSERT_EQ(Grid.rowCount(), 3);
            EXPECT_EQ(GridRow(Grid, 2), "3| PRICE > 10| Улицы| ");
            // The added link becomes the current one. CurrentLink counts from 0, so it gives 2
            // where the number column shows 3.
            EXPECT_EQ(Form.CurrentLink(), 2);
            // An addition cancelled adds no row.
            Then<TBrowserItemConditionalLinkForm>([](TBrowserItemConditionalLinkForm& C) {
                Activate(&C, &C.ComboCondition());
                Type(&C.ComboCondition(), "1 = 1");
                ClickMiddle(&C.ButtonCancel());
            });
            ClickMiddle(&Form.ButtonAdd());
            EXPECT_EQ(Grid.rowCount(), 3);
            // A double click edits the row's link.
            Then<TBrowserItemConditionalLinkForm>([](TBrowserItemConditionalLinkForm& C) {
                EXPECT_EQ(C.ComboCondition().currentText(), "CODE = 1");
                EXPECT_EQ(C.LinkFrame().ComboLinkDataset().currentText(), "Улицы");
                Activate(&C, &C.ComboCondition());
                // The old condition is selected first so that typing replaces it; otherwise the
                // new text would be mixed into "CODE = 1".
                C.ComboCondition().lineEdit()->selectAll();
                Type(&C.ComboCondition(), "CODE = 5");
                ClickMiddle(&C.ButtonOK());
            });
            // Row 0 is aimed at explicitly, because the current row is still the one added last.
            const QPoint At = Grid.visualRect(Grid.model()->index(0, 1)).center();
            Click(Grid.viewport(), At);
            Mouse(Grid.viewport(), QEvent::MouseButtonDblClick, At);
            Mouse(Grid.viewport(), QEvent::MouseButtonRelease, At);
            Drain();
            // Only the condition was edited: the dataset "Улицы" and the field "A" have to survive
            // the round trip through the dialog.
            EXPECT_EQ(GridRow(Grid, 0), "1| CODE = 5| Улицы| A");
            // The second deleted: the third moves up.
            ClickGridRow(Grid, 1);
            ClickMiddle(&Form.ButtonDelete());
            ASSERT_EQ(Grid.rowCount(), 2);
            // Rows are renumbered after a deletion: "PRICE > 10" was number 3 and becomes 2.
            EXPECT_EQ(GridRow(Grid, 1), "2| PRICE > 10| Улицы| ");
            // These are the form's own links. They are down to two in both passes, while the
            // item's links change only if the form is then confirmed.
            EXPECT_EQ(Form.MultiLinks().size(), 2u);
            ClickMiddle(Ok ? &Form.ButtonOK() : &Form.ButtonCancel());
        });
        EXPECT_EQ(Accepted, Ok);
        if (!Ok) {
            // The nested dialogs were confirmed, yet cancelling the outer form drops the addition,
            // the edit and the deletion together.
            EXPECT_EQ(Stored(Target), Before);
            continue;
        }
        ASSERT_EQ(Target.MultiLinks().size(), 2u);
        EXPECT_EQ(Target.MultiLinks()[0].Condition, "CODE = 5");
        EXPECT_EQ(Target.MultiLinks()[1].Condition, "PRICE > 10");
        EXPECT_EQ(Target.MultiLinks()[1].LinkDatasetID, Streets->ID());
    }
}

TEST_F(BrowserItemLinksFormTest, DeletingTheLastLinkLeavesOneEmptyRow)
{
    TBrowserItem& Target = Item("CODE", fvLink);
    Target.MultiLinks() = {Link("CODE = 1", Streets->ID())};
    EXPECT_TRUE(EditLinks(Target, [](TBrowserItemLinksForm& Form) {
        // No row is clicked beforehand, since the sole link is already current when the form
        // opens.
        ClickMiddle(&Form.ButtonDelete());
        // The grid had one row before the deletion too, so the count alone shows nothing; the
        // blank texts and the two disabled buttons below tell that the link is gone.
        EXPECT_EQ(Form.DrawGrid().rowCount(), 1);
        EXPECT_EQ(GridRow(Form.DrawGrid(), 0), "| | | ");
        EXPECT_FALSE(Form.ButtonDelete().isEnabled());
        EXPECT_FALSE(Form.ButtonEdit().isEnabled());
        ClickMiddle(&Form.ButtonOK());
    }));
    // The placeholder row is display only: confirming the form must not turn it into an empty link
    // of the item.
    EXPECT_TRUE(Target.MultiLinks().empty());
}

TEST_F(BrowserItemLinksFormTest, TheDefaultLinkIsEditedInItsOwnDialog)
{
    for (const bool Ok : {true, false}) {
        SCOPED_TRACE(Ok ? "OK" : "Cancel");
        Browser->Items().Clear();
        TBrowserItem& Target = Item("CODE", fvLink);
        // The condition is left empty on purpose; the last check of the loop expects it to remain
        // so after the dialog has written its values back.
        Target.DefaultLink() = Link("", Streets->ID(), "S");
        EXPECT_EQ(EditLinks(Target,
                            [&](TBrowserItemLinksForm& Form) {
                                Then<TBrowserItemLinkForm>([](TBrowserItemLinkForm& L) {
                                    EXPECT_EQ(L.windowTitle(), "Связь по умолчанию");
                                    TBrowserLinkFrame& Frame = L.LinkFrame();
                                    EXPECT_EQ(Frame.ComboLinkDataset().currentText(), "Улицы");
                                    KeepFormPicture(L, "BrowserItemLinkForm");
                                    StepCombo(&Frame.ComboLinkDataset(), -1); // "Дома"
                                    Retype(&Frame.EditFilter(), "CODE > 0");
                                    ClickMiddle(&L.ButtonOK());
                                });
                                ClickMiddle(&Form.ButtonDefault());
                                // Checked between the two dialogs: the inner OK has already
                                // reached the form's copy of the default link, whichever button
                                // closes the form afterwards.
                                EXPECT_EQ(Form.DefaultLink().LinkDatasetID, Houses->ID());
                                EXPECT_EQ(Form.DefaultLink().LinkFilter, "CODE > 0");
                                ClickMiddle(Ok ? &Form.ButtonOK() : &Form.ButtonCancel());
                            }),
                  Ok);
        // With OK the item takes "Дома" and the new filter from the form's copy; with Cancel it
        // keeps "Улицы" and the empty filter, although the inner dialog was confirmed.
        EXPECT_EQ(Target.DefaultLink().LinkDatasetID, Ok ? Houses->ID() : Streets->ID());
        EXPECT_EQ(Target.DefaultLink().LinkFilter, Ok ? "CODE > 0" : "");
        EXPECT_EQ(Target.DefaultLink().Condition, "") << "the frame leaves the condition";
    }
}

TEST_F(BrowserItemLinksFormTest, TheLinkDialogsOfferTheIntermediateDatasetOnlyForManyToMany)
{
    struct TCase {
        TBrowserSubMode SubMode;
        bool Intermediate;
    };
    // Both link dialogs get the sub-mode of the item, and of these four only smManyToMany enables
    // the intermediate dataset. smDetailMTMForm belongs to the disabled cases despite its similar
    // name.
    const TCase Cases[] = {
        {smLink, false}, {smDetails, false}, {smManyToMany, true}, {smDetailMTMForm, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << C.SubMode);
        Browser->Items().Clear();
        TBrowserItem& Target = Item("CODE", fvLink);
        // The sub-mode is set before the form opens, since the dialogs started from it are
        // expected to follow it.
        Target.SetSubMode(C.SubMode);
        Target.MultiLinks() = {Link("CODE = 1", Streets->ID())};
        // The drivers store what they saw here by reference, and the comparison is made after the
        // dialogs have closed.
        bool ConditionalShown = false, DefaultShown = false;
        EXPECT_FALSE(EditLinks(Target, [&](TBrowserItemLinksForm& Form) {
            Then<TBrowserItemConditionalLinkForm>([&](TBrowserItemConditionalLinkForm& L) {
                ConditionalShown = L.LinkFrame().ComboInterDataset().isEnabled();
                // The master fields are offered for the condition.
                EXPECT_EQ(LinkedModelFixture::Texts(L.ComboCondition()),
                          "CODE|DATA|NAME|NOTE|PHOTO|PRICE");
                if (C.SubMode == smManyToMany)
                    KeepFormPicture(L, "BrowserItemConditionalLinkForm");
                ClickMiddle(&L.ButtonCancel());
            });
            // Edit needs a current link, and the single link set above provides it without a
            // click.
            ClickMiddle(&Form.ButtonEdit());
            Then<TBrowserItemLinkForm>([&](TBrowserItemLinkForm& L) {
                DefaultShown = L.LinkFrame().ComboInterDataset().isEnabled();
                ClickMiddle(&L.ButtonCancel());
            });
            ClickMiddle(&Form.ButtonDefault());
            ClickMiddle(&Form.ButtonCancel());
        }));
        EXPECT_EQ(ConditionalShown, C.Intermediate) << int(C.SubMode);
        EXPECT_EQ(DefaultShown, C.Intermediate) << int(C.SubMode);
    }
}

TEST_F(BrowserItemLinksFormTest, TheConditionMayBeAFieldPickedFromTheList)
{
    // The dialog is called directly on a local link, without a links form or an item around it, so
    // the link passed in is also where the result is read.
    TDatasetLinkVariant Edited = Link("old", Streets->ID(), "X");
    Then<TBrowserItemConditionalLinkForm>([](TBrowserItemConditionalLinkForm& L) {
        EXPECT_EQ(L.windowTitle(), "Условная связь");
        EXPECT_EQ(L.ComboCondition().currentText(), "old");
        Activate(&L, &L.ComboCondition());
        // Alt+Down opens the drop-down list of a combo box; a plain Down would step through the
        // entries without opening it.
        Key(&L.ComboCondition(), Qt::Key_Down, Qt::AltModifier);
        // The list may appear a moment later, and the keys that follow are sent to its view, so
        // they wait until it is visible.
        ASSERT_TRUE(WaitUntil([&] { return L.ComboCondition().view()->isVisible(); }));
        QAbstractItemView* Popup = L.ComboCondition().view();
        Key(Popup, Qt::Key_Down);
        Key(Popup, Qt::Key_Return);
        Drain();
        ClickMiddle(&L.ButtonOK());
    });
    EXPECT_TRUE(ShowConditionalLinkDialog(Edited, smLink, {"NAME", "CODE"}, &Host, Maps, &City));
    // The picked entry replaces the whole text "old", and the dataset, which was not touched,
    // stays as it was.
    EXPECT_EQ(Edited.Condition, "CODE");
    EXPECT_EQ(Edited.LinkDatasetID, Streets->ID());
}

TEST_F(BrowserItemLinksFormTest, TheItemsMultiLinksRunTheRegisteredDialog)
{
    TProgramUnits Program;
    RegisterDatabasesGuiUnits(Program);
    TBrowserItemDialogs& Registered = Program.Object<TBrowserItemDialogs>();
    TBrowserItem& Target = Item("CODE", fvLink);
    // Registering the units is not enough: until the list is initialized the dialog set refuses
    // the call with an exception. No driver is queued yet, because no dialog is expected to open.
    EXPECT_THROW(Target.EditMultiLinks(Registered), Exception);
    Program.List().Initialize();
    Then<TBrowserItemLinksForm>([this](TBrowserItemLinksForm& Form) {
        // The two are "Дома" and "Улицы"; datasets of the other databases are not offered.
        EXPECT_EQ(Form.AvailableDatasets().size(), 2u) << "the datasets of \"Карты\"";
        Then<TBrowserItemConditionalLinkForm>([](TBrowserItemConditionalLinkForm& L) {
            Activate(&L, &L.ComboCondition());
            Type(&L.ComboCondition(), "CODE = 7");
            ClickMiddle(&L.ButtonOK());
        });
        // The nested driver above had to be queued first, as this click runs the conditional
        // dialog to its end before the next line.
        ClickMiddle(&Form.ButtonAdd());
        ClickMiddle(&Form.ButtonOK());
    });
    // EditMultiLinks is called directly because the EditLinks helper would pass the fixture's
    // Dialogs and bypass the registered set under test.
    EXPECT_TRUE(Target.EditMultiLinks(Registered));
    ASSERT_EQ(Target.MultiLinks().size(), 1u);
    EXPECT_EQ(Target.MultiLinks()[0].Condition, "CODE = 7");
    // Closes what Initialize opened; it comes last, after the registered dialogs have been used.
    Program.List().Finalize();
}

TEST_F(BrowserItemLinksFormTest, TheItemDialogsLinksButtonOpensThisDialogOnItsCopy)
{
    for (const bool Ok : {true, false}) {
        SCOPED_TRACE(Ok ? "OK" : "Cancel");
        Browser->Items().Clear();
        TBrowserItem& Target = Item("CODE", fvLink);
        const std::string Before = Stored(Target);
        EXPECT_EQ(Edit(Target,
                       [&](TBrowserItemForm& Form) {
                           // The page is switched before the click on ButtonMultiLinks further
                           // down. From there three dialogs are stacked: the item form, the links
                           // form and the conditional link form, and the driver of each inner one
                           // is queued by the dialog outside it.
                           ClickTab(Form, isSubTable);
                           Then<TBrowserItemLinksForm>([this](TBrowserItemLinksForm& Links) {
                               Then<TBrowserItemConditionalLinkForm>(
                                   [](TBrowserItemConditionalLinkForm& L) {
                                       Activate(&L, &L.ComboCondition());
                                       Type(&L.ComboCondition(), "CODE = 3");
                                       // One step down from "(Не задан)" is "Дома", the name
                                       // expected in the row and, by its id, in the item after OK.
                                       StepCombo(&L.LinkFrame().ComboLinkDataset(), 1);
                                       ClickMiddle(&L.ButtonOK());
                                   });
                               ClickMiddle(&Links.ButtonAdd());
                               EXPECT_EQ(GridRow(Links.DrawGrid(), 0), "1| CODE = 3| Дома| ");
                               ClickMiddle(&Links.ButtonOK());
                           });
                           ClickMiddle(&Form.ButtonMultiLinks());
                           // The item form holds its own copy of the item. The confirmed links
                           // form has written to that copy, so one link is seen here in both
                           // passes before the outer button decides.
                           EXPECT_EQ(Form.BrowserItem().MultiLinks().size(), 1u);
                           ClickMiddle(Ok ? &Form.ButtonOK() : &Form.ButtonCancel());
                       }),
                  Ok);
        if (Ok) {
            ASSERT_EQ(Target.MultiLinks().size(), 1u);
            EXPECT_EQ(Target.MultiLinks()[0].LinkDatasetID, Houses->ID());
        } else {
            EXPECT_EQ(Stored(Target), Before) << "confirmed inside, cancelled outside";
        }
    }
}

// The field choice of a browser's additions.

class BrowserFieldFormTest : public BrowserItemLinksFormTest {};

TEST_F(BrowserFieldFormTest, TheChosenFieldsAreAdded)
{
    struct TCase {
        const char* Gesture;
        std::function<void(TBrowserFieldForm&)> Drive;
        bool Added;
        const char* Fields; // of the items afterwards
    };
    // Two of the six fields are taken by NAME and CODE, so the dialog offers PRICE, NOTE, PHOTO
    // and DATA in that order. The gestures below use indexes into this list, and the chosen fields
    // are appended behind the two existing items.
    const TCase Cases[] = {
        {"OK keeps every field offered", [](TBrowserFieldForm& F) { ClickMiddle(&F.ButtonOK()); },
         true, "NAME|CODE|PRICE|NOTE|PHOTO|DATA"},
        {"a Ctrl+click leaves one out",
         [](TBrowserFieldForm& F) {
             // All entries start selected, so Ctrl+click toggles item 1, NOTE, off and leaves the
             // other three. A plain click would select NOTE alone instead.
             QListWidget& List = F.ListBox();
             QTest::mouseClick(List.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               List.visualItemRect(List.item(1)).center());
             ClickMiddle(&F.ButtonOK());
         },
         true, "NAME|CODE|PRICE|PHOTO|DATA"},
        {"a double click takes that field alone",
         [](TBrowserFieldForm& F) {
             // Item 2 is PHOTO. The first click drops the initial selection of all fields, and the
             // double click then confirms the dialog by itself, with no press of OK.
             QListWidget& List = F.ListBox();
             const QPoint At = List.visualItemRect(List.item(2)).center();
             Click(List.viewport(), At);
             Mouse(List.viewport(), QEvent::MouseButtonDblClick, At);
             Mouse(List.viewport(), QEvent::MouseButtonRelease, At);
         },
         true, "NAME|CODE|PHOTO"},
        {"Escape adds nothing",
         [](TBrowserFieldForm& F) {
             Activate(&F, &F.ListBox());
             Key(&F.ListBox(), Qt::Key_Escape);
         },
         false, "NAME|CODE"},
    };
    // Lets the picture be kept in the first case only, as the form looks the same at the start of
    // the others.
    bool Pictured = false;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Gesture);
        Browser->Items().Clear();
        // These two items are what removes NAME and CODE from the offer; the list is expected to
        // hold four entries because of them.
        Item("NAME");
        Item("CODE");
        Then<TBrowserFieldForm>([&](TBrowserFieldForm& F) {
            EXPECT_EQ(F.windowTitle(), "Выбор полей");
            // The fields no item names, by display name, all selected.
            QListWidget& List = F.ListBox();
            ASSERT_EQ(List.count(), 4) << C.Gesture;
            EXPECT_EQ(List.item(0)->text().toStdString(), Rows->FieldByName("PRICE").DisplayName());
            EXPECT_EQ(List.item(3)->text().toStdString(), Rows->FieldByName("DATA").DisplayName());
            EXPECT_EQ(List.selectedItems().size(), 4);
            if (!Pictured)
                KeepFormPicture(F, "BrowserFieldForm");
            Pictured = true;
            C.Drive(F);
        });
        // The answer tells whether the choice was confirmed; the field list built below tells what
        // was added and in which order.
        EXPECT_EQ(Browser->Items().AddDialog(Dialogs), C.Added) << C.Gesture;
        std::string Fields;
        for (int I = 0; I < Browser->Items().Count(); ++I)
            Fields += (I ? "|" : "") + Browser->Items().Items(I).FieldName();
        EXPECT_EQ(Fields, C.Fields) << C.Gesture;
    }
}

TEST_F(BrowserFieldFormTest, WithoutTheDialogTheChoiceIsRefused)
{
    // A set into which no dialogs were installed stands for a program that lacks this one.
    TBrowserItemDialogs None;
    // Stays empty if nothing is thrown, so the comparison below also fails when the call simply
    // returns.
    std::string Message;
    try {
        Browser->Items().AddDialog(None);
    } catch (const Exception& E) {
        Message = E.Message();
    }
    EXPECT_EQ(Message, "Диалог \"Выбор полей\" недоступен в этой программе");
    // The refusal comes before any item is created, so the collection is still empty.
    EXPECT_EQ(Browser->Items().Count(), 0);
}

// The separator dialog.

TEST_F(BrowserFieldFormTest, TheSeparatorDialogWritesOnlyOnOK)
{
    for (const bool Ok : {true, false}) {
        SCOPED_TRACE(Ok ? "OK" : "Cancel");
        Browser->Items().Clear();
        TBrowserItem& Separator = Browser->Items().AddSeparator("Главное");
        // Visibility is set explicitly so that the click on the check box below is known to switch
        // it off.
        Separator.SetVisible(true);
        Then<TBrowserSeparatorForm>([&](TBrowserSeparatorForm& S) {
            EXPECT_EQ(S.windowTitle(), "Свойства разделителя");
            EXPECT_EQ(S.EditCaption().Text(), "Главное");
            EXPECT_TRUE(S.CheckVisible().isChecked());
            if (Ok)
                KeepFormPicture(S, "BrowserSeparatorForm");
            // Both values are changed in both passes, so the cancelled one has something to
            // discard.
            Retype(&S.EditCaption(), "Размеры и цены");
            ClickMiddle(&S.CheckVisible());
            // The two ways out differ on purpose: Return pressed in the caption edit confirms the
            // dialog without a click on OK, while the other pass uses the Cancel button.
            if (Ok)
                Key(&S.EditCaption(), Qt::Key_Return, Qt::NoModifier, "\r");
            else
                ClickMiddle(&S.ButtonCancel());
        });
        EXPECT_EQ(Separator.EditProperties(Dialogs, nullptr), Ok);
        EXPECT_EQ(Separator.DisplayName(), Ok ? "Размеры и цены" : "Главное");
        // The click cleared the box, so after OK the separator is hidden; after Cancel it is still
        // visible as set before the dialog.
        EXPECT_EQ(Separator.Visible(), !Ok);
        // Editing caption and visibility must leave the item a separator in either case.
        EXPECT_EQ(Separator.FieldView(), fvSeparator);
    }
}

} // namespace ovl::test::browser_item_links_form_test
