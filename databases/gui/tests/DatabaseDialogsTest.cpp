// The login and item selection forms driven with real keys and clicks on
// the offscreen platform; each form is kept as a picture in the build
// tree's "artifacts/databases" (with its frame under a real X server).

#include "databases/linked/DatabaseDialogs.h"

#include "databases/gui/DatabasesGuiRegistration.h"
#include "databases/gui/dialogs/ConnectionStringForm.h"
#include "databases/gui/dialogs/DatabaseFormDialogs.h"
#include "databases/gui/dialogs/DatabaseItemSelectForm.h"
#include "databases/gui/dialogs/DatabaseLoginForm.h"
#include "databases/gui/tests/FormPicture.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// Shows the form the code under test runs and lets the test drive it; the
// modal result is the form's once the driver closed it, else cancel.
class DrivingDialogService : public TAnsweringDialogService {
public:
    // Set by a test before it calls the code that opens a form. It must be set by then, because
    // calling an empty std::function throws.
    std::function<void(QDialog&)> Drive;
    // Stands in for the modal loop. The form is shown without blocking, the driver acts on it in
    // the same thread, and the outcome is handed back to the code that asked for the dialog.
    int ExecDialog(QDialog& Dialog) override
    {
        Dialog.show();
        // The window handle is null until the native window exists, so it is tested before it is
        // used. Input follows once the window is exposed.
        WaitUntil([&] { return Dialog.windowHandle() && Dialog.windowHandle()->isExposed(); });
        Drain();
        // Synthetic clicks do not move the focus: the user's first click in
        // the list would have given it the focus.
        if (auto* Select = dynamic_cast<TDatabaseItemSelectForm*>(&Dialog))
            Activate(Select, &Select->ListView());
        Drive(Dialog);
        Drain();
        // A form still visible was not closed by the driver, so its result is not consulted and
        // the dialog counts as cancelled.
        const int Result = Dialog.isVisible() ? mrCancel : Dialog.result();
        Dialog.hide();
        return Result == QDialog::Accepted ? mrOk : mrCancel;
    }
};

class DatabaseDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scope takes ownership of the service, and the plain pointer is kept beside it so
        // that tests can set the driver. That pointer is good as long as the scope lives.
        auto Owned = std::make_unique<DrivingDialogService>();
        Service = Owned.get();
        Scope = std::make_unique<TScopedDialogService>(std::move(Owned));
    }

    void ClickAt(QWidget* W, QPoint At) { Click(W, At); }
    void CtrlClick(QWidget* W, QPoint At)
    {
        // Built by hand to carry the Control modifier. On release the list of pressed buttons is
        // empty, although the left button is still named as the cause.
        for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent E(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
                          Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::ControlModifier);
            QApplication::sendEvent(W, &E);
        }
        Drain();
    }
    void DoubleClickAt(QWidget* W, QPoint At)
    {
        // A double click arrives as a press and release, then a double-click event in place of the
        // second press, and a last release.
        Mouse(W, QEvent::MouseButtonPress, At);
        Mouse(W, QEvent::MouseButtonRelease, At);
        Mouse(W, QEvent::MouseButtonDblClick, At);
        Mouse(W, QEvent::MouseButtonRelease, At);
    }
    QPoint ItemCenter(QListWidget& List, int Row)
    {
        // The point is in the coordinates of the list's viewport, so clicks made with it must go
        // to the viewport and not to the list.
        return List.visualItemRect(List.item(Row)).center();
    }

    DrivingDialogService* Service = nullptr;
    std::unique_ptr<TScopedDialogService> Scope;
};

} // namespace

