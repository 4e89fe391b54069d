// The configurator as a new user meets it, on a server of the test's own that
// it stops and starts again: the first start, the manager's cancel and its
// memory of the applied set, a password the server wants and was not kept,
// entries the model cannot hold, a write the server refuses and its mending,
// the parent selector, a lost server, the log.

#include "base/Log.h"
#include "configurator/core/DataType.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/DBConMgrForm.h"
#include "configurator/gui/DataTypeEditorForm.h"
#include "configurator/gui/MainForm.h"
#include "configurator/gui/PasswordForm.h"
#include "configurator/gui/tests/ScratchRegistry.h"
#include "configurator/gui/tests/ScriptedDialogs.h"
#include "controls/edits/TextEdit.h"
#include "controls/trees/TreeSelectors.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/StringList.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ovl::test {
namespace {

/// A PostgreSQL cluster in a folder of its own, started at once.
class TOwnCluster {
public:
    TOwnCluster()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "ovl-firstrun-XXXXXX");
        FDir = ::mkdtemp(folder.data()) ? folder : std::string();
        Start();
    }
    ~TOwnCluster()
    {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    TOwnCluster(const TOwnCluster&) = delete;
    TOwnCluster& operator=(const TOwnCluster&) = delete;

    void Start()
    {
        const std::string prefix = "OVL_TEST_PGHOST=";
        for (const std::string& line : Run("start"))
            if (line.rfind(prefix, 0) == 0)
                FHost = line.substr(prefix.size());
    }
    void Stop() { Run("stop"); }
    /// Makes the server ask `role` for its password on the socket; takes
    /// effect once the server has reloaded its configuration.
    void RequirePassword(const std::string& role) const
    {
        const std::filesystem::path hba = std::filesystem::path(FDir) / "data" / "pg_hba.conf";
        std::stringstream rules;
        rules << std::ifstream(hba).rdbuf();
        const std::string text = rules.str();
        std::ofstream(hba, std::ios::trunc) << "local all " << role << " scram-sha-256\n" << text;
    }
    /// The set's string for `user`, without a password; empty when the
    /// server could not be started.
    std::string ConnectionString(const std::string& user = "ovltest") const
    {
        if (FHost.empty())
            return {};
        return "Provider=PostgreSQL.1;Password=\"\";User ID=" + user + ";Data Source=" + FHost +
               ";Location=ovltest;Extended properties=\"\"";
    }

private:
    std::vector<std::string> Run(const char* command) const
    {
        std::vector<std::string> lines;
        const std::string text = std::string(OVL_PG_CLUSTER_SCRIPT) + " " + command + " " + FDir;
        FILE* out = ::popen(text.c_str(), "r");
        if (!out)
            return lines;
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, out)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        ::pclose(out);
        return lines;
    }

    std::string FDir;
    std::string FHost;
};

void Click(QWidget* w)
{
    const QPoint at = w->rect().center();
    test::Mouse(w, QEvent::MouseButtonPress, at);
    test::Mouse(w, QEvent::MouseButtonRelease, at);
}

void ClickLine(QListWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    test::Mouse(list->viewport(), QEvent::MouseButtonPress, at);
    test::Mouse(list->viewport(), QEvent::MouseButtonRelease, at);
}

void DoubleClickRow(QTreeWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        test::Mouse(list->viewport(), type, at);
}

std::string StdText(const QString& s)
{
    return s.toStdString();
}

