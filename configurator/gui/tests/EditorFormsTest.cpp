#include "configurator/core/DataType.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/ConfiguratorDialogs.h"
#include "configurator/gui/DataTypeEditorForm.h"
#include "configurator/gui/MainForm.h"
#include "configurator/gui/NameMarks.h"
#include "configurator/gui/tests/ScriptedDialogs.h"
#include "controls/edits/TextEdit.h"
#include "controls/trees/TreeSelectors.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestDatabase.h"
#include "testsupport/db/ModelDatabaseTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>

namespace ovl::test {
namespace {

// The user fills an attribute editor and presses OK.
std::function<int(QDialog&)> FillAttribute(const char* logical, const char* physical, int type,
                                           bool mandatory)
{
    return [=](QDialog& dialog) {
        auto& form = dynamic_cast<TAttributeEditorForm&>(dialog);
        form.eLogicalName()->SetText(logical);
        form.ePhysicalName()->SetText(physical);
        form.cbDataType()->SetItemIndex(type);
        form.cbIsNotNullable()->setChecked(mandatory);
        form.btnOK()->click();
        return ResultOf(dialog);
    };
}

std::vector<std::string> RowCells(QTreeWidget* list, int row)
{
    std::vector<std::string> cells;
    QTreeWidgetItem* item = list->topLevelItem(row);
    for (int i = 0; i < item->columnCount(); ++i)
        cells.push_back(item->text(i).toStdString());
    return cells;
}

TEST(EditorForms, SecondBindIsRefusedWithThePartsMessages)
{
    TADOConnection unused;
    TDataType a, b;
    TDataTypeEditorForm typeEditor(unused);
    typeEditor.SetDataType(&a);
    try {
        typeEditor.SetDataType(&b);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Записывать FDataType в TDataTypeEditor можно только один раз, и "
                               "он уже был использован");
    }
    TAttribute x, y;
    TAttributeEditorForm attributeEditor;
    attributeEditor.SetAttribute(&x);
    try {
        attributeEditor.SetAttribute(&y);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Записывать FAttribute в TAttributeEditor можно только один раз, "
                               "и он уже был использован");
    }
}

TEST(EditorForms, AttributeListShowsFiveCellsAndAddedRowsFour)
{
    TADOConnection unused;
    TDataType type;
    auto a = std::make_unique<TAttribute>();
    a->SetID(7);
    a->SetLogicalName("Этажность");
    a->SetPhysicalName("Floors");
    a->SetDataTypeID(0);
    a->SetIsNullable(false);
    type.AddAttribute(std::move(a));
    auto b = std::make_unique<TAttribute>();
    b->SetID(8);
    b->SetLogicalName("Адрес");
    b->SetPhysicalName("Address");
    b->SetDataTypeID(2);
    type.AddAttribute(std::move(b));

    TDataTypeEditorForm form(unused);
    form.SetDataType(&type);
    EXPECT_EQ(RowCells(form.lvAttributes(), 0),
              (std::vector<std::string>{"Этажность", "0", "Floors", "да", "7"}));
    EXPECT_EQ(RowCells(form.lvAttributes(), 1),
              (std::vector<std::string>{"Адрес", "2", "Address", "нет", "8"}));
    EXPECT_EQ(form.lvAttributes()->columnWidth(1), 100);

    auto script = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs* steps = script.get();
    script->Steps.push_back(FillAttribute("Площадь", "Area", -1, true));
    script->Steps.push_back(FillAttribute("Площадь", "Area", 1, true));
    script->Steps.push_back([](QDialog&) { return mrCancel; });
    TScopedDialogService scoped(std::move(script));
    form.btnAddClick(); // no value type: refused, the editor stays
    ASSERT_EQ(steps->Asked().size(), 1u);
    EXPECT_EQ(steps->Asked()[0].Text, "Выберите тип данных атрибута.");
    EXPECT_EQ(type.Attributes().size(), 2u);
    form.btnAddClick();
    form.btnAddClick(); // cancelled: nothing added
    ASSERT_EQ(type.Attributes().size(), 3u);
    EXPECT_EQ(type.Attributes()[2]->DataTypeID(), 1);
    EXPECT_FALSE(type.Attributes()[2]->IsNullable());
    ASSERT_EQ(form.lvAttributes()->topLevelItemCount(), 3);
    // No "Код атрибута" cell until the attribute is written.
    EXPECT_EQ(RowCells(form.lvAttributes(), 2),
              (std::vector<std::string>{"Площадь", "1", "Area", "да"}));
    // Only an attribute not yet written can be removed.
    EXPECT_TRUE(form.btnDelete()->isEnabled());
    form.lvAttributes()->setCurrentItem(form.lvAttributes()->topLevelItem(0));
    EXPECT_FALSE(form.btnDelete()->isEnabled());
    // Every caption fits its column, and every column the list.
    const QFontMetrics metrics(form.lvAttributes()->header()->font());
    for (int i = 0; i < form.lvAttributes()->columnCount(); ++i) {
        const QString caption = form.lvAttributes()->headerItem()->text(i);
        EXPECT_GT(form.lvAttributes()->columnWidth(i), metrics.horizontalAdvance(caption))
            << caption.toStdString();
    }
    form.show();
    test::Drain();
    EXPECT_EQ(form.lvAttributes()->horizontalScrollBar()->maximum(), 0);
    form.hide();
}