// The user name goes in and comes back through the same variable, while the password passed in is
// not shown. OK writes both variables, and cancel leaves both alone.
TEST_F(DatabaseDialogsTest, TheLoginShowsTheDatabaseAndAsksAnEmptyPassword)
{
    std::string User = "gis";
    std::string Password = "old";
    Service->Drive = [](QDialog& D) {
        auto& Form = dynamic_cast<TDatabaseLoginForm&>(D);
        EXPECT_EQ(Form.windowTitle(), "Подключение к базе данных");
        EXPECT_EQ(Form.size(), QSize(316, 159));
        EXPECT_EQ(Form.EditDatabase().text(), "Карты");
        EXPECT_FALSE(Form.EditDatabase().isEnabled());
        EXPECT_EQ(Form.EditUserName().text(), "gis");
        EXPECT_EQ(Form.EditPassword().text(), "") << "the password starts empty";
        EXPECT_EQ(Form.EditPassword().echoMode(), QLineEdit::Password);
        EXPECT_EQ(Form.ButtonOK().geometry(), QRect(155, 129, 75, 25));
        KeepFormPicture(Form, "DatabaseLoginForm");
        Activate(&Form, &Form.EditUserName());
        Form.EditUserName().selectAll();
        Type(&Form.EditUserName(), "admin");
        // Tab leaves the name, and Return in the password field accepts the form without a click
        // on the button.
        Key(&Form.EditUserName(), Qt::Key_Tab);
        Type(&Form.EditPassword(), "секрет");
        Key(&Form.EditPassword(), Qt::Key_Return);
    };
    EXPECT_TRUE(ShowDatabaseLoginDialog("Карты", User, Password));
    EXPECT_EQ(User, "admin");
    EXPECT_EQ(Password, "секрет");

    Service->Drive = [](QDialog& D) {
        auto& Form = dynamic_cast<TDatabaseLoginForm&>(D);
        // The password variable holds "секрет" by now, and the field must still start empty.
        EXPECT_EQ(Form.EditPassword().text(), "") << "whatever was entered before";
        Type(&Form.EditPassword(), "x");
        Key(&Form.EditPassword(), Qt::Key_Escape);
    };
    EXPECT_FALSE(ShowDatabaseLoginDialog("Карты", User, Password));
    EXPECT_EQ(User, "admin");
    EXPECT_EQ(Password, "секрет") << "a cancel changes nothing";
}

// Groups without names get no tab, so tab numbers and group numbers part ways: tabs 0 and 1 stand
// for groups 0 and 2. The result must be the group number.
TEST_F(DatabaseDialogsTest, OnlyGroupsWithNamesGetTabsAndKeepTheirPositions)
{
    const std::vector<std::string> Tables{"Orders", "Towns", "Roads"};
    const std::vector<std::string> NoSystemTables;
    const std::vector<std::string> Procedures{"GetList", "Calc"};
    // Makes a fresh list of groups for each of the three calls below.
    const auto Groups = [&] {
        return std::vector<TDatabaseItems>{
            MakeDatabaseItems("Таблицы", 427, Tables),
            MakeDatabaseItems("Системные таблицы", 427, NoSystemTables),
            MakeDatabaseItems("Хранимые процедуры", 428, Procedures),
            MakeDatabaseItems("Системные процедуры", 428, NoSystemTables)};
    };
    Service->Drive = [this](QDialog& D) {
        auto& Form = dynamic_cast<TDatabaseItemSelectForm&>(D);
        EXPECT_EQ(Form.windowTitle(), "Выбор элементов базы данных");
        EXPECT_EQ(Form.size(), QSize(356, 224));
        EXPECT_EQ(Form.minimumSize(), QSize(300, 200));
        EXPECT_EQ(Form.HelpLink().Link(), "Chapter18-3.htm#pic-18-10");
        QTabBar& Tabs = Form.TabControl();
        QListWidget& List = Form.ListView();
        // A failed assertion here leaves the driver alone, not the test. The form then stays open,
        // counts as cancelled, and the assertion on the call fails in turn.
        ASSERT_EQ(Tabs.count(), 2);
        EXPECT_EQ(Tabs.tabText(0), "Таблицы");
        EXPECT_EQ(Tabs.tabText(1), "Хранимые процедуры");
        ASSERT_EQ(List.count(), 3);
        EXPECT_FALSE(Form.ButtonOk().isEnabled()) << "nothing is selected";

        // A double click where no name is does nothing while OK is off.
        DoubleClickAt(List.viewport(),
                      QPoint(List.viewport()->width() - 3, List.viewport()->height() - 3));
        EXPECT_TRUE(Form.isVisible());

        // Selecting a name is what turns OK on.
        ClickAt(List.viewport(), ItemCenter(List, 1));
        EXPECT_TRUE(Form.ButtonOk().isEnabled());
        KeepFormPicture(Form, "DatabaseItemSelectForm");

        // Another tab shows its own names; the selection goes.
        ClickAt(&Tabs, Tabs.tabRect(1).center());
        ASSERT_EQ(Tabs.currentIndex(), 1);
        ASSERT_EQ(List.count(), 2);
        EXPECT_EQ(List.item(0)->text(), "GetList");
        EXPECT_TRUE(List.selectedItems().isEmpty());
        EXPECT_FALSE(Form.ButtonOk().isEnabled());

        // Ctrl adds the first name to the second.
        ClickAt(List.viewport(), ItemCenter(List, 1));
        CtrlClick(List.viewport(), ItemCenter(List, 0));
        EXPECT_EQ(List.selectedItems().size(), 2);
        // Return in the list accepts the form as OK does.
        Key(&List, Qt::Key_Return);
    };
    // Both variables start with values that cannot be a result, so the checks after the call show
    // that each was overwritten.
    int GroupIndex = -1;
    std::vector<std::string> List{"stale"};
    ASSERT_TRUE(SelectDatabaseItems(Groups(), GroupIndex, List));
    EXPECT_EQ(GroupIndex, 2) << "the procedures keep their position";
    EXPECT_EQ(List, (std::vector<std::string>{"GetList", "Calc"})) << "in list order";

    Service->Drive = [this](QDialog& D) {
        auto& Form = dynamic_cast<TDatabaseItemSelectForm&>(D);
        QListWidget& List = Form.ListView();
        // The third row is "Roads" of the first tab. The group number passed in is 2 from the call
        // before, so it does not decide which tab the form opens on.
        DoubleClickAt(List.viewport(), ItemCenter(List, 2));
    };
    ASSERT_TRUE(SelectDatabaseItems(Groups(), GroupIndex, List)) << "a double click is OK";
    EXPECT_EQ(GroupIndex, 0);
    EXPECT_EQ(List, (std::vector<std::string>{"Roads"}));

    Service->Drive = [this](QDialog& D) {
        auto& Form = dynamic_cast<TDatabaseItemSelectForm&>(D);
        // A name is selected before Escape, so the unchanged variables show that a selection is
        // not handed over by itself.
        ClickAt(Form.ListView().viewport(), ItemCenter(Form.ListView(), 0));
        Key(&Form.ListView(), Qt::Key_Escape);
    };
    EXPECT_FALSE(SelectDatabaseItems(Groups(), GroupIndex, List));
    EXPECT_EQ(GroupIndex, 0) << "a cancel leaves both untouched";
    EXPECT_EQ(List, (std::vector<std::string>{"Roads"}));
}

