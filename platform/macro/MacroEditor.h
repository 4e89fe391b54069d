#pragma once
// The engine's editor: the modules of every project in a tree, the source
// of the chosen module in a plain-text pane, its procedures, and a
// properties pane with the project's and the module's names. Typing changes
// the module at once; F5 or "Выполнить" runs the procedure at the cursor.

#include <QWidget>

#include <string>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TMacroEngine;
class TMacroProject;

/// Caption of the editor; %s is the host's name.
inline constexpr const char* SMacroEditorCaption = "Редактор макросов - %s";

/// The editor window of one engine (made and owned by it).
class TMacroEditor : public QWidget {
public:
    explicit TMacroEditor(TMacroEngine& Engine);
    ~TMacroEditor() override;

    /// Reads the projects and modules again (after one was added or closed).
    void Reload();
    /// Shows module `ModuleName` of `Project` with the cursor at `Line`
    /// (from 1).
    void ShowModuleLine(TMacroProject& Project, const std::string& ModuleName, int Line);
    /// Runs the procedure the cursor is in; the status line tells the result
    /// or the error, and an error puts the cursor on its line.
    void RunAtCursor();
    /// Refreshes the list of procedures of the shown module.
    void RefreshProcedures();
    bool PropertiesVisible() const;
    void SetPropertiesVisible(bool Value);

    /// The source pane, the tree and the status line (for tests and hosts).
    QPlainTextEdit* SourcePane() const { return FSource; }
    QTreeWidget* ModuleTree() const { return FTree; }
    QLabel* StatusLine() const { return FStatus; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ModuleChosen(QTreeWidgetItem* Item);
    void SourceEdited();
    void FollowCursor();
    TMacroProject* CurrentProject() const;

    TMacroEngine& FEngine;
    QTreeWidget* FTree;
    QPlainTextEdit* FSource;
    QComboBox* FProcedures;
    QLabel* FStatus;
    QWidget* FProperties;
    QLabel* FProjectName;
    QLabel* FModuleName;
    /// The shown module: its project's index and its name.
    int FProjectIndex = -1;
    std::string FModule;
    bool FLoading = false;
};

} // namespace ovl
