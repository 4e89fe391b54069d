#include "configurator/gui/DataTypeEditorForm.h"

#include "configurator/core/DataType.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/FailureText.h"
#include "configurator/gui/FormFont.h"
#include "controls/TextEdit.h"
#include "controls/TreeSelectors.h"
#include "platform/db/AdoQuery.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace ovl {

namespace {

const char* const SBoundTwice =
    "Записывать FDataType в TDataTypeEditor можно только один раз, и он уже был использован";
const char* const SPostFailed = "Не удалось записать тип данных в базу данных.";
const char* const SLabelLogicalName = "Наименование:";
const char* const SLabelPhysicalName = "Служебное наименование:";
const char* const SLabelParentType = "Родительский тип данных:";
const char* const SLabelAttributes = "Атрибуты:";
const char* const SAdd = "Добавить...";
const char* const SDelete = "Удалить";
const char* const SOK = "OK";
const char* const SCancel = "Отмена";
const char* const SNullable = "нет";
const char* const SNotNullable = "да";
const char* const SSelectTypes = "SELECT * FROM DictObjectTypes ORDER BY ID";

struct TColumn {
    const char* Caption;
    int Width;
};
constexpr TColumn KColumns[] = {{"Наименование", 150},
                                {"Тип данных", 100},
                                {"Служебное наименование", 150},
                                {"Является обязательным", 150},
                                {"Код атрибута", 150}};

// The widths the layout gives, widened where a caption would be cut.
void SetColumnWidths(QTreeWidget& list)
{
    const QFontMetrics metrics(list.header()->font());
    for (int i = 0; i < int(std::size(KColumns)); ++i) {
        const int needed = metrics.horizontalAdvance(ToQString(KColumns[i].Caption)) + 16;
        list.setColumnWidth(i, std::max(KColumns[i].Width, needed));
    }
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
    SetConfiguratorFont(*this);

    FLogicalName = new TTextEdit(this);
    FPhysicalName = new TTextEdit(this);
    FParentType = new TComboSelector(this);
    FAttributes = new QTreeWidget(this);
    FAttributes->setRootIsDecorated(false);
    QStringList captions;
    for (const TColumn& column : KColumns)
        captions << ToQString(column.Caption);
    FAttributes->setHeaderLabels(captions);
    SetColumnWidths(*FAttributes);
    FAdd = new QPushButton(ToQString(SAdd), this);
    FDelete = new QPushButton(ToQString(SDelete), this);
    FDelete->setEnabled(false); // no action behind it
    FOK = new QPushButton(ToQString(SOK), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ToQString(SCancel), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(ToQString(SLabelLogicalName), this), 0, 0);
    grid->addWidget(FLogicalName, 0, 1);
    grid->addWidget(new QLabel(ToQString(SLabelPhysicalName), this), 1, 0);
    grid->addWidget(FPhysicalName, 1, 1);
    grid->addWidget(new QLabel(ToQString(SLabelParentType), this), 2, 0);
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
    layout->addWidget(new QLabel(ToQString(SLabelAttributes), this));
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
    // The columns are wider together than the form of 562 x 344: widen it so
    // that no caption is cut at the list's edge.
    const QMargins margins = layout->contentsMargins();
    const int listWidth = FAttributes->header()->length() + 2 * FAttributes->frameWidth() +
                          FAttributes->verticalScrollBar()->sizeHint().width();
    resize(std::max(562, margins.left() + listWidth + list->spacing() + FAdd->sizeHint().width() +
                             margins.right()),
           344);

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
    QStringList cells{ToQString(a.LogicalName()), QString::number(a.DataTypeID()),
                      ToQString(a.PhysicalName()),
                      ToQString(a.IsNullable() ? SNullable : SNotNullable)};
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
    query.SetSQL(SSelectTypes);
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
        const std::string logicalName = FDataType->LogicalName();
        const std::string physicalName = FDataType->PhysicalName();
        const int parentTypeID = FDataType->ParentTypeID();
        FDataType->SetLogicalName(FLogicalName->Text());
        FDataType->SetPhysicalName(FPhysicalName->Text());
        const int index = FParentType->ItemIndex();
        if (index >= 0 && index < int(FParentIDs.size()))
            FDataType->SetParentTypeID(FParentIDs[size_t(index)]);
        if (FOnPost) {
            try {
                ExplainFailure(SPostFailed, FOnPost);
            } catch (const std::exception& e) {
                // The type keeps what it had; the editors keep what was typed.
                FDataType->SetLogicalName(logicalName);
                FDataType->SetPhysicalName(physicalName);
                FDataType->SetParentTypeID(parentTypeID);
                if (!dynamic_cast<const EAbort*>(&e))
                    MessageDlg(e.what(), mtError, mbOK);
                return;
            }
        }
    }
    accept();
}

} // namespace ovl
