/*
 * Drives the connection manager through its real widgets, with the registry hives in a scratch
 * folder and a script standing in for the user at boxes and modal dialogs. A test stores
 * connection sets, then either opens the form directly or lets ExecuteDBConMgr or
 * ChooseDBConnection run it through a callback. It then compares three views of the same data: the
 * list lines and editors, the set objects in memory, and what is read back from the hives. Sets
 * have to be stored before the form opens, and an answer has to be queued before the action that
 * asks for it. Where no event loop runs, tests call ConnectionUpUpdate by hand to refresh captions
 * and buttons.
 */
#include "configurator/gui/DBConMgrForm.h"

#include "base/gui/ComboEdit.h"
#include "base/gui/TextLabel.h"
#include "configurator/gui/DataLinkForm.h"
#include "configurator/gui/tests/ScratchRegistry.h"
#include "configurator/gui/tests/ScriptedDialogs.h"
#include "controls/GroupPanel.h"
#include "controls/edits/FileDirEdit.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace ovl::test {
namespace {

// The key the sets are saved under and loaded from; the fixture's store and the dialog must be
// given the same one, or the form would open without the stored sets.
const char* const kBase = "\\Software\\Trelvanex\\Ostravelin";
const char* const kNoApplied = "Необходимо указать какое подключение использовать.";

std::string S(const QString& s)
{
    return s.toStdString();
}

// Both registry hives in a folder of this test; boxes answered by a script.
class DBConMgrFormTest : public ::testing::Test {
protected:
    // The registry comes first, since storing sets and opening the form both go through it. Its
    // folder carries the running test's name, which keeps the hives of differently named tests
    // apart.
    void SetUp() override
    {
        FRegistry = std::make_unique<TScratchRegistry>(
            std::string("dbconmgr-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto dialogs = std::make_unique<TScriptedDialogs>();
        // The plain pointer is taken before the move: from the next line on the scope holds the
        // service, and the tests still need to queue answers and read what was asked.
        FDialogs = dialogs.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
    }
    void TearDown() override
    {
        // The form goes first, while the dialog service and the registry it was opened with still
        // stand. FDialogs points into what FScope holds, so it must not be used after this.
        FForm.reset();
        FScope.reset();
        FRegistry.reset();
    }

    /// Stores sets (name, connection string, for all users) in the hives.
    void Store(const std::vector<std::tuple<std::string, std::string, bool>>& sets)
    {
        // Saves a complete list, so a second call in the same test puts the hives back to just the
        // given sets. The loops over refused names rely on this to start every case from "A"
        // alone.
        TADOConnectionSets list;
        for (const auto& [name, cs, forAll] : sets)
            AddConnectionSet(list, cs, name, forAll, true);
        TConnectionSetStore(kBase).Save(list);
    }
    /// The dialog as ExecuteDBConMgr shows it.
    TDBConMgrForm& Open(const std::string& current = {})
    {
        // A second call builds the new form before the assignment destroys the old one. References
        // to the earlier form or its sets end there. The form is prepared but not shown, so tests
        // that need focus must show it themselves.
        FForm = std::make_unique<TDBConMgrForm>(kBase, current);
        FForm->Prepare();
        return *FForm;
    }
    std::string Hive(const char* file) const { return FRegistry->Hive(file); }
    /// The sets stored in the hives now, all users first.
    std::vector<std::string> StoredNames() const
    {
        // Both loads go into the same list, the second adding behind the first, so the names come
        // out in the order the dialog lists them. A fresh store object reads the hives, not the
        // form's memory.
        TADOConnectionSets sets;
        TConnectionSetStore store(kBase);
        store.LoadFromRoot(sets, true);
        store.LoadFromRoot(sets, false);
        std::vector<std::string> names;
        for (int i = 0; i < sets.Count(); ++i)
            names.push_back(sets.Connections(i).Name());
        return names;
    }
    std::vector<std::string> ListLines() const
    {
        // Reads the texts from the list widget itself, so a set renamed in memory but not redrawn
        // in its line would show up as a difference.
        std::vector<std::string> lines;
        for (int i = 0; i < FForm->ListBoxConnections()->count(); ++i)
            lines.push_back(S(FForm->ListBoxConnections()->item(i)->text()));
        return lines;
    }
    TADOConnectionSet& Selected() const
    {
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing selection
        // is reported and then still dereferenced. Call this only when a line is selected.
        TADOConnectionSet* set = FForm->SelectedConnectionSet();
        EXPECT_NE(set, nullptr);
        return *set;
    }
    std::string CloseCaption() const { return S(FForm->ButtonClose()->text()); }

    std::unique_ptr<TScratchRegistry> FRegistry;
    // Borrowed from the service that FScope holds; usable from SetUp until TearDown resets the
    // scope.
    TScriptedDialogs* FDialogs = nullptr;
    std::unique_ptr<TScopedDialogService> FScope;
    // Declared last, so that even without TearDown it would be destroyed before the dialog service
    // and the registry.
    std::unique_ptr<TDBConMgrForm> FForm;
};

// This string and the next differ only in Data Source, db1 against db2. That one parameter decides
// whether a current string matches a stored set, and lets a test tell which set an editor or a
// result came from.
const std::string kPg = "Provider=PostgreSQL.1;Password=\"\";User ID=u;Data Source=db1;"
                        "Location=model;Extended properties=\"\"";
const std::string kPg2 = "Provider=PostgreSQL.1;Password=\"\";User ID=u;Data Source=db2;"
                         "Location=model;Extended properties=\"\"";

// With no set there is nothing to select, apply or move, so the editors are disabled and the close
// button means cancel. The second half runs the same form through the two public entry functions.
TEST_F(DBConMgrFormTest, EmptyHivesOpenWithNothingToEditAndCancelReturnsTheGivenString)
{
    TDBConMgrForm& form = Open();
    EXPECT_EQ(form.ListBoxConnections()->count(), 0);
    EXPECT_EQ(form.SelectedConnectionSet(), nullptr);
    // Only direct children of the panel are checked: they are disabled one by one here, while the
    // inner widgets of a composite editor follow their parent.
    for (QWidget* w : form.GroupPanelProps()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(form.NTAuthorizationButton()->isChecked());
    EXPECT_FALSE(form.SQLAuthorizationButton()->isChecked());
    EXPECT_EQ(form.Warning(), kNoApplied);
    // isHidden tells whether the widget itself was hidden, which also works while the dialog has
    // never been shown. isVisible would be false for every child then and prove nothing.
    EXPECT_FALSE(form.ButtonWarning()->isHidden());
    EXPECT_EQ(CloseCaption(), "Отмена");
    EXPECT_EQ(form.ButtonCloseResult(), mrCancel);
    EXPECT_FALSE(form.ButtonApply()->isEnabled());
    EXPECT_FALSE(form.ConnectionUp()->isEnabled());
    EXPECT_FALSE(form.ConnectionDown()->isEnabled());
    EXPECT_FALSE(form.StopEdit());
    EXPECT_TRUE(FDialogs->Asked().empty()); // no set offered for an empty string
    FForm.reset();

    // The close button's result, whatever the current string.
    FDialogs->Dialog = [](QDialog& dialog) {
        // Casting to a reference throws std::bad_cast if another kind of dialog is run, so a wrong
        // dialog cannot pass unnoticed.
        auto& f = dynamic_cast<TDBConMgrForm&>(dialog);
        f.ButtonClose()->click();
        return dialog.result();
    };
    // This function has no separate value for a cancel: the caller just gets its own string back.
    // ChooseDBConnection takes no current string and answers an empty optional instead.
    EXPECT_EQ(ExecuteDBConMgr(kBase, kPg), kPg);
    EXPECT_EQ(ChooseDBConnection(kBase, nullptr), std::nullopt);
}

TEST_F(DBConMgrFormTest, OpeningAppliesTheMatchingSetWithAllUsersSetsFirst)
{
    // The personal set is stored first and yet listed second, because sets for all users lead the
    // list. The current string equals the personal one, so row 1 is selected and applied without a
    // question.
    Store({{"Личное", kPg, false}, {"Общее", kPg2, true}});
    TDBConMgrForm& form = Open(kPg);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Общее", "Личное"}));
    EXPECT_EQ(form.ListBoxConnections()->currentRow(), 1);
    EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), &Selected());
    EXPECT_EQ(S(form.NameEdit()->text()), "Личное");
    // The provider list is addressed by position in these tests: 0 gives SQLOLEDB.1, 1
    // PostgreSQL.1, 2 MSDAORA.1 and 4 MSDASQL.1. A change in that order breaks them.
    EXPECT_EQ(form.ProviderEdit()->currentIndex(), 1);
    EXPECT_EQ(S(form.ServerEdit()->text()), "db1");
    EXPECT_EQ(S(form.DBNameEdit()->text()), "model");
    EXPECT_EQ(S(form.UserNameEdit()->text()), "u");
    EXPECT_TRUE(form.SQLAuthorizationButton()->isChecked());
    EXPECT_EQ(CloseCaption(), "ОК");
    EXPECT_EQ(form.ButtonCloseResult(), mrOk);
    EXPECT_TRUE(form.Warning().empty());
    EXPECT_TRUE(form.ButtonWarning()->isHidden());
    EXPECT_FALSE(form.ButtonApply()->isEnabled()); // already applied
    // Row 1 is the last of two lines, so the set can go up but not down.
    EXPECT_TRUE(form.ConnectionUp()->isEnabled());
    EXPECT_FALSE(form.ConnectionDown()->isEnabled());
    EXPECT_TRUE(FDialogs->Asked().empty());
}

TEST_F(DBConMgrFormTest, UnknownCurrentStringOffersMyConnection)
{
    // The stored set points at db1 and the current string at db2, so nothing matches. Neither pass
    // saves, so the second one starts from the same single set as the first.
    Store({{"Личное", kPg, false}});
    const std::string current = kPg2;
    for (int answer : {mrYes, mrNo}) {
        SCOPED_TRACE(answer);
        // Queued before the form opens, because the question is asked during Open and not by a
        // later action.
        FDialogs->QueueAnswer(answer);
        TDBConMgrForm& form = Open(current);
        ASSERT_FALSE(FDialogs->Asked().empty());
        EXPECT_EQ(FDialogs->Asked().back().Text,
                  "Подключения с текущими параметрами нет в списке. Создать?");
        EXPECT_EQ(FDialogs->Asked().back().Buttons, TMsgDlgButtons(mbYes | mbNo));
        if (answer == mrYes) {
            EXPECT_EQ(ListLines(), (std::vector<std::string>{"Личное", "Моё подключение"}));
            EXPECT_EQ(form.ListBoxConnections()->currentRow(), 1);
            EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), &Selected());
            // The set made from the current string is a personal one that can be edited, and it
            // counts as applied at once, which is why the close button already says OK.
            EXPECT_FALSE(Selected().ConnectionForAll());
            EXPECT_TRUE(Selected().CanModify());
            EXPECT_EQ(CloseCaption(), "ОК");
        } else {
            EXPECT_EQ(ListLines(), (std::vector<std::string>{"Личное"}));
            // After a refusal the first line is still selected, but selecting is not applying: no
            // set is current and the close button stays a cancel.
            EXPECT_EQ(form.ListBoxConnections()->currentRow(), 0);
            EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), nullptr);
            EXPECT_EQ(CloseCaption(), "Отмена");
        }
    }
}