TEST_F(DatabaseDialogsTest, NoNamesAtAllRaiseTheMessage)
{
    const std::vector<std::string> None;
    // The error must come before a form is shown; if one appears, the driver reports it.
    Service->Drive = [](QDialog&) { ADD_FAILURE() << "no dialog without names"; };
    int GroupIndex = 5;
    std::vector<std::string> List;
    EXPECT_EQ(ErrorOf([&] {
                  SelectDatabaseItems({MakeDatabaseItems("Таблицы", 427, None)}, GroupIndex, List);
              }),
              "В базе данных нет доступных элементов");
    // The index passed in must survive the error.
    EXPECT_EQ(GroupIndex, 5);
}

TEST_F(DatabaseDialogsTest, TheConnectionStringIsBuiltFromTypedFieldsAndTested)
{
    TestServer Server;
    // A server is needed because the Test button below is expected to report a successful
    // connection.
    OVL_REQUIRE_TEST_SERVER(Server);
    // The pairs stand in the order in which the fields are filled. The password is not typed, so
    // it has no pair.
    const std::string Expected = "Provider=PostgreSQL.1;Data Source=" + Server.Host +
                                 ";Initial Catalog=" + Server.Database + ";User ID=" + Server.User;
    std::string Text;
    Service->Drive = [&](QDialog& D) {
        auto& Form = dynamic_cast<TConnectionStringForm&>(D);
        EXPECT_EQ(Form.windowTitle(), "Параметры соединения");
        // Keys go to the line edit inside the combo, since the provider is typed and not picked
        // from the list.
        QLineEdit* Provider = Form.ComboProvider().lineEdit();
        Activate(&Form, Provider);
        Type(Provider, "PostgreSQL.1");
        Key(Provider, Qt::Key_Tab);
        Type(&Form.EditServer(), QString::fromStdString(Server.Host));
        Key(&Form.EditServer(), Qt::Key_Tab);
        Type(&Form.EditDatabase(), QString::fromStdString(Server.Database));
        Key(&Form.EditDatabase(), Qt::Key_Tab);
        Type(&Form.EditUserName(), QString::fromStdString(Server.User));
        // The string is complete before OK: it follows the fields while they are typed.
        EXPECT_EQ(Form.EditConnectionString().text().toStdString(), Expected);
        Click(&Form.ButtonTest(), Form.ButtonTest().rect().center());
        EXPECT_EQ(Form.LabelResult().text(), "Подключение успешно выполнено");
        KeepFormPicture(Form, "ConnectionStringForm");
        Key(&Form.EditUserName(), Qt::Key_Return);
    };
    EXPECT_TRUE(ShowConnectionStringDialog(Text));
    EXPECT_EQ(Text, Expected);
}

