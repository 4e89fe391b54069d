// Every window and message box of the configurator at its default size: no
// caption of a control is cut, and the window's own caption fits its title
// bar. Each is kept as a picture for a person to judge, in the build tree's
// "artifacts/configurator" (under a real X server with a window manager, with
// its frame, as the user sees it).

#include "base/Log.h"
#include "base/gui/TextLabel.h"
#include "configurator/core/ConnectionStore.h"
#include "configurator/core/DataType.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/DBConMgrForm.h"
#include "configurator/gui/DataLinkForm.h"
#include "configurator/gui/DataTypeEditorForm.h"
#include "configurator/gui/FailureText.h"
#include "configurator/gui/MainForm.h"
#include "configurator/gui/PasswordForm.h"
#include "configurator/gui/tests/ScratchRegistry.h"
#include "platform/ui/DialogService.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

const char* const kLayoutBase = "\\Software\\Trelvanex\\Ostravelin";

QString ArtifactFolder()
{
    const QString path = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/configurator";
    QDir().mkpath(path);
    return path;
}

bool OnRealScreen()
{
    return QGuiApplication::platformName() == "xcb";
}

// Waits until the window is on screen and painted, and on a real screen
// until the window manager has framed it.
void WaitShown(QWidget& window)
{
    test::WaitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    test::Drain();
    if (OnRealScreen())
        test::WaitUntil([&] { return window.frameGeometry() != window.geometry(); }, 1000);
    window.repaint();
    test::Drain();
}

// The window as a person sees it: with the window manager's frame when the
// screen is a real one.
void KeepPicture(QWidget& window, const QString& name)
{
    QPixmap picture;
    if (OnRealScreen() && window.screen()) {
        const QRect frame = window.frameGeometry();
        picture =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    if (picture.isNull())
        picture = window.grab();
    EXPECT_TRUE(picture.save(ArtifactFolder() + "/" + name + ".png")) << name.toStdString();
}

// The text a control shows and the width it needs for it; no text: nothing to check.
struct TShownText {
    QString Text;
    int Needed = 0;
};

TShownText ShownText(QWidget& w)
{
    if (auto* label = qobject_cast<QLabel*>(&w); label && !label->wordWrap())
        return {label->text(), label->sizeHint().width()};
    if (auto* button = qobject_cast<QAbstractButton*>(&w); button && !button->text().isEmpty())
        return {button->text(), button->sizeHint().width()};
    if (auto* group = qobject_cast<QGroupBox*>(&w))
        return {group->title(), group->minimumSizeHint().width()};
    if (auto* label = dynamic_cast<TTextLabel*>(&w))
        return {QString::fromStdString(label->Caption()), label->sizeHint().width()};
    return {};
}

// Every visible control's caption is whole, and the window's caption fits
// beside the title bar's buttons.
void ExpectNothingCut(QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        const TShownText shown = ShownText(*w);
        if (shown.Text.isEmpty())
            continue;
        EXPECT_GE(w->width(), shown.Needed)
            << "cut: \"" << shown.Text.toStdString() << "\" in " << w->metaObject()->className();
    }
    // A title bar takes a bold face of about the application's size, an icon
    // and three buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(window.windowTitle());
    EXPECT_LE(titleWidth + 110, window.frameGeometry().width())
        << "caption cut: " << window.windowTitle().toStdString();
    EXPECT_FALSE(window.windowTitle().contains(QStringLiteral(" — ")))
        << window.windowTitle().toStdString();
}

void Look(QWidget& window, const QString& name)
{
    window.show();
    WaitShown(window);
    ExpectNothingCut(window, name);
    KeepPicture(window, name);
}

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpConfiguratorApplication(*qApp);
        // The failures shown here are logged as the program would.
        ProcessLog().SetFileName((FRegistry.Dir() / "configurator.log").string());
        auto dialogs = std::make_unique<TAnsweringDialogService>();
        FDialogs = dialogs.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
    }

    void TearDown() override { ProcessLog().SetFileName(std::string()); }

    TScratchRegistry FRegistry{"layout"};
    TAnsweringDialogService* FDialogs = nullptr;
    std::unique_ptr<TScopedDialogService> FScope;
};

TEST_F(WindowLayoutTest, EveryWindowAtItsDefaultSize)
{
    TConfigDataModule data;
    TMainForm main(data, TMainFormDialogs{});
    Look(main, "main-window");

    TADOConnectionSets sets;
    AddConnectionSet(sets,
                     "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial "
                     "Catalog=model;Data Source=mssql",
                     "Сервер отдела", false, true);
    AddConnectionSet(sets,
                     "Provider=PostgreSQL.1;Password=\"\";User ID=ovl;Data Source=localhost;"
                     "Location=ostravelin_demo;Extended properties=\"\"",
                     "Демонстрационная база", false, true);
    TConnectionSetStore(kLayoutBase).Save(sets);
    for (int row : {0, 1}) {
        TDBConMgrForm manager(kLayoutBase, std::string());
        manager.Prepare();
        manager.ListBoxConnections()->setCurrentRow(row);
        Look(manager, QString("connection-manager-%1").arg(row));
    }

    TAttributeEditorForm attributeEditor;
    Look(attributeEditor, "attribute-editor");
    TPasswordForm password("ovltest");
    Look(password, "password");
    TDataLinkForm dataLink("Provider=PostgreSQL.1;User ID=ovl;Data Source=localhost");
    Look(dataLink, "data-link");
}