// Every mark a name keeps is drawn, in the name field and in the lists: a
// name with a mark over a letter that has no precomposed form (a stress mark
// over a Cyrillic vowel) does not look like the name without it. Text that
// needs shaping keeps it.
TEST(EditorForms, EveryMarkOfANameIsDrawn)
{
    struct Case {
        const char* Marked;
        const char* Plain;
    };
    const Case cases[] = {
        {"Мо\u0301ст", "Мост"}, {"МО\u0301СТ", "МОСТ"}, {"зна\u0301ки", "знаки"}, {"й\u0301", "й"},
        {"x\u0301", "x"},       {"q\u0323", "q"},       {"Мост\u0300", "Мост"},
    };
    TADOConnection unused;
    TDataType type;
    TDataTypeEditorForm editor(unused);
    editor.SetDataType(&type);
    TConfigDataModule data;
    TMainForm main(data, TMainFormDialogs{});
    auto* row = new QTreeWidgetItem(main.tvDataTypes());
    // The editor is not shown: shown, it would read the model first.
    editor.eLogicalName()->resize(200, editor.eLogicalName()->sizeHint().height());
    main.show();
    test::Drain();
    const QString folder = QString::fromLocal8Bit(OVL_TEST_ARTIFACT_DIR) + "/configurator";
    QDir().mkpath(folder);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Marked);
        auto field = [&](const char* text) {
            editor.eLogicalName()->SetText(text);
            test::Drain();
            return editor.eLogicalName()->grab().toImage();
        };
        auto tree = [&](const char* text) {
            row->setText(0, QString::fromUtf8(text));
            test::Drain();
            return main.tvDataTypes()->viewport()->grab().toImage();
        };
        const QImage markedField = field(c.Marked);
        EXPECT_NE(markedField, field(c.Plain));
        const QImage markedRow = tree(c.Marked);
        EXPECT_NE(markedRow, tree(c.Plain));
        markedField.save(folder + QString("/name-mark-field-%1.png").arg(++i));
        markedRow.save(folder + QString("/name-mark-tree-%1.png").arg(i));
    }
    const QFont font = editor.eLogicalName()->font();
    const QString persian = QString::fromUtf8("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645");
    EXPECT_EQ(FontShowingMarks(font, persian).styleStrategy(), font.styleStrategy());
    EXPECT_EQ(FontShowingMarks(font, QString::fromUtf8("\u0628\u064E")).styleStrategy(),
              font.styleStrategy()); // an Arabic letter with its vowel mark: shaped
    EXPECT_EQ(FontShowingMarks(font, "Мост").styleStrategy(), font.styleStrategy());
    EXPECT_NE(FontShowingMarks(font, QString::fromUtf8("Мо\u0301ст")).styleStrategy(),
              font.styleStrategy());
    main.close();
}

// The test database, and the program's main window on it with the real
// editors, whose dialogs are played by `steps`.
class EditorFormsDbTest : public ModelDatabaseTest {
protected:
    void TearDown() override
    {
        for (auto& main : {&FMain, &FSecondMain}) {
            if (*main)
                (*main)->close();
            main->reset();
        }
        FData.ADOConnection.Close();
        FSecondData.ADOConnection.Close();
        FScope.reset();
        ModelDatabaseTest::TearDown();
    }
    TMainForm& StartProgram() { return StartRun(FData, FMain); }
    /// A second run of the program on the same database, with its own connection.
    TMainForm& StartSecondProgram() { return StartRun(FSecondData, FSecondMain); }
    /// The program on a model of one type, "Мост", chosen in the tree, that
    /// waits for another program's hold at most 1.5 s.
    TMainForm& StartOnABridgeWithAShortWait()
    {
        FConnection->Execute("INSERT INTO DictObjectTypes (LogicalName, PhysicalName, "
                             "ParentTypeID) VALUES ('Мост', 'Bridge', 0)");
        FData.LockWaitMs = 1500;
        TMainForm& main = StartProgram();
        if (main.RootNode()->childCount() > 0)
            main.tvDataTypes()->setCurrentItem(main.RootNode()->child(0));
        return main;
    }
    /// Expects one message more than `asked` so far: an error whose first
    /// line is `first`, saying that another program holds the model.
    void ExpectToldBusy(size_t asked, const std::string& first)
    {
        ASSERT_EQ(FSteps->Asked().size(), asked + 1);
        const TMessageRequest& message = FSteps->Asked().back();
        EXPECT_EQ(message.Type, mtError);
        EXPECT_EQ(message.Text.substr(0, message.Text.find('\n')), first) << message.Text;
        EXPECT_NE(message.Text.find("Таблицы модели данных сейчас заняты другой программой"),
                  std::string::npos)
            << message.Text;
        EXPECT_NE(message.Text.find("(55P03)"), std::string::npos) << message.Text;
    }

