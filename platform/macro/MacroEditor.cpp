/*
 * Builds the macro editor's window and keeps the module tree, the source pane and the list of
 * procedures in step. Choosing a module in the tree loads its text, an edit goes straight back to
 * the project, and a cursor move selects the matching procedure in the list. FProjectIndex and
 * FModule name the module being worked on, and CurrentProject looks the project up in the engine
 * each time instead of keeping a pointer. FLoading is set while the code itself refills the tree
 * or the pane, so that the signals this sets off are not taken for the user's doing.
 */
#include "platform/macro/MacroEditor.h"

#include "platform/macro/MacroEngine.h"
#include "platform/macro/MacroProject.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ovl {

namespace {

constexpr const char* SRun = "Выполнить";
constexpr const char* SProjects = "Проекты";
constexpr const char* SProperties = "Свойства";
constexpr const char* SProjectLabel = "Проект:";
constexpr const char* SModuleLabel = "Модуль:";
constexpr const char* SDone = "Выполнено: %s";
constexpr const char* SFailed = "Ошибка в строке %d: %s";
constexpr const char* SNoProcedure = "Курсор не стоит в процедуре";
constexpr const char* SForeign = "(проект другой системы макросов)";
constexpr int RoleProject = Qt::UserRole;
// Set on module items only, so its presence tells a module from a project row.
constexpr int RoleModule = Qt::UserRole + 1;

} // namespace

TMacroEditor::TMacroEditor(TMacroEngine& Engine)
    : QWidget(Engine.Settings().MainWindow, Qt::Window), FEngine(Engine)
{
    setWindowTitle(ToQString(Format(SMacroEditorCaption, Engine.Settings().HostName)));
    if (!Engine.HostPicture().isNull())
        setWindowIcon(QIcon(QPixmap::fromImage(Engine.HostPicture())));
    resize(760, 480);

    FTree = new QTreeWidget;
    FTree->setHeaderLabel(ToQString(SProjects));
    FSource = new QPlainTextEdit;
    FSource->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    FProcedures = new QComboBox;
    auto* run = new QPushButton(ToQString(SRun));
    FStatus = new QLabel;
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    FProperties = new QWidget;
    auto* propsLayout = new QFormLayout(FProperties);
    propsLayout->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(ToQString(SProperties))));
    FProjectName = new QLabel;
    FModuleName = new QLabel;
    propsLayout->addRow(ToQString(SProjectLabel), FProjectName);
    propsLayout->addRow(ToQString(SModuleLabel), FModuleName);
    FProperties->hide();

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(FTree, 1);
    leftLayout->addWidget(FProperties);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(FProcedures, 1);
    bar->addWidget(run);
    rightLayout->addLayout(bar);
    rightLayout->addWidget(FSource, 1);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(FStatus);

    connect(FTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ModuleChosen(item); });
    connect(FSource, &QPlainTextEdit::textChanged, this, [this] { SourceEdited(); });
    connect(run, &QPushButton::clicked, this, [this] { RunAtCursor(); });
    connect(FSource, &QPlainTextEdit::cursorPositionChanged, this, [this] { FollowCursor(); });
    connect(FProcedures, &QComboBox::activated, this, [this](int index) {
        const int line = FProcedures->itemData(index).toInt();
        QTextCursor cursor(FSource->document()->findBlockByNumber(std::max(0, line - 1)));
        FSource->setTextCursor(cursor);
        FSource->setFocus();
    });
    Reload();
}

TMacroEditor::~TMacroEditor() = default;

// Null when no project is chosen (-1) or the index is outside the engine's present list, so
// callers must check.
TMacroProject* TMacroEditor::CurrentProject() const
{
    if (FProjectIndex < 0 || FProjectIndex >= FEngine.ProjectCount())
        return nullptr;
    return &FEngine.Project(FProjectIndex);
}

void TMacroEditor::Reload()
{
    // The flag makes ModuleChosen ignore changes of the current item while the tree is emptied and
    // refilled.
    FLoading = true;
    FTree->clear();
    QTreeWidgetItem* chosen = nullptr;
    for (int p = 0; p < FEngine.ProjectCount(); ++p) {
        const TMacroProject& project = FEngine.Project(p);
        auto* top = new QTreeWidgetItem(
            FTree, {project.Foreign() ? ToQString(SForeign) : ToQString(project.DisplayName())});
        top->setData(0, RoleProject, p);
        for (int m = 0; m < project.ModuleCount(); ++m) {
            auto* item = new QTreeWidgetItem(top, {ToQString(project.Module(m).Name)});
            item->setData(0, RoleProject, p);
            item->setData(0, RoleModule, ToQString(project.Module(m).Name));
            if (p == FProjectIndex && project.Module(m).Name == FModule)
                chosen = item;
        }
        top->setExpanded(true);
    }
    FLoading = false;
    // Making the item current emits currentItemChanged, which loads the module through
    // ModuleChosen. With no item to choose there is no such signal to count on, so ModuleChosen is
    // called directly to empty the pane. FLoading must be false by now, or ModuleChosen would
    // return at once either way.
    if (chosen) {
        FTree->setCurrentItem(chosen);
    } else {
        FProjectIndex = -1;
        FModule.clear();
        ModuleChosen(nullptr);
    }
}

