/*
 * Runs the dialog in which the user keeps named connection sets, picks one and applies it. FMgr
 * holds the sets and the selection; the widgets show the selected set and pass typed values back
 * through EditSelected. While the form fills its editors from a set, FStopEdit is on, or their
 * change signals would write half-loaded values into it. Prepare has to run after construction and
 * before the dialog is shown. The functions at the end of the file do this, and store the sets
 * only after OK.
 */
#include "configurator/gui/DBConMgrForm.h"

#include "base/gui/ComboEdit.h"
#include "base/gui/ImageList.h"
#include "base/gui/Storage.h"
#include "base/gui/TextLabel.h"
#include "configurator/core/NameCharacters.h"
#include "configurator/gui/DataLinkForm.h"
#include "configurator/gui/FailureText.h"
#include "configurator/gui/FormFont.h"
#include "configurator/gui/NameMarks.h"
#include "controls/GroupPanel.h"
#include "controls/edits/FileDirEdit.h"
#include "platform/db/AdoConnection.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/IdleService.h"
#include "platform/ui/PostedCall.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovl {

namespace {

const char* const SGroupConnections = "Подключение";
const char* const SGroupProps = "Параметры подключения";
const char* const SHintAdd = "Создать новое подключение";
const char* const SHintAddCopy = "Дублировать выбранное подключение";
const char* const SHintRemove = "Удалить выбранное подключение";
const char* const SLabelName = "Название:";
const char* const SLabelProvider = "Тип сервера:";
const char* const SLabelServer = "Имя сервера:";
const char* const SLabelNetFolder = "Сетевой каталог:";
const char* const SLabelDatabase = "Имя базы данных:";
const char* const SLabelLocation = "Размещение:";
const char* const SHintFolder = "Выбрать каталог в диалоге";
const char* const SNTAuthorization = "Авторизация Windows NT";
const char* const SSQLAuthorization = "Авторизация SQL-сервера";
// Shown as the tooltip of the Windows login button while PostgreSQL is chosen, to explain why the
// button is disabled.
const char* const SHintNoNTForPostgreSQL =
    "Сервер PostgreSQL принимает только вход по имени пользователя и паролю";
const char* const SLabelUser = "Имя пользователя:";
const char* const SLabelPassword = "Пароль:";
const char* const SSavePassword = "Запомнить";
const char* const SForAll = "Для всех пользователей Windows";
const char* const SHintMaster = "Мастер подключения...";
const char* const SHintCheck = "Проверить подключение";
const char* const SHintWarning = "Сообщение об ошибке...";
const char* const SApply = "Применить";
const char* const SHintApply = "Использовать выбранное подключение";
const char* const SClose = "Закрыть";

// Images of the shared small image list.
constexpr int KImageAdd = 290;
constexpr int KImageAddCopy = 289;
constexpr int KImageRemove = 291;
constexpr int KImageUp = 542;
constexpr int KImageDown = 543;
constexpr int KImageMaster = 110;
constexpr int KImageCheck = 434;
constexpr int KImageWarning = 1789;

// Provider combo indexes by their layout.
constexpr int KSqlServer = 0;
constexpr int KPostgreSQL = 1;
constexpr int KOracle = 2;
constexpr int KOracleOra = 3;
constexpr int KParadox = 4;

QIcon SmallImage(int index)
{
    return QIcon(QPixmap::fromImage(GetSmallImages().Image(index)));
}

QToolButton* MakeToolButton(QWidget* parent, const char* hint, int image)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(ToQString(hint));
    button->setIcon(SmallImage(image));
    button->setAutoRaise(true);
    return button;
}

TTextLabel* MakeLabel(QWidget* parent, const char* caption, QWidget* focusControl)
{
    auto* label = new TTextLabel(parent);
    label->SetCaption(caption);
    label->SetFocusControl(focusControl);
    return label;
}

} // namespace

// The order is fixed by the provider constants above: ParamsNamesByProvider switches on the
// combo's index, so an item moved here without its constant would bring up another server's
// layout.
const char* const TDBConMgrForm::ProviderItems[KProviderCount] = {
    "MS SQL Server (SQLOLEDB.1)", "PostgreSQL (PostgreSQL.1)", "Oracle (MSDAORA.1)",
    "Oracle (OraOLEDB.Oracle.1)", "Таблицы Paradox (MSDASQL.1)"};

/// Sets the edit lock for a handler's run and releases it when it returns
/// (also by an exception).
class TDBConMgrForm::TEditLock {
public:
    // The lock is a flag and not a count. When locks are nested, the first one released ends the
    // locking for all, so a handler that holds it must make its calls to other locking methods
    // last.
    explicit TEditLock(TDBConMgrForm& form) : FForm(form) { FForm.FStopEdit = true; }
    ~TEditLock() { FForm.FStopEdit = false; }
    TEditLock(const TEditLock&) = delete;
    TEditLock& operator=(const TEditLock&) = delete;

private:
    TDBConMgrForm& FForm;
};