TEST_F(DBConMgrFormTest, AddNamesAnUnnamedSelectionAndShowsAnEmptyNewSet)
{
    Store({{"Личное", kPg, false}});
    TDBConMgrForm& form = Open();
    form.NameEdit()->setText(""); // the user empties the name
    EXPECT_EQ(ListLines(), (std::vector<std::string>{""}));
    form.ToolButtonAdd()->click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"<без имени>", "Новое подключение"}));
    EXPECT_EQ(form.ListBoxConnections()->currentRow(), 1);
    // The reference is kept across the edits below to show that they reach this very object; no
    // set is added or removed while it is in use.
    TADOConnectionSet& added = Selected();
    EXPECT_TRUE(added.CanModify());
    EXPECT_FALSE(added.ConnectionForAll());
    EXPECT_EQ(added.ConnectionString(), "");
    // Index -1 means that no provider is chosen yet. The editors are enabled all the same, so the
    // user may fill them in any order.
    EXPECT_EQ(form.ProviderEdit()->currentIndex(), -1);
    EXPECT_EQ(S(form.NameEdit()->text()), "Новое подключение");
    EXPECT_TRUE(form.NameEdit()->isEnabled());
    EXPECT_TRUE(form.ProviderEdit()->isEnabled());
    EXPECT_FALSE(form.StopEdit());

    // The new set takes what is typed.
    form.ProviderEdit()->setCurrentIndex(0);
    form.ServerEdit()->setText("srv");
    EXPECT_EQ(added.Provider(), "SQLOLEDB.1");
    EXPECT_EQ(added.ServerName(), "srv");
    // The connection string was empty just after adding; choosing a provider and typing a server
    // is enough to have it composed anew.
    EXPECT_NE(added.ConnectionString().find("Data Source=srv"), std::string::npos);
}