    TScriptedDialogs* FSteps = nullptr;
    TConfigDataModule FData;
    TConfigDataModule FSecondData;
    std::unique_ptr<TScopedDialogService> FScope;
    std::unique_ptr<TMainForm> FMain;
    std::unique_ptr<TMainForm> FSecondMain;

private:
    TMainForm& StartRun(TConfigDataModule& data, std::unique_ptr<TMainForm>& main)
    {
        TMainFormDialogs dialogs = ConfiguratorDialogs();
        const std::string connection = FConnectionString;
        dialogs.ChooseConnection = [connection](const std::string&, QWidget*) {
            return std::optional<std::string>(connection);
        };
        if (!FScope) {
            auto script = std::make_unique<TScriptedDialogs>();
            FSteps = script.get();
            FScope = std::make_unique<TScopedDialogService>(std::move(script));
        }
        main = std::make_unique<TMainForm>(data, dialogs);
        main->show();
        WaitUntil([&] { return main->RootNode() != nullptr; });
        return *main;
    }
};

TEST_F(EditorFormsDbTest, ParentChoiceLeavesOutTheTypeAndItsDescendants)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, ParentTypeID) VALUES "
                         "(1, 'Сооружение', 0), (2, 'Мост', 1), (3, 'Виадук', 2), "
                         "(4, 'Дорога', 0), (5, 'Здание', 4)");
    TDataType bridge;
    bridge.SetID(2);
    bridge.SetLogicalName("Мост");
    bridge.SetParentTypeID(1);
    TDataTypeEditorForm form(*FConnection);
    form.SetDataType(&bridge);
    form.FormShow();
    // First "<нет>", which takes the parent away.
    EXPECT_EQ(form.ParentTypeIDs(), (std::vector<int>{0, 1, 4, 5}));
    EXPECT_EQ(form.cbParentType()->ItemIndex(), 1); // its parent, preselected

    // Names and parent are taken on OK only.
    form.eLogicalName()->SetText("Мост через реку");
    form.cbParentType()->SetItemIndex(2);
    EXPECT_EQ(bridge.LogicalName(), "Мост");
    form.btnOKClick();
    EXPECT_EQ(bridge.LogicalName(), "Мост через реку");
    EXPECT_EQ(bridge.ParentTypeID(), 4);

    // A new type may take any type as its parent.
    TDataType fresh;
    TDataTypeEditorForm second(*FConnection);
    second.SetDataType(&fresh);
    second.FormShow();
    EXPECT_EQ(second.ParentTypeIDs().size(), 6u);
    EXPECT_EQ(second.cbParentType()->ItemIndex(), 0); // "<нет>"
}

TEST_F(EditorFormsDbTest, TheProgramsOwnDialogsAddATypeWithItsAttributes)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (LogicalName, ParentTypeID) VALUES "
                         "('Дорога', 0)");
    TMainForm& main = StartProgram();
    ASSERT_NE(main.RootNode(), nullptr);
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(0));

    FSteps->Steps.push_back([this](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        form.FormShow();
        form.eLogicalName()->SetText("Мост");
        form.ePhysicalName()->SetText("Bridge");
        FSteps->Steps.push_back(FillAttribute("Длина", "Length", 1, true));
        FSteps->Steps.push_back(FillAttribute("Материал", "Material", 2, false));
        form.btnAddClick();
        form.btnAddClick();
        form.btnOKClick();
        return ResultOf(dialog);
    });
    main.btnAddDataTypeClick();
    EXPECT_TRUE(FSteps->Asked().empty());
    const int64_t road = Scalar("SELECT ID FROM DictObjectTypes WHERE LogicalName = 'Дорога'");
    EXPECT_EQ(Scalar("SELECT ParentTypeID FROM DictObjectTypes WHERE PhysicalName = 'Bridge'"),
              road);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute"), 2);
    EXPECT_EQ(Scalar("SELECT DataTypeID FROM Attribute WHERE PhysicalName = 'Length'"), 1);
    EXPECT_EQ(Scalar("SELECT IsNullable FROM Attribute WHERE PhysicalName = 'Length'"), 0);
    EXPECT_LT(Scalar("SELECT ID FROM Attribute WHERE PhysicalName = 'Length'"),
              Scalar("SELECT ID FROM Attribute WHERE PhysicalName = 'Material'"));
}

