#pragma once
// What the memo and picture viewers share: a tool window over one field of a
// data source, with a tool bar, a status bar and their two toggles.

#include "platform/dataset/DataSource.h"
#include "platform/ui/ImageCatalogue.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace ovl {

class TClipboard;
class TDBNavigator;
class TExStatusBar;
class TField;
class TStorage;

/// The frame of a field viewer: a sizeable tool window whose data source
/// follows one field, a tool bar holding the navigator, a status bar, and
/// the popup menu's two bar commands whose checks follow the bars. Deleted
/// when closed.
class TFieldViewFrame : public QWidget {
public:
    explicit TFieldViewFrame(QWidget* parent = nullptr);
    ~TFieldViewFrame() override;

    /// The field shown (nullptr: none). Not owned.
    TField* Field() const { return FField; }
    TDataSource& DataSource() { return FDataSource; }
    const TDataSource& DataSource() const { return FDataSource; }
    TDBNavigator& DBNavigator() const { return *FNavigator; }
    TExStatusBar& StatusBar() const { return *FStatusBar; }
    /// The tool bar (the picture viewer's tool panel holds two).
    QWidget& ToolPanel() const { return *FToolPanel; }
    QMenu& PopupMenu() const { return *FPopupMenu; }
    QAction& ToolBarItem() const { return *FToolBarItem; }
    QAction& StatusBarItem() const { return *FStatusBarItem; }
    /// The status text (the status bar's simple text).
    const std::string& StatusText() const;
    /// Recomputes which actions apply.
    virtual void UpdateActions() = 0;

    QAction& EditCut() const { return *FEditCut; }
    QAction& EditCopy() const { return *FEditCopy; }
    QAction& EditPaste() const { return *FEditPaste; }
    QAction& EditDelete() const { return *FEditDelete; }
    QAction& EditLoad() const { return *FEditLoad; }
    QAction& EditSave() const { return *FEditSave; }
    QAction& EditPrint() const { return *FEditPrint; }

    /// The commands of the actions above (errors are shown by the actions).
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void Print() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Delete() = 0;

protected:
    /// Shows navigation buttons (Navigate) or only post, cancel and refresh.
    void SetNavigate(bool navigate);
    void SetField(TField* value) { FField = value; }
    /// The field's record changed (the data source's data change).
    virtual void RecordChanged(TField* field) = 0;
    /// Adds an action to the popup menu (and the form, for its shortcut),
    /// with the theme's icon of that name when given.
    QAction* MakeAction(const char* caption, const QKeySequence& shortcut,
                        const char* icon = nullptr);
    void SetStatus(const std::string& text);
    /// Asks for a file to open (existing) or save (confirmed when it exists)
    /// with `filter` and `defaultExt`; false when cancelled.
    bool AskFileName(bool saving, const char* filter, const char* defaultExt,
                     std::string& fileName);
    /// The layout between tool panel and status bar.
    QVBoxLayout& Body() const { return *FBody; }
    /// Puts the bar commands at the end of the popup menu.
    void AddBarItems();
    TClipboard* Clipboard() const { return FClipboard.get(); }
    /// The storage of the form's placement and bars. Owned by the form.
    TStorage& Storage() const { return *FStorage; }

    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TField* FField = nullptr;
    TDataSource FDataSource;
    QWidget* FToolPanel;
    TDBNavigator* FNavigator;
    TExStatusBar* FStatusBar;
    QVBoxLayout* FBody;
    QMenu* FPopupMenu;
    QAction* FToolBarItem;
    QAction* FStatusBarItem;
    QAction* FEditLoad;
    QAction* FEditSave;
    QAction* FEditPrint;
    QAction* FEditCut;
    QAction* FEditCopy;
    QAction* FEditPaste;
    QAction* FEditDelete;
    TStorage* FStorage;
    std::unique_ptr<TClipboard> FClipboard;
    TImageCatalogue FImages;
    int FImageCount = 0;
};

/// The first open top-level window of class T (nullptr when none): the one
/// window a viewer's entry routine reuses.
template <class T> T* FindOpenWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget))
            return found;
    return nullptr;
}

} // namespace ovl
