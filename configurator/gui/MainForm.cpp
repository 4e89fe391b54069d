#include "configurator/gui/MainForm.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/ConfigDataModule.h"
#include "configurator/gui/FormFont.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ovl {

namespace {

const char* const SCaption = "Конфигуратор модели данных Ostravelin";
const char* const SRootNode = "Все типы";
const char* const SDBSetup = "Настройка подключения";
const char* const SDataTypes = "Типы данных";
const char* const SEdit = "Редактировать...";
const char* const SAdd = "Добавить...";
const char* const SDelete = "Удалить";
const char* const SExit = "Выход";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Nodes carry the index of their type in the form's list.
constexpr int KTypeRole = Qt::UserRole + 1;

} // namespace

TMainForm::TMainForm(TConfigDataModule& data, TMainFormDialogs dialogs, QWidget* parent)
    : QWidget(parent), FData(data), FDialogs(std::move(dialogs))
{
    setWindowTitle(Q(SCaption));
    resize(293, 362);
    SetConfiguratorFont(*this);

    FDBSetup = new QPushButton(Q(SDBSetup), this);
    FGroup = new QGroupBox(Q(SDataTypes), this);
    FTree = new QTreeWidget(FGroup);
    FTree->setHeaderHidden(true);
    FTree->setIndentation(19);
    FEdit = new QPushButton(Q(SEdit), FGroup);
    FAdd = new QPushButton(Q(SAdd), this);
    FDelete = new QPushButton(Q(SDelete), this);
    FDelete->setEnabled(false); // no action behind it
    FExit = new QPushButton(Q(SExit), this);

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
    UpdateButtons();
}

TMainForm::~TMainForm() = default;

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    RunGuarded([this] { btnDBSetupClick(); });
}

void TMainForm::btnDBSetupClick()
{
    TADOConnection& connection = FData.ADOConnection;
    const std::string current = connection.ConnectionString();
    std::optional<std::string> chosen;
    if (FDialogs.ChooseConnection)
        chosen = FDialogs.ChooseConnection(SConfiguratorBaseKey, current);
    // Cancelling keeps the connection in use.
    if (!chosen || (*chosen == current && connection.Connected()))
        return;
    // Types read from the old database must not be edited or written against the new one.
    FTree->clear();
    FRootNode = nullptr;
    FDataTypes.clear();
    UpdateButtons();
    connection.Close();
    connection.SetConnectionString(*chosen);
    connection.Open();
    LoadDataTypes();
}

void TMainForm::LoadDataTypes()
{
    FTree->clear();
    FDataTypes.clear();
    FRootNode = new QTreeWidgetItem(FTree, QStringList(Q(SRootNode)));
    TADOQuery query(FData.ADOConnection);
    query.SetSQL("SELECT * FROM DictObjectTypes");
    query.Open();
    for (; !query.Eof(); query.Next()) {
        auto type = std::make_unique<TDataType>();
        type->SetID(int(query.FieldByName("ID").AsInteger()));
        type->ReadFields(query);
        FDataTypes.push_back(std::move(type));
        AddTypeNode(*FDataTypes.back());
    }
    FRootNode->setExpanded(true);
    UpdateButtons();
}

QTreeWidgetItem* TMainForm::AddTypeNode(TDataType& type)
{
    auto* node = new QTreeWidgetItem(FRootNode, QStringList(Q(type.LogicalName())));
    for (size_t i = 0; i < FDataTypes.size(); ++i)
        if (FDataTypes[i].get() == &type)
            node->setData(0, KTypeRole, qulonglong(i));
    return node;
}

TDataType* TMainForm::NodeType(QTreeWidgetItem* node) const
{
    if (!node || node == FRootNode)
        return nullptr;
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
    if (TDataType* selected = NodeType(FTree->currentItem()))
        type->SetParentTypeID(selected->ID());
    if (!FDialogs.EditDataType(*type, FData))
        return;
    FDataTypes.push_back(std::move(type));
    TDataType& added = *FDataTypes.back();
    FTree->setCurrentItem(AddTypeNode(added));
    added.Post(FData.ADOConnection);
}

void TMainForm::btnEditDataTypeClick()
{
    QTreeWidgetItem* node = FTree->currentItem();
    TDataType* type = NodeType(node);
    if (!type || !FDialogs.EditDataType)
        return;
    type->Refresh(FData.ADOConnection);
    if (!FDialogs.EditDataType(*type, FData))
        return;
    node->setText(0, Q(type->LogicalName()));
    type->Post(FData.ADOConnection);
}

void TMainForm::btnExitClick()
{
    close();
}

void TMainForm::UpdateButtons()
{
    FAdd->setEnabled(FRootNode != nullptr);
}

} // namespace ovl
