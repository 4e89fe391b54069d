// The record picker over a table of the test server, driven with keys and
// clicks.

#include "databases/gui/browser/LinkedDatasetForm.h"

#include "databases/gui/browser/Browser.h"
#include "databases/gui/grid/BrowserGrid.h"
#include "databases/gui/tests/DrivenDialogs.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEDatasetClass.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/rtl/Exception.h"
#include "testsupport/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace LinkedDatasetFormTest {

// A table whose engine offers two indexes and records what it was asked.
class IndexedTable : public TLinkedBDETable {
public:
    using TLinkedBDETable::TLinkedBDETable;
    // The assignment replaces whatever the list held, so the picker is offered exactly these two
    // names in this order, whatever indexes the server table has.
    void GetDatasetIndexes(TDataSet&, std::vector<std::string>& AIndexes) override
    {
        AIndexes = {"by_name", "parts_pkey"};
    }
    void SetDatasetIndex(TDataSet&, const std::string& AIndexFields) override
    {
        // Recorded before the refusal below, so an index that throws still shows up in Applied.
        Applied.push_back(AIndexFields);
        if (AIndexFields == "parts_pkey")
            throw Exception("the engine refuses");
    }
    // Every index asked for, in order of asking, refused ones included.
    std::vector<std::string> Applied;
};

// Handed to the dataset class Indexed as its factory. Items created from that class are therefore
// IndexedTable objects, which the static_cast in SetUp relies on.
std::unique_ptr<TLinkedDatabaseItem> MakeIndexedTable(const TLinkedBDEDatasetClass& Class,
                                                      TLinkedDatabase& Database,
                                                      TLinkedDatabaseFolder* Parent)
{
    return std::make_unique<IndexedTable>(Class, Database, Parent);
}

TLinkedDatasetForm& PickerOf(QDialog& Dialog)
{
    // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
    // yielding a null to be used later.
    return dynamic_cast<TLinkedDatasetForm&>(Dialog);
}

// "REGION/NUM" of the picker's current record.
std::string Current(TLinkedDatasetForm& Form)
{
    // Read from the form's dataset rather than from the grid, so it works in whatever style the
    // picker is shown.
    TDataSet& D = *Form.Dataset();
    return D.FieldByName("region").AsString() + "/" + D.FieldByName("num").AsString();
}

class LinkedDatasetFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServer Server;
        OVL_REQUIRE_TEST_SERVER(Server);
        RegisterLinkedBDEClasses(Registry, Classes);
        // The alias must exist before the database is given its name and connected below.
        TSession().AddAlias(Alias, "QPSQL", QpsqlAliasParams(Server));
        Db = &static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Classes.Database()));
        // Without this, connecting could stop at a login dialog that no test answers.
        Db->SetLoginPrompt(false);
        Db->SetAliasName(Alias);
        Db->NeedConnected();
        TDatabase& D = Db->Database();
        // Clears a table left by a run that ended before its TearDown; CREATE TABLE would fail on
        // it.
        D.Execute("DROP TABLE IF EXISTS picker_parts");
        D.Execute("CREATE TABLE picker_parts (region varchar(10), num integer, name "
                  "varchar(20), PRIMARY KEY (region, num))");
        // In key order the records are Север/1, Север/2, Юг/1, Юг/2. The tests count their Down
        // presses along this order. Each num occurs in both regions, so neither key field
        // identifies a record alone.
        D.Execute("INSERT INTO picker_parts VALUES ('Север', 1, 'один'), ('Север', 2, 'два'), "
                  "('Юг', 1, 'три'), ('Юг', 2, 'четыре')");
        // The cast holds because Indexed builds its items with MakeIndexedTable.
        Table = &static_cast<IndexedTable&>(Db->Root().CreateItem(Indexed));
        Table->SetTableName("picker_parts");
        // This name, not the table name, is what the picker's caption and the error message show.
        Table->SetName("Детали");
    }
    void TearDown() override
    {
        // Db is still null if SetUp ended before creating the database; then there is neither a
        // table nor a connection to clean up.
        if (Db == nullptr)
            return;
        // A test may have left the database disconnected, and dropping the table needs a
        // connection. The alias goes last, after the last use of that connection.
        Db->SetConnected(true);
        if (Db->Connected())
            Db->Database().Execute("DROP TABLE IF EXISTS picker_parts");
        TSession().DeleteAlias(Alias);
    }

    TDrivenDialogs& Dialogs() { return *Driven.Dialogs; }

    const std::string Alias = "OvlPickerTest";
    TLinkedBDEClasses Classes;
    // Classes, Indexed and Registry are declared before Interface, which is built on Registry.
    // Members are destroyed in reverse, so these three outlive it.
    TLinkedBDEDatasetClass Indexed{"TIndexedTable", "Таблица", 0, false, true, MakeIndexedTable};
    TLinkedDatabaseRegistry Registry;
    TDatabaseInterface Interface{Registry};
    // Null until SetUp gets as far as creating the database; TearDown tests it for that reason.
    TLinkedBDEDatabase* Db = nullptr;
    IndexedTable* Table = nullptr;
    TDrivenDialogsScope Driven;
};