// The gate for writing an editor's value to the selected set: nothing is written while the form
// fills its own editors or when no set is selected. The warning is worked out after the edit, so
// that it judges the new value.
template <class F> void TDBConMgrForm::EditSelected(F&& edit, bool checkWarning)
{
    if (FStopEdit || !FMgr.Selected())
        return;
    edit(FMgr);
    if (checkWarning)
        CheckWarning();
}

TDBConMgrForm::TDBConMgrForm(const std::string& baseKey, const std::string& currentConnectionString,
                             QWidget* parent)
    : QDialog(parent), FMgr(baseKey, currentConnectionString)
{
    // Comes first because the later steps use what it creates, FStorage among them.
    CreateControls();
    // The placement is kept in the program's own branch, beside its sets.
    FStorage->SetRegistryPath((baseKey.rfind('\\', 0) == 0 ? baseKey.substr(1) : baseKey) +
                              "\\Forms");
    // The handlers are connected before FormCreate, so that checking the login button there
    // already runs NTAuthorizationButtonClick and disables the user name and password editors.
    ConnectHandlers();
    FormCreate();
    FIdle = std::make_unique<TIdleService>();
    // The idle pass keeps the buttons in step with the manager, so the edit handlers need not
    // refresh them. Code that needs the state at once calls ConnectionUpUpdate itself.
    FIdle->AddUpdateHandler([this] { ConnectionUpUpdate(); });
}

TDBConMgrForm::~TDBConMgrForm() = default;

// Builds the widgets and layouts without connecting the handlers of ConnectHandlers. The panels
// have to exist before LayOutPropsPanel and the outer layout place them.
void TDBConMgrForm::CreateControls()
{
    setWindowTitle(ToQString(SDBConMgrCaption));
    // The system menu and the close button only: no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetConfiguratorFont(*this, "MS Sans Serif");

    CreateConnectionsPanel();
    CreatePropsPanel();
    LayOutPropsPanel();

    FButtonWarning = MakeToolButton(this, SHintWarning, KImageWarning);
    FButtonApply = new QPushButton(ToQString(SApply), this);
    FButtonApply->setToolTip(ToQString(SHintApply));
    // Push buttons in a dialog are auto-default, so Enter would press one of them. Here Enter
    // belongs to the list, where it applies the line and closes.
    FButtonApply->setAutoDefault(false);
    FButtonClose = new QPushButton(ToQString(SClose), this);
    FButtonClose->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FButtonWarning);
    buttons->addStretch();
    buttons->addWidget(FButtonApply);
    buttons->addWidget(FButtonClose);
    auto* panels = new QHBoxLayout;
    // Room for the whole tool bar: Qt's tool buttons are wider than the original's.
    FGroupPanelConnections->setMinimumWidth(190);
    panels->addWidget(FGroupPanelConnections, 2);
    panels->addWidget(FGroupPanelProps, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(panels, 1);
    layout->addLayout(buttons);

    // The smallest window of 500 x 320 less its frame, or what the texts need
    // in the faces that stand for the original's here.
    setMinimumSize(QSize(484, 278).expandedTo(minimumSizeHint()));
    // The window opens at its smallest size. That size is the larger value in each direction: a
    // hint of 510 x 260 would give 510 x 278.
    resize(minimumSize());

    FStorage = new TStorage(this);
}

void TDBConMgrForm::CreateConnectionsPanel()
{
    // Connections: tool bar over the list.
    FGroupPanelConnections = new TGroupPanel(this);
    FGroupPanelConnections->SetCaption(SGroupConnections);
    FToolBarConnection = new QToolBar(FGroupPanelConnections);
    FToolBarConnection->setIconSize(QSize(16, 16));
    FToolButtonAdd = MakeToolButton(FToolBarConnection, SHintAdd, KImageAdd);
    FToolButtonAddCopy = MakeToolButton(FToolBarConnection, SHintAddCopy, KImageAddCopy);
    FToolButtonRemove = MakeToolButton(FToolBarConnection, SHintRemove, KImageRemove);
    // Up and Down are actions set as the default of their buttons, so ConnectionUpUpdate enables
    // or disables the buttons through the actions.
    FConnectionUp = new QAction(SmallImage(KImageUp), QString(), this);
    FConnectionDown = new QAction(SmallImage(KImageDown), QString(), this);
    FToolButtonUp = new QToolButton(FToolBarConnection);
    FToolButtonUp->setDefaultAction(FConnectionUp);
    FToolButtonUp->setAutoRaise(true);
    FToolButtonDown = new QToolButton(FToolBarConnection);
    FToolButtonDown->setDefaultAction(FConnectionDown);
    FToolButtonDown->setAutoRaise(true);
    FToolBarConnection->addWidget(FToolButtonAdd);
    FToolBarConnection->addWidget(FToolButtonAddCopy);
    FToolBarConnection->addWidget(FToolButtonRemove);
    FToolBarConnection->addSeparator();
    FToolBarConnection->addWidget(FToolButtonUp);
    FToolBarConnection->addWidget(FToolButtonDown);
    FListBoxConnections = new QListWidget(FGroupPanelConnections);
    KeepMarksVisible(*FListBoxConnections);
    auto* connectionsLayout = new QVBoxLayout(FGroupPanelConnections);
    connectionsLayout->setContentsMargins(6, 16, 6, 6);
    connectionsLayout->setSpacing(2);
    connectionsLayout->addWidget(FToolBarConnection);
    connectionsLayout->addWidget(FListBoxConnections, 1);
}

