// The configurator as a new user meets it, on a server of the test's own that
// it stops and starts again.

#include "configurator/core/DataType.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/DBConMgrForm.h"
#include "configurator/gui/DataTypeEditorForm.h"
#include "configurator/gui/MainForm.h"
#include "configurator/gui/tests/ScratchRegistry.h"
#include "configurator/gui/tests/ScriptedDialogs.h"
#include "controls/TextEdit.h"
#include "controls/TreeSelectors.h"
#include "platform/db/AdoQuery.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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
    /// The set's string; empty when the server could not be started.
    std::string ConnectionString() const
    {
        if (FHost.empty())
            return {};
        return "Provider=PostgreSQL.1;Password=\"\";User ID=ovltest;Data Source=" + FHost +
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

std::string S(const QString& s)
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
        // The user's one connection set, as a colleague set it up: no password kept.
        TADOConnectionSets sets;
        AddConnectionSet(sets, FConnectionString, "Тестовая база", false, true);
        TConnectionSetStore(SConfiguratorBaseKey).Save(sets);
        auto dialogs = std::make_unique<TScriptedDialogs>();
        FDialogs = dialogs.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
    }
    void TearDown() override
    {
        FScope.reset();
        FCluster.reset();
    }

    /// The user picks the set, types the password (not remembered), applies
    /// it and closes the manager.
    void QueueManager()
    {
        FDialogs->Steps.push_back([](QDialog& dialog) {
            auto& form = dynamic_cast<TDBConMgrForm&>(dialog);
            test::Activate(&form, form.ListBoxConnections());
            ClickLine(form.ListBoxConnections(), 0);
            form.PasswordEdit()->setFocus();
            test::Type(form.PasswordEdit(), "secret");
            Click(form.ButtonApply());
            Click(form.ButtonClose());
            return ResultOf(dialog);
        });
    }
    /// The user types a new type with one attribute and presses OK; when
    /// the save is refused, Cancel.
    void QueueNewType(const std::string& name, const char* physical)
    {
        FDialogs->Steps.push_back([this, name, physical](QDialog& dialog) {
            auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
            test::Activate(&form, form.eLogicalName());
            form.eLogicalName()->SetText(name);
            form.ePhysicalName()->SetText(physical);
            FDialogs->Steps.push_back([](QDialog& attributeDialog) {
                auto& attribute = dynamic_cast<TAttributeEditorForm&>(attributeDialog);
                attribute.eLogicalName()->SetText("Длина");
                attribute.ePhysicalName()->SetText("Length");
                attribute.cbDataType()->SetItemIndex(1);
                Click(attribute.cbIsNotNullable());
                Click(attribute.btnOK());
                return ResultOf(attributeDialog);
            });
            Click(form.btnAdd());
            Click(form.btnOK());
            if (form.result() != QDialog::Accepted)
                Click(form.btnCancel());
            return ResultOf(dialog);
        });
    }
    int64_t Scalar(const std::string& sql)
    {
        TADOConnection c(FConnectionString);
        TADOQuery q(c);
        q.SetSQL(sql);
        q.Open();
        return q.FieldByName(q.FieldName(0)).AsInteger();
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

TEST_F(FirstRunTest, ManagerApplyAddFailStopStartReconnect)
{
    TConfigDataModule data;
    TMainForm main(data, ConfiguratorDialogs());

    // Start: the manager comes first; applying the set loads the empty model.
    QueueManager();
    test::Activate(&main, main.tvDataTypes());
    ASSERT_TRUE(FDialogs->Steps.empty());
    ASSERT_NE(main.RootNode(), nullptr);
    EXPECT_EQ(main.RootNode()->childCount(), 0);
    EXPECT_TRUE(FDialogs->Asked().empty());

    // A type with an attribute.
    main.tvDataTypes()->setCurrentItem(main.RootNode());
    QueueNewType("Мост", "Bridge");
    Click(main.btnAddDataType());
    ASSERT_EQ(main.RootNode()->childCount(), 1);
    EXPECT_EQ(S(main.RootNode()->child(0)->text(0)), "Мост");
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute WHERE PhysicalName = 'Length'"), 1);

    // A save the server refuses adds nothing, and says why.
    QueueNewType(std::string(300, 'x'), "TooLong");
    Click(main.btnAddDataType());
    EXPECT_EQ(main.RootNode()->childCount(), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    ASSERT_EQ(FDialogs->Asked().size(), 1u);
    EXPECT_EQ(FirstLine(LastBox().Text), "Не удалось записать тип данных в базу данных.");

    // The server goes away: the action fails with a message that says what failed.
    FCluster->Stop();
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(0));
    Click(main.btnEditDataType());
    ASSERT_EQ(FDialogs->Asked().size(), 2u);
    EXPECT_EQ(LastBox().Type, mtError);
    EXPECT_EQ(FirstLine(LastBox().Text), "Не удалось прочитать тип данных из базы данных.");
    EXPECT_GT(LastBox().Text.size(), FirstLine(LastBox().Text).size() + 1) << LastBox().Text;
    EXPECT_EQ(LastBox().Text.find('\t'), std::string::npos) << LastBox().Text;
    EXPECT_EQ(LastBox().Text.find("()"), std::string::npos) << LastBox().Text;
    EXPECT_TRUE(FDialogs->Steps.empty()); // no editor on a type that could not be read

    // It comes back; applying the same set again opens it afresh.
    FCluster->Start();
    QueueManager();
    Click(main.btnDBSetup());
    EXPECT_TRUE(FDialogs->Steps.empty());
    EXPECT_EQ(FDialogs->Asked().size(), 2u); // nothing asked, nothing failed
    ASSERT_NE(main.RootNode(), nullptr);
    ASSERT_EQ(main.RootNode()->childCount(), 1);

    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(0));
    FDialogs->Steps.push_back([](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        EXPECT_EQ(form.lvAttributes()->topLevelItemCount(), 1);
        form.eLogicalName()->SetText("Мост через реку");
        Click(form.btnOK());
        return ResultOf(dialog);
    });
    Click(main.btnEditDataType());
    EXPECT_EQ(S(main.RootNode()->child(0)->text(0)), "Мост через реку");
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мост через "
                     "реку'"),
              1);

    // The typed password never reached the registry, and no set was doubled.
    EXPECT_EQ(FRegistry.Hive("user.reg").find("secret"), std::string::npos);
    TADOConnectionSets stored;
    TConnectionSetStore(SConfiguratorBaseKey).LoadFromRoot(stored, false);
    EXPECT_EQ(stored.Count(), 1);
    main.close();
    data.ADOConnection.Close();
}

} // namespace
} // namespace ovl::test