TEST_F(LinkedDatasetFormTest, TheKeyOfThePickedRecordComesBackInTheFieldsOrder)
{
    // Start is the key passed in and StartsOn the record the picker must open on. Picked is the
    // key expected back after Downs presses and OK.
    struct TCase {
        const char* KeyFields;
        Variant Start;
        const char* StartsOn;
        int Downs; // Down presses in the grid before OK
        Variant Picked;
    };
    // The key comes back in the order of KeyFields: from Юг/1 one Down reaches Юг/2, which
    // "num;region" returns as (2, Юг). A key that matches nothing leaves the picker on the first
    // record, so Юг/9 opens on Север/1 and two Downs reach Юг/1. The last row gives one value for
    // two fields, which also finds nothing.
    const TCase Cases[] = {
        // A compound key is found by all its values, not its first alone.
        {"region;num", VarArrayOf({Variant("Север"), Variant(2)}), "Север/2", 1,
         VarArrayOf({Variant("Юг"), Variant(1)})},
        {"num;region", VarArrayOf({Variant(1), Variant("Юг")}), "Юг/1", 1,
         VarArrayOf({Variant(2), Variant("Юг")})},
        // The second name longer than the first.
        {"num;name", VarArrayOf({Variant(2), Variant("два")}), "Север/2", 0,
         VarArrayOf({Variant(2), Variant("два")})},
        {"name", Variant("три"), "Юг/1", 0, Variant("три")},
        // A single field given an array takes its first element.
        {"name", VarArrayOf({Variant("два"), Variant("x")}), "Север/2", 0, Variant("два")},
        {"name", Variant("нет такой"), "Север/1", 0, Variant("один")},
        {"region;num", VarArrayOf({Variant("Юг"), Variant(9)}), "Север/1", 2,
         VarArrayOf({Variant("Юг"), Variant(1)})},
        {"region;num", Variant("Юг"), "Север/1", 0, VarArrayOf({Variant("Север"), Variant(1)})},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.KeyFields);
        std::string StartedOn;
        // Drive runs while SelectLinkedDatasetRecord has the dialog open, so it only notes where
        // the picker started; the comparison follows once the call has returned.
        Dialogs().Drive = [&](QDialog& Dialog) {
            TLinkedDatasetForm& Form = PickerOf(Dialog);
            StartedOn = Current(Form);
            TBrowserGrid* Grid = Form.Browser().GetDBGrid();
            // A failed ASSERT here leaves only the lambda, not the test, but it keeps the null
            // grid from being used below.
            ASSERT_NE(Grid, nullptr);
            Activate(&Form, Grid);
            for (int i = 0; i < C.Downs; ++i)
                Key(Grid, Qt::Key_Down);
            Form.ButtonOK().click();
        };
        // A copy, because the call overwrites its key argument and the case table is const.
        Variant Keys = C.Start;
        EXPECT_TRUE(SelectLinkedDatasetRecord(Table, C.KeyFields, Keys, false, bsGrid))
            << C.KeyFields;
        EXPECT_EQ(StartedOn, C.StartsOn) << C.KeyFields;
        // The shape is checked apart from the value: one key field must give back a plain value
        // even if it was started with an array, and several fields must give an array.
        EXPECT_EQ(VarIsArray(Keys), VarIsArray(C.Picked)) << C.KeyFields;
        EXPECT_TRUE(Keys == C.Picked) << C.KeyFields << ": " << VarToStr(Keys);
    }
}

