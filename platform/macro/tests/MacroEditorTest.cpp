/*
 * Drives the macro editor with simulated key presses and checks both the project behind it and
 * what the window shows. The fixture starts an engine, gives it one project with two modules,
 * opens the editor and selects Module1, so a test begins with an empty source pane ready for
 * typing. One test types procedures and runs them with F5; the other jumps to a module line,
 * switches the properties on and saves a picture of the window.
 */
#include "platform/macro/MacroEditor.h"

#include "platform/macro/MacroEngine.h"
#include "platform/macro/MacroProject.h"
#include "platform/macro/tests/MacroTestObjects.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

namespace {

class MacroEditorTest : public ::testing::Test {
protected:
    MacroEditorTest()
    {
        Tally = CreateComObject<TTally>();
        TMacroHostSettings settings;
        settings.HostName = "Ostravelin";
        Engine.Start(settings, ComPtr<IDispatch>(static_cast<ITally*>(Tally.get())), nullptr);
        Project = &Engine.AddProject("Macros");
        Project->AddModule("Module1");
        Project->AddModule("Tools");
        Engine.ShowEditor();
        Editor = Engine.Editor();
        // Selecting the first child of the project's tree item brings Module1 into the pane; what
        // the tests type lands in that module's source.
        Editor->ModuleTree()->setCurrentItem(Editor->ModuleTree()->topLevelItem(0)->child(0));
        Activate(Editor, Editor->SourcePane());
    }

    // Members are destroyed in reverse order, so Engine goes before this reference to the object
    // it was started with.
    ComPtr<TTally> Tally;
    TMacroEngine Engine;
    TMacroProject* Project = nullptr;
    TMacroEditor* Editor = nullptr;
};

} // namespace

TEST_F(MacroEditorTest, AProcedureTypedWithKeysRuns)
{
    QPlainTextEdit* pane = Editor->SourcePane();
    Type(pane, QStringLiteral("function Go() {"));
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("  Application.Add(5);"));
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("  return 'готово';"));
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("}"));
    // The source must hold exactly the typed text. A pane that indented new lines by itself would
    // put extra spaces before the closing brace.
    EXPECT_EQ(Project->FindModule("Module1")->Source,
              "function Go() {\n  Application.Add(5);\n  return 'готово';\n}");
    EXPECT_TRUE(Project->Modified());
    Key(pane, Qt::Key_Up); // inside the procedure
    Key(pane, Qt::Key_F5);
    EXPECT_EQ(Tally->Value().Value(), 5);
    EXPECT_EQ(Editor->StatusLine()->text(), QStringLiteral("Выполнено: Go = готово"));

    // A failing procedure: the status says where, and the cursor goes there.
    Key(pane, Qt::Key_End, Qt::ControlModifier);
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("function Bad() {"));
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("  Application.Fail('Нет');"));
    Key(pane, Qt::Key_Return);
    Type(pane, QStringLiteral("}"));
    EXPECT_TRUE(Engine.PreTranslate(
        pane, std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier).get()));
    EXPECT_EQ(Editor->StatusLine()->text(), QStringLiteral("Ошибка в строке 6: Нет"));
    EXPECT_EQ(pane->textCursor().blockNumber(), 5);
    EXPECT_FALSE(Engine.PreTranslate(
        pane, std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier).get()));
}

TEST_F(MacroEditorTest, ShowsModulesAndTheirLinesAndKeepsAPicture)
{
    Project->SetModuleSource("Tools", "// Инструменты\nfunction A() {}\n\nfunction B() {\n}\n");
    Editor->Reload();
    Engine.ShowModuleLine(*Project, "Tools", 4);
    EXPECT_EQ(Editor->SourcePane()->textCursor().blockNumber(), 3);
    EXPECT_EQ(Editor->findChild<QComboBox*>()->currentText(), QStringLiteral("B"));
    EXPECT_EQ(Editor->windowTitle(), QStringLiteral("Редактор макросов - Ostravelin"));
    EXPECT_FALSE(Engine.PropertiesVisible());
    Engine.SetPropertiesVisible(true);
    EXPECT_TRUE(Engine.PropertiesVisible());
    Engine.Idle(1);
    Drain();
    const QString folder = QStringLiteral(OVL_TEST_ARTIFACT_DIR "/macro");
    QDir().mkpath(folder);
    EXPECT_TRUE(Editor->grab().save(folder + QStringLiteral("/editor.png")));
    Engine.HideEditor();
    EXPECT_FALSE(Engine.EditorVisible());
}

} // namespace ovl::test
