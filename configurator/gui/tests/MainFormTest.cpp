/*
 * Runs the real main window on a test schema seeded with three types, replacing the connection
 * manager and the type editor with callbacks. A test sets FChosen and FEditor to play the user's
 * part, shows the form, then works its buttons and tree. Two connections are in play: the form
 * reads and writes through FData, while the test seeds, alters and checks the tables through
 * FConnection. A result is therefore judged in the tree, in the tables, or in both.
 */
#include "configurator/gui/MainForm.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/ConfigDataModule.h"
#include "platform/db/AdoQuery.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace ovl::test {

namespace {

// The main window on the test database, with scripted dialogs.
class MainFormTest : public ModelDatabaseTest {
protected:
    void SetUp() override
    {
        ModelDatabaseTest::SetUp();
        // A skip or fatal failure raised in the base class only returns from its own SetUp, so
        // without this check the lines below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The third row names parent 1 and repeats the first row's logical name, so the tests can
        // tell a flat list from a nested one and two nodes from one merged by name.
        FConnection->Execute("INSERT INTO DictObjectTypes (LogicalName, PhysicalName, "
                             "ParentTypeID) VALUES ('Здание', 'Building', 0), "
                             "('Дорога', 'Road', 0), ('Здание', 'Building2', 1)");
        // The form's own connection must see the test schema.
        FChosen = FConnectionString;
        TMainFormDialogs dialogs;
        // FChosen is read when the dialog is asked for, not when this is built, so a test may
        // change the answer up to the moment it shows the form or clicks.
        dialogs.ChooseConnection = [this](const std::string& key,
                                          QWidget* parent) -> std::optional<std::string> {
            FAskedKey = key;
            FManagerParent = parent;
            if (!FChosen)
                return std::nullopt;
            return *FChosen;
        };
        // The call is counted before FEditor is consulted, so FEdits includes cancelled edits.
        // With no FEditor set, the dialog counts as cancelled. Only an accepted edit reaches post,
        // here with an empty check and no lock steps.
        dialogs.EditDataType =
            [this](TDataType& type, TConfigDataModule&,
                   const std::function<void(const TPostCheck&, const TLockSteps&)>& post) {
                ++FEdits;
                if (!FEditor || !FEditor(type))
                    return false;
                post({}, {});
                return true;
            };
        FForm = std::make_unique<TMainForm>(FData, std::move(dialogs));
        FScopedDialogs =
            std::make_unique<TScopedDialogService>(std::make_unique<TAnsweringDialogService>());
    }
    void TearDown() override
    {
        // The form was built on FData, so it goes before the connection closes. TearDown also runs
        // after a skipped SetUp, when FForm is still null and the reset does nothing.
        FForm.reset();
        FData.ADOConnection.Close();
        ModelDatabaseTest::TearDown();
    }
    // Opens the form's connection on the test schema and loads the tree.
    void Start()
    {
        FForm->show();
        // The manager comes once the window is on screen, in front of it.
        ASSERT_TRUE(WaitUntil([&] { return !FAskedKey.empty(); }));
        EXPECT_EQ(FManagerParent, FForm.get());
        ASSERT_TRUE(FData.ADOConnection.Connected());
    }
    // Looks the node up afresh on each call, so no test holds an item across a change of the tree.
    // The root must exist.
    QTreeWidgetItem* Child(int i) { return FForm->RootNode()->child(i); }