// What is typed in decomposed form is written composed, as names are
// compared: the same name typed composed afterwards is taken.
TEST_F(EditorFormsDbTest, NamesAreWrittenInComposedForm)
{
    TMainForm& main = StartProgram();
    ASSERT_NE(main.RootNode(), nullptr);
    auto add = [&](const char* name, const char* service) {
        FSteps->Steps.push_back([=, this](QDialog& dialog) {
            auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
            form.FormShow();
            form.eLogicalName()->SetText(name);
            form.ePhysicalName()->SetText(service);
            if (FSteps->Asked().empty()) {
                FSteps->Steps.push_front(FillAttribute("Е\u0308мкость", "Volume", 1, false));
                form.btnAddClick();
            }
            form.btnOKClick();
            return dialog.result() == QDialog::Accepted ? ResultOf(dialog) : mrCancel;
        });
        main.btnAddDataTypeClick();
    };
    add("Мои\u0306", "Mine");
    EXPECT_TRUE(FSteps->Asked().empty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мой'"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute WHERE LogicalName = 'Ёмкость'"), 1);
    add("МОЙ", "Mine2");
    ASSERT_EQ(FSteps->Asked().size(), 1u);
    EXPECT_NE(FSteps->Asked()[0].Text.find("«МОЙ» уже есть"), std::string::npos)
        << FSteps->Asked()[0].Text;
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
}

TEST_F(EditorFormsDbTest, AFailedSaveKeepsTheEditorOpenWithEverythingTyped)
{
    TMainForm& main = StartProgram();
    ASSERT_NE(main.RootNode(), nullptr);

    const std::string tooLong(300, 'x'); // the column holds 255
    FSteps->Steps.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        form.eLogicalName()->SetText(tooLong);
        form.ePhysicalName()->SetText("Bridge");
        FSteps->Steps.push_back(FillAttribute("Длина", "Length", 1, true));
        form.btnAddClick();
        form.btnOK()->click();
        // Refused: the error is shown, the editor stays with all that was typed.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(form.eLogicalName()->Text(), tooLong);
        EXPECT_EQ(form.lvAttributes()->topLevelItemCount(), 1);
        EXPECT_EQ(main.RootNode()->childCount(), 0);
        form.eLogicalName()->SetText("Мост");
        form.btnOK()->click();
        return ResultOf(dialog);
    });
    main.btnAddDataTypeClick();
    ASSERT_EQ(FSteps->Asked().size(), 1u);
    const std::string error = FSteps->Asked()[0].Text;
    EXPECT_EQ(FSteps->Asked()[0].Type, mtError);
    EXPECT_EQ(error.substr(0, error.find('\n')), "Не удалось записать тип данных в базу данных.");
    EXPECT_EQ(error.find('\t'), std::string::npos);
    EXPECT_EQ(error.find("()"), std::string::npos);
    EXPECT_GT(error.size(), error.find('\n') + 1); // the server's reason follows

    ASSERT_EQ(main.RootNode()->childCount(), 1);
    EXPECT_EQ(main.RootNode()->child(0)->text(0).toStdString(), "Мост");
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    EXPECT_EQ(Scalar("SELECT count(*) FROM Attribute a JOIN DictObjectTypes t ON "
                     "a.ObjectTypeID = t.ID WHERE t.PhysicalName = 'Bridge'"),
              1);
}