// The windows that show a model need one to read.
class WindowLayoutDbTest : public ModelDatabaseTest {
protected:
    void SetUp() override
    {
        ModelDatabaseTest::SetUp();
        SetUpConfiguratorApplication(*qApp);
    }
};

TEST_F(WindowLayoutDbTest, WindowsOfAModelAtTheirDefaultSize)
{
    FConnection->Execute(
        "INSERT INTO DictObjectTypes (LogicalName, PhysicalName, ParentTypeID) VALUES "
        "('Здание', 'Building', 0), ('Мост', 'Bridge', 0), ('Земельный участок', 'Parcel', 0)");
    FConnection->Execute(
        "INSERT INTO Attribute (LogicalName, PhysicalName, DataTypeID, IsNullable, ObjectTypeID) "
        "VALUES ('Длина пролёта', 'SpanLength', 1, 0, 2), ('Материал', 'Material', 2, 1, 2), "
        "('Число полос', 'Lanes', 0, 1, 2)");
    TConfigDataModule data;
    data.ADOConnection.SetConnectionString(FConnectionString);
    data.ADOConnection.Open();
    TMainForm main(data, TMainFormDialogs{});
    main.LoadDataTypes();
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(1));
    Look(main, "main-window-with-types");

    TDataType bridge;
    bridge.SetID(2);
    bridge.Refresh(data.ADOConnection);
    TDataTypeEditorForm typeEditor(data.ADOConnection);
    typeEditor.SetDataType(&bridge);
    Look(typeEditor, "type-editor");
    main.close();
}

TEST_F(WindowLayoutTest, MessageBoxesOfTheLongestTexts)
{
    FScope.reset(); // the real boxes
    struct Box {
        const char* Name;
        std::string Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default = TMsgDlgBtn{};
    };
    const Box boxes[] = {
        {"box-write-failed",
         DescribeFailure("Не удалось записать тип данных в базу данных.",
                         "ERROR: value too long for type character varying(255) (22001)"),
         mtError, mbOK},
        {"box-rule-broken",
         DescribeFailure("Не удалось записать тип данных в базу данных.",
                         "ERROR: new row for relation \"attribute\" violates check constraint "
                         "\"attribute_reserved\"\nDETAIL: Failing row contains (7, Длина, "
                         "Reserved, 1, 1, 3, null, null). (23514)"),
         mtError, mbOK},
        {"box-server-lost",
         DescribeFailure("Не удалось прочитать тип данных из базы данных.",
                         "FATAL: terminating connection due to administrator command (57P01)"),
         mtError, mbOK},
        {"box-server-unreachable",
         DescribeFailure("Подключение отсутствует.",
                         "connection to server on socket "
                         "\"/var/lib/ostravelin/demo-pg/socket/.s.PGSQL.5432\" failed: No such "
                         "file or directory\nIs the server running locally and accepting "
                         "connections on that socket?\nQPSQL: Unable to connect"),
         mtError, mbOK},
        {"box-password-refused",
         DescribeFailure("Не удалось подключиться к базе данных.",
                         "FATAL: password authentication failed for user \"ovltest\" (28P01)"),
         mtError, mbOK},
        {"box-refusal",
         "Служебное наименование «Мост 1» не подходит: в нём допустимы только латинские "
         "буквы, цифры и знак подчёркивания, а начинаться оно должно с буквы.",
         mtWarning, mbOK},
        {"box-remove", "Удалить подключение \"Демонстрационная база\"?", mtConfirmation,
         mbYes | mbNo, mbNo},
        {"box-create-current", SDBConMgrCreateCurrent, mtConfirmation, mbYes | mbNo},
        {"box-connected", SDBConMgrConnected, mtInformation, mbOK},
        {"box-warning", "Необходимо указать, какое подключение использовать.", mtWarning, mbOK},
    };
    for (const Box& box : boxes) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            seen = true;
            WaitShown(*shown);
            ExpectNothingCut(*shown, box.Name);
            KeepPicture(*shown, box.Name);
            shown->done(0);
        });
        MessageDlg(box.Text, box.Type, box.Buttons, box.Default);
        EXPECT_TRUE(seen) << box.Name;
    }
}

} // namespace
} // namespace ovl::test
