// The inspector rows of databases and datasets in a property tree on the
// offscreen platform: edited with real clicks and keys and taken back, and
// "Проверить" pressed to test the connection.

#include "base/packs/IdentifierDictionary.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyTree.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/tests/TestEngine.h"
#include "platform/io/FileStream.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"
#include "testsupport/TestFolder.h"
#include "testsupport/dataset/MemoryDataSet.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// Fixture with a fake engine, an interface over its registry and a property tree. A test hands
// Show a getter and a setter, drives rows through Toggle, Retype or PressTest, and reads the
// outcome from the edited object or from LastMessage. The dialog service is a scripted one, so no
// box waits for a person.
class DatabaseRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ids is static and outlives the fixture objects, so the first test fills it and later
        // ones in the same run find it filled.
        if (!Ids.Filled())
            Ids.Fill();
        auto Service = std::make_unique<TAnsweringDialogService>();
        // The plain pointer has to be taken before the move: afterwards Service is empty and
        // Dialogs holds the object.
        Answers = Service.get();
        Dialogs = std::make_unique<TScopedDialogService>(std::move(Service));
        Form.resize(520, 360);
        auto* Layout = new QVBoxLayout(&Form);
        Layout->setContentsMargins(0, 0, 0, 0);
        Tree = new TPropertyTree(&Form);
        Layout->addWidget(Tree);
        Tree->SetSourceWidth(260);
        Activate(&Form, Tree);
    }

    // Shows the rows Get makes; edits go back through Set.
    void Show(const std::function<void(TProperties&)>& Get,
              const std::function<void(const TProperty&)>& Set)
    {
        // The handler keeps a copy of Set, and Set in the tests refers to their locals, so those
        // must live as long as rows are edited. The next Show replaces the handler.
        Tree->OnPropertyChange = [Set](TPropertyTree*, TProperty* P, bool) { Set(*P); };
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        Get(Rows);
        Rows.EndUpdate();
        Tree->grab(); // lays the rows out and records where the buttons are
        Drain();
    }

    // Looks a row up by its exact name. A miss is reported by a non-fatal check and null is
    // returned, so the name must be one that Get has just made: the callers use the pointer at
    // once.
    TProperty* Row(const std::string& Name)
    {
        TProperty* Found = Tree->Properties().Find(
            [&Name](TProperty* P, void*) { return P->Name() == Name; }, nullptr, true);
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    // Gives a point in the value column of a row, in the coordinates ClickAt uses. With the column
    // starting at 260, Dx 8 and a row from 40 to 60, the result is (268, 50). Toggle passes 11 to
    // land on the check box.
    QPoint ValuePoint(TProperty* P, int Dx = 8)
    {
        const TRect R = Tree->DisplayRect(P->Node(), false);
        return {Tree->SourceWidth() + Dx, (R.Top + R.Bottom) / 2};
    }

    void ClickAt(QPoint At)
    {
        Mouse(Tree->viewport(), QEvent::MouseButtonPress, At);
        Mouse(Tree->viewport(), QEvent::MouseButtonRelease, At);
        Drain();
    }

    // Clicks the check box of a Boolean row.
    void Toggle(const std::string& Name) { ClickAt(ValuePoint(Row(Name), 3 + 8)); }

    // Opens the editor of a text row with Enter, types Text over it and
    // commits with Enter.
    void Retype(const std::string& Name, const QString& Text)
    {
        Tree->setFocus();
        Tree->SetCurrent(Row(Name));
        Key(Tree, Qt::Key_Return);
        Drain();
        QWidget* Editor = QApplication::focusWidget();
        ASSERT_NE(Editor, nullptr);
        // Ctrl+A selects the old text so that typing replaces it; otherwise the new name could end
        // up joined to the old one.
        Key(Editor, Qt::Key_A, Qt::ControlModifier);
        Type(Editor, Text);
        Key(QApplication::focusWidget(), Qt::Key_Return);
        Drain();
    }

    // Presses the "Проверить" button of the status row.
    void PressTest()
    {
        // An ASSERT in a helper leaves only the helper: when the button is missing, the test
        // itself goes on to its next check.
        TProperty* Status = Row("Статус");
        ASSERT_GE(Status->ActionCount(), 1);
        auto* Button = dynamic_cast<TPropertyButton*>(Status->Actions(0));
        ASSERT_NE(Button, nullptr);
        ASSERT_EQ(Button->Caption(), "Проверить");
        // The edges are recorded when the button is drawn, which Show forces with its grab. An
        // empty span would leave no middle to click: edges 400 and 480 give x 440.
        ASSERT_GT(Button->LastDrawRight(), Button->LastDrawLeft()) << "the button was drawn";
        ClickAt({(Button->LastDrawLeft() + Button->LastDrawRight()) / 2, ValuePoint(Status).y()});
    }

    // The last message box: its kind and text.
    std::pair<TMsgDlgType, std::string> LastMessage() const
    {
        // Calling back() on an empty list is undefined. With no box asked yet the caller gets
        // mtCustom and no text, which equals neither of the results the tests expect.
        if (Answers->Asked().empty())
            return {mtCustom, ""};
        return {Answers->Asked().back().Type, Answers->Asked().back().Text};
    }

    // Saves a picture of the form when OVL_SCREENSHOT_DIR names a folder.
    void Screenshot(const std::string& Name)
    {
        if (const char* Dir = std::getenv("OVL_SCREENSHOT_DIR"))
            Form.grab().save(QString::fromStdString(std::string(Dir) + "/" + Name + ".png"));
    }

    static TDatabasePropertyIds Ids;
    // Declared before Interface, which is built from its Registry and is therefore destroyed
    // first.
    FakeEngine Engine;
    TDatabaseInterface Interface{Engine.Registry};
    QWidget Form;
    // Owned by Form, its Qt parent, and not to be deleted here.
    TPropertyTree* Tree = nullptr;
    TAnsweringDialogService* Answers = nullptr;
    std::unique_ptr<TScopedDialogService> Dialogs;
};

