// Every window of the configurator at its default size: no caption of a
// control is cut, and the window's own caption fits its title bar. Each
// window is kept as a picture for a person to judge (under a real X server
// with a window manager, with its frame): in $OVL_TEST_ARTIFACTS, else in
// "artifacts/configurator" beside the test binary.

#include "base/gui/TextLabel.h"
#include "configurator/core/ConnectionStore.h"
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
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace ovl::test {
namespace {

const char* const kLayoutBase = "\\Software\\Trelvanex\\Ostravelin";

QString ArtifactFolder()
{
    const char* given = std::getenv("OVL_TEST_ARTIFACTS");
    const QString folder = given ? QString::fromLocal8Bit(given)
                                 : QCoreApplication::applicationDirPath() + "/artifacts";
    const QString path = folder + "/configurator";
    QDir().mkpath(path);
    return path;
}

// The window as a person sees it: with the window manager's frame when the
// screen is a real one.
void KeepPicture(QWidget& window, const QString& name)
{
    QPixmap picture;
    if (QGuiApplication::platformName() == "xcb" && window.screen()) {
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
    test::WaitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    test::Drain();
    ExpectNothingCut(window, name);
    KeepPicture(window, name);
}

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpConfiguratorApplication(*qApp);
        auto dialogs = std::make_unique<TAnsweringDialogService>();
        FDialogs = dialogs.get();
        FScope = std::make_unique<TScopedDialogService>(std::move(dialogs));
    }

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

    TADOConnection none;
    TDataTypeEditorForm typeEditor(none);
    Look(typeEditor, "type-editor");
    TAttributeEditorForm attributeEditor;
    Look(attributeEditor, "attribute-editor");
    TPasswordForm password("ovltest");
    Look(password, "password");
    TDataLinkForm dataLink("Provider=PostgreSQL.1;User ID=ovl;Data Source=localhost");
    Look(dataLink, "data-link");
}

TEST_F(WindowLayoutTest, MessageBoxesOfTheLongestTexts)
{
    FScope.reset(); // the real boxes
    struct Box {
        const char* Name;
        std::string Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };
    const Box boxes[] = {
        {"box-write-failed",
         DescribeFailure("Не удалось записать тип данных в базу данных.",
                         "ERROR: value too long for type character varying(255) (22001)"),
         mtError, mbOK},
        {"box-server-lost",
         DescribeFailure("Не удалось прочитать тип данных из базы данных.",
                         "FATAL: terminating connection due to administrator command (57P01)"),
         mtError, mbOK},
        {"box-refusal",
         "Служебное наименование «Мост 1» не подходит: в нём допустимы только латинские "
         "буквы, цифры и знак подчёркивания, а начинаться оно должно с буквы.",
         mtWarning, mbOK},
        {"box-remove", "Удалить подключение \"Демонстрационная база\"?", mtConfirmation,
         mbYes | mbNo},
    };
    for (const Box& box : boxes) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown)
                return;
            seen = true;
            test::Drain();
            ExpectNothingCut(*shown, box.Name);
            KeepPicture(*shown, box.Name);
            shown->done(0);
        });
        MessageDlg(box.Text, box.Type, box.Buttons);
        EXPECT_TRUE(seen) << box.Name;
    }
}

} // namespace
} // namespace ovl::test