// Creates the editors of one set. A label is made after its editor, since MakeLabel takes the
// editor as the control to focus.
void TDBConMgrForm::CreatePropsPanel()
{
    // Parameters: every editor is a direct child of the panel, so that an
    // empty list disables them all at once.
    FGroupPanelProps = new TGroupPanel(this);
    FGroupPanelProps->SetCaption(SGroupProps);
    QWidget* props = FGroupPanelProps;
    FNameEdit = new QLineEdit(props);
    KeepMarksVisible(*FNameEdit);
    FTextLabelName = MakeLabel(props, SLabelName, FNameEdit);
    FProviderEdit = new TComboEdit(props);
    FProviderEdit->SetStyle(csDropDownList);
    for (const char* item : ProviderItems)
        FProviderEdit->AddItem(item);
    // The none text stands for a provider that is not among the items; ListBoxConnectionsClick
    // fills it with the set's own provider name.
    FProviderEdit->SetNoneText(std::string());
    FTextLabelProvider = MakeLabel(props, SLabelProvider, FProviderEdit);
    FServerEdit = new QLineEdit(props);
    FLabelServName = MakeLabel(props, SLabelServer, FServerEdit);
    FDBNameEdit = new QLineEdit(props);
    FLabelDBName = MakeLabel(props, SLabelDatabase, FDBNameEdit);
    FDBFolderEdit = new TFolderEdit(props);
    FDBFolderEdit->SetButtonHint(SHintFolder);
    // The edit makes its text its directory once this handler has returned.
    FDBFolderEdit->SetOnChange([this](TCustomComplexEdit*) {
        EditSelected([this](TDBConMgr& m) { m.SetDBName(FDBFolderEdit->Text()); }, true);
    });
    // The same object under a second name: layout, visibility and enabling go through
    // FDBFolderWidget, text and directory through FDBFolderEdit.
    FDBFolderWidget = FDBFolderEdit;
    FNTAuthorizationButton = new QRadioButton(ToQString(SNTAuthorization), props);
    FSQLAuthorizationButton = new QRadioButton(ToQString(SSQLAuthorization), props);
    FUserNameEdit = new QLineEdit(props);
    FLabelUserName = MakeLabel(props, SLabelUser, FUserNameEdit);
    FPasswordEdit = new QLineEdit(props);
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    FPasswordEdit->setStyleSheet("lineedit-password-character: 8226"); // a bullet
    FLabelPass = MakeLabel(props, SLabelPassword, FPasswordEdit);
    FCheckBoxSavePass = new QCheckBox(ToQString(SSavePassword), props);
    FCheckBoxForAll = new QCheckBox(ToQString(SForAll), props);
    FToolButtonMaster = MakeToolButton(props, SHintMaster, KImageMaster);
    FToolButtonCheckConnection = MakeToolButton(props, SHintCheck, KImageCheck);
}

