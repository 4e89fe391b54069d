/*
 * Joins connecting, listing and editing in one window. A chosen connection string goes through
 * OpenConnection, then LoadDataTypes reads the rows into FDataTypes and builds a node for each
 * type. The nodes hold indices into that list, so tree and list are cleared and refilled together.
 * A set FRootNode marks a loaded model, and adding depends on it. Adding and editing hand the type
 * to the editor dialog, which is given a callback to Post for the writing. Failures to connect or
 * read leave the handlers as exceptions, which RunGuarded wraps.
 */
#include "configurator/gui/MainForm.h"

#include "base/Log.h"
#include "configurator/core/ConnectionSet.h"
#include "configurator/core/DataType.h"
#include "configurator/core/FailureAdvice.h"
#include "configurator/core/ModelShape.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/FailureText.h"
#include "configurator/gui/FormFont.h"
#include "configurator/gui/NameMarks.h"
#include "configurator/gui/PasswordForm.h"
#include "configurator/gui/ResponsiveRead.h"
#include "platform/db/AdoQuery.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

const char* const SRootNode = "Все типы";
const char* const SDBSetup = "Настройка подключения";
const char* const SDataTypes = "Типы данных";
const char* const SEdit = "Редактировать...";
const char* const SMainAdd = "Добавить...";
const char* const SMainDelete = "Удалить";
const char* const SExit = "Выход";
const char* const SConnectFailed = "Не удалось подключиться к базе данных.";
const char* const SRefreshFailed = "Не удалось прочитать тип данных из базы данных.";
// In id order, not the server's: an unordered SELECT gives an edited row last.
const char* const SMainSelectTypes = "SELECT * FROM DictObjectTypes ORDER BY ID";
const char* const SLogConnected = "Подключение к базе данных: сервер «%s», база данных «%s», "
                                  "пользователь «%s».";
const char* const SLogTypeWritten = "Тип данных «%s» записан (ID %d, атрибутов: %d).";

// Width (px) a title bar takes beside its caption: icon and buttons.
constexpr int KTitleBarExtras = 110;

// Nodes carry the index of their type in the form's list.
constexpr int KTypeRole = Qt::UserRole + 1;

} // namespace

TMainForm::TMainForm(TConfigDataModule& data, TMainFormDialogs dialogs, QWidget* parent)
    : QWidget(parent), FData(data), FDialogs(std::move(dialogs))
{
    setWindowTitle(ToQString(SConfiguratorTitle));
    // 293 x 362, widened so that a title bar (a bold face, an icon and three
    // buttons) shows the whole caption.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    resize(
        std::max(293, QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + KTitleBarExtras),
        362);
    // Comes before the children are made: SetUsableListSize measures the tree in the face it
    // inherits from the form.
    SetConfiguratorFont(*this);

    FDBSetup = new QPushButton(ToQString(SDBSetup), this);
    FGroup = new QGroupBox(ToQString(SDataTypes), this);
    FTree = new QTreeWidget(FGroup);
    KeepMarksVisible(*FTree);
    FTree->setHeaderHidden(true);
    FTree->setIndentation(19);
    SetUsableListSize(*FTree);
    FEdit = new QPushButton(ToQString(SEdit), FGroup);
    FAdd = new QPushButton(ToQString(SMainAdd), this);
    FDelete = new QPushButton(ToQString(SMainDelete), this);
    FDelete->setEnabled(false); // no action behind it
    FExit = new QPushButton(ToQString(SExit), this);

    auto* groupLayout = new QVBoxLayout(FGroup);
    groupLayout->addWidget(FTree);
    groupLayout->addWidget(FEdit, 0, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FAdd);
    buttons->addWidget(FDelete);
    buttons->addStretch();
    buttons->addWidget(FExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FDBSetup, 0, Qt::AlignLeft);
    layout->addWidget(FGroup, 1);
    layout->addLayout(buttons);

    connect(FDBSetup, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnDBSetupClick(); }); });
    connect(FEdit, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnEditDataTypeClick(); }); });
    connect(FAdd, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnAddDataTypeClick(); }); });
    connect(FExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // The root carries no type, so Enter or a double click on it opens no editor.
    connect(FTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (NodeType(item))
            RunGuarded([this] { btnEditDataTypeClick(); });
    });
    UpdateButtons();
}

