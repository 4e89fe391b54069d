// Every window and message box of the configurator at its default size and
// at its smallest: no caption of a control is cut, every control keeps the
// size a user works with, every row of a list shows at the default size, and
// the window's own caption fits its title bar. Each is kept as a picture for
// a person to judge, in the build tree's "artifacts/configurator" (under a
// real X server with a window manager, with its frame, as the user sees it).

#include "base/Log.h"
#include "base/gui/TextLabel.h"
#include "configurator/core/ConnectionStore.h"
#include "configurator/core/DataType.h"
#include "configurator/core/ModelRules.h"
#include "configurator/core/StoredModel.h"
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
#include "controls/trees/Selector.h"
#include "platform/ui/DialogService.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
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
    // The window manager and the X server take their time to show what was
    // painted: the picture would miss a scroll bar that just appeared.
    if (OnRealScreen())
        test::WaitUntil([] { return false; }, 300);
}

// The window as a person sees it: with the window manager's frame when the
// screen is a real one.
void KeepPicture(QWidget& window, const QString& name)
{
    WaitShown(window); // what the checks laid out since shows too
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

// Every visible control's caption is whole, and (unless the user shrank the
// window) the window's caption fits beside the title bar's buttons.
void ExpectNothingCut(QWidget& window, const QString& name, bool wholeCaption = true)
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
    if (!wholeCaption)
        return;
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

// Entry fields and lists: the controls whose size a user works in. Their own
// parts (a complex edit's buttons, a list's viewport) are judged with them.
bool IsWorkArea(const QWidget& w)
{
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           dynamic_cast<const TCustomSelector*>(&w) || qobject_cast<const QAbstractScrollArea*>(&w);
}

bool InsideWorkArea(const QWidget& w, const QWidget& window)
{
    for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
        if (IsWorkArea(*p))
            return true;
    return false;
}

// Rows of `view` whose whole height shows in its viewport.
int RowsShown(const QAbstractItemView& view)
{
    const QAbstractItemModel* model = view.model();
    int shown = 0;
    for (int row = 0; model && row < model->rowCount(view.rootIndex()); ++row) {
        const QRect r = view.visualRect(model->index(row, 0, view.rootIndex()));
        if (r.isValid() && r.top() >= 0 && r.bottom() < view.viewport()->height())
            ++shown;
    }
    return shown;
}

// What a user needs of each control: a name field shows 20 characters (a
// password 10), a list 4 rows of at least 20 characters, a text box 2 lines,
// a caption or button its whole text at its full height; and nothing lies
// outside the window.
void ExpectUsable(QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QRect inside = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || InsideWorkArea(*w, window))
            continue;
        const std::string what = w->metaObject()->className() + std::string(" ") +
                                 w->objectName().toStdString() + " " +
                                 ShownText(*w).Text.toStdString();
        const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(at)) << "outside the window: " << what;
        const QFontMetrics metrics(w->font());
        const int character = metrics.averageCharWidth();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const int characters = edit->echoMode() == QLineEdit::Normal ? 20 : 10;
            EXPECT_GE(edit->width(), characters * character) << "narrow: " << what;
        } else if (qobject_cast<QComboBox*>(w) || dynamic_cast<TCustomSelector*>(w)) {
            EXPECT_GE(w->width(), 20 * character) << "narrow: " << what;
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            EXPECT_GE(text->viewport()->height(), 2 * metrics.lineSpacing()) << "low: " << what;
            EXPECT_GE(text->viewport()->width(), 20 * character) << "narrow: " << what;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
            EXPECT_GE(RowsShown(*view), std::min(rows, 4)) << "rows hidden: " << what;
            EXPECT_GE(view->viewport()->height(), 4 * metrics.height()) << "low: " << what;
            EXPECT_GE(view->viewport()->width(), 20 * character) << "narrow: " << what;
        }
        if (!ShownText(*w).Text.isEmpty() || qobject_cast<QAbstractButton*>(w))
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "low: " << what;
    }
}

// Every row of every list shows.
void ExpectEveryRowShown(QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(&window) || InsideWorkArea(*view, window) || !view->model())
            continue;
        EXPECT_EQ(RowsShown(*view), view->model()->rowCount(view->rootIndex()))
            << view->metaObject()->className();
    }
}