// The model's types and a type's attributes come in id order, whatever order
// the server keeps them in: after an edit it returns the edited row last.
TEST_F(EditorFormsDbTest, ParentsAndAttributesComeInIdOrderAfterEdits)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (ID, LogicalName, ParentTypeID) VALUES "
                         "(1, 'Сооружение', 0), (2, 'Мост', 1), (3, 'Дорога', 0)");
    FConnection->Execute("INSERT INTO Attribute (ID, LogicalName, PhysicalName, DataTypeID, "
                         "IsNullable, ObjectTypeID) VALUES (1, 'Длина', 'Length', 1, 1, 2), "
                         "(2, 'Ширина', 'Width', 1, 1, 2)");
    FConnection->Execute("UPDATE DictObjectTypes SET LogicalName = 'Сооружение 1' WHERE ID = 1");
    FConnection->Execute("UPDATE Attribute SET LogicalName = 'Длина 1' WHERE ID = 1");
    TMainForm& main = StartProgram();
    main.tvDataTypes()->setCurrentItem(main.RootNode()->child(1));
    std::vector<int> parents;
    std::vector<std::string> attributes;
    FSteps->Steps.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        form.FormShow();
        parents = form.ParentTypeIDs();
        for (int row = 0; row < form.lvAttributes()->topLevelItemCount(); ++row)
            attributes.push_back(RowCells(form.lvAttributes(), row)[0]);
        return mrCancel;
    });
    main.btnEditDataTypeClick();
    EXPECT_EQ(parents, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(attributes, (std::vector<std::string>{"Длина 1", "Ширина"}));
}

// The hold of THeldModel by default: both tables of the model, exclusively.
const char* const SHoldTables = "LOCK TABLE DictObjectTypes, Attribute IN ACCESS EXCLUSIVE MODE";

// Another program that holds a part of the model, on a connection of its own:
// psql, in a transaction it keeps open while it sleeps after `hold`.
class THeldModel {
public:
    /// `watcher` (another connection to `database`) sees the hold and ends
    /// it; the hold ends by itself after `seconds`.
    THeldModel(TADOConnection& watcher, const std::string& database,
               const std::string& hold = SHoldTables, double seconds = 8)
        : FWatcher(watcher)
    {
        FName = "ovl-holder-" + std::to_string(QCoreApplication::applicationPid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PGAPPNAME", QString::fromStdString(FName));
        FPsql.setProcessEnvironment(environment);
        const char* host = std::getenv("OVL_TEST_PGHOST");
        const char* user = std::getenv("OVL_TEST_PGUSER");
        FPsql.start("psql", {"-h", host ? host : "", "-U", user ? user : "", "-d",
                             QString::fromStdString(database), "-c",
                             QString::fromStdString("BEGIN; " + hold + "; SELECT pg_sleep(" +
                                                    std::to_string(seconds) + "); COMMIT;")});
    }
    ~THeldModel()
    {
        Count("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
              "application_name = '" +
              FName + "'");
        FPsql.waitForFinished(5000);
    }
    THeldModel(const THeldModel&) = delete;
    THeldModel& operator=(const THeldModel&) = delete;

    /// Whether the hold is taken: the holder sleeps on it.
    bool Held()
    {
        return Count("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' AND "
                     "application_name = '" +
                     FName + "'") >= 1;
    }

private:
    int64_t Count(const std::string& sql)
    {
        TADOQuery query(FWatcher);
        query.SetSQL(sql);
        query.Open();
        return query.FieldByName(query.FieldName(0)).AsInteger();
    }

    TADOConnection& FWatcher;
    std::string FName;
    QProcess FPsql;
};

// Runs `action` while a timer of 50 ms asks `window` to repaint, and expects
// it to take between `minMs` and `maxMs` (by default about the bound of 1.5 s
// the tests give a wait for the model), with the window alive meanwhile: the
// timer ticked and the window painted.
void ExpectBoundedAndAlive(QWidget& window, const std::function<void()>& action,
                           qint64 minMs = 1400, qint64 maxMs = 7000)
{
    int ticks = 0, paints = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        window.update();
    });
    struct TPaintCount : QObject {
        int& Count;
        explicit TPaintCount(int& count) : Count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::Paint;
            return false;
        }
    } paintCount(paints);
    window.installEventFilter(&paintCount);
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    action();
    const qint64 took = clock.elapsed();
    timer.stop();
    window.removeEventFilter(&paintCount);
    EXPECT_GE(took, minMs);
    EXPECT_LT(took, maxMs);
    EXPECT_GE(ticks, 5);
    EXPECT_GE(paints, 3);
}