    // Declared before FForm so that it is destroyed after the form that refers to it.
    TConfigDataModule FData;
    std::unique_ptr<TMainForm> FForm;
    std::unique_ptr<TScopedDialogService> FScopedDialogs;
    // The connection manager's next answer; empty means the user cancels.
    std::optional<std::string> FChosen;
    std::string FAskedKey;
    QWidget* FManagerParent = nullptr;
    // Plays the user in the type editor: changes the type, then returns true to accept or false to
    // cancel.
    std::function<bool(TDataType&)> FEditor;
    int FEdits = 0;
};

TEST_F(MainFormTest, StartShowsTheRootWithOneChildPerRow)
{
    Start();
    EXPECT_EQ(FAskedKey, "\\Software\\Trelvanex\\Ostravelin");
    ASSERT_NE(FForm->RootNode(), nullptr);
    EXPECT_EQ(FForm->tvDataTypes()->topLevelItemCount(), 1);
    EXPECT_EQ(FForm->RootNode()->text(0).toStdString(), "Все типы");
    // Three, not two: the row with parent 1 also hangs directly under the root.
    ASSERT_EQ(FForm->RootNode()->childCount(), 3);
    EXPECT_EQ(Child(0)->text(0).toStdString(), "Здание");
    EXPECT_EQ(Child(2)->text(0).toStdString(), "Здание"); // same names, two nodes
    EXPECT_EQ(FForm->NodeType(Child(1))->PhysicalName(), "Road");
    EXPECT_EQ(FForm->NodeType(FForm->RootNode()), nullptr);
    EXPECT_FALSE(FForm->btnDeleteDataType()->isEnabled());
    EXPECT_TRUE(FForm->btnAddDataType()->isEnabled());
}

TEST_F(MainFormTest, TypesAreListedInIdOrderAfterEdits)
{
    // The server returns an updated row last unless asked for an order.
    FConnection->Execute("UPDATE DictObjectTypes SET PhysicalName = 'Changed' WHERE "
                         "PhysicalName = 'Building'");
    Start();
    ASSERT_EQ(FForm->RootNode()->childCount(), 3);
    EXPECT_EQ(FForm->NodeType(Child(0))->PhysicalName(), "Changed");
    EXPECT_EQ(FForm->NodeType(Child(2))->PhysicalName(), "Building2");
}

TEST_F(MainFormTest, AddingUnderASelectedTypeWritesItWithThatParent)
{
    Start();
    FForm->tvDataTypes()->setCurrentItem(Child(1));
    // Taken before the add, so the expected parent does not depend on what the tree looks like
    // afterwards.
    const int parent = FForm->NodeType(Child(1))->ID();
    FEditor = [](TDataType& t) {
        t.SetLogicalName("Мост");
        auto a = std::make_unique<TAttribute>();
        a->SetLogicalName("Длина");
        a->SetPhysicalName("Length");
        t.AddAttribute(std::move(a));
        auto b = std::make_unique<TAttribute>();
        b->SetLogicalName("Материал");
        b->SetPhysicalName("Material");
        t.AddAttribute(std::move(b));
        return true;
    };
    FForm->btnAddDataTypeClick();
    EXPECT_EQ(Scalar("SELECT ParentTypeID FROM DictObjectTypes WHERE LogicalName = 'Мост'"),
              parent);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute a JOIN DictObjectTypes t ON "
                     "a.ObjectTypeID = t.ID WHERE t.LogicalName = 'Мост'"),
              2);
    // Attributes must be written in the order they were added, so the first gets the lower ID.
    EXPECT_LT(Scalar("SELECT ID FROM Attribute WHERE PhysicalName = 'Length'"),
              Scalar("SELECT ID FROM Attribute WHERE PhysicalName = 'Material'"));
    // The new type has a parent, yet it joins the flat list as the fourth child, at index 3.
    ASSERT_EQ(FForm->RootNode()->childCount(), 4);
    // A type added in this run can be edited at once, also by Enter on it.
    FForm->tvDataTypes()->setCurrentItem(Child(3));
    FEditor = [](TDataType& t) {
        t.SetLogicalName("Мост через реку");
        return true;
    };
    test::Key(FForm->tvDataTypes(), Qt::Key_Return);
    EXPECT_EQ(Child(3)->text(0).toStdString(), "Мост через реку");
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мост через "
                     "реку'"),
              1);
}