TMainForm::~TMainForm() = default;

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events also come when a hidden window is shown again; the flag keeps them from opening
    // the manager a second time.
    if (FShown)
        return;
    FShown = true;
    // The show event comes before the window is mapped: a modal manager run
    // from here would keep it off the screen until the manager closed.
    PostCall(this, [this] { RunGuarded([this] { btnDBSetupClick(); }); });
}

void TMainForm::btnDBSetupClick()
{
    if (!FDialogs.ChooseConnection)
        return;
    // The manager gets no current string: the running one carries the typed
    // password, which must never reach the registry.
    const std::optional<std::string> chosen = FDialogs.ChooseConnection(SConfiguratorBaseKey, this);
    if (!chosen)
        return; // cancelling keeps the connection in use
    // Types read from the old database must not be edited or written against the new one.
    FTree->clear();
    FRootNode = nullptr;
    FDataTypes.clear();
    UpdateButtons();
    // When this throws, LoadDataTypes is not reached: the window keeps an empty tree without a
    // root, and both adding and editing stay disabled until a connection succeeds.
    OpenConnection(*chosen);
    LoadDataTypes();
}

void TMainForm::OpenConnection(std::string connectionString)
{
    TADOConnection& connection = FData.ADOConnection;
    TADOConnectionSet set; // the parameters, for the password and the log
    // One pass tries one connection string. The loop ends when the connection opens, or with an
    // exception; a password typed by the user leads to another pass, so a server that again
    // answers that it needs one brings the prompt back.
    for (;;) {
        connection.Close();
        connection.SetConnectionString(connectionString);
        set.SetConnectionString(connectionString);
        set.ParamsFromConnectionString();
        std::string failure;
        try {
            connection.Open();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (failure.empty())
            break;
        std::string password;
        // The prompt appears only for a failure classified as a missing password, since the second
        // operand is not evaluated otherwise. Cancelling it reports the server's last failure,
        // like a failure of another kind.
        if (ClassifyFailure(failure) != fkPasswordNeeded ||
            !AskPassword(set.UserName(), password, this))
            throw Exception(DescribeFailure(SConnectFailed, failure));
        set.SetPassword(password);
        // The next pass assigns this string to the connection and parses it into the set again, so
        // it has to carry the password just typed.
        connectionString = set.RuntimeConnectionString();
    }
    // Logs single parameters instead of the connection string, which may contain the password.
    WriteToLogFmt(SLogConnected, {set.ServerName(), set.DBName(), set.UserName()}, lpMain);
}

void TMainForm::LoadDataTypes()
{
    FTree->clear();
    FRootNode = nullptr;
    FDataTypes.clear();
    // No signal of the tree tells that FRootNode became null, so the buttons are updated by hand,
    // before the read that may throw.
    UpdateButtons();
    ExplainFailure(SLoadTypesFailed, [this] {
        ReadResponsively(FData.ADOConnection, FData.LockWaitMs, [this] {
            // Checked before the SELECT, so that tables of another shape are reported as the
            // program's own finding (EModelShape) and not as a server error about some column.
            CheckModelShape(FData.ADOConnection, false);
            TADOQuery query(FData.ADOConnection);
            query.SetSQL(SMainSelectTypes);
            query.Open();
            // Collected apart and moved into FDataTypes after the last row, so a read that fails
            // halfway leaves the form's list empty instead of partly filled.
            std::vector<std::unique_ptr<TDataType>> types;
            for (; !query.Eof(); query.Next()) {
                auto type = std::make_unique<TDataType>();
                type->SetID(int(query.FieldByName("ID").AsInteger()));
                type->ReadFields(query);
                types.push_back(std::move(type));
            }
            FDataTypes = std::move(types);
        });
    });
    // Created after a successful read, because its existence is what enables adding.
    FRootNode = new QTreeWidgetItem(FTree, QStringList(ToQString(SRootNode)));
    for (const auto& type : FDataTypes)
        AddTypeNode(*type);
    FRootNode->setExpanded(true);
    UpdateButtons();
}

QTreeWidgetItem* TMainForm::AddTypeNode(TDataType& type)
{
    auto* node =
        new QTreeWidgetItem(FRootNode, QStringList(ToQString(ShownTypeName(type.LogicalName()))));
    // The type must already be in FDataTypes, or its node gets no index and NodeType answers null
    // for it. An index stays right because the list grows at its end and is otherwise replaced as
    // a whole, along with the tree. The node goes directly under the root, whatever the type's
    // parent.
    for (size_t i = 0; i < FDataTypes.size(); ++i)
        if (FDataTypes[i].get() == &type)
            node->setData(0, KTypeRole, qulonglong(i));
    return node;
}

TDataType* TMainForm::NodeType(QTreeWidgetItem* node) const
{
    if (!node || node == FRootNode)
        return nullptr;
    // The pointer handed out belongs to FDataTypes and dies when the types are reloaded, so it
    // must not be kept across a change of connection.
    const QVariant index = node->data(0, KTypeRole);
    if (!index.isValid() || index.toULongLong() >= FDataTypes.size())
        return nullptr;
    return FDataTypes[size_t(index.toULongLong())].get();
}

void TMainForm::btnAddDataTypeClick()
{
    // Without a loaded model a confirmed type could be neither shown nor written.
    if (!FRootNode || !FDialogs.EditDataType)
        return;
    auto type = std::make_unique<TDataType>();
    // With the root or nothing selected the new type keeps the parent ID it was constructed with.
    if (TDataType* selected = NodeType(FTree->currentItem()))
        type->SetParentTypeID(selected->ID());
    // Stays valid after the unique_ptr is moved into the list below, because the object itself
    // does not move.
    TDataType& edited = *type;
    if (!FDialogs.EditDataType(
            edited, FData,
            [&](const TPostCheck& check, const TLockSteps& steps) { Post(edited, check, steps); }))
        return;
    // Joins the list before AddTypeNode looks for its index there. Making the new node current
    // then enables editing through currentItemChanged.
    FDataTypes.push_back(std::move(type));
    FTree->setCurrentItem(AddTypeNode(edited));
}

void TMainForm::Post(TDataType& type, const TPostCheck& check, const TLockSteps& steps)
{
    // An exception from here skips the log entry and passes to the editor that called, so the log
    // names written types alone.
    type.Post(FData.ADOConnection, check, steps);
    WriteToLogFmt(SLogTypeWritten, {type.LogicalName(), type.ID(), int(type.Attributes().size())},
                  lpMain);
}

void TMainForm::btnEditDataTypeClick()
{
    QTreeWidgetItem* node = FTree->currentItem();
    TDataType* type = NodeType(node);
    if (!type || !FDialogs.EditDataType)
        return;
    // Refreshed first, so the user edits the values now in the database; if that fails, the
    // exception leaves the method and no editor opens.
    ExplainFailure(SRefreshFailed, [&] {
        ReadResponsively(FData.ADOConnection, FData.LockWaitMs,
                         [&] { type->Refresh(FData.ADOConnection); });
    });
    // Another run may have renamed it since the tree was filled.
    node->setText(0, ToQString(ShownTypeName(type->LogicalName())));
    // After a cancel the caption set from the refreshed name stays as it is.
    if (!FDialogs.EditDataType(*type, FData, [&](const TPostCheck& check, const TLockSteps& steps) {
            Post(*type, check, steps);
        }))
        return;
    node->setText(0, ToQString(ShownTypeName(type->LogicalName())));
}

void TMainForm::btnExitClick()
{
    close();
}

void TMainForm::UpdateButtons()
{
    // Adding needs a loaded model, editing a node with a type: with the root selected, the first
    // is enabled and the second is not.
    FAdd->setEnabled(FRootNode != nullptr);
    FEdit->setEnabled(NodeType(FTree->currentItem()) != nullptr);
}

} // namespace ovl