TEST_F(DBConMgrFormTest, ANewSetShowsNothingOfThePreviousOneAndKeepsWhatIsTyped)
{
    Store({{"A", kPg, false}});
    TDBConMgrForm& form = Open();
    // Makes sure the earlier set did fill an editor. Without that, finding the editors empty after
    // adding would say nothing about leftovers.
    ASSERT_EQ(S(form.DBNameEdit()->text()), "model");
    form.ToolButtonAdd()->click();
    for (int caseIndex = 0; QLineEdit * edit : {form.ServerEdit(), form.DBNameEdit(),
                                                form.UserNameEdit(), form.PasswordEdit()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(S(edit->text()), "");
    }

    // Typed before a server type is chosen, saved and read back.
    form.ServerEdit()->setText("srv");
    form.DBNameEdit()->setText("db");
    form.UserNameEdit()->setText("ivan");
    form.SaveConnectionSets();
    TADOConnectionSets stored;
    TConnectionSetStore(kBase).LoadFromRoot(stored, false);
    ASSERT_EQ(stored.Count(), 2);
    // Only the personal hive was loaded: "A" is at 0 and the added set behind it at 1.
    const TADOConnectionSet& added = stored.Connections(1);
    EXPECT_EQ(added.Name(), "Новое подключение");
    EXPECT_EQ(added.Provider(), "");
    EXPECT_EQ(added.ServerName(), "srv");
    EXPECT_EQ(added.DBName(), "db");
    EXPECT_EQ(added.UserName(), "ivan");
}

TEST_F(DBConMgrFormTest, SystemMenuOnlyAndAClickBesideTheLinesKeepsTheHighlight)
{
    Store({{"A", kPg, false}});
    TDBConMgrForm& form = Open();
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)); // else the window manager adds all
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    test::Activate(&form, form.ListBoxConnections());
    QWidget* viewport = form.ListBoxConnections()->viewport();
    // Three pixels above the bottom edge of the list, far below its single line. The assertion
    // that follows confirms that the point hits no item, since otherwise the click would simply
    // select the line.
    const QPoint below(5, viewport->height() - 3);
    ASSERT_FALSE(form.ListBoxConnections()->indexAt(below).isValid());
    test::Mouse(viewport, QEvent::MouseButtonPress, below);
    test::Mouse(viewport, QEvent::MouseButtonRelease, below);
    // The highlight is checked apart from the selected set, since a list can keep its current row
    // while its selection has been cleared.
    EXPECT_EQ(form.ListBoxConnections()->selectedItems().size(), 1);
    EXPECT_EQ(form.SelectedConnectionSet(), &form.ConnSets().Connections(0));
    EXPECT_EQ(S(form.NameEdit()->text()), "A");
    form.hide();
}

TEST_F(DBConMgrFormTest, CopyDuplicatesTheSelectedSetUnlessItHasNoName)
{
    // The source is a set for all users, so the test can show that the copy takes the connection
    // parameters but becomes a personal set.
    Store({{"Общее", kPg2, true}});
    TDBConMgrForm& form = Open();
    form.ToolButtonAddCopy()->click();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Общее", "Копия Общее"}));
    TADOConnectionSet& copy = Selected();
    EXPECT_TRUE(SameConnectionParams(copy, form.ConnSets().Connections(0)));
    EXPECT_FALSE(copy.ConnectionForAll());
    EXPECT_TRUE(copy.CanModify());

    // The copy is the selected set now, so this empties the copy's name. The next click is refused
    // with a message, and the count stays at 2.
    form.NameEdit()->setText("");
    form.ToolButtonAddCopy()->click();
    EXPECT_EQ(form.ConnSets().Count(), 2);
    ASSERT_FALSE(FDialogs->Asked().empty());
    EXPECT_EQ(FDialogs->Asked().back().Text, "Необходимо указать название подключения.");
}

TEST_F(DBConMgrFormTest, RemoveAsksFirstAndClearsTheAppliedSet)
{
    // Opening with the string of "B" applies it, so the test removes the applied set and not just
    // a selected one.
    Store({{"A", kPg, false}, {"B", kPg2, false}});
    TDBConMgrForm& form = Open(kPg2);
    ASSERT_EQ(form.ListBoxConnections()->currentRow(), 1);

    // The first pass declines. The list must stay as it was, and the editors must still be tied to
    // "B", which the rename to "B2" then shows on the list line.
    FDialogs->QueueAnswer(mrNo);
    form.ToolButtonRemove()->click();
    EXPECT_EQ(FDialogs->Asked().back().Text, "Удалить подключение \"B\"?");
    EXPECT_EQ(FDialogs->Asked().back().Default, mbNo); // Enter keeps the set
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(form.StopEdit());
    form.NameEdit()->setText("B2"); // the editors still write through
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"A", "B2"}));

    FDialogs->QueueAnswer(mrYes);
    form.ToolButtonRemove()->click();
    // Row 1 no longer exists after the removal, so the selection falls back to row 0 and the
    // editors show "A".
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(form.ListBoxConnections()->currentRow(), 0); // past the end: the last line
    EXPECT_EQ(S(form.NameEdit()->text()), "A");
    // "A" is selected in place of the removed set but not applied in its place. The user has to
    // apply a set again before the dialog can be closed with OK.
    EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), nullptr);
    form.ConnectionUpUpdate();
    EXPECT_EQ(CloseCaption(), "Отмена");
    EXPECT_EQ(form.Warning(), kNoApplied);

    // Removing the last set brings the form to the state it has with empty hives: no line, editors
    // disabled and blank.
    FDialogs->QueueAnswer(mrYes);
    form.ToolButtonRemove()->click();
    EXPECT_EQ(form.ListBoxConnections()->count(), 0);
    EXPECT_FALSE(form.NameEdit()->isEnabled());
    EXPECT_EQ(S(form.NameEdit()->text()), "");
}