TEST_F(MainFormTest, CancelWritesNothingAndTheRootIsNotEditable)
{
    Start();
    FForm->tvDataTypes()->setCurrentItem(FForm->RootNode());
    FEditor = [](TDataType& t) {
        // With the root selected, a new type starts with parent 0, as the seeded top types have.
        EXPECT_EQ(t.ParentTypeID(), 0);
        t.SetLogicalName("Отменённый");
        return false;
    };
    FForm->btnAddDataTypeClick();
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 3);
    EXPECT_EQ(FForm->RootNode()->childCount(), 3);

    // The cancelled add above already counted one edit.
    FEdits = 0;
    EXPECT_FALSE(FForm->btnEditDataType()->isEnabled()); // the root carries no type
    // Calling the handler directly bypasses the disabled button, so the handler itself has to
    // refuse.
    FForm->btnEditDataTypeClick();
    test::Key(FForm->tvDataTypes(), Qt::Key_Return);
    EXPECT_EQ(FEdits, 0);

    FForm->tvDataTypes()->setCurrentItem(Child(0));
    // Changes the row behind the form's back, after the tree was loaded with the old name.
    FConnection->Execute("UPDATE DictObjectTypes SET LogicalName = 'Свежее' WHERE "
                         "PhysicalName = 'Building'");
    FEditor = [](TDataType& t) {
        EXPECT_EQ(t.LogicalName(), "Свежее"); // re-read before editing
        return false;
    };
    FForm->btnEditDataTypeClick();
    // Nothing written; the tree shows the type as it was re-read.
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Свежее'"), 1);
    EXPECT_EQ(Child(0)->text(0).toStdString(), "Свежее");
}

TEST_F(MainFormTest, WithoutAModelNothingCanBeAdded)
{
    FChosen.reset(); // the user cancels the connection manager
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return !FAskedKey.empty(); }));
    EXPECT_EQ(FForm->RootNode(), nullptr);
    EXPECT_FALSE(FForm->btnAddDataType()->isEnabled());
    FForm->btnAddDataTypeClick();
    EXPECT_EQ(FEdits, 0);
}

TEST_F(MainFormTest, ChangingTheConnectionReloadsTheTree)
{
    Start();
    ASSERT_EQ(FForm->RootNode()->childCount(), 3);
    // Another database: the test server's own, where the model is empty.
    const std::string other = TestConnectionString();
    {
        TADOConnection c(other);
        c.Execute("DROP TABLE IF EXISTS Attribute, DictObjectTypes");
        // IDs are plain integers given by hand, and Attribute is not created again: loading the
        // tree has to manage with this table alone.
        c.Execute("CREATE TABLE DictObjectTypes (ID integer, LogicalName varchar(50), "
                  "PhysicalName varchar(50), ParentTypeID integer)");
        c.Execute("INSERT INTO DictObjectTypes VALUES (1, 'Чужой', 'Foreign', 0)");
    }
    // Must precede the click, which asks the callback for a connection again.
    FChosen = other;
    FForm->btnDBSetupClick();
    ASSERT_NE(FForm->RootNode(), nullptr);
    ASSERT_EQ(FForm->RootNode()->childCount(), 1);
    EXPECT_EQ(Child(0)->text(0).toStdString(), "Чужой");
    TADOConnection(other).Execute("DROP TABLE DictObjectTypes");
}

TEST_F(MainFormTest, AFailingConnectionIsReportedAndLeavesNoModel)
{
    FChosen = std::string("Provider=PostgreSQL.1;Data Source=/nonexistent;Location=x");
    auto answering = std::make_unique<TAnsweringDialogService>();
    // Ownership moves to the scoped service below; this pointer stays usable for reading the
    // recorded boxes while that scope lives.
    TAnsweringDialogService* service = answering.get();
    TScopedDialogService scoped(std::move(answering));
    FForm->show();
    ASSERT_TRUE(WaitUntil([&] { return !service->Asked().empty(); }));
    ASSERT_EQ(service->Asked().size(), 1u);
    EXPECT_EQ(service->Asked()[0].Type, mtError);
    // What failed, then the server's words, tidied.
    const std::string text = service->Asked()[0].Text;
    // Compares the first line only; if there were no line feed, find would give npos and the whole
    // text would be compared.
    EXPECT_EQ(text.substr(0, text.find('\n')), "Не удалось подключиться к базе данных.");
    EXPECT_NE(text.find("Сервер базы данных недоступен."), std::string::npos) << text;
    // The server's own detail must survive the tidying, while tabs and empty parentheses must not.
    EXPECT_NE(text.find("/nonexistent"), std::string::npos) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos) << text;
    EXPECT_EQ(text.find("()"), std::string::npos) << text;
    EXPECT_EQ(FForm->RootNode(), nullptr);
}

} // namespace
} // namespace ovl::test