// While another program holds the model's tables, opening a type's editor,
// or the editor of a new one, waits no longer than a write would, with the
// windows alive (their timers run, they repaint), and then says that the
// model is busy; no editor stays open and nothing is written.
TEST_F(EditorFormsDbTest, AHoldOnTheModelBoundsReadsWithTheWindowAlive)
{
    TMainForm& main = StartOnABridgeWithAShortWait();
    ASSERT_EQ(main.RootNode()->childCount(), 1);
    THeldModel held(*FConnection, OwnTestDatabase());
    ASSERT_TRUE(WaitUntil([&] { return held.Held(); }));

    struct Case {
        const char* Name;
        std::function<void()> Open;
        const char* First; // the message's first line
    };
    bool editorShown = false;
    // The real editor, shown: it reads the model once on screen.
    auto showEditor = [&](QDialog& dialog) {
        editorShown = true;
        dialog.show();
        WaitUntil([&] { return !dialog.isVisible(); }, 5000);
        return ResultOf(dialog);
    };
    const Case cases[] = {
        {"Редактировать...", [&] { main.btnEditDataType()->click(); },
         "Не удалось прочитать тип данных из базы данных."},
        {"Добавить...",
         [&] {
             FSteps->Steps.push_back(showEditor);
             main.btnAddDataType()->click();
         },
         "Не удалось прочитать типы данных из базы данных."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t asked = FSteps->Asked().size();
        editorShown = false;
        ExpectBoundedAndAlive(main, c.Open);
        ExpectToldBusy(asked, c.First);
    }
    EXPECT_TRUE(editorShown); // the new type's editor opened and closed itself
    EXPECT_TRUE(FSteps->Steps.empty());
    EXPECT_EQ(main.RootNode()->childCount(), 1);
    EXPECT_EQ(main.RootNode()->child(0)->text(0).toStdString(), "Мост");
}

// A write that meets another program's hold on the model's tables waits no
// longer than its bound with the windows alive, then says that the model is
// busy; the editor stays open with what was typed, and nothing is written.
TEST_F(EditorFormsDbTest, AHoldOnTheModelBoundsWritesWithTheWindowAlive)
{
    TMainForm& main = StartOnABridgeWithAShortWait();
    ASSERT_EQ(main.RootNode()->childCount(), 1);
    bool kept = false;
    FSteps->Steps.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
        form.FormShow();
        form.eLogicalName()->SetText("Мост-Б");
        THeldModel held(*FConnection, OwnTestDatabase());
        EXPECT_TRUE(WaitUntil([&] { return held.Held(); }));
        const size_t asked = FSteps->Asked().size();
        ExpectBoundedAndAlive(main, [&] { form.btnOK()->click(); });
        ExpectToldBusy(asked, "Не удалось записать тип данных в базу данных.");
        kept = dialog.result() != QDialog::Accepted && form.eLogicalName()->Text() == "Мост-Б";
        return mrCancel;
    });
    main.btnEditDataTypeClick();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(FSteps->Steps.empty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мост'"), 1);
}

// Another program's lock on the type's row alone (its table stays free to
// lock) is met by the write's UPDATE, after the lock on the tables: that
// statement too waits in steps with the windows alive. A hold that ends
// within the wait lets the write through once; one past it gets the busy
// message, with nothing written and the editor open with what was typed.
TEST_F(EditorFormsDbTest, AHoldOnTheTypesRowWaitsWithTheWindowAlive)
{
    TMainForm& main = StartOnABridgeWithAShortWait();
    ASSERT_EQ(main.RootNode()->childCount(), 1);
    struct Case {
        const char* Lock;
        bool Outlasts; // the hold lasts past the write's wait
    };
    const Case cases[] = {{"FOR UPDATE", false}, {"FOR SHARE", false}, {"FOR NO KEY UPDATE", false},
                          {"FOR UPDATE", true},  {"FOR SHARE", true},  {"FOR NO KEY UPDATE", true}};
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Lock) + (c.Outlasts ? ", past the wait" : ""));
        const std::string name = "Мост-" + std::to_string(++written);
        // Within the wait: a hold of 2.5 s against a wait of 8 s; past it, a
        // hold of 8 s against the wait of 1.5 s.
        FData.LockWaitMs = c.Outlasts ? 1500 : 8000;
        const size_t asked = FSteps->Asked().size();
        bool accepted = false;
        std::string kept;
        FSteps->Steps.push_back([&](QDialog& dialog) {
            auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
            form.FormShow();
            form.eLogicalName()->SetText(name);
            THeldModel held(*FConnection, OwnTestDatabase(),
                            std::string("SELECT ID FROM DictObjectTypes WHERE PhysicalName = "
                                        "'Bridge' ") +
                                c.Lock,
                            c.Outlasts ? 8 : 2.5);
            EXPECT_TRUE(WaitUntil([&] { return held.Held(); }));
            if (c.Outlasts)
                ExpectBoundedAndAlive(main, [&] { form.btnOK()->click(); });
            else
                ExpectBoundedAndAlive(
                    main, [&] { form.btnOK()->click(); }, 1000, 7000);
            accepted = dialog.result() == QDialog::Accepted;
            kept = form.eLogicalName()->Text();
            return accepted ? ResultOf(dialog) : mrCancel;
        });
        main.btnEditDataTypeClick();
        EXPECT_TRUE(FSteps->Steps.empty());
        if (c.Outlasts) {
            ExpectToldBusy(asked, "Не удалось записать тип данных в базу данных.");
            EXPECT_FALSE(accepted);
            EXPECT_EQ(kept, name);
            EXPECT_EQ(
                Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = '" + name + "'"),
                0);
        } else {
            EXPECT_EQ(FSteps->Asked().size(), asked);
            EXPECT_TRUE(accepted);
            EXPECT_EQ(
                Scalar("SELECT count(*) FROM DictObjectTypes WHERE LogicalName = '" + name + "'"),
                1);
        }
        EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    }
}