TEST_F(LinkedDatasetFormTest, CancelAnswersFalseAndLeavesTheKeyUnassigned)
{
    std::string Caption;
    Dialogs().Drive = [&](QDialog& Dialog) {
        Caption = Dialog.windowTitle().toStdString();
        KeepFormPicture(Dialog, "LinkedDatasetForm");
        PickerOf(Dialog).ButtonCancel().click();
    };
    // Starts with a value that exists in the table, so an empty variant afterwards shows that
    // cancelling cleared it.
    Variant Keys("два");
    EXPECT_FALSE(SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid));
    EXPECT_TRUE(VarIsEmpty(Keys));
    EXPECT_EQ(Caption, "Выбор записи из набора данных \"Детали\"");

    // Escape must end the same way as the Cancel button. Keys is filled again first, since the
    // earlier call emptied it.
    Dialogs().Drive = [&](QDialog& Dialog) { Key(&Dialog, Qt::Key_Escape); };
    Keys = Variant("два");
    EXPECT_FALSE(SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid));
    EXPECT_TRUE(VarIsEmpty(Keys));
}

TEST_F(LinkedDatasetFormTest, NothingToPickFromOrAnUnopenableDatasetShowsNoPicker)
{
    // With no table or no key fields the call answers false before touching Keys, so "x" survives.
    // This differs from Cancel, which empties it.
    Variant Keys("x");
    EXPECT_FALSE(SelectLinkedDatasetRecord(nullptr, "name", Keys, false, bsGrid));
    EXPECT_FALSE(SelectLinkedDatasetRecord(Table, "", Keys, false, bsGrid));
    EXPECT_EQ(VarToStr(Keys), "x");
    // The dataset now points at a table that does not exist. The caller must get an exception
    // naming the dataset, not a false that looks like a cancelled choice.
    Table->SetTableName("picker_missing");
    try {
        SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid);
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Набор данных \"Детали\" не может быть открыт");
    }
    // Covers all three calls above: none of them got as far as running a dialog.
    EXPECT_EQ(Dialogs().Runs, 0);
}

TEST_F(LinkedDatasetFormTest, AKeyFieldThatDoesNotExistFailsAfterOK)
{
    Dialogs().Drive = [&](QDialog& Dialog) { PickerOf(Dialog).ButtonOK().click(); };
    Variant Keys;
    // The first field exists and the second does not, so one good name in the list must not hide a
    // bad one. Keys is empty, so there is no starting record to look for.
    EXPECT_THROW(SelectLinkedDatasetRecord(Table, "region;nothing", Keys, false, bsGrid),
                 Exception);
}