TDatabasePropertyIds DatabaseRowsTest::Ids;

// Lists the row names in the order ForEach visits them, so comparing the result checks order and
// count as well as the names.
std::vector<std::string> Names(const TProperties& Rows)
{
    std::vector<std::string> Result;
    Rows.ForEach([&Result](TProperty* P, void*) { Result.push_back(P->Name()); }, nullptr, true);
    return Result;
}

} // namespace

TEST_F(DatabaseRowsTest, DatabaseRowsAreEditedAndTestTheConnection)
{
    auto& Db = static_cast<FakeDatabase&>(Interface.CreateDatabase(Engine.Database));
    const auto Get = [&](TProperties& Rows) { Db.GetProperties(Rows, Ids); };
    Show(Get, [&](const TProperty& P) { Db.SetProperty(P, Ids); });
    EXPECT_EQ(
        Names(Tree->Properties()),
        (std::vector<std::string>{"Общие", "Название", "Диалог входа", "Удерживать соединение",
                                  "Число подключений", "Подключена", "Статус"}));
    EXPECT_TRUE(Row("Подключена")->ReadOnly());
    EXPECT_TRUE(Row("Статус")->ReadOnly());

    // Must come before PressTest: the connection stays open after the test only because this row
    // asks to keep it.
    Toggle("Удерживать соединение");
    EXPECT_TRUE(Db.KeepConnection());
    Retype("Название", "Главная");
    EXPECT_EQ(Db.Name(), "Главная");
    // Clears the flag that the earlier edits may have raised, so that only the second rename can
    // set it again.
    Interface.SetModified(false);
    Retype("Название", "Главная 2");
    EXPECT_TRUE(Interface.Modified()) << "the database's name goes through its setter";
    Screenshot("database-rows");

    PressTest();
    EXPECT_EQ(LastMessage(),
              std::make_pair(mtInformation, std::string("Подключение успешно выполнено")));
    EXPECT_TRUE(Db.Connected()) << "kept, as the row asked";

    // The kept connection is closed first; otherwise the second test could be answered by the open
    // connection and not notice that the server is out of reach.
    Db.SetConnected(false);
    Db.Fake().Reachable = false;
    Show(Get, [&](const TProperty& P) { Db.SetProperty(P, Ids); });
    PressTest();
    EXPECT_EQ(LastMessage(),
              std::make_pair(mtError, std::string("Ошибка подключения: server not found")));
}