// Tables of another shape than the program needs, made by the test: the
// program says so, naming the table and the column and what the tables must
// be, as its own finding (no server's message), and writes nothing.
TEST_F(EditorFormsDbTest, TablesOfAnotherShapeAreToldAsSuch)
{
    struct Case {
        const char* Alter;
        bool OnWrite; // met by a write; else by reading the model
        const char* Says;
    };
    const Case cases[] = {
        {"ALTER TABLE DictObjectTypes DROP COLUMN ParentTypeID", false,
         "в таблице DictObjectTypes нет поля ParentTypeID"},
        {"ALTER TABLE Attribute DROP COLUMN IsNullable", false,
         "в таблице Attribute нет поля IsNullable"},
        {"ALTER TABLE DictObjectTypes ALTER COLUMN ID DROP IDENTITY", true,
         "поле ID таблицы DictObjectTypes не нумеруется автоматически"},
        {"ALTER TABLE Attribute DROP CONSTRAINT attribute_pkey; ALTER TABLE Attribute ALTER "
         "COLUMN ID DROP IDENTITY",
         true, "поле ID таблицы Attribute не нумеруется автоматически"},
        {"ALTER TABLE DictObjectTypes ALTER COLUMN ID DROP IDENTITY; ALTER TABLE "
         "DictObjectTypes ADD Code integer NOT NULL",
         true, "поле ID таблицы DictObjectTypes не нумеруется автоматически"},
        {"ALTER TABLE Attribute ADD Code integer NOT NULL", true,
         "поле code таблицы Attribute обязательно (NOT NULL без значения по умолчанию), а "
         "программа его не заполняет"},
    };
    TMainForm& main = StartProgram();
    ASSERT_NE(main.RootNode(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Alter);
        CreateModelTables(*FConnection);
        FConnection->Execute(c.Alter);
        const size_t asked = FSteps->Asked().size();
        main.btnDBSetup()->click(); // the same connection applied again reads the model anew
        if (c.OnWrite) {
            ASSERT_EQ(FSteps->Asked().size(), asked);
            FSteps->Steps.push_back([&](QDialog& dialog) {
                auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
                form.FormShow();
                form.eLogicalName()->SetText("Мост");
                form.ePhysicalName()->SetText("Bridge");
                FSteps->Steps.push_front(FillAttribute("Длина", "Length", 1, true));
                form.btnAddClick();
                form.btnOK()->click();
                EXPECT_NE(dialog.result(), QDialog::Accepted);
                return mrCancel;
            });
            main.btnAddDataType()->click();
            EXPECT_TRUE(FSteps->Steps.empty());
        }
        ASSERT_EQ(FSteps->Asked().size(), asked + 1);
        const TMessageRequest& message = FSteps->Asked().back();
        EXPECT_EQ(message.Type, mtError);
        EXPECT_EQ(message.Text.substr(0, message.Text.find('\n')),
                  c.OnWrite ? "Не удалось записать тип данных в базу данных."
                            : "Не удалось прочитать типы данных из базы данных.");
        EXPECT_NE(message.Text.find("Таблицы модели данных в этой базе данных устроены не так, "
                                    "как нужно программе: "),
                  std::string::npos)
            << message.Text;
        EXPECT_NE(message.Text.find(c.Says), std::string::npos) << message.Text;
        EXPECT_NE(message.Text.find("README"), std::string::npos) << message.Text;
        EXPECT_EQ(message.Text.find("Сообщение сервера"), std::string::npos) << message.Text;
        EXPECT_EQ(message.Text.find("Внутренняя ошибка"), std::string::npos) << message.Text;
        EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 0);
    }
}