void TMacroEditor::ModuleChosen(QTreeWidgetItem* Item)
{
    if (FLoading)
        return;
    // setPlainText emits textChanged; without the flag SourceEdited would write the loaded text
    // back into the project.
    FLoading = true;
    TMacroProject* project = nullptr;
    const TMacroModule* module = nullptr;
    if (Item && Item->data(0, RoleModule).isValid()) {
        FProjectIndex = Item->data(0, RoleProject).toInt();
        FModule = FromQString(Item->data(0, RoleModule).toString());
        project = CurrentProject();
        module = project ? project->FindModule(FModule) : nullptr;
    }
    FSource->setPlainText(module ? ToQString(module->Source) : QString());
    FSource->setReadOnly(!module);
    FProjectName->setText(project ? ToQString(project->DisplayName()) : QString());
    FModuleName->setText(module ? ToQString(module->Name) : QString());
    FLoading = false;
    RefreshProcedures();
}

void TMacroEditor::SourceEdited()
{
    if (FLoading)
        return;
    if (TMacroProject* project = CurrentProject())
        project->SetModuleSource(FModule, FromQString(FSource->toPlainText()));
}

void TMacroEditor::RefreshProcedures()
{
    const TMacroProject* project = CurrentProject();
    const TMacroModule* module = project ? project->FindModule(FModule) : nullptr;
    FProcedures->clear();
    if (!module)
        return;
    for (const TMacroProcedure& p : ScanMacroProcedures(module->Source))
        FProcedures->addItem(ToQString(p.Name), p.Line);
    // Adding the first item to an empty list makes it current, so the selection has to be moved to
    // the procedure at the cursor.
    FollowCursor();
}

void TMacroEditor::FollowCursor()
{
    // The list names the procedure the cursor is in.
    const int line = FSource->textCursor().blockNumber() + 1;
    int chosen = -1;
    for (int i = 0; i < FProcedures->count(); ++i) {
        if (FProcedures->itemData(i).toInt() <= line)
            chosen = i;
    }
    if (chosen >= 0)
        FProcedures->setCurrentIndex(chosen);
}

void TMacroEditor::ShowModuleLine(TMacroProject& Project, const std::string& ModuleName, int Line)
{
    for (int p = 0; p < FEngine.ProjectCount(); ++p) {
        if (&FEngine.Project(p) != &Project)
            continue;
        QTreeWidgetItem* top = FTree->topLevelItem(p);
        for (int m = 0; top && m < top->childCount(); ++m) {
            if (FromQString(top->child(m)->data(0, RoleModule).toString()) == ModuleName)
                FTree->setCurrentItem(top->child(m));
        }
    }
    // The block is looked up in the text now in the pane, so the module's item has to be chosen
    // first, as above. A Line of 0 goes to the first block.
    QTextCursor cursor(FSource->document()->findBlockByNumber(std::max(0, Line - 1)));
    FSource->setTextCursor(cursor);
    FSource->setFocus();
}

void TMacroEditor::RunAtCursor()
{
    TMacroProject* project = CurrentProject();
    if (!project || FModule.empty())
        return;
    const int cursorLine = FSource->textCursor().blockNumber() + 1;
    std::string procedure;
    // The procedures are asked from the project anew, since the list in the window is not
    // refreshed at each edit and its lines may be out of date.
    for (const TMacroProcedure& p : project->Procedures(FModule)) {
        if (p.Line <= cursorLine)
            procedure = p.Name;
    }
    if (procedure.empty()) {
        FStatus->setText(ToQString(SNoProcedure));
        return;
    }
    try {
        const Variant result = project->Run(FModule, procedure, {});
        FStatus->setText(ToQString(Format(
            SDone, procedure + (result.IsEmpty() ? std::string() : " = " + VarToStr(result)))));
    } catch (const Exception& e) {
        FStatus->setText(ToQString(Format(SFailed, project->LastErrorLine(), e.Message())));
        // Without a line above 0 there is nowhere to go, so the cursor stays where it was.
        if (project->LastErrorLine() > 0)
            ShowModuleLine(*project, FModule, project->LastErrorLine());
    }
}

void TMacroEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        RunAtCursor();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TMacroEditor::PropertiesVisible() const
{
    // isVisibleTo asks whether the pane would show if the editor did, so the answer holds while
    // the window itself is hidden; isVisible would be false then.
    return FProperties->isVisibleTo(this);
}

void TMacroEditor::SetPropertiesVisible(bool Value)
{
    FProperties->setVisible(Value);
}

} // namespace ovl