TEST_F(LinkedDatasetFormTest, EveryStyleEntryShowsItsViewAndIsCheckedWhenTheMenuOpens)
{
    Dialogs().Drive = [&](QDialog& Dialog) {
        TLinkedDatasetForm& Form = PickerOf(Dialog);
        Activate(&Form, &Form.Browser());
        // Indexed by style tag: Ctrl with the digit one above the tag picks the style, and 0
        // stands for ten. Tag 2 is Ctrl+3 and tag 9 is Ctrl+0.
        const int Digits[10] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                                Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
        for (int Tag : {2, 0, 9, 1, 5, 3, 8, 4, 7, 6}) {
            SCOPED_TRACE(testing::Message() << "style tag " << Tag);
            QTest::keyClick(&Form, Qt::Key(Digits[Tag]), Qt::ControlModifier);
            Drain();
            EXPECT_EQ(Form.Browser().Style(), Tag);
            // The browser holds either a grid or a list, depending on the style. The two checks
            // together also catch a control of the former style left behind after a switch.
            EXPECT_EQ(Form.Browser().GetDBGrid() != nullptr, Tag == bsGrid) << Tag;
            EXPECT_EQ(Form.Browser().GetDBList() != nullptr, Tag != bsGrid) << Tag;
            // The check marks are read only after this call, which stands in for the menu opening.
            Form.PopupMenuPopup();
            // Goes through all ten entries, so the mark of the previous style must have been
            // cleared as well as the new one set.
            for (int Other = 0; Other < 10; ++Other) {
                SCOPED_TRACE(testing::Message() << "other tag " << Other);
                EXPECT_EQ(Form.StyleEntry(Other)->isChecked(), Other == Tag) << Tag << " " << Other;
            }
            if (Tag == 2)
                KeepFormPicture(Form, "LinkedDatasetFormRecord");
        }
        // The object names do not follow the tags: tag 1 is N12, tag 6 is N8, and N2 and N7 do not
        // occur. A name therefore cannot be worked out from its tag.
        const QStringList Names = {"N1", "N12", "N3", "N4", "N5", "N6", "N8", "N9", "N10", "N11"};
        for (int Tag = 0; Tag < 10; ++Tag) {
            SCOPED_TRACE(testing::Message() << "tag " << Tag);
            EXPECT_EQ(Form.StyleEntry(Tag)->objectName(), Names[Tag]);
        }
        EXPECT_EQ(Form.StyleEntry(2)->text().toStdString(), "Вертикальная узкая форма");
        int Separators = 0;
        for (QAction* A : Form.PopupMenu().actions())
            Separators += A->isSeparator();
        EXPECT_EQ(Separators, 2);
        Form.ButtonCancel().click();
    };
    Variant Keys;
    SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid);
}

TEST_F(LinkedDatasetFormTest, ARememberedStyleAndSizeAreStoredAfterOKOnly)
{
    // Style and Size are what the table must hold after the picker closes, not what it opens with.
    struct TCase {
        bool Remember;
        bool Ok;
        int Style;
        TPoint Size;
    };
    // Only the first row both remembers and confirms, so only there do the new style 2 and size
    // 620 by 330 reach the table. The other two must keep the stored bsList and 500 by 300.
    const TCase Cases[] = {
        {true, true, 2, {620, 330}},
        {true, false, bsList, {500, 300}},
        {false, true, bsList, {500, 300}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "remember " << C.Remember << ", OK " << C.Ok << ", style " << C.Style);
        Table->SetRememberStyle(C.Remember);
        Table->SetRememberSize(C.Remember);
        // Set again for every case, because all of them share one table and the first case changes
        // its stored style and size.
        Table->SetBrowserStyle(bsList);
        Table->SetBrowserSize({500, 300});
        // A value no style tag has, so a picker that did not run cannot pass for one opened in the
        // right style.
        int OpenedStyle = -1;
        QSize OpenedSize;
        Dialogs().Drive = [&](QDialog& Dialog) {
            TLinkedDatasetForm& Form = PickerOf(Dialog);
            OpenedStyle = Form.Browser().Style();
            OpenedSize = Form.size();
            Activate(&Form, &Form.Browser());
            // Ctrl+3 chooses style tag 2. The style and the size are changed in every case, so a
            // row that expects the old values really tests that they were not stored.
            QTest::keyClick(&Form, Qt::Key_3, Qt::ControlModifier);
            Form.resize(620, 330);
            Drain();
            (C.Ok ? Form.ButtonOK() : Form.ButtonCancel()).click();
        };
        Variant Keys;
        SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid);
        // Without remembering, the stored bsList is ignored and the style passed in the call,
        // bsGrid, is used.
        EXPECT_EQ(OpenedStyle, C.Remember ? bsList : bsGrid);
        // The opening size is checked only when it comes from the table; otherwise this test has
        // no figure to expect.
        if (C.Remember) {
            EXPECT_EQ(OpenedSize, QSize(500, 300));
        }
        EXPECT_EQ(int(Table->BrowserStyle()), C.Style) << C.Remember << C.Ok;
        EXPECT_EQ(Table->BrowserSize(), C.Size) << C.Remember << C.Ok;
    }
}