class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string shared;
        OVL_REQUIRE_TEST_DATABASE(shared); // runs only beside the servers of scripts/test
        FCluster = std::make_unique<TOwnCluster>();
        FConnectionString = FCluster->ConnectionString();
        ASSERT_FALSE(FConnectionString.empty()) << "the test's own server did not start";
        TADOConnection admin(FConnectionString);
        CreateModelTables(admin);
        // A rule of this model that no check of the program knows.
        admin.Execute("ALTER TABLE Attribute ADD CONSTRAINT attribute_reserved "
                      "CHECK (PhysicalName <> 'Reserved')");
        // The user works as a login that must give its password.
        admin.Execute("CREATE ROLE " + std::string(kUser) + " LOGIN PASSWORD '" + kPassword + "'");
        admin.Execute("GRANT ALL ON ALL TABLES IN SCHEMA public TO " + std::string(kUser));
        admin.Execute("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO " + std::string(kUser));
        FCluster->RequirePassword(kUser);
        admin.Execute("SELECT pg_reload_conf()");
        ASSERT_TRUE(test::WaitUntil([this] { return AsksForPassword(); }))
            << "the server does not ask for the password";
        // The user's connection sets, as a colleague set them up: no password kept,
        // the test's base second.
        TADOConnectionSets sets;
        AddConnectionSet(sets,
                         "Provider=PostgreSQL.1;Password=\"\";User ID=ovltest;Data "
                         "Source=/nonexistent;Location=other;Extended properties=\"\"",
                         "Другая база", false, true);
        AddConnectionSet(sets, FCluster->ConnectionString(kUser), "Тестовая база", false, true);
        TConnectionSetStore(SConfiguratorBaseKey).Save(sets);
        auto dialogs = std::make_unique<TScriptedDialogs>();
        FDialogs = dialogs.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
        ProcessLog().SetFileName((FRegistry.Dir() / "configurator.log").string());
    }
    void TearDown() override
    {
        ProcessLog().SetFileName(std::string());
        FScope.reset();
        FCluster.reset();
    }

    static constexpr const char* kUser = "ovlpass";
    static constexpr const char* kPassword = "secret";

    /// Whether the server refuses the user without a password.
    bool AsksForPassword() const
    {
        TADOConnection probe(FCluster->ConnectionString(kUser));
        try {
            probe.Open();
        } catch (const std::exception& e) {
            return std::string(e.what()).find("no password supplied") != std::string::npos;
        }
        return false;
    }

    /// The user applies the test's base (typing a password that is not
    /// remembered) and closes the manager with OK.
    void QueueApply()
    {
        FDialogs->Steps.push_back([](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            test::Activate(&form, form.ListBoxConnections());
            ClickLine(form.ListBoxConnections(), 1);
            form.PasswordEdit()->setFocus();
            test::Type(form.PasswordEdit(), kPassword);
            Click(form.ButtonApply());
            Click(form.ButtonClose());
            return ResultOf(dialog);
        });
    }
    /// The user finds the set applied last time applied and selected, and
    /// presses Enter.
    void QueueReopen()
    {
        FDialogs->Steps.push_back([](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            form.show();
            QApplication::setActiveWindow(&form);
            test::Drain();
            EXPECT_EQ(QApplication::focusWidget(), form.ListBoxConnections());
            EXPECT_EQ(form.ListBoxConnections()->currentRow(), 1);
            EXPECT_EQ(form.ConnSets().CurrentConnectionSet(), form.SelectedConnectionSet());
            EXPECT_EQ(StdText(form.ButtonClose()->text()), "ОК");
            EXPECT_TRUE(form.ButtonWarning()->isHidden());
            test::Key(form.ListBoxConnections(), Qt::Key_Return);
            EXPECT_EQ(form.result(), QDialog::Accepted);
            return ResultOf(dialog);
        });
    }
    /// The server asks for the password the manager did not keep: the user
    /// types `password` and presses OK.
    void QueuePassword(const char* password)
    {
        FDialogs->Steps.push_back([password](QDialog& dialog) {
            auto& form = dynamic_cast<TPasswordForm&>(dialog);
            test::Activate(&form, form.PasswordEdit());
            const QLabel* prompt = form.findChild<QLabel*>();
            EXPECT_TRUE(prompt && prompt->text().contains(kUser));
            test::Type(form.PasswordEdit(), password);
            Click(form.btnOK());
            return ResultOf(dialog);
        });
    }
    /// An attribute editor step: types the values, presses OK and expects
    /// `refusal` (empty: none) as the last message.
    static std::function<int(QDialog&)> Attribute(TScriptedDialogs* dialogs, std::string logical,
                                                  std::string physical, int type,
                                                  std::string refusal)
    {
        return [=](QDialog& dialog) {
            auto& form = dynamic_cast<TAttributeEditorForm&>(dialog);
            const size_t asked = dialogs->Asked().size();
            form.eLogicalName()->SetText(logical);
            form.ePhysicalName()->SetText(physical);
            form.cbDataType()->SetItemIndex(type);
            Click(form.btnOK());
            if (refusal.empty()) {
                EXPECT_EQ(dialogs->Asked().size(), asked);
                EXPECT_EQ(form.result(), QDialog::Accepted);
                return ResultOf(dialog);
            }
            EXPECT_NE(form.result(), QDialog::Accepted);
            EXPECT_EQ(dialogs->Asked().size(), asked + 1);
            if (dialogs->Asked().size() == asked + 1) {
                EXPECT_EQ(dialogs->Asked().back().Type, mtWarning);
                EXPECT_NE(dialogs->Asked().back().Text.find(refusal), std::string::npos)
                    << dialogs->Asked().back().Text;
            }
            Click(form.btnCancel());
            return ResultOf(dialog);
        };
    }
    /// Presses OK in the type editor and answers the message it gave (empty
    /// when it closed).
    std::string PressOK(TDataTypeEditorForm& form)
    {
        const size_t asked = FDialogs->Asked().size();
        Click(form.btnOK());
        if (form.result() == QDialog::Accepted)
            return {};
        return FDialogs->Asked().size() > asked ? FDialogs->Asked().back().Text
                                                : std::string("(nothing said)");
    }
    int64_t Scalar(const std::string& sql)
    {
        TADOConnection c(FConnectionString);
        TADOQuery q(c);
        q.SetSQL(sql);
        q.Open();
        return q.FieldByName(q.FieldName(0)).AsInteger();
    }
    std::vector<std::string> StoredNames() const
    {
        TADOConnectionSets stored;
        TConnectionSetStore(SConfiguratorBaseKey).LoadFromRoot(stored, false);
        std::vector<std::string> names;
        for (int i = 0; i < stored.Count(); ++i)
            names.push_back(stored.Connections(i).Name());
        return names;
    }
    std::string LogText() const
    {
        std::ifstream in(FRegistry.Dir() / "configurator.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return Cp1251ToUtf8(s.str()); // the log's own encoding
    }
    const TMessageRequest& LastBox() const { return FDialogs->Asked().back(); }
    static std::string FirstLine(const std::string& text)
    {
        return text.substr(0, text.find('\n'));
    }

    TScratchRegistry FRegistry{"firstrun"};
    std::unique_ptr<TOwnCluster> FCluster;
    std::string FConnectionString;
    TScriptedDialogs* FDialogs = nullptr;
    std::unique_ptr<TScopedDialogService> FScope;
};