void TDBConMgrForm::LayOutPropsPanel()
{
    auto* grid = new QGridLayout(FGroupPanelProps);
    grid->setContentsMargins(6, 16, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Labels stand centred beside their editors, on the line of their text.
    grid->addWidget(FTextLabelName, 0, 0, Qt::AlignVCenter);
    grid->addWidget(FNameEdit, 0, 1, 1, 2);
    grid->addWidget(FTextLabelProvider, 1, 0, Qt::AlignVCenter);
    grid->addWidget(FProviderEdit, 1, 1, 1, 2);
    grid->addWidget(FLabelServName, 2, 0, Qt::AlignVCenter);
    grid->addWidget(FServerEdit, 2, 1, 1, 2);
    grid->addWidget(FLabelDBName, 3, 0, Qt::AlignVCenter);
    // One cell for both: the folder edit stands where the database editor does.
    grid->addWidget(FDBNameEdit, 3, 1, 1, 2);
    grid->addWidget(FDBFolderWidget, 3, 1, 1, 2);
    grid->addWidget(FNTAuthorizationButton, 4, 0, 1, 3);
    grid->addWidget(FSQLAuthorizationButton, 5, 0, 1, 3);
    grid->addWidget(FLabelUserName, 6, 0, Qt::AlignVCenter);
    grid->addWidget(FUserNameEdit, 6, 1, 1, 2);
    grid->addWidget(FLabelPass, 7, 0, Qt::AlignVCenter);
    grid->addWidget(FPasswordEdit, 7, 1);
    grid->addWidget(FCheckBoxSavePass, 7, 2);
    grid->addWidget(FCheckBoxForAll, 8, 0, 1, 3);
    auto* tools = new QHBoxLayout;
    tools->addWidget(FToolButtonMaster);
    tools->addWidget(FToolButtonCheckConnection);
    tools->addStretch();
    grid->addLayout(tools, 9, 0, 1, 3);
    // Spare width goes to the editors in column 1, and the empty row 10 takes the spare height, so
    // that rows 0 to 9 stay together at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(10, 1);
}

// Connects the widgets to the manager. Most of these signals also fire when code sets a value,
// which is why the handlers that write go through EditSelected or test FStopEdit.
void TDBConMgrForm::ConnectHandlers()
{
    // Only the user's choice of a line runs the click handler; the form's own
    // selections go through SelectLine.
    connect(FListBoxConnections, &QListWidget::currentRowChanged, this, [this](int row) {
        // The manager's selection moves first, because ListBoxConnectionsClick fills the editors
        // from FMgr.Selected().
        FMgr.Select(row);
        ListBoxConnectionsClick();
    });
    connect(FToolButtonAdd, &QToolButton::clicked, this, [this] { ToolButtonAddClick(); });
    connect(FToolButtonAddCopy, &QToolButton::clicked, this, [this] { ToolButtonAddCopyClick(); });
    connect(FToolButtonRemove, &QToolButton::clicked, this, [this] { ToolButtonRemoveClick(); });
    connect(FConnectionUp, &QAction::triggered, this, [this] { ConnectionUpExecute(); });
    connect(FConnectionDown, &QAction::triggered, this, [this] { ConnectionDownExecute(); });
    // A click beside the lines would drop the highlight while the panel still
    // edits the selected set.
    FListBoxConnections->viewport()->installEventFilter(this);
    connect(FNameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });
    // The filter sees the name editor lose the focus, which starts the check in NameEditExit.
    FNameEdit->installEventFilter(this);
    FProviderEdit->OnChange = [this] { ProviderEditChange(); };
    auto text = [](QLineEdit* edit) { return FromQString(edit->text()); };
    // The outer lambda copies the text helper, a local that is gone when the signal fires; the
    // inner one can hold references because EditSelected calls it at once.
    connect(FServerEdit, &QLineEdit::textChanged, this, [=, this] {
        EditSelected([&](TDBConMgr& m) { m.SetServerName(text(FServerEdit)); }, true);
    });
    connect(FDBNameEdit, &QLineEdit::textChanged, this, [=, this] {
        EditSelected([&](TDBConMgr& m) { m.SetDBName(text(FDBNameEdit)); }, true);
    });
    // A radio button reports when it becomes checked, by the user or not.
    for (QRadioButton* button : {FNTAuthorizationButton, FSQLAuthorizationButton})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            // A change of login kind reports twice, once for the button going off and once for the
            // one coming on. Only the second is handled, so the work is done once.
            if (checked)
                NTAuthorizationButtonClick();
        });
    connect(FUserNameEdit, &QLineEdit::textChanged, this, [=, this] {
        EditSelected([&](TDBConMgr& m) { m.SetUserName(text(FUserNameEdit)); }, true);
    });
    connect(FPasswordEdit, &QLineEdit::textChanged, this, [=, this] {
        // The password is stored with each keystroke but does not bring the warning up to date,
        // unlike the server, database and user name.
        EditSelected([&](TDBConMgr& m) { m.SetPassword(text(FPasswordEdit)); }, false);
    });
    connect(FCheckBoxSavePass, &QCheckBox::toggled, this, [this](bool checked) {
        EditSelected([&](TDBConMgr& m) { m.SetSavePassword(checked); }, false);
    });
    connect(FCheckBoxForAll, &QCheckBox::toggled, this, [this](bool checked) {
        EditSelected([&](TDBConMgr& m) { m.SetConnectionForAll(checked); }, false);
    });
    connect(FToolButtonMaster, &QToolButton::clicked, this, [this] { ToolButtonMasterClick(); });
    connect(FToolButtonCheckConnection, &QToolButton::clicked, this,
            [this] { ToolButtonCheckConnectionClick(); });
    connect(FButtonWarning, &QToolButton::clicked, this, [this] { ButtonWarningClick(); });
    connect(FButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
    // Enter or a double click on a line applies its set and closes with OK.
    connect(FListBoxConnections, &QListWidget::itemActivated, this, [this] {
        if (!FMgr.Selected())
            return;
        // Order matters: applying changes the manager's state, ConnectionUpUpdate turns that into
        // FButtonCloseResult, and only then can done close with the right result.
        ButtonApplyClick();
        ConnectionUpUpdate();
        done(FButtonCloseResult);
    });
    connect(FButtonClose, &QPushButton::clicked, this, [this] {
        // The caption and result follow the applied set even before the next idle pass.
        ConnectionUpUpdate();
        done(FButtonCloseResult);
    });
}

// Sets the state before any set is loaded. The folder edit and the warning button start hidden;
// ParamsNamesByProvider and CheckWarning show them when they are needed.
void TDBConMgrForm::FormCreate()
{
    // The folder edit shares the database editor's grid cell and so its width.
    FDBFolderWidget->hide();
    FButtonWarning->hide();
    FNTAuthorizationButton->setChecked(true);
}