TEST_F(DBConMgrFormTest, UpAndDownMoveTheSelectedSetWithinTheEnds)
{
    Store({{"A", kPg, false}, {"B", kPg2, false}, {"C", kPg2, false}});
    TDBConMgrForm& form = Open();
    ASSERT_EQ(form.ListBoxConnections()->currentRow(), 0);
    EXPECT_FALSE(form.ConnectionUp()->isEnabled());
    // The first set goes down twice: A B C becomes B A C and then B C A. The selection travels
    // with it, from row 0 to row 2.
    form.ConnectionDown()->trigger();
    form.ConnectionDown()->trigger();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(form.ListBoxConnections()->currentRow(), 2);
    // Enabling the two actions belongs to the update pass. No event loop runs between these calls,
    // so the pass is called by hand before the states are read.
    form.ConnectionUpUpdate();
    EXPECT_FALSE(form.ConnectionDown()->isEnabled());
    EXPECT_TRUE(form.ConnectionUp()->isEnabled());
    // Called on the manager directly, since a disabled action would not trigger. The move itself
    // has to stop at the end of the list and leave the order alone.
    form.Manager().MoveDown(); // at the end: nothing
    form.ConnectionUpUpdate();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"B", "C", "A"}));
    form.ConnectionUp()->trigger();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(S(form.NameEdit()->text()), "A");

    // The order is the order saved.
    form.SaveConnectionSets();
    // Read back through a fresh store: B A C, the order of the list after the last move up.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(DBConMgrFormTest, RenamingChangesTheListLineAtOnce)
{
    Store({{"A", kPg, false}, {"B", kPg2, false}});
    TDBConMgrForm& form = Open();
    // The second line is renamed, so a change written to the first set or the wrong line would be
    // seen.
    form.ListBoxConnections()->setCurrentRow(1);
    form.NameEdit()->setText("Сервер отдела");
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"A", "Сервер отдела"}));
    EXPECT_EQ(form.ConnSets().Connections(1).Name(), "Сервер отдела");
}

TEST_F(DBConMgrFormTest, ProviderChangeWritesThroughTheEmptiedEditors)
{
    // The non-empty password in the string is what makes the set count as one that remembers its
    // password; the strings expected below depend on it.
    const std::string pgSaved = "Provider=PostgreSQL.1;Password=\"secret\";User ID=u;"
                                "Data Source=db1;Location=model;Extended properties=\"\"";
    Store({{"A", pgSaved, false}});
    TDBConMgrForm& form = Open();
    TADOConnectionSet& set = Selected();
    ASSERT_TRUE(set.SavePassword());

    // Choosing a provider is the user's edit, so what the form empties is also written to the set.
    // Oracle takes no database name: the name is cleared, its editor disabled, and the login by
    // user fixed as the one choice. User, password and server stay.
    form.ProviderEdit()->setCurrentIndex(2); // Oracle
    EXPECT_EQ(set.Provider(), "MSDAORA.1");
    EXPECT_EQ(set.DBName(), "");
    EXPECT_FALSE(form.DBNameEdit()->isEnabled());
    EXPECT_TRUE(form.SQLAuthorizationButton()->isChecked());
    EXPECT_FALSE(form.SQLAuthorizationButton()->isEnabled());
    EXPECT_FALSE(set.NTAuthorization());
    EXPECT_EQ(set.UserName(), "u");
    EXPECT_EQ(set.ConnectionString(), "Provider=MSDAORA.1;Password=\"secret\";User ID=u;"
                                      "Data Source=db1;Persist Security Info=True");

    // Paradox has no login, so user, password and the remember mark are cleared and neither
    // authorization button is checked. The folder editor takes the place of the database name, and
    // the labels change with it.
    form.ProviderEdit()->setCurrentIndex(4); // Paradox
    EXPECT_EQ(set.Provider(), "MSDASQL.1");
    EXPECT_FALSE(form.DBFolderWidget()->isHidden());
    EXPECT_TRUE(form.DBNameEdit()->isHidden());
    EXPECT_TRUE(form.DBFolderWidget()->isEnabled());
    EXPECT_EQ(form.LabelServName()->Caption(), "Сетевой каталог:");
    EXPECT_EQ(form.LabelDBName()->Caption(), "Размещение:");
    EXPECT_EQ(set.UserName(), "");
    EXPECT_EQ(set.Password(), "");
    EXPECT_FALSE(set.SavePassword());
    EXPECT_FALSE(form.NTAuthorizationButton()->isChecked());
    EXPECT_FALSE(form.SQLAuthorizationButton()->isChecked());
    EXPECT_FALSE(form.UserNameEdit()->isEnabled());

    // The folder editor and the plain name editor feed the same field: a folder chosen here is
    // read back as the set's DBName.
    form.DBFolderEdit()->SetDirectory("/data/tables");
    EXPECT_EQ(set.DBName(), "/data/tables");
    EXPECT_EQ(form.DBFolderEdit()->Directory(), "/data/tables");
    EXPECT_EQ(form.Warning(), kNoApplied);
    // Applying removes the warning that no set is applied. Emptying the server afterwards brings
    // up another warning, worded after the label this provider gives the field.
    form.ButtonApply()->click();
    EXPECT_EQ(form.Warning(), "");
    form.ServerEdit()->setText("");
    EXPECT_EQ(form.Warning(), "Необходимо указать сетевой каталог.");
    EXPECT_FALSE(form.ButtonWarning()->isHidden());

    form.ProviderEdit()->setCurrentIndex(0); // back: the labels and editor return
    EXPECT_EQ(form.LabelServName()->Caption(), "Имя сервера:");
    EXPECT_TRUE(form.DBFolderWidget()->isHidden());
    EXPECT_FALSE(form.DBNameEdit()->isHidden());
    // The value survives the change of editors: the folder set above now stands in the plain name
    // editor.
    EXPECT_EQ(S(form.DBNameEdit()->text()), "/data/tables");
}

