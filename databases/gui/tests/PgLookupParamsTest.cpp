// The lookup-parameters dialog over a stored procedure of the test server
// whose result parameter comes first, reached from the item dialog.

#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyTextRows.h"
#include "controls/inspector/PropertyTree.h"
#include "databases/gui/items/BrDictParams.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/tests/ItemFormFixture.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/bde/LinkedBDEDatabase.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/bde/LinkedBDETable.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "testsupport/TestDatabase.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::pg_lookup_params_test {

using namespace item_form_fixture;

// SetUp builds a complete scene on the server and in memory: the table and the function, linked
// items for both, and a browser item whose lookup is that function. A test then queues a driver
// for each dialog and opens it. The raw pointers stay null until SetUp reaches them, and TearDown
// relies on that.
class PgLookupParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestServer Server;
        // Comes before anything is created: if the set-up ends here, Db is still null and TearDown
        // returns early.
        OVL_REQUIRE_TEST_SERVER(Server);
        auto Owned = std::make_unique<ScriptedFormService>();
        // Taken before the move, which leaves Owned empty; the pointer is good for as long as
        // Scope holds the service.
        Service = Owned.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Owned));
        RegisterLinkedBDEClasses(Registry, Classes);
        TSession().AddAlias(Alias, "QPSQL", QpsqlAliasParams(Server));
        // The unchecked cast holds because Classes.Database() names the linked BDE class; the same
        // goes for the table and the procedure below.
        Db = &static_cast<TLinkedBDEDatabase&>(Interface.CreateDatabase(Classes.Database()));
        Db->SetName("Справочники");
        Db->SetLoginPrompt(false);
        Db->SetAliasName(Alias);
        Db->NeedConnected();
        TDatabase& D = Db->Database();
        // A run that broke off may have left the table behind, and CREATE TABLE would then fail.
        // The function needs no such step, as it is created with OR REPLACE.
        D.Execute("DROP TABLE IF EXISTS dict_towns");
        D.Execute("CREATE TABLE dict_towns (id integer PRIMARY KEY, name varchar(20), "
                  "region varchar(20), kind integer)");
        D.Execute("INSERT INTO dict_towns VALUES (1, 'Томск', 'Сибирь', 2)");
        // The argument names matter: the dialog's headings are made from "town" and "region".
        D.Execute("CREATE OR REPLACE FUNCTION dict_kind(town integer, region text) "
                  "RETURNS integer AS $$ SELECT town $$ LANGUAGE sql");
        Towns = &static_cast<TLinkedBDETable&>(Db->Root().CreateItem(Classes.Table()));
        Towns->SetName("Города");
        Towns->SetTableName("dict_towns");
        Proc = &static_cast<TLinkedBDEStoredProc&>(Db->Root().CreateItem(Classes.StoredProc()));
        Proc->SetName("Виды");
        Proc->SetProcedureName("dict_kind");

        Browser = new TBrowser(&Window);
        Browser->SetLinkedDataset(Towns);
        // Lookup points into the browser's own items, so it must not be used after Browser is
        // deleted.
        Lookup = &Browser->Items().Add();
        Lookup->SetFieldName("kind");
        Lookup->SetFieldView(fvLookupCombo);
        // The item refers to the procedure by two ids, the database's and the dataset's, so both
        // objects must exist by now.
        Lookup->SetLookupDatabaseID(Db->Id());
        Lookup->SetLookupDatasetID(Proc->ID());
    }
    void TearDown() override
    {
        // Goes first, while the dataset it is linked to still exists. Deleting a child also takes
        // it off Window, so Window will not delete it again; a null pointer does no harm.
        delete Browser;
        if (Db == nullptr)
            return;
        // The DROP statements need an open connection, whatever state the test left it in.
        Db->SetConnected(true);
        if (Db->Connected()) {
            Db->Database().Execute("DROP TABLE IF EXISTS dict_towns");
            // PostgreSQL tells functions apart by their argument types, so these must match the
            // CREATE FUNCTION in SetUp.
            Db->Database().Execute("DROP FUNCTION IF EXISTS dict_kind(integer, text)");
        }
        TSession().DeleteAlias(Alias);
    }

    /// Types Text into the field row Index of the open dialog.
    static void TypeRow(TBrDictParams& Form, int Index, const QString& Text)
    {
        TPropertyTree& Tree = Form.PropList();
        // at() throws on an index without a row instead of reading past the end.
        TPropertyTextCombo* Row = Form.ValueRows().at(std::size_t(Index));
        Activate(&Form, &Tree);
        Tree.SetCurrent(Row);
        // The first Return opens the row's editor, which does not exist before; the one after the
        // typing commits the text.
        Key(&Tree, Qt::Key_Return);
        Drain();
        // A failed ASSERT leaves only this helper; the driver that called it goes on.
        ASSERT_NE(Row->Edit(), nullptr);
        Row->Edit()->selectAll();
        Type(Row->Edit(), Text);
        Key(Row->Edit(), Qt::Key_Return);
        Drain();
    }

    const std::string Alias = "OvlDictParams";
    ScriptedFormService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
    TLinkedBDEClasses Classes;
    TLinkedDatabaseRegistry Registry;
    // Initialised from Registry, so it must be declared after it.
    TDatabaseInterface Interface{Registry};
    TLinkedBDEDatabase* Db = nullptr;
    TLinkedBDETable* Towns = nullptr;
    TLinkedBDEStoredProc* Proc = nullptr;
    QWidget Window;
    TBrowser* Browser = nullptr;
    TBrowserItem* Lookup = nullptr;
};