TEST_F(LinkedDatasetFormTest, AnIndexChosenInTheComboGoesThroughTheEngine)
{
    std::vector<std::string> Offered;
    std::vector<std::string> Remembered;
    bool MultiSelect = false;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TLinkedDatasetForm& Form = PickerOf(Dialog);
        QComboBox& Combo = Form.ComboBoxIndex();
        EXPECT_TRUE(Combo.isEnabled());
        for (int i = 0; i < Combo.count(); ++i)
            Offered.push_back(Combo.itemText(i).toStdString());
        // Both indexes are offered but none is chosen at the start, so the first Down lands on
        // by_name and the second on parts_pkey.
        EXPECT_EQ(Combo.currentText(), "");
        EXPECT_EQ(Form.TmpIndex(), "");
        // Noted here and checked after the call: the true passed as the fourth argument has to
        // reach the grid as dgMultiSelect.
        MultiSelect = (Form.Browser().GridOptions() & dgMultiSelect) != 0;
        Activate(&Form, &Combo);
        QTest::keyClick(&Combo, Qt::Key_Down);
        // Read after each key press, so each choice is seen to be remembered at once and not only
        // on OK.
        Remembered.push_back(Form.TmpIndex());
        QTest::keyClick(&Combo, Qt::Key_Down);
        Remembered.push_back(Form.TmpIndex());
        Form.ButtonOK().click();
    };
    Variant Keys;
    EXPECT_TRUE(SelectLinkedDatasetRecord(Table, "name", Keys, true, bsGrid));
    EXPECT_EQ(Offered, (std::vector<std::string>{"by_name", "parts_pkey"}));
    // Exactly two entries: each choice asked the engine once, and opening the picker asked for no
    // index of its own.
    EXPECT_EQ(Table->Applied, (std::vector<std::string>{"by_name", "parts_pkey"}));
    // The engine's refusal is swallowed; the choice is remembered all the same.
    EXPECT_EQ(Remembered, (std::vector<std::string>{"by_name", "parts_pkey"}));
    EXPECT_TRUE(MultiSelect);
}

TEST_F(LinkedDatasetFormTest, PostingFromTheNavigatorShowsWhatTheServerNowHolds)
{
    // Filled while the picker is open, since the dataset they are read from belongs to the form.
    std::string Edited, ChangedElsewhere;
    Dialogs().Drive = [&](QDialog& Dialog) {
        TLinkedDatasetForm& Form = PickerOf(Dialog);
        TDataSet& D = *Form.Dataset();
        // Another writer changes a record the picker has already read.
        Db->Database().Execute("UPDATE picker_parts SET name = 'другое' WHERE num = 2 AND "
                               "region = 'Юг'");
        // Edits the record the picker opened on, Север/1, as an empty key gives no other start.
        // The other writer changed Юг/2, so the two changes do not collide.
        D.Edit();
        D.FieldByName("name").SetAsString("первый");
        // Posting with the navigator's own button, not with D.Post(), is the point: the refresh is
        // expected to follow that click.
        Form.DBNavigator().Button(nbPost)->click();
        Drain();
        // Locate moves the current record, so each name is read before the next move. Юг/2 shows
        // the other writer's text only if the post also reread the remaining records.
        D.Locate("region;num", VarArrayOf({Variant("Север"), Variant(1)}), 0);
        Edited = D.FieldByName("name").AsString();
        D.Locate("region;num", VarArrayOf({Variant("Юг"), Variant(2)}), 0);
        ChangedElsewhere = D.FieldByName("name").AsString();
        Form.ButtonCancel().click();
    };
    Variant Keys;
    SelectLinkedDatasetRecord(Table, "name", Keys, false, bsGrid);
    EXPECT_EQ(Edited, "первый");
    EXPECT_EQ(ChangedElsewhere, "другое");
}

} // namespace LinkedDatasetFormTest
} // namespace ovl::test
