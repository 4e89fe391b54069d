/*
 * Builds the window that the field viewers have in common and routes events to methods their
 * classes supply. Changes of data arrive through FDataSource and go to RecordChanged, while
 * changes of data state or clipboard go to UpdateActions. The edit commands run the virtual Load,
 * Save and the rest under RunGuarded. A derived class puts its view into Body, adds its own menu
 * entries and then calls AddBarItems, so that the bar commands end the menu.
 */
#include "databases/gui/fields/FieldViewFrame.h"

#include "base/gui/Storage.h"
#include "controls/StatusBar.h"
#include "databases/gui/fields/FieldViewTexts.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/qt/QtString.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/FileDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

TFieldViewFrame::TFieldViewFrame(QWidget* parent)
    : QWidget(parent, Qt::Tool), FToolPanel(new QWidget(this)),
      FNavigator(new TDBNavigator(FToolPanel)), FStatusBar(new TExStatusBar(this)),
      FBody(new QVBoxLayout), FPopupMenu(new QMenu(this)),
      FToolBarItem(new QAction(ToQString(fieldviewtexts::SToolBarItem), this)),
      FStatusBarItem(new QAction(ToQString(fieldviewtexts::SStatusBarItem), this)),
      FStorage(new TStorage(this))
{
    // Closing deletes the object, so it has to be created with new, and a pointer to it is dead
    // after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A window fitted to a small picture may cut its tool bar short.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* tools = new QHBoxLayout(FToolPanel);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    tools->addWidget(FNavigator);
    FToolPanel->setObjectName("ToolBar");
    // The panel is as high as its bars ask: fitting the window counts on it.
    FToolPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FStatusBar->setObjectName("StatusBar");
    FStatusBar->SetSimplePanel(true);
    // The bar sizes itself to no layout: one line of its text, as a status bar is.
    FStatusBar->setFixedHeight(std::max(19, FStatusBar->fontMetrics().height() + 6));
    layout->addWidget(FToolPanel);
    layout->addLayout(FBody, 1);
    layout->addWidget(FStatusBar);
    FNavigator->SetDataSource(&FDataSource);
    // These handlers end in pure virtual methods, which a derived class implements. No data set is
    // attached in this constructor, where that class does not exist yet.
    FDataSource.OnDataChange = [this](TDataSource&, TField* field) { RecordChanged(field); };
    FDataSource.OnStateChange = [this](TDataSource&) { UpdateActions(); };
    for (QAction* bar : {FToolBarItem, FStatusBarItem}) {
        bar->setCheckable(true);
        bar->setChecked(true);
    }
    // The triggered signal comes from the user's choice and not from setChecked, so the code that
    // adjusts the checks to the bars does not switch the bars in turn.
    connect(FToolBarItem, &QAction::triggered, this,
            [this](bool on) { FToolPanel->setVisible(on); });
    connect(FStatusBarItem, &QAction::triggered, this,
            [this](bool on) { FStatusBar->setVisible(on); });
    // The first part of the path is the object name given to the bar above, so the two should be
    // changed together.
    FStorage->StoredProps().Add("StatusBar.visible");
    // Restored settings change the bars: their commands' checks follow.
    FStorage->OnRestore = [this](TStorage*) {
        FToolBarItem->setChecked(!FToolPanel->isHidden());
        FStatusBarItem->setChecked(!FStatusBar->isHidden());
    };
    FClipboard = std::make_unique<TClipboard>();
    FClipboard->SetOnChange([this] { UpdateActions(); });

    using namespace fieldviewtexts;
    // MakeAction appends to the popup menu, so the order of these calls and separators is the
    // order of the menu.
    FEditLoad = MakeAction(SEditLoad, Qt::Key_F3, "document-open");
    FEditSave = MakeAction(SEditSave, Qt::Key_F2, "document-save-as");
    FEditPrint = MakeAction(SEditPrint, Qt::CTRL | Qt::Key_P, "document-print");
    FPopupMenu->addSeparator();
    FEditCut = MakeAction(SEditCut, Qt::SHIFT | Qt::Key_Delete, "edit-cut");
    FEditCopy = MakeAction(SEditCopy, Qt::CTRL | Qt::Key_Insert, "edit-copy");
    FEditPaste = MakeAction(SEditPaste, Qt::SHIFT | Qt::Key_Insert, "edit-paste");
    FEditDelete = MakeAction(SEditDelete, Qt::CTRL | Qt::Key_Delete, "edit-delete");
    FPopupMenu->addSeparator();
    // The pointers name pure virtual methods, and calling through them reaches the derived class's
    // override.
    const std::pair<QAction*, void (TFieldViewFrame::*)()> commands[] = {
        {FEditLoad, &TFieldViewFrame::Load},    {FEditSave, &TFieldViewFrame::Save},
        {FEditPrint, &TFieldViewFrame::Print},  {FEditCut, &TFieldViewFrame::Cut},
        {FEditCopy, &TFieldViewFrame::Copy},    {FEditPaste, &TFieldViewFrame::Paste},
        {FEditDelete, &TFieldViewFrame::Delete}};
    for (const auto& [action, command] : commands) {
        // The lambda captures this plain copy because a structured binding cannot be captured
        // portably before C++20.
        const auto run = command;
        connect(action, &QAction::triggered, this,
                [this, run] { RunGuarded([this, run] { (this->*run)(); }); });
    }
}