TEST_F(PgLookupParamsTest, TheInputParametersAreMappedInOrder)
{
    // The result, town and region make three.
    ASSERT_GE(Proc->Params().Count(), 3);
    EXPECT_EQ(Proc->Params().Params()->Items(0).ParamType(), ptResult) << "the result comes first";

    // Queued before the dialog is opened, because the call that shows it returns only once it has
    // been closed.
    Service->Drivers.push_back([](QDialog& D) {
        auto& Form = dynamic_cast<TBrDictParams&>(D);
        EXPECT_EQ(Form.windowTitle(), "Параметры справочника \"Города\"");
        // Three parameters give two rows: the result is left out, so row 0 stands for parameter 1.
        // The check also guards the indexing below.
        ASSERT_EQ(Form.ValueRows().size(), 2u);
        // Two steps up from the value row: first to the collection that holds it, then to the
        // parameter's heading.
        EXPECT_EQ(Form.ValueRows()[0]->Owner()->Owner()->Name(), "Параметр town");
        EXPECT_EQ(Form.ValueRows()[1]->Owner()->Owner()->Name(), "Параметр region");
        EXPECT_EQ(Form.ValueRows()[0]->Name(), "Значение из поля");
        TypeRow(Form, 0, "id");
        TypeRow(Form, 1, "region");
        KeepFormPicture(Form, "BrDictParams");
        ClickMiddle(&Form.ButtonOK());
    });
    EXPECT_TRUE(ShowLookupParamsDialog(*Lookup));
    EXPECT_EQ(Lookup->LookupParams(), "id;region");

    // Shown again, the rows hold the names by position; a cancel keeps them.
    Service->Drivers.push_back([](QDialog& D) {
        auto& Form = dynamic_cast<TBrDictParams&>(D);
        EXPECT_EQ(Form.Values(), (std::vector<std::string>{"id", "region"}));
        TypeRow(Form, 0, "name");
        ClickMiddle(&Form.ButtonCancel());
    });
    EXPECT_FALSE(ShowLookupParamsDialog(*Lookup));
    EXPECT_EQ(Lookup->LookupParams(), "id;region");
}

// Names are matched to parameters by position alone. In ";kind" the first name is empty and "kind"
// belongs to region; if the empty one were dropped on the way in or out, the field would slide
// over to town.
TEST_F(PgLookupParamsTest, AnEmptyFirstParameterKeepsItsPlace)
{
    Lookup->SetLookupParams(";kind");
    Service->Drivers.push_back([](QDialog& D) {
        auto& Form = dynamic_cast<TBrDictParams&>(D);
        EXPECT_EQ(Form.Values(), (std::vector<std::string>{"", "kind"}));
        TypeRow(Form, 1, "region");
        ClickMiddle(&Form.ButtonOK());
    });
    EXPECT_TRUE(ShowLookupParamsDialog(*Lookup));
    EXPECT_EQ(Lookup->LookupParams(), ";region") << "the second parameter stays second";
}

// Two dialogs deep: OK in the inner one changes only the item held by the outer form, and Cancel
// there throws that away. The text goes from "id" to "id;name" in the form, while Lookup still has
// "id" at the end.
TEST_F(PgLookupParamsTest, CancellingTheItemDialogDropsConfirmedParameters)
{
    TBrowserItemDialogs Dialogs;
    InstallBrowserItemDialog(Dialogs);
    Lookup->SetLookupParams("id");
    Service->Drivers.push_back([this](QDialog& D) {
        auto& Form = dynamic_cast<TBrowserItemForm&>(D);
        ASSERT_TRUE(Form.SheetShown(isLookup));
        Form.ShowSheet(isLookup);
        Drain();
        EXPECT_EQ(Form.ComboLookupDataset().currentText(), "Виды");
        ASSERT_TRUE(Form.ButtonLookupParams().isEnabled());
        // Queued from inside the outer driver, just before the click that opens the inner dialog.
        // Row 0 keeps the "id" it was loaded with.
        Service->Drivers.push_back([](QDialog& Inner) {
            auto& Params = dynamic_cast<TBrDictParams&>(Inner);
            TypeRow(Params, 1, "name");
            ClickMiddle(&Params.ButtonOK());
        });
        ClickMiddle(&Form.ButtonLookupParams());
        EXPECT_EQ(Form.BrowserItem().LookupParams(), "id;name");
        ClickMiddle(&Form.ButtonCancel());
    });
    EXPECT_FALSE(Lookup->EditProperties(Dialogs, nullptr));
    EXPECT_EQ(Lookup->LookupParams(), "id");
}

TEST(LookupParamsText, PositionsAreKept)
{
    struct Case {
        std::vector<std::string> Names;
        const char* Text;
    };
    // Empty names at the front and in the middle keep their semicolons, while those at the end
    // leave none: {"A", ""} gives "A". So the text does not tell how many parameters there were;
    // two empty names and no names both give "".
    const Case Cases[] = {
        {{"A", "B"}, "A;B"},    {{"", "B"}, ";B"}, {{"A", ""}, "A"},
        {{"", "", "C"}, ";;C"}, {{"", ""}, ""},    {{}, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(JoinLookupParams(C.Names), C.Text);
    }
}

} // namespace ovl::test::pg_lookup_params_test