TEST_F(DBConMgrFormTest, ShowingASetWritesNothingBack)
{
    // Editors that the provider empties keep their values in the set.
    struct Case {
        const char* Name;
        std::string Cs;
    };
    // Each string holds something the form could damage by showing it: a catalog for Oracle, a
    // login for Paradox, a provider the list does not know. The SQL set comes last, as one with an
    // ordinary set of parameters.
    const Case cases[] = {
        {"Oracle", "Provider=MSDAORA.1;Password=\"p\";User ID=ora;Data Source=tns;"
                   "Initial Catalog=keepdb;Persist Security Info=True"},
        {"Paradox", "Provider=MSDASQL.1;User ID=keepuser;Password=\"keeppass\";"
                    "Persist Security Info=True;ParadoxNetPath=/net;Initial Catalog=/tables"},
        {"Unknown", "Provider=Foo.1;Data Source=srv;User ID=x;Integrated Security=SSPI"},
        {"SQL", "Provider=SQLOLEDB.1;Password=\"p\";Persist Security Info=True;User ID=sa;"
                "Initial Catalog=db;Data Source=srv"},
    };
    std::vector<std::tuple<std::string, std::string, bool>> stored;
    // Stored as personal sets in the order of the cases, so a row number serves as index into the
    // list, the sets and the cases alike.
    for (const Case& c : cases)
        stored.emplace_back(c.Name, c.Cs, false);
    Store(stored);
    TDBConMgrForm& form = Open();
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].Name);
        // The expected values come from parsing the same string into a set that never met the
        // form, so any difference is due to showing it.
        TADOConnectionSet parsed;
        parsed.SetConnectionString(cases[row].Cs);
        parsed.ParamsFromConnectionString();
        // Shown after another set, whose editors held other values.
        form.ListBoxConnections()->setCurrentRow(row);
        const TADOConnectionSet& set = form.ConnSets().Connections(row);
        EXPECT_TRUE(SameConnectionParams(set, parsed));
        // The remember mark and the name are compared on their own, beside the connection
        // parameters.
        EXPECT_EQ(set.SavePassword(), parsed.SavePassword());
        EXPECT_EQ(set.Name(), cases[row].Name);
        EXPECT_FALSE(form.StopEdit());
    }
    // A provider without a layout keeps its id and the common parameters.
    EXPECT_EQ(form.ConnSets().Connections(2).ConnectionString(),
              "Provider=Foo.1;Data Source=srv;User ID=x;Integrated Security=SSPI");
    form.ListBoxConnections()->setCurrentRow(2);
    // The provider box has no entry for this id, so it stays without a choice and shows the id as
    // placeholder text. Writing the box's empty choice back would lose the provider.
    EXPECT_EQ(form.ProviderEdit()->currentIndex(), -1);
    EXPECT_EQ(S(form.ProviderEdit()->placeholderText()), "Foo.1");
}

TEST_F(DBConMgrFormTest, AuthorizationButtonsEnableTheLogin)
{
    // Neither a password nor Integrated Security is given, so the set starts with a login by user
    // and the login editors are enabled.
    const std::string ms = "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=u;"
                           "Initial Catalog=model;Data Source=ms1";
    Store({{"A", ms, false}, {"P", kPg, false}});
    TDBConMgrForm& form = Open();
    TADOConnectionSet& set = Selected();
    EXPECT_TRUE(form.UserNameEdit()->isEnabled());
    form.NTAuthorizationButton()->click();
    EXPECT_TRUE(set.NTAuthorization());
    // The casts give the braced list a single element type, which a range-based for needs; the
    // editors and the check box are of different classes.
    for (int caseIndex = 0; QWidget * w : {static_cast<QWidget*>(form.UserNameEdit()),
                                           static_cast<QWidget*>(form.PasswordEdit()),
                                           static_cast<QWidget*>(form.CheckBoxSavePass())}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_FALSE(w->isEnabled());
    }
    form.SQLAuthorizationButton()->click();
    EXPECT_FALSE(set.NTAuthorization());
    EXPECT_TRUE(form.PasswordEdit()->isEnabled());

    // PostgreSQL has no Windows logins: the choice is not offered, and a set
    // that claims one logs in with its user.
    form.ListBoxConnections()->setCurrentRow(1);
    EXPECT_FALSE(form.NTAuthorizationButton()->isEnabled());
    EXPECT_FALSE(form.NTAuthorizationButton()->toolTip().isEmpty());
    EXPECT_TRUE(form.SQLAuthorizationButton()->isChecked());
    EXPECT_FALSE(Selected().NTAuthorization());
    EXPECT_TRUE(form.PasswordEdit()->isEnabled());
    // Going back to the SQL Server set shows that the Windows login was only disabled for the
    // other provider. The reference taken at the start names this same set.
    form.ListBoxConnections()->setCurrentRow(0);
    EXPECT_TRUE(form.NTAuthorizationButton()->isEnabled());
    form.ButtonApply()->click();

    form.PasswordEdit()->setText("typed");
    // The set holds the typed password in memory, while its connection string leaves it out until
    // the box is checked. Two lines later the same password appears in the string.
    EXPECT_EQ(set.Password(), "typed");
    EXPECT_EQ(set.ConnectionString().find("typed"), std::string::npos); // not remembered
    form.CheckBoxSavePass()->setChecked(true);
    EXPECT_EQ(GetConnectionStringParam(set.ConnectionString(), "Password"), "typed");
    form.CheckBoxForAll()->setChecked(true);
    EXPECT_TRUE(set.ConnectionForAll());
}

TEST_F(DBConMgrFormTest, ReadOnlyAllUsersSetsCannotBeEdited)
{
    // The file is made read-only after storing, since storing has to write it, and before opening,
    // so that the form finds the hive closed to writing.
    Store({{"Общее", kPg2, true}, {"Личное", kPg, false}});
    ::chmod((FRegistry->Dir() / "machine.reg").c_str(), 0444);
    TDBConMgrForm& form = Open();
    EXPECT_FALSE(form.HKLMEnable());
    // The set for all users leads the list and is thus selected on opening; the checks below would
    // mean little if the personal set were selected.
    ASSERT_EQ(S(form.NameEdit()->text()), "Общее");
    EXPECT_FALSE(Selected().CanModify());
    for (int caseIndex = 0;
         QWidget * w :
         {static_cast<QWidget*>(form.NameEdit()), static_cast<QWidget*>(form.ProviderEdit()),
          static_cast<QWidget*>(form.ServerEdit()), static_cast<QWidget*>(form.DBNameEdit()),
          static_cast<QWidget*>(form.UserNameEdit()),
          static_cast<QWidget*>(form.ToolButtonRemove()),
          static_cast<QWidget*>(form.ToolButtonMaster()),
          static_cast<QWidget*>(form.CheckBoxForAll())}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_FALSE(w->isEnabled());
    }
    // Copying stays possible because the copy becomes a personal set and needs no write to the
    // hive for all users.
    EXPECT_TRUE(form.ToolButtonAddCopy()->isEnabled());

    form.ListBoxConnections()->setCurrentRow(1);
    form.ConnectionUpUpdate();
    EXPECT_TRUE(form.NameEdit()->isEnabled());
    EXPECT_TRUE(form.ToolButtonRemove()->isEnabled());
    // The personal set can be edited and removed, but not turned into a set for all users, since
    // it would then have to be saved in the read-only hive.
    EXPECT_FALSE(form.CheckBoxForAll()->isEnabled()); // the all-users hive is not writable
}