// Checks the row list of each dataset class without a tree, by filling a bare TProperties.
// Procedure gets the 8 common rows, Query 8 + 2 = 10 and Table 8 + 4 = 12.
TEST_F(DatabaseRowsTest, DatasetRowsFollowTheFilterSupport)
{
    struct Case {
        const FakeDatasetClass* Class;
        std::vector<std::string> Rows;
    };
    const std::vector<std::string> Common = {"Общие",
                                             "Название",
                                             "Набор данных",
                                             "Число подключений",
                                             "Статус",
                                             "Подчиненный набор",
                                             "Запоминать размер окна браузера",
                                             "Запоминать стиль браузера"};
    auto With = [&Common](std::vector<std::string> More) {
        std::vector<std::string> All = Common;
        All.insert(All.end(), More.begin(), More.end());
        return All;
    };
    const Case Cases[] = {
        {&Engine.Procedure, Common},
        {&Engine.Query, With({"Фильтр", "Фильтр включен"})},
        {&Engine.Table, With({"Фильтр", "Фильтр включен", "Фильтр нечувствителен к регистру",
                              "Запретить частичные фильтры"})},
    };
    TLinkedDatabase& Db = Interface.CreateDatabase(Engine.Database);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Class->ClassName());
        auto& Item = static_cast<TLinkedDataset&>(Db.Root().CreateItem(*C.Class));
        TProperties Rows(nullptr);
        Item.GetProperties(Rows, Ids);
        EXPECT_EQ(Names(Rows), C.Rows) << C.Class->ClassName();
    }
}

TEST_F(DatabaseRowsTest, DatasetRowsAreEditedAndTestTheDataset)
{
    TLinkedDatabase& Db = Interface.CreateDatabase(Engine.Database);
    auto& Table = static_cast<TLinkedDataset&>(Db.Root().CreateItem(Engine.Table));
    // The factory gives the dataset to AOwner, which then frees it; called without an owner, it
    // leaves the object to the caller.
    Table.SetDatasetClass([](TComponent* AOwner) {
        auto* D = new TMemoryDataSet;
        if (AOwner != nullptr)
            AOwner->InsertComponent(D);
        return D;
    });
    const auto Get = [&](TProperties& Rows) { Table.GetProperties(Rows, Ids); };
    const auto Set = [&](const TProperty& P) { Table.SetProperty(P, Ids); };
    Show(Get, Set);
    // An unfinished comparison: the setter takes it as plain text, and it fails only when the
    // dataset is tested below.
    Retype("Фильтр", "POP >");
    EXPECT_EQ(Table.Filter(), "POP >");
    Toggle("Фильтр включен");
    EXPECT_TRUE(Table.Filtered());
    Toggle("Запретить частичные фильтры");
    EXPECT_TRUE(Table.FilterNoPartComp());
    Retype("Название", "Города");
    EXPECT_EQ(Table.Name(), "Города");
    Screenshot("dataset-rows");

    PressTest();
    EXPECT_EQ(LastMessage().first, mtError) << "the filter cannot be read";
    // A search from position 0 with rfind can match only at the start, so 0 means the text begins
    // with the prefix. The reason that follows it is left open.
    EXPECT_EQ(LastMessage().second.rfind("Ошибка подключения: ", 0), 0u) << LastMessage().second;

    // The filter is cleared on the object and not through its row, so Show runs again to bring the
    // tree up to date.
    Table.SetFilter("");
    Show(Get, Set);
    PressTest();
    EXPECT_EQ(LastMessage(),
              std::make_pair(mtInformation, std::string("Подключение успешно выполнено")));
    EXPECT_EQ(Table.DatasetCount(), 0) << "the test's dataset is freed";
}

} // namespace ovl::test