// The window at its default size, then shrunk as far as it goes.
void Look(QWidget& window, const QString& name)
{
    window.show();
    WaitShown(window);
    ExpectNothingCut(window, name);
    ExpectUsable(window, name);
    ExpectEveryRowShown(window, name);
    KeepPicture(window, name);

    window.resize(1, 1);
    EXPECT_TRUE(test::WaitUntil([&] { return window.size() == window.minimumSize(); }, 2000))
        << name.toStdString() << ": " << window.width() << " x " << window.height();
    WaitShown(window);
    ExpectNothingCut(window, name + "-minimum", false);
    ExpectUsable(window, name + "-minimum");
    KeepPicture(window, name + "-minimum");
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
    // The providers with the most parameters: every one of them shows.
    for (const char* provider : {"PostgreSQL.1", "SQLOLEDB.1"}) {
        TDataLinkForm dataLink(std::string("Provider=") + provider +
                               ";User ID=ovl;Data Source=localhost");
        Look(dataLink, QString("data-link-%1").arg(provider));
    }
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

// The refusals of a name with a line feed, and of the second of two runs
// whose editors were open at once (a rename, a name taken meanwhile), as the
// rules word them.
std::vector<std::string> RefusalsOfNamesAndOfTwoRuns()
{
    const TModelRules rules;
    TAttribute pasted;
    pasted.SetLogicalName("Две\nстроки");
    pasted.SetPhysicalName("Two");
    TDataType bridge;
    bridge.SetID(2);
    bridge.SetLogicalName("Мост");
    bridge.SetPhysicalName("Bridge");
    auto length = std::make_unique<TAttribute>();
    length->SetLogicalName("Длина");
    length->SetPhysicalName("Length");
    bridge.AddAttribute(std::move(length));
    const TTypeNames before{2, "Мост", "Bridge", 0};
    TStoredModel renamed;
    renamed.Types = {before};
    renamed.HasRow = true;
    renamed.Row = before;
    renamed.Row.LogicalName = "Мост-Б";
    TStoredModel taken;
    taken.Types = {before};
    taken.HasRow = true;
    taken.Row = before;
    taken.Attributes.push_back(std::make_unique<TAttribute>());
    taken.Attributes.back()->SetID(7);
    taken.Attributes.back()->SetLogicalName("Длина");
    taken.Attributes.back()->SetPhysicalName("Length");
    const std::string takenText = rules.CheckStored(bridge, before, taken).Message;
    bridge.SetLogicalName("Мост-А"); // as typed in the second run
    return {rules.CheckAttribute(pasted, {}).Message,
            rules.CheckStored(bridge, before, renamed).Message, takenText};
}

// A message box as the program shows it.
struct TBox {
    const char* Name;
    std::string Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default = TMsgDlgBtn{};
};

// Shows each of `boxes` as the real message box, expects nothing cut in it,
// and keeps its picture.
void KeepMessageBoxes(const std::vector<TBox>& boxes)
{
    for (const TBox& box : boxes) {
        SCOPED_TRACE(box.Name);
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

TEST_F(WindowLayoutTest, MessageBoxesOfTheLongestTexts)
{
    FScope.reset(); // the real boxes
    using Box = TBox;
    const std::vector<std::string> refusals = RefusalsOfNamesAndOfTwoRuns();
    const TModelRules rules;
    TAttribute separated;
    separated.SetLogicalName("Строка\u2028разделитель");
    separated.SetPhysicalName("Line");
    TAttribute invisible = separated;
    invisible.SetLogicalName("Мо\u200Bст");
    TDataType lookAlike;
    lookAlike.SetLogicalName("Мост ");
    lookAlike.SetPhysicalName("Bridge2");
    TDataType mixed;
    mixed.SetLogicalName("Большой Мoст");
    mixed.SetPhysicalName("Bridge3");
    TAttribute joiner = separated;
    joiner.SetLogicalName("Мо\u200Cст");
    const std::vector<Box> boxes = {
        {"box-mixed-script", rules.CheckType(mixed, {}, {}).Message, mtWarning, mbOK},
        {"box-joiner-refused", rules.CheckAttribute(joiner, {}).Message, mtWarning, mbOK},
        {"box-line-separator", rules.CheckAttribute(separated, {}).Message, mtWarning, mbOK},
        {"box-invisible-character", rules.CheckAttribute(invisible, {}).Message, mtWarning, mbOK},
        {"box-look-alike-taken",
         rules.CheckType(lookAlike, {{2, "Мост\u200B", "Bridge"}}, {}).Message, mtWarning, mbOK},
        {"box-connection-name", TDBConMgr::NameRefusal("Сервер\nотдела"), mtWarning, mbOK},
        {"box-model-busy-read",
         DescribeFailure("Не удалось прочитать тип данных из базы данных.",
                         "ERROR: canceling statement due to lock timeout\nCONTEXT: while "
                         "locking relation \"dictobjecttypes\" (55P03)",
                         "55P03"),
         mtError, mbOK},
        {"box-control-character", refusals[0], mtWarning, mbOK},
        {"box-changed-meanwhile", refusals[1], mtWarning, mbOK},
        {"box-taken-meanwhile", refusals[2], mtWarning, mbOK},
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
        {"box-model-busy",
         DescribeFailure("Не удалось записать тип данных в базу данных.",
                         "ERROR: canceling statement due to lock timeout\nCONTEXT: while "
                         "locking relation \"dictobjecttypes\" (55P03)",
                         "55P03"),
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
        {"box-warning", "Необходимо указать какое подключение использовать.", mtWarning, mbOK},
    };
    KeepMessageBoxes(boxes);
}

// The program's findings on tables of another shape than it needs, as the
// tables the test alters give them.
TEST_F(WindowLayoutDbTest, MessageBoxesOfTablesOfAnotherShape)
{
    struct Shape {
        const char* Name;
        const char* Alter;
        const char* What; // the failed action
        bool ForWrite;
    };
    const Shape shapes[] = {
        {"box-shape-missing-column", "ALTER TABLE DictObjectTypes DROP COLUMN ParentTypeID",
         "Не удалось прочитать типы данных из базы данных.", false},
        {"box-shape-id-not-numbered", "ALTER TABLE Attribute ALTER COLUMN ID DROP IDENTITY",
         "Не удалось записать тип данных в базу данных.", true},
        {"box-shape-required-column", "ALTER TABLE Attribute ADD Code integer NOT NULL",
         "Не удалось записать тип данных в базу данных.", true},
    };
    std::vector<TBox> boxes;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.Name);
        CreateModelTables(*FConnection);
        FConnection->Execute(shape.Alter);
        try {
            ExplainFailure(shape.What, [&] { CheckModelShape(*FConnection, shape.ForWrite); });
            ADD_FAILURE() << "no finding";
        } catch (const Exception& e) {
            boxes.push_back({shape.Name, e.Message(), mtError, mbOK});
        }
    }
    KeepMessageBoxes(boxes);
}

} // namespace
} // namespace ovl::test