bool TFieldViewFrame::AskFileName(bool saving, const char* filter, const char* defaultExt,
                                  std::string& fileName)
{
    TFileDialogRequest request;
    request.Kind = saving ? fdSave : fdOpen;
    request.Filter = filter;
    request.DefaultExt = defaultExt;
    request.FileMustExist = !saving;
    request.OverwritePrompt = saving;
    std::vector<std::string> names;
    if (!ExecFileDialog(request, names))
        return false;
    // On cancel the method has already returned, with fileName unchanged.
    fileName = names.front();
    return true;
}

// The derived part is already destroyed here, so a handler that still ran would call a pure
// virtual method. The handlers are therefore removed before the data set is detached. The
// navigator is a child widget, deleted by the QWidget destructor after the member FDataSource is
// gone, so it has to let go of the data source first.
TFieldViewFrame::~TFieldViewFrame()
{
    FClipboard->SetOnChange({});
    FDataSource.OnDataChange = nullptr;
    FDataSource.OnStateChange = nullptr;
    FNavigator->SetDataSource(nullptr);
    FDataSource.SetDataSet(nullptr);
}

const std::string& TFieldViewFrame::StatusText() const
{
    return FStatusBar->SimpleText();
}

void TFieldViewFrame::SetStatus(const std::string& text)
{
    FStatusBar->SetSimpleText(text);
}

void TFieldViewFrame::SetNavigate(bool navigate)
{
    // A button set is a bit mask in which each button's bit is 1 shifted by its enumerator.
    const TButtonSet always = (1u << nbPost) | (1u << nbCancel) | (1u << nbRefresh);
    const TButtonSet moving = (1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast);
    FNavigator->SetVisibleButtons(navigate ? always | moving : always);
}

QAction* TFieldViewFrame::MakeAction(const char* caption, const QKeySequence& shortcut,
                                     const char* icon)
{
    auto* action = new QAction(ToQString(caption), this);
    if (icon) {
        // The counter is raised before use, so the first icon is registered under 1, and the same
        // number fetches it on the next line.
        FImages.Register(++FImageCount, {icon});
        action->setIcon(QIcon(QPixmap::fromImage(FImages.Image(FImageCount))));
    }
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    // A window shortcut works through a widget that holds the action. Adding it to the form keeps
    // the key working while the menu is closed.
    addAction(action);
    FPopupMenu->addAction(action);
    return action;
}

void TFieldViewFrame::AddBarItems()
{
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FToolBarItem);
    FPopupMenu->addAction(FStatusBarItem);
}

bool TFieldViewFrame::event(QEvent* event)
{
    // Showing or hiding a bar makes the layout post a LayoutRequest to this window, so the checks
    // also follow changes not made by the two commands.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
        event->type() == QEvent::LayoutRequest) {
        // isHidden tells the bar's own state, whereas isVisible would be false for as long as the
        // window itself is not shown.
        FToolBarItem->setChecked(!FToolPanel->isHidden());
        FStatusBarItem->setChecked(!FStatusBar->isHidden());
    }
    return QWidget::event(event);
}

void TFieldViewFrame::contextMenuEvent(QContextMenuEvent* event)
{
    // The commands are brought up to date just before the menu opens, so it shows what applies at
    // that moment.
    UpdateActions();
    FPopupMenu->popup(event->globalPos());
}

} // namespace ovl