// Loads the sets and brings the form into step with the remembered selection. Load calls back with
// a question for the user when it needs one, and "yes" is passed on as true.
void TDBConMgrForm::Prepare()
{
    // Set by hand and not by a TEditLock: the lock inside ListBoxConnectionsClick clears the flag
    // when it is released, which leaves the form ready for editing.
    FStopEdit = true;
    FMgr.Load(
        [] { return MessageDlg(SDBConMgrCreateCurrent, mtConfirmation, mbYes | mbNo) == mrYes; });
    FillConnectionList();
    SelectLine(FMgr.SelectedIndex());
    ListBoxConnectionsClick();
    // The buttons are set now, without waiting for the first idle pass.
    ConnectionUpUpdate();
    // The list has the focus at first: the arrows choose a set, and Enter
    // applies it and closes, as it does for the set remembered from last time.
    FListBoxConnections->setFocus();
}

// Rebuilds the lines from the manager's sets, in the same order, so that a row number is also a
// set's index. The list has no chosen line afterwards, so callers follow up with SelectLine.
void TDBConMgrForm::FillConnectionList()
{
    // Clearing the list reports a change of the current row, and the handler would pass that row
    // on to FMgr as a new selection.
    const QSignalBlocker block(FListBoxConnections);
    FListBoxConnections->clear();
    for (int i = 0; i < FMgr.ConnSets().Count(); ++i)
        new QListWidgetItem(ToQString(OneLineName(FMgr.ConnSets().Connections(i).Name())),
                            FListBoxConnections);
}

void TDBConMgrForm::SaveConnectionSets()
{
    FMgr.Save();
}

// Selects a set from code without running the click handler; a caller that wants the editors
// refilled calls ListBoxConnectionsClick next. The row is read back from the manager, so the
// highlight shows what it really selected.
void TDBConMgrForm::SelectLine(int row)
{
    FMgr.Select(row);
    const QSignalBlocker block(FListBoxConnections);
    FListBoxConnections->setCurrentRow(FMgr.SelectedIndex());
}

// The provider as text, also for one outside the list: with index -1 the none text holds the name
// that the set came with.
std::string TDBConMgrForm::ProviderComboText() const
{
    const int index = FProviderEdit->currentIndex();
    return index >= 0 ? FProviderEdit->Text() : FProviderEdit->NoneText();
}

// Puts the two buttons into any combination, both off included, which the Paradox layout and the
// empty panel use. A button that becomes checked runs NTAuthorizationButtonClick at once, possibly
// before the other one has been changed.
void TDBConMgrForm::SetAuthorizationButtons(bool nt, bool sql)
{
    // Exclusive radio buttons refuse to be unchecked both.
    for (QRadioButton* b : {FNTAuthorizationButton, FSQLAuthorizationButton})
        b->setAutoExclusive(false);
    FNTAuthorizationButton->setChecked(nt);
    FSQLAuthorizationButton->setChecked(sql);
    for (QRadioButton* b : {FNTAuthorizationButton, FSQLAuthorizationButton})
        b->setAutoExclusive(true);
}

