#pragma once
// The connection manager: the modal dialog in which the user picks, defines,
// tests and applies a named database connection, kept in the registry for all
// users or for the current user.

#include "configurator/core/ConnectionManager.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace ovl {

class TComboEdit;
class TFolderEdit;
class TGroupPanel;
class TIdleService;
class TStorage;
class TTextLabel;

/// Texts of the connection manager.
inline constexpr const char* SDBConMgrCaption = "Менеджер подключений к базам данных";
inline constexpr const char* SDBConMgrOk = "ОК"; // Cyrillic letters
inline constexpr const char* SDBConMgrCancel = "Отмена";
inline constexpr const char* SDBConMgrCreateCurrent =
    "Подключения с текущими параметрами нет в списке. Создать?";
inline constexpr const char* SDBConMgrConnected = "Подключение успешно.";
inline constexpr const char* SDBConMgrNotConnected = "Подключение отсутствует.";
inline constexpr const char* SDBConMgrNameRequired = "Необходимо указать название подключения.";

/// The dialog: the window of a TDBConMgr, which owns the sets and does the
/// work. The form shows the manager's state in its controls and turns the
/// user's input into the manager's calls; while it fills its editors from a
/// set (the edit lock) their change signals write nothing back.
class TDBConMgrForm : public QDialog {
public:
    /// Provider combo items, in the order of KProviderIds.
    static const char* const ProviderItems[KProviderCount];

    /// A dialog for the sets under `baseKey` + "\DBConnections"; the caller
    /// uses `currentConnectionString` now. The list is empty and the lock set
    /// until Prepare.
    TDBConMgrForm(const std::string& baseKey, const std::string& currentConnectionString,
                  QWidget* parent = nullptr);
    ~TDBConMgrForm() override;

    /// Loads the sets (offering to create "Моё подключение" for a current
    /// string no set has), fills the list, selects the applied set's line
    /// (else the first) and shows it: the steps before the dialog is shown.
    void Prepare();
    /// Saves every named set to its hive and replaces both stores.
    void SaveConnectionSets();
    /// The idle update of the actions and buttons, and of the close button's
    /// caption and modal result.
    void ConnectionUpUpdate();

    /// Runs the close query, then closes with `result`.
    void done(int result) override;

    /// The logic behind the window.
    TDBConMgr& Manager() { return FMgr; }
    /// The sets of this run and the applied one.
    TADOConnectionSets& ConnSets() { return FMgr.ConnSets(); }
    /// The registry key of the sets.
    const std::string& RegKey() const { return FMgr.RegKey(); }
    const std::string& ConnectionString() const { return FMgr.ConnectionString(); }
    /// The all-users hive could be opened for writing.
    bool HKLMEnable() const { return FMgr.HKLMEnable(); }
    /// The set of the selected line; null when no line is selected.
    TADOConnectionSet* SelectedConnectionSet() const { return FMgr.Selected(); }
    /// The edit lock.
    bool StopEdit() const { return FStopEdit; }
    /// The first missing parameter; empty when none.
    const std::string& Warning() const { return FWarning; }
    /// The modal result the close button gives (mrOk or mrCancel).
    int ButtonCloseResult() const { return FButtonCloseResult; }

