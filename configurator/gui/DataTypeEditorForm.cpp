#include "configurator/gui/DataTypeEditorForm.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/FormFont.h"
#include "controls/TextEdit.h"
#include "controls/TreeSelectors.h"
#include "platform/db/AdoQuery.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <map>
#include <set>

namespace ovl {

namespace {

const char* const SBoundTwice =
    "Записывать FDataType в TDataTypeEditor можно только один раз, и он уже был использован";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The type itself and every type below it: choosing one of them as the
// parent would close a loop.
std::set<int> SelfAndDescendants(int id, const std::multimap<int, int>& children)
{
    std::set<int> found;
    if (id < 1)
        return found;
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        if (!found.insert(current).second)
            continue;
        auto [first, last] = children.equal_range(current);
        for (auto it = first; it != last; ++it)
            pending.push_back(it->second);
    }
    return found;
}

} // namespace

TDataTypeEditorForm::TDataTypeEditorForm(TADOConnection& connection, QWidget* parent)
    : QDialog(parent), FConnection(connection)
{
    setWindowFlag(Qt::WindowTitleHint, false);
    SetConfiguratorFont(*this);
    resize(562, 344);

    FLogicalName = new TTextEdit(this);
    FPhysicalName = new TTextEdit(this);
    FParentType = new TComboSelector(this);
    FAttributes = new QTreeWidget(this);
    FAttributes->setRootIsDecorated(false);
    FAttributes->setHeaderLabels({Q("Наименование"), Q("Тип данных"), Q("Служебное наименование"),
                                  Q("Является обязательным"), Q("Код атрибута")});
    const int widths[] = {150, 100, 150, 150, 150};
    for (int i = 0; i < 5; ++i)
        FAttributes->setColumnWidth(i, widths[i]);
    FAdd = new QPushButton(Q("Добавить..."), this);
    FDelete = new QPushButton(Q("Удалить"), this);
    FDelete->setEnabled(false); // no action behind it
    FOK = new QPushButton(Q("OK"), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(Q("Отмена"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q("Наименование:"), this), 0, 0);
    grid->addWidget(FLogicalName, 0, 1);
    grid->addWidget(new QLabel(Q("Служебное наименование:"), this), 1, 0);
    grid->addWidget(FPhysicalName, 1, 1);
    grid->addWidget(new QLabel(Q("Родительский тип данных:"), this), 2, 0);
    grid->addWidget(FParentType, 2, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(FAdd);
    listButtons->addWidget(FDelete);
    listButtons->addStretch();
    auto* list = new QHBoxLayout;
    list->addWidget(FAttributes, 1);
    list->addLayout(listButtons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(Q("Атрибуты:"), this));
    layout->addLayout(list, 1);
    layout->addLayout(buttons);

    connect(FAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAddClick(); }); });
    connect(FOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDataTypeEditorForm::~TDataTypeEditorForm() = default;

void TDataTypeEditorForm::SetDataType(TDataType* value)
{
    if (FDataType)
        throw Exception(SBoundTwice);
    FDataType = value;
    FLogicalName->SetText(value->LogicalName());
    FPhysicalName->SetText(value->PhysicalName());
    for (const auto& attribute : value->Attributes())
        AddAttributeRow(*attribute, true);
}

void TDataTypeEditorForm::AddAttributeRow(const TAttribute& a, bool withId)
{
    QStringList cells{Q(a.LogicalName()), QString::number(a.DataTypeID()), Q(a.PhysicalName()),
                      Q(a.IsNullable() ? "нет" : "да")};
    if (withId)
        cells << QString::number(a.ID());
    new QTreeWidgetItem(FAttributes, cells);
}

void TDataTypeEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

void TDataTypeEditorForm::FormShow()
{
    TADOQuery query(FConnection);
    query.SetSQL("SELECT * FROM DictObjectTypes");
    query.Open();
    std::vector<std::pair<int, std::string>> rows;
    std::multimap<int, int> children;
    for (; !query.Eof(); query.Next()) {
        const int id = int(query.FieldByName("ID").AsInteger());
        rows.emplace_back(id, query.FieldByName("LogicalName").AsString());
        children.emplace(int(query.FieldByName("ParentTypeID").AsInteger()), id);
    }
    const std::set<int> excluded = SelfAndDescendants(FDataType ? FDataType->ID() : 0, children);

    TStringList items;
    FParentIDs.clear();
    for (const auto& [id, name] : rows) {
        if (excluded.count(id))
            continue;
        items.Add(name);
        FParentIDs.push_back(id);
    }
    FParentType->SetItems(items);
    int selected = -1;
    for (size_t i = 0; i < FParentIDs.size(); ++i)
        if (FDataType && FParentIDs[i] == FDataType->ParentTypeID())
            selected = int(i);
    FParentType->SetItemIndex(selected);
}

void TDataTypeEditorForm::btnAddClick()
{
    if (!FDataType)
        return;
    TAttributeEditorForm editor;
    auto attribute = std::make_unique<TAttribute>();
    editor.SetAttribute(attribute.get());
    if (DialogService().ExecDialog(editor) != mrOk)
        return;
    AddAttributeRow(FDataType->AddAttribute(std::move(attribute)), false);
}

void TDataTypeEditorForm::btnOKClick()
{
    if (FDataType) {
        FDataType->SetLogicalName(FLogicalName->Text());
        FDataType->SetPhysicalName(FPhysicalName->Text());
        const int index = FParentType->ItemIndex();
        if (index >= 0 && index < int(FParentIDs.size()))
            FDataType->SetParentTypeID(FParentIDs[size_t(index)]);
    }
    accept();
}

} // namespace ovl