namespace ovl::test {

namespace {

// An engine whose databases take query files: its query items open a
// dataset of one field, NAME. Opening one removes the file Victim, as a file
// that goes after it was chosen and before it was read.
class QueryFilesDatasetClass : public FakeDatasetClass {
public:
    QueryFilesDatasetClass() : FakeDatasetClass("TFakeSqlQuery", fsFilter, true) {}
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        auto Item = std::make_unique<TLinkedDataset>(*this, Database, Parent);
        // The lambda keeps a pointer to Victim and not its text, so it uses the value at the time
        // a dataset is made. The class object must still exist at each such call.
        const std::string* Gone = &Victim;
        Item->SetDatasetClass([Gone](TComponent* AOwner) {
            std::remove(Gone->c_str());
            auto* D = new TMemoryDataSet;
            D->FieldDefs().Add("NAME", ftString, 20);
            if (AOwner != nullptr)
                AOwner->InsertComponent(D);
            return D;
        });
        return Item;
    }
    std::string Victim;
};

// Adds query support to the fake database: SupportedSQLClass names the class for the items of
// query files. The pointer leads into this object, so it is good only as long as the object lives.
class QueryFilesDatabaseClass : public FakeDatabaseClass {
public:
    const TLinkedDatasetClass* SupportedSQLClass() const override { return &Queries; }
    QueryFilesDatasetClass Queries;
};

} // namespace

// Follows two chosen files through InsertQueries. Good is read and becomes an item; making its
// dataset deletes Gone, so the second file can no longer be read and ends up in the error box
// instead.
TEST_F(DatabaseRowsTest, InsertQueriesAddsAnItemPerReadableFile)
{
    TestFolder Folder;
    const std::string Good = Folder / "города_области.sql";
    {
        // "SELECT name\r\nFROM города\n" in the ANSI code page.
        TFileStream F(Good, fmCreate);
        // The city name is spelled as bytes, since a plain literal would put UTF-8 into the file
        // and leave the conversion untested.
        const std::string Bytes = "SELECT name\r\nFROM \xE3\xEE\xF0\xEE\xE4\xE0\n";
        F.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    }
    const std::string Gone = Folder / "нет.sql";
    {
        TFileStream Created(Gone, fmCreate);
    }
    TLinkedDatabase& Plain = Interface.CreateDatabase(Engine.Database);
    EXPECT_FALSE(Plain.InsertQueries(Plain.Root())) << "no query class";

    QueryFilesDatabaseClass Class;
    Class.Queries.Victim = Gone;
    TLinkedDatabase& Db = Interface.CreateDatabase(Class);
    // No file names are queued yet, so the dialog answers as if it had been cancelled.
    EXPECT_FALSE(Db.InsertQueries(Db.Root())) << "cancelled";
    // The order matters: Good must be handled first for its dataset to remove Gone in time.
    Answers->QueueFileNames({Good, Gone});
    ASSERT_TRUE(Db.InsertQueries(Db.Root()));
    ASSERT_EQ(Db.Root().ItemCount(), 1);
    auto& Query = static_cast<TLinkedDataset&>(Db.Root().Items(0));
    // The text comes back as UTF-8, with the inner line break kept as it was and the final one
    // dropped.
    EXPECT_EQ(Query.SQL(), "SELECT name\r\nFROM города");
    EXPECT_EQ(Query.Name(), FileNameToCaption(Good, true));
    ASSERT_EQ(Query.BrowserItems().Count(), 2) << "a separator and the field";
    EXPECT_EQ(Query.BrowserItems().Items(1).FieldName(), "NAME");
    const TFileDialogRequest& Asked = Answers->FileDialogsAsked().back();
    EXPECT_EQ(Asked.Title, "Выбор файла запроса");
    EXPECT_TRUE(Asked.MultiSelect);
    EXPECT_EQ(LastMessage(),
              std::make_pair(mtError, "Следующие файлы запросов не загружены:\r\r\n" + Gone));
}

} // namespace ovl::test