TEST_F(DatabaseDialogsTest, CancelKeepsTheStringAndAnUnreadableStringIsKeptAsTyped)
{
    // The last pair has no field on the form that this test touches. It is there to show that
    // editing the server replaces one value and leaves its neighbours alone.
    std::string Text = "Provider=PostgreSQL.1;Data Source=db;Persist Security Info=False";
    Service->Drive = [](QDialog& D) {
        auto& Form = dynamic_cast<TConnectionStringForm&>(D);
        EXPECT_EQ(Form.ComboProvider().currentText(), "PostgreSQL.1");
        EXPECT_EQ(Form.EditServer().text(), "db");
        Activate(&Form, &Form.EditServer());
        Form.EditServer().selectAll();
        Type(&Form.EditServer(), "other");
        EXPECT_EQ(Form.EditConnectionString().text(),
                  "Provider=PostgreSQL.1;Data Source=other;Persist Security Info=False")
            << "other pairs stay in place";
        Key(&Form.EditServer(), Qt::Key_Escape);
    };
    // The form's own string had already changed to "other", but the caller's text is written on OK
    // and not on cancel.
    EXPECT_FALSE(ShowConnectionStringDialog(Text));
    EXPECT_EQ(Text, "Provider=PostgreSQL.1;Data Source=db;Persist Security Info=False");

    Service->Drive = [](QDialog& D) {
        auto& Form = dynamic_cast<TConnectionStringForm&>(D);
        Activate(&Form, &Form.EditConnectionString());
        Form.EditConnectionString().selectAll();
        // The quote opens and does not close, so the text cannot be split into pairs. It must not
        // be rebuilt from the fields, which would lose what was typed.
        Type(&Form.EditConnectionString(), "Provider=\"PostgreSQL.1;Data Source=x");
        EXPECT_EQ(Form.EditConnectionString().text(), "Provider=\"PostgreSQL.1;Data Source=x")
            << "an unclosed quote is kept as typed";
        Click(&Form.ButtonTest(), Form.ButtonTest().rect().center());
        // A failed test ends as text in the label, and the form stays usable: OK still accepts the
        // string as it stands.
        EXPECT_FALSE(Form.LabelResult().text().isEmpty()) << "the test says why it failed";
        EXPECT_NE(Form.LabelResult().text(), "Подключение успешно выполнено");
        Click(&Form.ButtonOK(), Form.ButtonOK().rect().center());
    };
    EXPECT_TRUE(ShowConnectionStringDialog(Text));
    EXPECT_EQ(Text, "Provider=\"PostgreSQL.1;Data Source=x");
}

// A name is matched without regard to letter case, and the spelling already in the string stays. A
// missing name is added at the end, and an empty value removes the pair. A value with a semicolon
// is quoted, as "a;b" is, and semicolons inside an existing quoted value do not split it.
TEST(ConnectionStringValueTest, PairsAreReplacedAddedAndRemoved)
{
    const struct {
        const char* Text;
        const char* Name;
        const char* Value;
        const char* Result;
    } Cases[] = {
        {"Provider=P;Data Source=S", "data source", "T", "Provider=P;Data Source=T"},
        {"Provider=P", "User ID", "u", "Provider=P;User ID=u"},
        {"Provider=P;User ID=u;X=1", "User ID", "", "Provider=P;X=1"},
        {"", "Password", "a;b", "Password=\"a;b\""},
        {"Extended Properties=\"A=1;B=2\"", "Provider", "M",
         "Extended Properties=\"A=1;B=2\";Provider=M"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(SetConnectionStringValue(Case.Text, Case.Name, Case.Value), Case.Result)
            << Case.Text << " " << Case.Name;
    }
}

} // namespace ovl::test

namespace ovl::test {

// Follows the link from the two database classes to the forms over the life of the program's
// units. It is absent after registration, present between Initialize and Finalize, and gone again
// after that.
TEST(DatabasesGuiUnitsTest, TheFormsServeTheBDEAndADODatabasesWhileTheUnitsRun)
{
    TProgramUnits Program;
    RegisterDatabasesGuiUnits(Program);
    // Both classes exist once the units are registered, so the references are taken before
    // Initialize and the same objects are watched throughout.
    const TLinkedBDEDatabaseClass& BDE = Program.Object<TLinkedBDEClasses>().Database();
    const TLinkedADODatabaseClass& ADO = Program.Object<TLinkedADOClasses>().Database();
    EXPECT_EQ(BDE.Dialogs(), nullptr);
    EXPECT_EQ(ADO.Dialogs(), nullptr);
    Program.List().Initialize();
    // Both classes point at one shared dialogs object owned by the program, not at one each.
    EXPECT_EQ(BDE.Dialogs(), &Program.Object<TDatabaseFormDialogs>());
    EXPECT_EQ(ADO.Dialogs(), &Program.Object<TDatabaseFormDialogs>());
    Program.List().Finalize();
    // Finalize must take the pointers back, so the classes do not go on referring to forms whose
    // units have ended.
    EXPECT_EQ(BDE.Dialogs(), nullptr);
    EXPECT_EQ(ADO.Dialogs(), nullptr);
}

} // namespace ovl::test