// Two runs of the program on one database, a type's editor open in each: what
// the first writes, the second's OK finds there and refuses, saying what
// changed, with its editor still open and everything typed kept.
TEST_F(EditorFormsDbTest, TwoRunsCannotWriteWhatEachEditorRefuses)
{
    FConnection->Execute("INSERT INTO DictObjectTypes (LogicalName, PhysicalName, ParentTypeID) "
                         "VALUES ('Мост', 'Bridge', 0)");
    TMainForm& first = StartProgram();
    TMainForm& second = StartSecondProgram();
    ASSERT_EQ(first.RootNode()->childCount(), 1);
    ASSERT_EQ(second.RootNode()->childCount(), 1);
    first.tvDataTypes()->setCurrentItem(first.RootNode()->child(0));
    second.tvDataTypes()->setCurrentItem(second.RootNode()->child(0));

    struct Case {
        const char* Name;
        // What each run types in its editor before its OK.
        std::function<void(TDataTypeEditorForm&)> TypeFirst, TypeSecond;
        const char* Says; // a part of the second run's refusal
        std::function<void(TDataTypeEditorForm&)> ExpectKept;
        const char* Stands; // counts what the first run wrote: once
    };
    auto addLength = [this](TDataTypeEditorForm& form) {
        FSteps->Steps.push_front(FillAttribute("Длина", "Length", 1, false));
        form.btnAddClick();
    };
    const Case cases[] = {
        {"both add the same attribute", addLength, addLength,
         "У типа уже есть атрибут с наименованием «Длина»",
         [](TDataTypeEditorForm& form) {
             ASSERT_EQ(form.lvAttributes()->topLevelItemCount(), 1);
             EXPECT_EQ(RowCells(form.lvAttributes(), 0),
                       (std::vector<std::string>{"Длина", "1", "Length", "нет"}));
         },
         "SELECT count(*) FROM Attribute WHERE PhysicalName = 'Length'"},
        {"both rename the type",
         [](TDataTypeEditorForm& form) { form.eLogicalName()->SetText("Мост-Б"); },
         [](TDataTypeEditorForm& form) { form.eLogicalName()->SetText("Мост-А"); },
         "тип данных изменили в базе данных: наименование «Мост» теперь «Мост-Б»",
         [](TDataTypeEditorForm& form) { EXPECT_EQ(form.eLogicalName()->Text(), "Мост-А"); },
         "SELECT count(*) FROM DictObjectTypes WHERE LogicalName = 'Мост-Б'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Start from the bridge as the database holds it, in both runs.
        FConnection->Execute("DELETE FROM Attribute");
        FConnection->Execute("UPDATE DictObjectTypes SET LogicalName = 'Мост'");
        const size_t asked = FSteps->Asked().size();
        bool secondRefused = false;
        // The second run's editor opens first; while it is open, the first
        // run edits the type and writes it.
        FSteps->Steps.push_back([&](QDialog& dialog) {
            auto& form = dynamic_cast<TDataTypeEditorForm&>(dialog);
            form.FormShow();
            c.TypeSecond(form);
            FSteps->Steps.push_front([&](QDialog& firstDialog) {
                auto& firstForm = dynamic_cast<TDataTypeEditorForm&>(firstDialog);
                firstForm.FormShow();
                c.TypeFirst(firstForm);
                firstForm.btnOKClick();
                return ResultOf(firstDialog);
            });
            first.btnEditDataTypeClick();
            EXPECT_EQ(FSteps->Asked().size(), asked); // the first went through

            form.btnOK()->click();
            secondRefused = dialog.result() != QDialog::Accepted;
            EXPECT_TRUE(secondRefused);
            c.ExpectKept(form);
            form.btnCancel()->click();
            return ResultOf(dialog);
        });
        second.btnEditDataTypeClick();
        EXPECT_TRUE(FSteps->Steps.empty());
        EXPECT_TRUE(secondRefused);
        ASSERT_EQ(FSteps->Asked().size(), asked + 1);
        const TMessageRequest& refusal = FSteps->Asked().back();
        EXPECT_EQ(refusal.Type, mtWarning);
        EXPECT_NE(refusal.Text.find(c.Says), std::string::npos) << refusal.Text;
        EXPECT_NE(refusal.Text.find("едактор был открыт"), std::string::npos) << refusal.Text;
        EXPECT_NE(refusal.Text.find("его снова"), std::string::npos) << refusal.Text;
        EXPECT_EQ(Scalar(c.Stands), 1);
        EXPECT_EQ(Scalar("SELECT count(*) FROM DictObjectTypes"), 1);
    }
    // Opened again, the second run's editor shows the type as it is now, and
    // so does its tree.
    std::string shown;
    FSteps->Steps.push_back([&](QDialog& dialog) {
        shown = dynamic_cast<TDataTypeEditorForm&>(dialog).eLogicalName()->Text();
        return mrCancel;
    });
    second.btnEditDataTypeClick();
    EXPECT_EQ(shown, "Мост-Б");
    EXPECT_EQ(second.RootNode()->child(0)->text(0).toStdString(), "Мост-Б");
}

} // namespace
} // namespace ovl::test