// Fills the whole panel from the selected set, or empties and disables it when there is none.
// Handlers that change the selection or replace a set's values end with this call.
void TDBConMgrForm::ListBoxConnectionsClick()
{
    {
        TEditLock lock(*this);
        if (TADOConnectionSet* set = FMgr.Selected()) {
            FToolBarConnection->setEnabled(true);
            FNameEdit->setText(ToQString(set->Name()));
            const int index = ProviderIndex(set->Provider());
            // A provider outside the list is shown by its own name through the none text, so that
            // the set's value stays visible.
            if (index >= 0) {
                FProviderEdit->setCurrentIndex(index);
            } else {
                FProviderEdit->SetNoneText(set->Provider());
                FProviderEdit->SetNone(true);
            }
            FServerEdit->setText(ToQString(set->ServerName()));
            FCheckBoxForAll->setChecked(set->ConnectionForAll());
            // A set that may not be modified is still shown in full, but its editors are disabled.
            const bool canModify = set->CanModify();
            for (QWidget* w :
                 std::initializer_list<QWidget*>{FNameEdit, FTextLabelName, FProviderEdit,
                                                 FTextLabelProvider, FServerEdit, FLabelServName})
                w->setEnabled(canModify);
            // Must stay the last step of this branch: the lock taken inside it clears FStopEdit on
            // return, and an editor filled after that would write into the set.
            ParamsNamesByProvider();
        } else {
            // Everything disabled here has to be enabled again when a set is selected: name,
            // provider and server in the branch above, the database and login editors by way of
            // ParamsNamesByProvider, the two tool buttons and the box for all users in
            // ConnectionUpUpdate.
            for (QWidget* w : FGroupPanelProps->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->setEnabled(false);
            FNameEdit->clear();
            FServerEdit->clear();
            FDBNameEdit->clear();
            FDBFolderEdit->SetDirectory(std::string());
            SetAuthorizationButtons(false, false);
            FUserNameEdit->clear();
            FPasswordEdit->clear();
            FCheckBoxSavePass->setChecked(false);
            FCheckBoxForAll->setChecked(false);
        }
    }
    // The empty branch depends on this call, since unchecking the login buttons runs no handler
    // that would refresh the warning.
    CheckWarning();
}

// Adapts captions, visible editors and login choice to the provider shown in the combo. It runs
// both when a set is selected and when the user changes the provider, so it starts from the common
// layout and lets each case alter it.
void TDBConMgrForm::ParamsNamesByProvider()
{
    TADOConnectionSet* set = FMgr.Selected();
    if (!set)
        return;
    // Only the view changes here: what a provider takes from a set the
    // manager did when the provider was chosen.
    TEditLock lock(*this);
    const bool canModify = set->CanModify();
    FLabelServName->SetCaption(SLabelServer);
    FLabelDBName->SetCaption(SLabelDatabase);
    FUserNameEdit->setText(ToQString(set->UserName()));
    FPasswordEdit->setText(ToQString(set->Password()));
    FCheckBoxSavePass->setChecked(set->SavePassword());
    // Back to the plain database editor first, because the set shown before may have been a
    // Paradox one; only that case swaps in the folder edit.
    FDBFolderWidget->hide();
    FDBNameEdit->show();
    // Stays false except for SQL Server, the one layout in which the user can choose between the
    // two kinds of login.
    bool authorizationEnabled = false;
    switch (FProviderEdit->currentIndex()) {
    case KSqlServer:
        FLabelDBName->setEnabled(canModify);
        FDBNameEdit->setEnabled(canModify);
        FDBNameEdit->setText(ToQString(set->DBName()));
        SetAuthorizationButtons(set->NTAuthorization(), !set->NTAuthorization());
        authorizationEnabled = canModify;
        break;
    case KPostgreSQL:
        // The server knows no Windows logins: offering one would connect as
        // the stored user anyway.
        FLabelDBName->setEnabled(canModify);
        FDBNameEdit->setEnabled(canModify);
        FDBNameEdit->setText(ToQString(set->DBName()));
        SetAuthorizationButtons(false, true);
        break;
    case KOracle:
    case KOracleOra:
        // These layouts take no database name, so the editor is emptied and disabled. The lock
        // keeps the emptying out of the set.
        FLabelDBName->setEnabled(false);
        FDBNameEdit->setEnabled(false);
        FDBNameEdit->clear();
        SetAuthorizationButtons(false, true);
        break;
    case KParadox:
        FLabelServName->SetCaption(SLabelNetFolder);
        FLabelDBName->SetCaption(SLabelLocation);
        FLabelDBName->setEnabled(canModify);
        FDBNameEdit->hide();
        FDBFolderWidget->show();
        FDBFolderWidget->setEnabled(canModify);
        FDBFolderEdit->SetDirectory(set->DBName());
        // With neither button checked, NTAuthorizationButtonClick disables the user name and
        // password editors as well.
        SetAuthorizationButtons(false, false);
        FUserNameEdit->clear();
        FPasswordEdit->clear();
        FCheckBoxSavePass->setChecked(false);
        break;
    default:
        // The editors show this set's own values, not those left by the set
        // shown before.
        FLabelDBName->setEnabled(canModify);
        FDBNameEdit->setEnabled(canModify);
        FDBNameEdit->setText(ToQString(set->DBName()));
        SetAuthorizationButtons(set->NTAuthorization(), !set->NTAuthorization());
        break;
    }
    FNTAuthorizationButton->setEnabled(authorizationEnabled);
    FNTAuthorizationButton->setToolTip(FProviderEdit->currentIndex() == KPostgreSQL
                                           ? ToQString(SHintNoNTForPostgreSQL)
                                           : QString());
    FSQLAuthorizationButton->setEnabled(authorizationEnabled);
    // Called even though the buttons report changes themselves. They say nothing when their state
    // stays the same, and on a change to the Windows login the report comes while the other button
    // is still checked, which would leave the login editors enabled.
    NTAuthorizationButtonClick();
}

// Enables the login editors and passes the choice to the manager. It does not test FStopEdit, so
// it also works when code checks a button.
void TDBConMgrForm::NTAuthorizationButtonClick()
{
    TADOConnectionSet* set = FMgr.Selected();
    // A user name and password can be typed only for a server login, in a set that exists and may
    // be modified.
    const bool login = FSQLAuthorizationButton->isChecked() && set && set->CanModify();
    for (QWidget* w : std::initializer_list<QWidget*>{FUserNameEdit, FLabelUserName, FPasswordEdit,
                                                      FLabelPass, FCheckBoxSavePass})
        w->setEnabled(login);
    FMgr.SetNTAuthorization(FNTAuthorizationButton->isChecked());
    CheckWarning();
}

// Keeps the message in FWarning for ButtonWarningClick; an empty one hides the button, so the
// button is never there without something to show.
void TDBConMgrForm::CheckWarning()
{
    FWarning = FMgr.Warning();
    FButtonWarning->setVisible(!FWarning.empty());
}

void TDBConMgrForm::NameEditChange()
{
    EditSelected(
        [this](TDBConMgr& m) {
            // The set keeps the name as typed, while the list line shows its one-line form,
            // renewed with each keystroke.
            m.SetName(FromQString(FNameEdit->text()));
            if (QListWidgetItem* item = FListBoxConnections->currentItem())
                item->setText(ToQString(OneLineName(FromQString(FNameEdit->text()))));
        },
        true); // a name no list can show is warned of as a missing parameter is
}

// The manager takes the provider first, since it may change the set's other values, and the panel
// is then shown again from the set. That also refreshes the warning, by way of
// NTAuthorizationButtonClick.
void TDBConMgrForm::ProviderEditChange()
{
    if (FStopEdit || !FMgr.Selected())
        return;
    FMgr.SetProvider(FProviderEdit->currentIndex(), ProviderComboText());
    ParamsNamesByProvider();
}

void TDBConMgrForm::ToolButtonAddClick()
{
    TEditLock lock(*this);
    FMgr.AddNew();
    FillConnectionList();
    SelectLine(FMgr.SelectedIndex());
    // The combo is emptied under the lock, so the change does not reach the new set as a choice of
    // provider. It has to come before ListBoxConnectionsClick, which ends the lock.
    FProviderEdit->setCurrentIndex(-1);
    ListBoxConnectionsClick();
}

// Copies the selected set and moves to the copy. When the manager adds nothing, the name check
// runs instead and tells the user if the current name is refused.
void TDBConMgrForm::ToolButtonAddCopyClick()
{
    if (!FMgr.Selected())
        return;
    bool added = false;
    {
        TEditLock lock(*this);
        added = FMgr.AddCopy();
        if (added) {
            FillConnectionList();
            SelectLine(FMgr.SelectedIndex());
            ListBoxConnectionsClick();
        }
    }
    if (!added)
        NameEditExit();
}

void TDBConMgrForm::ToolButtonRemoveClick()
{
    // Held while the question is on screen too, so a change signal in the meantime does not write
    // into the set about to go.
    TEditLock lock(*this);
    const bool removed = FMgr.Remove([](const std::string& question) {
        // Removing is the one step here that loses what was typed: Enter says no.
        return MessageDlg(question, mtConfirmation, mbYes | mbNo, mbNo) == mrYes;
    });
    if (!removed)
        return;
    // A removal shifts the indexes of the sets behind it, so the list is rebuilt and the selection
    // taken from the manager again.
    FillConnectionList();
    SelectLine(FMgr.SelectedIndex());
    ListBoxConnectionsClick();
}

// Moving changes only the order of the lines. The list is rebuilt and the highlight follows the
// manager's index, but the editors are not filled again.
void TDBConMgrForm::ConnectionUpExecute()
{
    FMgr.MoveUp();
    FillConnectionList();
    SelectLine(FMgr.SelectedIndex());
}

void TDBConMgrForm::ConnectionDownExecute()
{
    FMgr.MoveDown();
    FillConnectionList();
    SelectLine(FMgr.SelectedIndex());
}

// Marks the selected set as the applied one in the manager. Nothing is stored yet: that happens in
// RunDBConMgr after OK.
void TDBConMgrForm::ButtonApplyClick()
{
    FMgr.Apply();
    CheckWarning();
}

void TDBConMgrForm::ToolButtonMasterClick()
{
    TADOConnectionSet* selected = FMgr.Selected();
    if (!selected)
        return;
    RunGuarded([&] {
        // A new string can change any part of the set, so all editors are read again. If the
        // prompt raises, the set and the editors stay as they were.
        FMgr.SetConnectionString(PromptDataSource(this, selected->ConnectionString()));
        ListBoxConnectionsClick();
    });
}

// Tries the selected set on a connection of its own, apart from the one the program works on, and
// reports the outcome either way.
void TDBConMgrForm::ToolButtonCheckConnectionClick()
{
    TADOConnectionSet* selected = FMgr.Selected();
    if (!selected)
        return;
    // The typed password counts even when it is not remembered.
    TADOConnection connection(selected->RuntimeConnectionString());
    // Without the prompt a missing password shows up as a failure to connect, and does not open a
    // login window.
    connection.SetLoginPrompt(false);
    try {
        connection.Open();
    } catch (const std::exception& e) {
        MessageDlg(DescribeFailure(SDBConMgrNotConnected, e.what(), FailureCode(e)), mtError, mbOK);
        return;
    }
    MessageDlg(SDBConMgrConnected, mtInformation, mbOK);
    connection.Close();
}

void TDBConMgrForm::ButtonWarningClick()
{
    MessageDlg(FWarning, mtWarning, mbOK);
}

void TDBConMgrForm::NameEditExit()
{
    // Counted before the early return, so that a check already posted by the event filter finds a
    // different number and is dropped. If it was posted at 4 and this call makes it 5, the user
    // sees one message and not two.
    ++FNameChecks;
    if (FNameRefusalShown)
        return; // one refusal on screen says it all
    const std::string refusal = FNameEdit->text().isEmpty()
                                    ? std::string(SDBConMgrNameRequired)
                                    : TDBConMgr::NameRefusal(FromQString(FNameEdit->text()));
    if (refusal.empty())
        return;
    // The focus goes back before the message opens, so the user can correct the name as soon as it
    // is closed.
    FNameEdit->setFocus();
    FNameRefusalShown = true;
    // The flag is cleared on every way out, an exception from the message included; otherwise no
    // later refusal would be shown.
    const auto shown = qScopeGuard([this] { FNameRefusalShown = false; });
    MessageDlg(refusal, mtWarning, mbOK);
}

// Filters two widgets: mouse events in the blank part of the list are swallowed, and leaving the
// name editor starts its check. The focus event itself is passed on, so the editor still handles
// it.
bool TDBConMgrForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FListBoxConnections->viewport() &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // No line lies under the pointer. Moves are covered as well as presses, so that dragging
        // off the lines does not change the highlight.
        if (!FListBoxConnections->indexAt(mouse->position().toPoint()).isValid())
            return true;
    }
    if (watched == FNameEdit && event->type() == QEvent::FocusOut) {
        // Only a move to another control of the form is an exit; the check
        // runs once the focus has arrived there.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup menu also takes the focus away, but the
        // user has not finished with the name then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            PostCall(this, [this, checks = FNameChecks] {
                if (checks == FNameChecks)
                    NameEditExit();
            });
    }
    return QDialog::eventFilter(watched, event);
}