TEST_F(FirstRunTest, FirstStartCancelMemoryPasswordRefusalsMendingParentsLostServer)
{
    TConfigDataModule data;
    TMainForm main(data, ConfiguratorDialogs());

    // The main window is on screen with the manager in front of it. The user
    // removes a set, clears the other's name and thinks better of it.
    FDialogs->Steps.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
        EXPECT_TRUE(main.windowHandle() && main.windowHandle()->isVisible());
        EXPECT_EQ(form.parentWidget(), &main);
        test::Activate(&form, form.ListBoxConnections());
        EXPECT_EQ(form.ListBoxConnections()->currentRow(), 0);
        FDialogs->QueueAnswer(mrYes);
        Click(form.ToolButtonRemove());
        form.NameEdit()->setText("");
        EXPECT_EQ(StdText(form.ButtonClose()->text()), "Отмена");
        Click(form.ButtonClose());
        return ResultOf(dialog);
    });
    test::Activate(&main, main.tvDataTypes());
    ASSERT_TRUE(test::WaitUntil([&] { return FDialogs->Steps.empty(); }));
    EXPECT_EQ(main.RootNode(), nullptr);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Другая база", "Тестовая база"}));

    QueueApply();
    Click(main.btnDBSetup());
    ASSERT_TRUE(FDialogs->Steps.empty());
    ASSERT_NE(main.RootNode(), nullptr);
    EXPECT_EQ(main.RootNode()->childCount(), 0);
    const size_t questions = FDialogs->Asked().size(); // the removal question
    EXPECT_EQ(questions, 1u);

    // A new type: nothing the model cannot hold gets through, and what the
    // server refuses can be mended.
    main.tvDataTypes()->setCurrentItem(main.RootNode());
    FDialogs->Steps.push_back([this](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        test::Activate(&form, form.eLogicalName());
        EXPECT_EQ(form.cbParentType()->ItemIndex(), 0);
        EXPECT_EQ(form.cbParentType()->Items().Strings(0), "<нет>");

        EXPECT_EQ(PressOK(form), "Укажите наименование типа данных.");
        form.eLogicalName()->SetText("Мост");
        form.ePhysicalName()->SetText("Мост 1");
        EXPECT_NE(PressOK(form).find("латинские буквы"), std::string::npos);
        form.ePhysicalName()->SetText("Bridge");

        const std::string tooLong(300, 'x');
        for (auto step : {Attribute(FDialogs, "Длина", "Reserved", -1, "Выберите тип данных"),
                          Attribute(FDialogs, tooLong, "Long", 0, "при наибольших 255"),
                          Attribute(FDialogs, "Длина", "Reserved", 1, "")}) {
            FDialogs->Steps.push_back(step);
            Click(form.btnAdd());
        }
        FDialogs->Steps.push_back(Attribute(FDialogs, "ДЛИНА", "Other", 0, "уже есть атрибут"));
        Click(form.btnAdd());
        FDialogs->Steps.push_back(Attribute(FDialogs, "Ширина", "Width", 1, ""));
        Click(form.btnAdd());
        EXPECT_EQ(form.lvAttributes()->topLevelItemCount(), 2);

        // The server refuses one attribute: the editor keeps everything.
        const std::string refused = PressOK(form);
        EXPECT_EQ(FirstLine(refused), "Не удалось записать тип данных в базу данных.");
        EXPECT_NE(refused.find("\nБаза данных не приняла запись: она нарушает правило этой "
                               "базы данных (ограничение «attribute_reserved»)"),
                  std::string::npos)
            << refused;
        EXPECT_NE(refused.find("Сообщение сервера: "), std::string::npos) << refused;
        EXPECT_EQ(LastBox().Type, mtError);
        EXPECT_NE(LogText().find("attribute_reserved"), std::string::npos);

        // Mended: the refused attribute changed, the other removed.
        FDialogs->Steps.push_back([](QDialog& attributeDialog) {
            auto& attribute = dynamic_cast<TAttributeEditorForm&>(attributeDialog);
            EXPECT_EQ(attribute.ePhysicalName()->Text(), "Reserved");
            EXPECT_EQ(attribute.cbDataType()->ItemIndex(), 1);
            attribute.ePhysicalName()->SetText("Length");
            Click(attribute.btnOK());
            return ResultOf(attributeDialog);
        });
        DoubleClickRow(form.lvAttributes(), 0);
        EXPECT_TRUE(FDialogs->Steps.empty());
        EXPECT_EQ(StdText(form.lvAttributes()->topLevelItem(0)->text(2)), "Length");
        form.lvAttributes()->setCurrentItem(form.lvAttributes()->topLevelItem(1));
        EXPECT_TRUE(form.btnDelete()->isEnabled());
        Click(form.btnDelete());
        EXPECT_EQ(form.lvAttributes()->topLevelItemCount(), 1);
        EXPECT_EQ(PressOK(form), "");
        return ResultOf(dialog);
    });
    Click(main.btnAddDataType());
    EXPECT_TRUE(FDialogs->Steps.empty());
    ASSERT_EQ(main.RootNode()->childCount(), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute WHERE PhysicalName = 'Length'"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 1);

    // A nameless type of an older model: chosen as the parent, it is shown as
    // such, and "<нет>" takes the parent away. The manager remembers the set,
    // but not the password, which the server asks for.
    TADOConnection(FConnectionString)
        .Execute("INSERT INTO DictObjectTypes (LogicalName, PhysicalName, ParentTypeID) "
                 "VALUES (NULL, 'Blank', 0)");
    const size_t shown = FDialogs->Asked().size();
    QueueReopen();
    QueuePassword(kPassword);
    Click(main.btnDBSetup());
    EXPECT_TRUE(FDialogs->Steps.empty());
    EXPECT_EQ(FDialogs->Asked().size(), shown); // no failure shown
    ASSERT_NE(main.RootNode(), nullptr);
    ASSERT_EQ(main.RootNode()->childCount(), 2);
    EXPECT_EQ(StdText(main.RootNode()->child(1)->text(0)), "<без имени>"); // not a blank line
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(1));
    FDialogs->Steps.push_back([this](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        test::Activate(&form, form.eLogicalName());
        const int index = form.cbParentType()->ItemIndex();
        if (index <= 0) {
            ADD_FAILURE() << "the nameless parent is not chosen";
            return mrCancel;
        }
        EXPECT_EQ(form.cbParentType()->Items().Strings(index), "<без имени>");
        // Typing chooses by the name, with the list open or closed.
        form.cbParentType()->DropDown();
        EXPECT_TRUE(form.cbParentType()->IsDroppedDown());
        test::Type(form.cbParentType(), "м");
        EXPECT_EQ(form.cbParentType()->Items().Strings(form.cbParentType()->ItemIndex()), "Мост");
        EXPECT_FALSE(form.cbParentType()->IsDroppedDown());
        test::WaitUntil([] { return false; }, 1100); // the next letters start a new name
        test::Type(form.cbParentType(), "<н");
        EXPECT_EQ(form.cbParentType()->ItemIndex(), 0);
        form.eLogicalName()->SetText("Опора");
        form.ePhysicalName()->SetText("Pier");
        EXPECT_EQ(PressOK(form), "");
        return ResultOf(dialog);
    });
    Click(main.btnAddDataType());
    EXPECT_EQ(Scalar("SELECT ParentTypeID FROM DictObjectTypes WHERE PhysicalName = 'Pier'"), 0);

    // The server goes away: the failure says what happened and what to do,
    // with the server's words below.
    FCluster->Stop();
    auto expectServerGone = [this](const char* what) {
        const std::string lost = LastBox().Text;
        EXPECT_EQ(LastBox().Type, mtError);
        EXPECT_EQ(FirstLine(lost), what);
        const std::string advice = lost.substr(lost.find('\n') + 1);
        EXPECT_TRUE(advice.rfind("Соединение с сервером базы данных прервано", 0) == 0 ||
                    advice.rfind("Сервер базы данных недоступен", 0) == 0)
            << lost;
        EXPECT_NE(lost.find("Сообщение сервера: "), std::string::npos) << lost;
        EXPECT_EQ(lost.find('\t'), std::string::npos) << lost;
        EXPECT_EQ(lost.find("()"), std::string::npos) << lost;
    };
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(0));
    const size_t before = FDialogs->Asked().size();
    Click(main.btnEditDataType());
    ASSERT_EQ(FDialogs->Asked().size(), before + 1);
    expectServerGone("Не удалось прочитать тип данных из базы данных.");
    EXPECT_TRUE(FDialogs->Steps.empty()); // no editor on a type that could not be read

    // A new type cannot be checked against a model that cannot be read: the
    // editor says so and closes before anything is typed.
    FDialogs->Steps.push_back([](QDialog& dialog) {
        test::Activate(&dialog, &dialog);
        EXPECT_TRUE(test::WaitUntil([&] { return dialog.isHidden(); }));
        return ResultOf(dialog);
    });
    Click(main.btnAddDataType());
    EXPECT_TRUE(FDialogs->Steps.empty());
    ASSERT_EQ(FDialogs->Asked().size(), before + 2);
    expectServerGone("Не удалось прочитать типы данных из базы данных.");
    EXPECT_EQ(main.RootNode()->childCount(), 3);

    // It comes back; applying the same set again opens it afresh. A wrong
    // password is refused with the reason, the right one opens it.
    FCluster->Start();
    QueueReopen();
    QueuePassword("wrong");
    Click(main.btnDBSetup());
    EXPECT_TRUE(FDialogs->Steps.empty());
    ASSERT_EQ(FDialogs->Asked().size(), before + 3);
    EXPECT_EQ(FirstLine(LastBox().Text), "Не удалось подключиться к базе данных.");
    EXPECT_NE(LastBox().Text.find("Сервер не принял имя пользователя или пароль"),
              std::string::npos)
        << LastBox().Text;
    EXPECT_EQ(main.RootNode(), nullptr);
    QueueReopen();
    QueuePassword(kPassword);
    Click(main.btnDBSetup());
    EXPECT_TRUE(FDialogs->Steps.empty());
    EXPECT_EQ(FDialogs->Asked().size(), before + 3); // nothing asked, nothing failed
    ASSERT_NE(main.RootNode(), nullptr);
    EXPECT_EQ(main.RootNode()->childCount(), 3);

    // The log holds every failure with the server's words, and never a password.
    const std::string log = LogText();
    for (const char* cause :
         {"повторите запись. Сообщение сервера: ERROR: new row for relation \"attribute\" "
          "violates check constraint \"attribute_reserved\"",
          "Не удалось прочитать типы данных", "password authentication failed"}) {
        SCOPED_TRACE(cause);
        EXPECT_NE(log.find(cause), std::string::npos) << cause;
    }
    EXPECT_EQ(log.find(kPassword), std::string::npos);

    // The typed password never reached the registry, and no set was doubled.
    EXPECT_EQ(FRegistry.Hive("user.reg").find(kPassword), std::string::npos);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Другая база", "Тестовая база"}));
    main.close();
    data.ADOConnection.Close();
}

} // namespace
} // namespace ovl::test