TEST_F(DBConMgrFormTest, ApplyTurnsTheCloseButtonIntoOkOnTheNextIdlePass)
{
    Store({{"A", kPg, false}});
    TDBConMgrForm& form = Open();
    EXPECT_EQ(CloseCaption(), "Отмена");
    EXPECT_TRUE(form.ButtonApply()->isEnabled());
    form.ButtonApply()->click();
    // The set and the warning change at once with the click. The close button's caption waits for
    // the update pass, which the rest of the test brings about by real events.
    EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), &Selected());
    EXPECT_TRUE(form.Warning().empty());

    // Input ends idleness; the update pass runs once it has been handled.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(form.ListBoxConnections(), &press);
    // Several rounds, because handling one event may queue the next, and the update pass comes
    // after the input.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(CloseCaption(), "ОК");
    EXPECT_EQ(form.ButtonCloseResult(), mrOk);
    EXPECT_FALSE(form.ButtonApply()->isEnabled());
}

TEST_F(DBConMgrFormTest, OnlyOkSavesTheSets)
{
    Store({{"A", kPg, false}});
    // Carries an empty password although "typed" is entered before closing: what comes back is the
    // stored form of the string, without a password that is not to be remembered.
    const std::string pgTyped = "Provider=PostgreSQL.1;Password=\"\";User ID=u;Data Source=db1;"
                                "Location=model;Extended properties=\"\"";
    struct Case {
        bool Apply;
        std::string Expected;
    };
    // Cancel gives the caller's string back; OK the applied set's stored string.
    for (const Case& c : {Case{false, "caller"}, Case{true, pgTyped}}) {
        SCOPED_TRACE(c.Apply);
        FDialogs->Dialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            form.ToolButtonAdd()->click();
            form.NameEdit()->setText(c.Apply ? "Принято" : "Отменено");
            form.ProviderEdit()->setCurrentIndex(1);
            // Back to "A", so that the set applied, and with it the string returned, is the stored
            // one and not the one just added.
            form.ListBoxConnections()->setCurrentRow(0);
            form.ConnectionUpUpdate(); // the idle pass between the user's actions
            if (c.Apply)
                form.ButtonApply()->click();
            // Typed after applying, into the set already applied. It must appear neither in the
            // returned string nor, as checked at the end, in the text of the hive file.
            form.PasswordEdit()->setText("typed"); // not remembered
            form.ButtonClose()->click();
            return dialog.result();
        };
        EXPECT_EQ(ExecuteDBConMgr(kBase, "caller"), c.Expected);
    }
    // "Отмена" leaves the stored sets as they were.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "Принято"}));
    EXPECT_EQ(Hive("user.reg").find("typed"), std::string::npos);
}

// A connection's name follows the rule of every other name: a line feed, a
// tab, a separator or an invisible character is refused, with the character
// and its position, on leaving the name and on OK, and the dialog stays open
// with the name as typed until it is mended.
TEST_F(DBConMgrFormTest, ANameWithALineBreakOrAnInvisibleCharacterIsRefused)
{
    Store({{"A", kPg, false}});
    struct Case {
        std::string Name;
        const char* Says;
    };
    // "Сервер" has six letters, so the refused character behind it is the 7th. Positions count
    // characters: in UTF-8 those letters take 12 bytes, and a count of bytes would say 13. In the
    // last case the escape ends after four digits, so the letter A follows a zero-width space in
    // first place.
    const Case cases[] = {
        {"Сервер\nотдела", "Название подключения содержит перевод строки (7-й символ). "
                           "Управляющие символы (перевод строки, табуляция и подобные) в "
                           "наименованиях недопустимы: уберите его."},
        {"Сервер\tотдела", "Название подключения содержит табуляцию (7-й символ)."},
        {"Сервер\u2028отдела", "Название подключения содержит разделитель строк U+2028 "
                               "(7-й символ). Разделители строк и абзацев и невидимые символы в "
                               "наименованиях недопустимы: уберите его."},
        {"\u200BA", "пробел нулевой ширины U+200B (1-й символ)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The script keeps its questions from one run to the next, so each case compares the
        // growth of the list and not its size.
        const size_t asked = FDialogs->Asked().size();
        FDialogs->Dialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            form.ToolButtonAdd()->click();
            form.NameEdit()->setText(QString::fromStdString(c.Name));
            form.ProviderEdit()->setCurrentIndex(1);
            form.ServerEdit()->setText("srv");
            form.DBNameEdit()->setText("db");
            form.UserNameEdit()->setText("u");
            // The warning button tells of it at once.
            EXPECT_NE(form.Warning().find(c.Says), std::string::npos) << form.Warning();
            EXPECT_FALSE(form.ButtonWarning()->isHidden());
            form.ButtonApply()->click();
            form.ConnectionUpUpdate();
            form.ListBoxConnections()->setCurrentRow(0); // away from it: OK still finds it
            form.ButtonClose()->click();
            // Refused: still open, the set selected again with its name as typed.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // "A" stands in row 0 and was selected before the click. Row 1 being current again
            // shows that OK searched the other sets and led the user back to the one with the
            // refused name.
            EXPECT_EQ(form.ListBoxConnections()->currentRow(), 1);
            EXPECT_EQ(form.NameEdit()->text().toStdString(), c.Name);
            form.NameEdit()->setText("Сервер отдела");
            EXPECT_TRUE(form.Warning().empty()) << form.Warning();
            form.ButtonClose()->click();
            return ResultOf(dialog);
        };
        ExecuteDBConMgr(kBase, "");
        // Exactly one message for the whole run: it comes from the first click on OK, while the
        // second, with the name mended, closes without asking.
        ASSERT_EQ(FDialogs->Asked().size(), asked + 1);
        EXPECT_EQ(FDialogs->Asked().back().Type, mtWarning);
        EXPECT_NE(FDialogs->Asked().back().Text.find(c.Says), std::string::npos)
            << FDialogs->Asked().back().Text;
        const std::vector<std::string> stored = StoredNames();
        // The mended set is the last one, behind "A", and was saved under its new name.
        EXPECT_EQ(stored.back(), "Сервер отдела");
        // Takes the saved set out again; the next case expects its new set in row 1.
        Store({{"A", kPg, false}});
    }
}