// Asks the manager once which actions are possible and applies the answer to all buttons. It runs
// on each idle pass, so it should stay cheap.
void TDBConMgrForm::ConnectionUpUpdate()
{
    const TDBConMgrActions a = FMgr.Actions();
    FConnectionUp->setEnabled(a.Up);
    FConnectionDown->setEnabled(a.Down);
    FButtonApply->setEnabled(a.Apply);
    FToolButtonAddCopy->setEnabled(a.Copy);
    FToolButtonCheckConnection->setEnabled(a.Check);
    FToolButtonRemove->setEnabled(a.Remove);
    FToolButtonMaster->setEnabled(a.Master);
    FCheckBoxForAll->setEnabled(a.ForAll);
    FButtonClose->setText(ToQString(a.CloseIsOk ? SDBConMgrOk : SDBConMgrCancel));
    // Set together with the caption, so the button does what it says: the close handlers pass this
    // value to done.
    FButtonCloseResult = a.CloseIsOk ? mrOk : mrCancel;
}

// Gives an emptied name the standard one before closing. FStopEdit is not set here on purpose: the
// text change has to reach the set through NameEditChange.
void TDBConMgrForm::FormCloseQuery()
{
    if (FMgr.Selected() && FNameEdit->text().isEmpty())
        FNameEdit->setText(ToQString(TDBConMgr::SNoName));
}