    // The controls, for the tests that play the user's part.
    TGroupPanel* GroupPanelConnections() const { return FGroupPanelConnections; }
    QListWidget* ListBoxConnections() const { return FListBoxConnections; }
    QToolBar* ToolBarConnection() const { return FToolBarConnection; }
    QToolButton* ToolButtonAdd() const { return FToolButtonAdd; }
    QToolButton* ToolButtonAddCopy() const { return FToolButtonAddCopy; }
    QToolButton* ToolButtonRemove() const { return FToolButtonRemove; }
    QToolButton* ToolButtonUp() const { return FToolButtonUp; }
    QToolButton* ToolButtonDown() const { return FToolButtonDown; }
    QAction* ConnectionUp() const { return FConnectionUp; }
    QAction* ConnectionDown() const { return FConnectionDown; }
    TGroupPanel* GroupPanelProps() const { return FGroupPanelProps; }
    TTextLabel* TextLabelName() const { return FTextLabelName; }
    QLineEdit* NameEdit() const { return FNameEdit; }
    TTextLabel* TextLabelProvider() const { return FTextLabelProvider; }
    TComboEdit* ProviderEdit() const { return FProviderEdit; }
    TTextLabel* LabelServName() const { return FLabelServName; }
    QLineEdit* ServerEdit() const { return FServerEdit; }
    TTextLabel* LabelDBName() const { return FLabelDBName; }
    QLineEdit* DBNameEdit() const { return FDBNameEdit; }
    /// The folder edit, and the same as a widget.
    TFolderEdit* DBFolderEdit() const { return FDBFolderEdit; }
    QWidget* DBFolderWidget() const { return FDBFolderWidget; }
    QRadioButton* NTAuthorizationButton() const { return FNTAuthorizationButton; }
    QRadioButton* SQLAuthorizationButton() const { return FSQLAuthorizationButton; }
    TTextLabel* LabelUserName() const { return FLabelUserName; }
    QLineEdit* UserNameEdit() const { return FUserNameEdit; }
    TTextLabel* LabelPass() const { return FLabelPass; }
    QLineEdit* PasswordEdit() const { return FPasswordEdit; }
    QCheckBox* CheckBoxSavePass() const { return FCheckBoxSavePass; }
    QCheckBox* CheckBoxForAll() const { return FCheckBoxForAll; }
    QToolButton* ToolButtonMaster() const { return FToolButtonMaster; }
    QToolButton* ToolButtonCheckConnection() const { return FToolButtonCheckConnection; }
    QToolButton* ButtonWarning() const { return FButtonWarning; }
    QPushButton* ButtonApply() const { return FButtonApply; }
    QPushButton* ButtonClose() const { return FButtonClose; }
    TStorage* Storage() const { return FStorage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TEditLock;

    void FormCreate();
    void CreateControls();
    /// The connections' panel: the tool bar over the list.
    void CreateConnectionsPanel();
    /// The parameters' panel and its editors.
    void CreatePropsPanel();
    /// Places the parameters' editors on their panel.
    void LayOutPropsPanel();
    void ConnectHandlers();
    void FormCloseQuery();
    /// One list line per set, in list order.
    void FillConnectionList();
    /// Selects line `row` (-1: none) in the list and the manager without
    /// running the click handler.
    void SelectLine(int row);
    /// The provider id the combo shows (its text when no item is chosen).
    std::string ProviderComboText() const;
    /// Checks the radio buttons as given; both may be unchecked.
    void SetAuthorizationButtons(bool nt, bool sql);
    /// Labels and editors for the provider chosen in the combo.
    void ParamsNamesByProvider();
    /// Puts the first missing parameter in Warning() and shows the warning
    /// button exactly when there is one.
    void CheckWarning();

    // Handlers of the controls.
    void ListBoxConnectionsClick();
    void ToolButtonAddClick();
    void ToolButtonAddCopyClick();
    void ToolButtonRemoveClick();
    void ConnectionUpExecute();
    void ConnectionDownExecute();
    void NameEditChange();
    void NameEditExit();
    void ProviderEditChange();
    void NTAuthorizationButtonClick();
    void ToolButtonMasterClick();
    void ToolButtonCheckConnectionClick();
    void ButtonWarningClick();
    void ButtonApplyClick();
    /// Runs `edit` on the manager unless the edit lock is set, then checks
    /// the warning when `checkWarning`.
    template <class F> void EditSelected(F&& edit, bool checkWarning);

    TDBConMgr FMgr;
    bool FStopEdit = true;
    std::string FWarning;
    int FButtonCloseResult = 0;
    /// Counts the checks of the name on leaving it: a check posted when the
    /// name lost the focus is dropped once another has run since (a click on
    /// OK both leaves the name and checks it).
    int FNameChecks = 0;
    /// Whether the refusal of the name is on screen now.
    bool FNameRefusalShown = false;
    std::unique_ptr<TIdleService> FIdle;

    TGroupPanel* FGroupPanelConnections;
    QListWidget* FListBoxConnections;
    QToolBar* FToolBarConnection;
    QToolButton* FToolButtonAdd;
    QToolButton* FToolButtonAddCopy;
    QToolButton* FToolButtonRemove;
    QToolButton* FToolButtonUp;
    QToolButton* FToolButtonDown;
    QAction* FConnectionUp;
    QAction* FConnectionDown;
    TGroupPanel* FGroupPanelProps;
    TTextLabel* FTextLabelName;
    QLineEdit* FNameEdit;
    TTextLabel* FTextLabelProvider;
    TComboEdit* FProviderEdit;
    TTextLabel* FLabelServName;
    QLineEdit* FServerEdit;
    TTextLabel* FLabelDBName;
    QLineEdit* FDBNameEdit;
    TFolderEdit* FDBFolderEdit;
    QWidget* FDBFolderWidget; ///< the folder edit as a widget
    QRadioButton* FNTAuthorizationButton;
    QRadioButton* FSQLAuthorizationButton;
    TTextLabel* FLabelUserName;
    QLineEdit* FUserNameEdit;
    TTextLabel* FLabelPass;
    QLineEdit* FPasswordEdit;
    QCheckBox* FCheckBoxSavePass;
    QCheckBox* FCheckBoxForAll;
    QToolButton* FToolButtonMaster;
    QToolButton* FToolButtonCheckConnection;
    QToolButton* FButtonWarning;
    QPushButton* FButtonApply;
    QPushButton* FButtonClose;
    TStorage* FStorage;
};

/// Runs the connection manager for the sets under `baseKey` with the caller's
/// current string; answers the applied set's connection string when the
/// dialog ends with OK (empty when none is applied), else the current string.
/// The sets are saved on OK only.
std::string ExecuteDBConMgr(const std::string& baseKey, const std::string& currentConnectionString);

/// The same dialog for a running program, in front of `parent`: it opens
/// with the set applied last time (remembered in the user's hive) applied
/// and selected. On OK the applied set's string with the typed password
/// (remembered or not), and the set is remembered as applied; nothing when
/// the user cancelled or no set is applied.
std::optional<std::string> ChooseDBConnection(const std::string& baseKey, QWidget* parent);

} // namespace ovl