// A click on OK after a refused name both leaves the name and checks it: the
// user is told once, and the list shows the refused name on its one line,
// each character no name may hold drawn where it stands.
TEST_F(DBConMgrFormTest, ANameRefusedIsToldOnceWhenOKIsClickedAfterIt)
{
    Store({{"A", kPg, false}});
    struct Case {
        std::string Name;
        const char* Shown; // in the list
    };
    // Control characters are drawn as their picture symbols: line feed as U+240A, tab as U+2409,
    // carriage return as U+240D. The line separator U+2028 appears as the newline symbol U+2424,
    // and the zero-width space as its code in angle brackets. The third case has two such
    // characters, and both must be replaced.
    const Case cases[] = {
        {"Сервер\nотдела", "Сервер\u240Aотдела"},
        {"Сервер\tотдела", "Сервер\u2409отдела"},
        {"Сервер\u2028отдела\r", "Сервер\u2424отдела\u240D"},
        {"\u200BA", "<U+200B>A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t asked = FDialogs->Asked().size();
        std::string shown;
        FDialogs->Dialog = [&](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            // The form must be on the screen here, unlike in the test before: focus has to move
            // between its controls for the check on leaving the name to take place.
            dialog.show();
            form.ToolButtonAdd()->click();
            form.NameEdit()->setText(QString::fromStdString(c.Name));
            form.ProviderEdit()->setCurrentIndex(1);
            form.ServerEdit()->setText("srv");
            form.DBNameEdit()->setText("db");
            form.UserNameEdit()->setText("u");
            form.ButtonApply()->click();
            test::Activate(&form, form.NameEdit());
            EXPECT_TRUE(form.NameEdit()->hasFocus());
            // The mouse's press takes the focus from the name to OK, and its
            // release clicks OK.
            form.ButtonClose()->setFocus(Qt::MouseFocusReason);
            form.ButtonClose()->click();
            // Lets pending events run before anything is checked, so that a second message from
            // the delayed check on leaving the name would be counted as well.
            test::Drain();
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            // Item 1 is the added set. The text is taken before the name is mended, and compared
            // only after the dialog has ended.
            shown = form.ListBoxConnections()->item(1)->text().toStdString();
            form.NameEdit()->setText("Сервер отдела");
            form.ButtonClose()->click();
            return ResultOf(dialog);
        };
        ExecuteDBConMgr(kBase, "");
        EXPECT_EQ(FDialogs->Asked().size(), asked + 1);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(StoredNames().back(), "Сервер отдела");
        Store({{"A", kPg, false}});
    }
}

TEST_F(DBConMgrFormTest, ChooseAnswersTheTypedPasswordWithoutStoringIt)
{
    Store({{"A", kPg, false}});
    FDialogs->Dialog = [](QDialog& dialog) {
        auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
        // The box for remembering the password is left unchecked. The caller needs the password to
        // connect and gets it in the string, while the hive must not contain it.
        form.PasswordEdit()->setText("typed");
        form.ButtonApply()->click();
        form.ButtonClose()->click();
        return dialog.result();
    };
    const std::optional<std::string> chosen = ChooseDBConnection(kBase, nullptr);
    // Fatal, because the optional is dereferenced in the lines that follow.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(GetConnectionStringParam(*chosen, "Password"), "typed");
    EXPECT_EQ(GetConnectionStringParam(*chosen, "Data Source"), "db1");
    EXPECT_EQ(Hive("user.reg").find("typed"), std::string::npos);
}

TEST_F(DBConMgrFormTest, ChooseOpensWithTheSetAppliedLastTime)
{
    Store({{"A", kPg, false}, {"B", kPg2, false}});
    // The starting values differ from what the later runs expect: no row, nothing applied, no
    // caption, warning shown. A run in which the dialog never opened would therefore fail.
    struct Seen {
        int Row = -1;
        bool Applied = false;
        std::string Close;
        bool WarningShown = true;
    };
    // The user applies one set, or just looks and cancels; each run records
    // how the manager opened.
    auto run = [&](int apply) {
        // A negative argument cancels; any other is the row to apply. The callback records the
        // opening state before it acts, and refers to a local of this call, so it serves just the
        // one run started below.
        Seen seen;
        FDialogs->Dialog = [&, apply](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            seen.Row = form.ListBoxConnections()->currentRow();
            seen.Applied = form.ConnSets().CurrentConnectionSet() != nullptr;
            seen.Close = S(form.ButtonClose()->text());
            seen.WarningShown = !form.ButtonWarning()->isHidden();
            if (apply < 0) {
                form.reject();
            } else {
                // Enter on a line applies its set and closes with OK.
                form.ListBoxConnections()->setCurrentRow(apply);
                // Return does both steps at once, applying the line's set and closing with OK, so
                // neither button is clicked.
                test::Key(form.ListBoxConnections(), Qt::Key_Return);
            }
            return dialog.result();
        };
        const std::optional<std::string> chosen = ChooseDBConnection(kBase, nullptr);
        EXPECT_EQ(chosen.has_value(), apply >= 0);
        return seen;
    };
    // On the first run nothing has been applied yet: row 0 is selected and the close button
    // cancels. This run applies row 1, which the later runs must find applied.
    const Seen first = run(1);
    EXPECT_EQ(first.Row, 0);
    EXPECT_FALSE(first.Applied);
    EXPECT_EQ(first.Close, "Отмена");
    // The first of the two cancelled runs shows that OK was remembered, the second that cancelling
    // does not make the program forget it.
    for (int i = 0; i < 2; ++i) { // after OK, and again after a cancelled run
        SCOPED_TRACE(i);
        const Seen again = run(-1);
        EXPECT_EQ(again.Row, 1);
        EXPECT_TRUE(again.Applied);
        EXPECT_EQ(again.Close, "ОК");
        EXPECT_FALSE(again.WarningShown);
    }
    EXPECT_TRUE(FDialogs->Asked().empty()); // no "create it?" for a remembered set
}

TEST_F(DBConMgrFormTest, ClosingNamesAnUnnamedSelectedSet)
{
    Store({{"A", kPg, false}, {"B", kPg2, false}});
    TDBConMgrForm& form = Open();
    form.NameEdit()->setText("");
    form.ListBoxConnections()->setCurrentRow(1);
    form.NameEdit()->setText(""); // selected when closing: named
    // Ends the dialog with a cancel: the selected set is named on any way out and not just on OK.
    form.done(mrCancel);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"", "<без имени>"}));
    // Saving is called directly, since the cancel above does not save. Of the two sets only the
    // named one reaches the hive.
    form.SaveConnectionSets(); // the unselected unnamed set is not saved
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"<без имени>"}));
}