// The gate for closing with any result. The empty name is filled in first, so that the search for
// refused names already sees the replacement.
void TDBConMgrForm::done(int result)
{
    FormCloseQuery();
    // OK saves every set: a name no list can show stays here to be mended.
    if (const int refused = FMgr.FirstRefusedName(); result == mrOk && refused >= 0) {
        {
            // Brings up the set with the refused name, which need not be the selected one, so that
            // the message and the focus concern what is on screen.
            TEditLock lock(*this);
            SelectLine(refused);
            ListBoxConnectionsClick();
        }
        NameEditExit();
        // Returning without QDialog::done leaves the dialog open. A cancel skips this block, so a
        // refused name does not hold the user back.
        return;
    }
    QDialog::done(result);
}

namespace {

// Runs the dialog; `answer` reads the result off the dialog. Only OK keeps
// what was done in it: "Отмена" (or closing the window) leaves the stored
// sets as they were.
template <class TAnswer>
auto RunDBConMgr(const std::string& baseKey, const std::string& current, QWidget* parent,
                 TAnswer answer)
{
    // Without a parent from the caller the dialog belongs to the active window.
    TDBConMgrForm form(baseKey, current, parent ? parent : QApplication::activeWindow());
    form.Prepare();
    const int result = DialogService().ExecDialog(form);
    // The answer is taken while the form still exists and before the sets are stored;
    // ChooseDBConnection also stores its applied string at this point.
    auto value = answer(form, result);
    if (result == mrOk)
        form.SaveConnectionSets();
    return value;
}

} // namespace

// Returns the string to go on with: the caller's own after a cancel, the applied set's after OK,
// and an empty one when OK finds no applied set.
std::string ExecuteDBConMgr(const std::string& baseKey, const std::string& currentConnectionString)
{
    return RunDBConMgr(
        baseKey, currentConnectionString, nullptr, [&](TDBConMgrForm& form, int result) {
            if (result != mrOk)
                return currentConnectionString;
            const TADOConnectionSet* applied = form.ConnSets().CurrentConnectionSet();
            return applied ? applied->ConnectionString() : std::string();
        });
}

// Like ExecuteDBConMgr, but the current string comes from the store and the choice is written back
// to it. No value means a cancel or no applied set, and the stored string then stays unchanged.
std::optional<std::string> ChooseDBConnection(const std::string& baseKey, QWidget* parent)
{
    const TConnectionSetStore store(baseKey);
    return RunDBConMgr(baseKey, store.LoadApplied(), parent,
                       [&](TDBConMgrForm& form, int result) -> std::optional<std::string> {
                           const TADOConnectionSet* applied =
                               form.ConnSets().CurrentConnectionSet();
                           if (result != mrOk || !applied)
                               return std::nullopt;
                           store.SaveApplied(applied->ConnectionString());
                           // What is stored and what is returned differ: the runtime string also
                           // counts a password that the user chose not to have remembered.
                           return applied->RuntimeConnectionString();
                       });
}

} // namespace ovl
