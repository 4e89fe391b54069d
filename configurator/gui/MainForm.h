#pragma once
// The configurator's main window: the data types of the connected database
// under the root "Все типы", and the buttons that add and edit them.

#include "configurator/core/ConnectionStore.h"
#include "configurator/core/DataType.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ovl {

class TConfigDataModule;

/// The dialogs the main window opens; the program passes the real ones, tests
/// their stand-ins.
struct TMainFormDialogs {
    /// Runs the connection manager for the base key in front of `parent`;
    /// answers the string to connect with, or nothing when the user cancelled.
    std::function<std::optional<std::string>(const std::string& baseKey, QWidget* parent)>
        ChooseConnection;
    /// Shows the type editor for `type` modally. On OK the editor takes the
    /// typed values into the type and runs `post` with the check to run
    /// inside the write's transaction and the steps its statements wait for
    /// another program's locks in; when that raises, the editor shows the
    /// error and stays open with everything typed. Answers whether it ended
    /// with OK, that is with `post` done.
    std::function<bool(TDataType& type, TConfigDataModule& data,
                       const std::function<void(const TPostCheck&, const TLockSteps&)>& post)>
        EditDataType;
};

class TMainForm : public QWidget {
public:
    /// The form works on `data` (not owned) and opens `dialogs`.
    TMainForm(TConfigDataModule& data, TMainFormDialogs dialogs, QWidget* parent = nullptr);
    ~TMainForm() override;

    /// Lets the user choose the connection; a chosen one is opened afresh
    /// (even the same, which may have been lost) and the types are reloaded.
    /// A server that wants a password it did not get is asked for it.
    void btnDBSetupClick();
    /// Fills the tree from DictObjectTypes, in id order. Another program's
    /// hold on the model's tables is waited for at most the data module's
    /// LockWaitMs, with the window alive (ReadResponsively); then the tree
    /// stays empty and the busy message is shown.
    void LoadDataTypes();
    /// Adds a type under the selected one through the type editor, which posts
    /// it; only a posted type joins the tree.
    void btnAddDataTypeClick();
    /// Re-reads the selected type (bounded as LoadDataTypes), edits it and
    /// posts it; offered only while a type is selected (also by Enter or a
    /// double click on it).
    void btnEditDataTypeClick();
    /// Closes the window.
    void btnExitClick();

    /// The tree of types; its only top item is the root "Все типы" once loaded.
    QTreeWidget* tvDataTypes() const { return FTree; }
    /// The root node; null until the types have been loaded.
    QTreeWidgetItem* RootNode() const { return FRootNode; }
    QPushButton* btnDBSetup() const { return FDBSetup; }
    QPushButton* btnAddDataType() const { return FAdd; }
    QPushButton* btnEditDataType() const { return FEdit; }
    QPushButton* btnDeleteDataType() const { return FDelete; }
    /// The type a node carries; null for the root or no node.
    TDataType* NodeType(QTreeWidgetItem* node) const;

protected:
    /// The first show opens the connection manager once the window is on
    /// screen, so that the manager stands in front of it.
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* AddTypeNode(TDataType& type);
    void UpdateButtons();
    /// Opens the data module's connection with `connectionString`.
    void OpenConnection(std::string connectionString);
    /// Writes `type` with its attributes, running `check` inside the
    /// write's transaction, its statements waiting for locks as `steps`
    /// say, and logs it.
    void Post(TDataType& type, const TPostCheck& check, const TLockSteps& steps);

    TConfigDataModule& FData;
    TMainFormDialogs FDialogs;
    std::vector<std::unique_ptr<TDataType>> FDataTypes;
    QTreeWidgetItem* FRootNode = nullptr;
    bool FShown = false;

    QPushButton* FDBSetup;
    QGroupBox* FGroup;
    QTreeWidget* FTree;
    QPushButton* FEdit;
    QPushButton* FAdd;
    QPushButton* FDelete;
    QPushButton* FExit;
};

} // namespace ovl