TEST_F(DBConMgrFormTest, EmptyNameOnExitIsReported)
{
    Store({{"A", kPg, false}});
    TDBConMgrForm& form = Open();
    // Leaving the editor for another control checks it once the focus has moved;
    // the window losing the focus (to that very message) does not.
    form.show();
    // Qt gives keyboard focus only within the active window; otherwise setFocus would not send the
    // focus events that the check waits for.
    QApplication::setActiveWindow(&form);
    // Puts the focus into the name and moves it on as the Tab key would. The check is queued and
    // not made during the focus change, hence the rounds of event handling.
    auto leaveName = [&] {
        form.NameEdit()->setFocus(Qt::OtherFocusReason);
        form.ServerEdit()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    leaveName();
    EXPECT_TRUE(FDialogs->Asked().empty());
    form.NameEdit()->setText("");
    leaveName();
    ASSERT_EQ(FDialogs->Asked().size(), 1u);
    EXPECT_EQ(FDialogs->Asked()[0].Text, "Необходимо указать название подключения.");
    // Leaving the still empty name a second time reports again. The focus is then back in the
    // name, so the user can type without looking for the editor.
    leaveName();
    ASSERT_EQ(FDialogs->Asked().size(), 2u);
    EXPECT_TRUE(form.NameEdit()->hasFocus());
    // Sent by hand as if another window had become active. Were this treated as leaving the name,
    // each message would cause the next, so the count must stay at 2.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.NameEdit(), &deactivated);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(FDialogs->Asked().size(), 2u);
    form.hide();
}

TEST_F(DBConMgrFormTest, WizardReplacesTheStringOnOkAndReportsNothingOnCancel)
{
    Store({{"A", kPg, false}});
    TDBConMgrForm& form = Open();
    TADOConnectionSet& set = Selected();
    // The script plays the user of the data link dialog: it replaces the whole text and accepts.
    // The cast throws if the button opens another dialog.
    FDialogs->Dialog = [](QDialog& dialog) {
        auto& link = dynamic_cast<TDataLinkForm&>(dialog);
        link.TextEdit()->setPlainText(
            "Provider=SQLOLEDB.1;Integrated Security=SSPI;Data Source=mssql;Initial Catalog=m");
        link.accept();
        return dialog.result();
    };
    form.ToolButtonMaster()->click();
    // The dialog replaces the connection string and not the set, so the name stays, while
    // provider, login kind and editors follow the new string.
    EXPECT_EQ(set.Name(), "A");
    EXPECT_EQ(set.Provider(), "SQLOLEDB.1");
    EXPECT_TRUE(set.NTAuthorization());
    EXPECT_EQ(form.ProviderEdit()->currentIndex(), 0);
    EXPECT_TRUE(form.NTAuthorizationButton()->isChecked());
    EXPECT_EQ(S(form.ServerEdit()->text()), "mssql");
    // Brought into the provider's layout.
    EXPECT_EQ(set.ConnectionString(),
              "Provider=SQLOLEDB.1;Data Source=mssql;Use Procedure for Prepare=1;"
              "Auto Translate=True;Packet Size=4096;Initial Catalog=m;Integrated Security=SSPI");

    // Compared as a whole string, so that any change made by a cancelled dialog would be noticed,
    // including a mere new order of the parameters.
    const std::string before = set.ConnectionString();
    FDialogs->Dialog = [](QDialog&) { return mrCancel; };
    form.ToolButtonMaster()->click();
    EXPECT_EQ(set.ConnectionString(), before);
    EXPECT_TRUE(FDialogs->Asked().empty());
}

TEST_F(DBConMgrFormTest, ConnectionTestOpensTheSelectedSet)
{
    std::string server;
    OVL_REQUIRE_TEST_DATABASE(server);
    // The server's address may be a socket folder, which a set keeps as its server.
    const std::string wrong = "Provider=PostgreSQL.1;Password=\"\";User ID=nobody;"
                              "Data Source=/nonexistent/ovl-socket;Location=none;"
                              "Extended properties=\"\"";
    // The working set is first and therefore selected on opening; the other names a folder that
    // does not exist, so opening it has to fail.
    Store({{"Test", server, false}, {"Wrong", wrong, false}});
    TDBConMgrForm& form = Open();
    form.ToolButtonCheckConnection()->click();
    // Fatal, since the question is read by index right after. A successful test of the connection
    // also reports by a box, so the failure below is the second one.
    ASSERT_EQ(FDialogs->Asked().size(), 1u);
    EXPECT_EQ(FDialogs->Asked()[0].Text, "Подключение успешно.");

    form.ListBoxConnections()->setCurrentRow(1);
    form.ToolButtonCheckConnection()->click();
    ASSERT_EQ(FDialogs->Asked().size(), 2u);
    const std::string failure = FDialogs->Asked()[1].Text;
    // What happened and what to do, then the server's own words.
    const std::string head = "Подключение отсутствует.\nСервер базы данных недоступен.";
    // Only the beginning is compared word for word. The server's own message depends on the
    // installation, so just its heading is looked for, behind an empty line.
    EXPECT_EQ(failure.substr(0, head.size()), head) << failure;
    EXPECT_NE(failure.find("\n\nСообщение сервера: "), std::string::npos) << failure;
    EXPECT_EQ(FDialogs->Asked()[1].Type, mtError);
}

} // namespace
} // namespace ovl::test
