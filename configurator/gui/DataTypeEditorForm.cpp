/*
 * Edits one data type in a modal dialog. SetDataType binds the type and keeps a copy of its row in
 * FBefore; it has to come before the dialog is shown, because FormShow then reads the stored types
 * and the model's rules and uses the bound type to leave out impossible parents and select the
 * present one. Attribute changes go into the type at once, while names and parent wait for OK,
 * which checks them, runs the post and puts the old values back on failure. Two pairs of lists
 * must stay in step by index: the attribute rows with the type's attributes, and the parent
 * selector's items with FParentIDs.
 */
#include "configurator/gui/DataTypeEditorForm.h"

#include "configurator/core/DataType.h"
#include "configurator/core/NameCharacters.h"
#include "configurator/core/StoredModel.h"
#include "configurator/gui/AppSetup.h"
#include "configurator/gui/AttributeEditorForm.h"
#include "configurator/gui/FailureText.h"
#include "configurator/gui/FormFont.h"
#include "configurator/gui/NameMarks.h"
#include "configurator/gui/ResponsiveRead.h"
#include "configurator/gui/ResponsiveWait.h"
#include "controls/edits/TextEdit.h"
#include "controls/trees/TreeSelectors.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PostedCall.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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

const char* const SDataTypeBoundTwice =
    "Записывать FDataType в TDataTypeEditor можно только один раз, и он уже был использован";
const char* const SPostFailed = "Не удалось записать тип данных в базу данных.";
const char* const SDataTypeLogicalName = "Наименование:";
const char* const SDataTypePhysicalName = "Служебное наименование:";
const char* const SLabelParentType = "Родительский тип данных:";
const char* const SLabelAttributes = "Атрибуты:";
const char* const SAdd = "Добавить...";
const char* const SDelete = "Удалить";
const char* const SDataTypeOk = "OK";
const char* const SDataTypeCancel = "Отмена";
// The column asks whether the attribute is mandatory, so a nullable one shows "нет" and one that
// is not nullable "да".
const char* const SNullable = "нет";
const char* const SNotNullable = "да";
// In id order, not the server's: an unordered SELECT gives an edited row last.
const char* const SSelectTypes = "SELECT * FROM DictObjectTypes ORDER BY ID";
const char* const SNoParent = "<нет>";
const char* const SHintAttributes =
    "Атрибут, ещё не записанный в базу данных, можно изменить двойным щелчком и удалить "
    "кнопкой «Удалить»";
// Letters typed within this time (ms) make one name to look for.
constexpr int KTypeAheadMs = 1000;

// The caption of a list column and its least width in pixels.
struct TColumn {
    const char* Caption;
    int Width;
};
// The position here is the column number that ShowAttribute and AddAttributeRow write to by
// literal index, so a new order must be carried over to both.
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
        // The 16 pixels are room around the caption. A caption 170 pixels wide needs 186 and
        // widens a column of 150; one of 100 needs 116 and leaves it at 150.
        const int needed = metrics.horizontalAdvance(ToQString(KColumns[i].Caption)) + 16;
        list.setColumnWidth(i, std::max(KColumns[i].Width, needed));
    }
}

// A name as the type keeps it: what was typed in composed normal form, so
// that a name looks the same to the database as it does on screen; a name
// left as it was read stays as stored.
std::string TypedName(const std::string& typed, const std::string& before)
{
    return typed == before ? typed : NfcName(typed);
}

// The type itself and every type below it: choosing one of them as the
// parent would close a loop.
std::set<int> SelfAndDescendants(int id, const std::multimap<int, int>& children)
{
    std::set<int> found;
    // A type not yet written has nothing below it. Walking from 0 would instead gather the types
    // filed under parent 0, and they would all disappear from the selector.
    if (id < 1)
        return found;
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int current = pending.back();
        pending.pop_back();
        // A type met before is not expanded again, so the walk ends even if the stored parents
        // already form a loop. With 2 below 1 and 3 below 2, starting at 1 finds 1, 2 and 3.
        if (!found.insert(current).second)
            continue;
        auto [first, last] = children.equal_range(current);
        for (auto it = first; it != last; ++it)
            pending.push_back(it->second);
    }
    return found;
}

} // namespace

// The connection is kept by reference and used again at each show, so it must outlive the editor.
TDataTypeEditorForm::TDataTypeEditorForm(TADOConnection& connection, QWidget* parent)
    : QDialog(parent), FConnection(connection)
{
    SetConfiguratorFont(*this);
    // The editor has no caption of its own: the window shows the program's.
    setWindowTitle(ToQString(SConfiguratorTitle));

    FLogicalName = new TTextEdit(this);
    KeepMarksVisible(*FLogicalName);
    FPhysicalName = new TTextEdit(this);
    FParentType = new TComboSelector(this);
    // Sends the selector's key presses through eventFilter first, where letters choose a parent by
    // name.
    FParentType->installEventFilter(this);
    FAttributes = new QTreeWidget(this);
    KeepMarksVisible(*FAttributes);
    FAttributes->setRootIsDecorated(false);
    FAttributes->setToolTip(ToQString(SHintAttributes));
    QStringList captions;
    for (const TColumn& column : KColumns)
        captions << ToQString(column.Caption);
    FAttributes->setHeaderLabels(captions);
    SetColumnWidths(*FAttributes);
    FAdd = new QPushButton(ToQString(SAdd), this);
    FDelete = new QPushButton(ToQString(SDelete), this);
    FOK = new QPushButton(ToQString(SDataTypeOk), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(ToQString(SDataTypeCancel), this);
    for (QWidget* field :
         {static_cast<QWidget*>(FLogicalName), static_cast<QWidget*>(FPhysicalName),
          static_cast<QWidget*>(FParentType)})
        SetUsableWidth(*field);
    SetUsableListSize(*FAttributes);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(ToQString(SDataTypeLogicalName), this), 0, 0);
    grid->addWidget(FLogicalName, 0, 1);
    grid->addWidget(new QLabel(ToQString(SDataTypePhysicalName), this), 1, 0);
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
    // The full width of all columns plus the list's frame on both sides and its vertical scroll
    // bar, so that the bar, once it appears, takes no room from the columns.
    const int listWidth = FAttributes->header()->length() + 2 * FAttributes->frameWidth() +
                          FAttributes->verticalScrollBar()->sizeHint().width();
    resize(std::max(562, margins.left() + listWidth + list->spacing() + FAdd->sizeHint().width() +
                             margins.right()),
           344);

    connect(FAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnAddClick(); }); });
    connect(FDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(FAttributes, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // A double click only: Enter in the list stays the dialog's OK.
    connect(FAttributes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded([&] { EditAttribute(FAttributes->indexOfTopLevelItem(item)); });
    });
    // No row is current yet, so this starts the dialog with the delete button disabled.
    UpdateButtons();
    connect(FOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TDataTypeEditorForm::~TDataTypeEditorForm() = default;

// `value` must not be null and must outlive the editor, which keeps the bare pointer.
void TDataTypeEditorForm::SetDataType(TDataType* value)
{
    if (FDataType)
        throw Exception(SDataTypeBoundTwice);
    FDataType = value;
    // The row as it was before any edit. TypedName compares the typed names with it, and both the
    // check on OK and the one inside the post receive it.
    FBefore = {value->ID(), value->LogicalName(), value->PhysicalName(), value->ParentTypeID()};
    FLogicalName->SetText(value->LogicalName());
    FPhysicalName->SetText(value->PhysicalName());
    for (const auto& attribute : value->Attributes())
        AddAttributeRow(*attribute, true);
}

// A new attribute is added without its id, which leaves the last column blank, as it gets a real
// one only when it is written.
void TDataTypeEditorForm::AddAttributeRow(const TAttribute& a, bool withId)
{
    auto* row = new QTreeWidgetItem(FAttributes);
    ShowAttribute(*row, a);
    if (withId)
        row->setText(4, QString::number(a.ID()));
}

void TDataTypeEditorForm::ShowAttribute(QTreeWidgetItem& row, const TAttribute& a) const
{
    row.setText(0, ToQString(a.LogicalName()));
    // The code, as the model stores it; its name is the cell's hint.
    row.setText(1, QString::number(a.DataTypeID()));
    // The bounds guard the array index: a code outside them is still shown as a number, just
    // without a hint.
    if (a.DataTypeID() >= avtInteger && a.DataTypeID() <= avtString)
        row.setToolTip(1, ToQString(SValueTypeNames[a.DataTypeID()]));
    row.setText(2, ToQString(a.PhysicalName()));
    row.setText(3, ToQString(a.IsNullable() ? SNullable : SNotNullable));
}

// Decides for the delete button, for deletion and for editing alike whether a row may be touched.
// An id below 1 marks an attribute as not yet written. A row of -1, which Qt gives when nothing is
// current, answers null. The type keeps ownership of the attribute returned.
TAttribute* TDataTypeEditorForm::UnwrittenAttribute(int row) const
{
    if (!FDataType || row < 0 || row >= int(FDataType->Attributes().size()))
        return nullptr;
    TAttribute* attribute = FDataType->Attributes()[size_t(row)].get();
    return attribute->ID() < 1 ? attribute : nullptr;
}

void TDataTypeEditorForm::UpdateButtons()
{
    FDelete->setEnabled(UnwrittenAttribute(FAttributes->currentIndex().row()) != nullptr);
}

void TDataTypeEditorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        ExplainFailure(SLoadTypesFailed, [this] { FormShow(); });
    } catch (const EAbort&) {
        // Swallowed: the user cancelled: nothing to tell.
    } catch (const std::exception& e) {
        // Without the model's types nothing typed here could be checked
        // against them, nor a parent offered: the editor says why and closes
        // before anything is typed, once it is on screen.
        PostCall(this, [this, failure = std::string(e.what())] {
            MessageDlg(failure, mtError, mbOK);
            reject();
        });
    }
}

void TDataTypeEditorForm::FormShow()
{
    std::vector<TTypeNames> rows;
    std::multimap<int, int> children;
    ReadResponsively(FConnection, FLockWaitMs, [&] {
        // Clearing first lets the lambda run more than once without listing a type twice.
        rows.clear();
        children.clear();
        TADOQuery query(FConnection);
        query.SetSQL(SSelectTypes);
        query.Open();
        for (; !query.Eof(); query.Next()) {
            rows.push_back(ReadTypeNames(query));
            children.emplace(rows.back().ParentTypeID, rows.back().ID);
        }
        // Read in the same pass as the types, so that the rules and the list of parents come from
        // one successful read.
        FRules = TModelRules::Read(FConnection);
    });
    const std::set<int> excluded = SelfAndDescendants(FDataType ? FDataType->ID() : 0, children);

    // The first item takes the parent away; a nameless type is shown as such,
    // so that a chosen parent is never a blank line.
    TStringList items;
    // Each item added below gets its id at the same index, with 0 standing for no parent;
    // btnOKClick turns the chosen index back into an id through this list.
    FParentIDs.clear();
    items.Add(SNoParent);
    FParentIDs.push_back(0);
    for (const TTypeNames& row : rows) {
        if (excluded.count(row.ID))
            continue;
        items.Add(ShownTypeName(row.LogicalName));
        FParentIDs.push_back(row.ID);
    }
    FOtherTypes = std::move(rows);
    FParentType->SetItems(items);
    // With ids 0, 4 and 7 and a present parent of 7, item 2 is selected. If the parent is not
    // among the items, the index stays -1, and OK then leaves the type's parent as it is.
    int selected = -1;
    for (size_t i = 0; i < FParentIDs.size(); ++i)
        if (FDataType && FParentIDs[i] == FDataType->ParentTypeID())
            selected = int(i);
    FParentType->SetItemIndex(selected);
}

bool TDataTypeEditorForm::ExecAttributeEditor(TAttribute& attribute, bool preset) const
{
    TAttributeEditorForm editor;
    editor.SetAttribute(&attribute);
    // Uses the data type code directly as an item index, so the attribute editor's items must
    // stand in the order of the codes.
    if (preset)
        editor.cbDataType()->SetItemIndex(attribute.DataTypeID());
    // The attribute being edited is left out by address; otherwise it would be checked against
    // itself. A new one is not in the type's list yet, so all the existing ones count as siblings.
    std::vector<const TAttribute*> siblings;
    for (const auto& a : FDataType->Attributes())
        if (a.get() != &attribute)
            siblings.push_back(a.get());
    editor.SetCheck([this, siblings](const TAttribute& candidate) {
        return FRules.CheckAttribute(candidate, siblings);
    });
    return DialogService().ExecDialog(editor) == mrOk;
}

bool TDataTypeEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FParentType && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only printable text without Ctrl or Alt is taken as part of a name, so shortcuts and
        // arrow keys keep their usual effect. A letter that finds no parent is passed on to the
        // selector as well.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && TypeParentName(text))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TDataTypeEditorForm::TypeParentName(const QString& text)
{
    // The timer restarts with each key, so the limit applies to the pause between two letters, not
    // to the whole name. A letter that matches nothing stays in FTyped until such a pause.
    if (!FTypedAt.isValid() || FTypedAt.elapsed() > KTypeAheadMs)
        FTyped.clear();
    FTypedAt.start();
    FTyped += text;
    const TStrings& items = FParentType->Items();
    const int count = items.Count();
    // A new name starts after the chosen item; a longer one may stay on it.
    const int start = FParentType->ItemIndex() + (FTyped.size() == text.size() ? 1 : 0);
    for (int step = 0; step < count; ++step) {
        // The double remainder keeps the index in range at both ends. With five items and the last
        // one chosen, a first letter starts at 5, which becomes 0; with nothing chosen, a longer
        // name starts at -1, which becomes 4. An empty list never gets here, so there is no
        // division by zero.
        const int i = ((start + step) % count + count) % count;
        if (ToQString(items.Strings(i)).startsWith(FTyped, Qt::CaseInsensitive)) {
            if (FParentType->IsDroppedDown())
                FParentType->CloseUp(false);
            FParentType->SetItemIndex(i);
            return true;
        }
    }
    return false;
}

void TDataTypeEditorForm::btnAddClick()
{
    if (!FDataType)
        return;
    // Owned here until the attribute editor ends with OK; on cancel it is destroyed and the type
    // never sees it.
    auto attribute = std::make_unique<TAttribute>();
    if (!ExecAttributeEditor(*attribute, false))
        return;
    AddAttributeRow(FDataType->AddAttribute(std::move(attribute)), false);
    // Making the new row current also runs UpdateButtons through the list's signal, which enables
    // deletion for it.
    FAttributes->setCurrentItem(FAttributes->topLevelItem(FAttributes->topLevelItemCount() - 1));
}

void TDataTypeEditorForm::EditAttribute(int row)
{
    TAttribute* attribute = UnwrittenAttribute(row);
    if (!attribute || !ExecAttributeEditor(*attribute, true))
        return;
    // Only the first four columns are rewritten; the id column stays blank because the attribute
    // is still unwritten.
    ShowAttribute(*FAttributes->topLevelItem(row), *attribute);
}

void TDataTypeEditorForm::btnDeleteClick()
{
    const int row = FAttributes->currentIndex().row();
    if (!UnwrittenAttribute(row))
        return;
    // The attribute goes before its row, because taking the row can change the current item and
    // run UpdateButtons, which looks into the type's list.
    FDataType->RemoveAttribute(size_t(row));
    delete FAttributes->takeTopLevelItem(row);
    // Asked again now that both lists are one shorter, since a signal sent during the removal may
    // have seen a row number that was about to shift.
    UpdateButtons();
}

// The focus moves after the message is closed, to the field at fault. A refusal that concerns
// another field leaves the focus where it was.
void TDataTypeEditorForm::ShowRefusal(const TModelRefusal& refusal)
{
    MessageDlg(refusal.Message, mtWarning, mbOK);
    switch (refusal.Field) {
    case mfLogicalName:
        FLogicalName->setFocus();
        break;
    case mfPhysicalName:
        FPhysicalName->setFocus();
        break;
    case mfAttributes:
        FAttributes->setFocus();
        break;
    default:
        break;
    }
}

void TDataTypeEditorForm::btnOKClick()
{
    if (FDataType) {
        // The rules check the type itself, so the typed values have to go in before the check;
        // these copies bring the old ones back if it refuses or the post fails.
        const std::string logicalName = FDataType->LogicalName();
        const std::string physicalName = FDataType->PhysicalName();
        const int parentTypeID = FDataType->ParentTypeID();
        FDataType->SetLogicalName(TypedName(FLogicalName->Text(), FBefore.LogicalName));
        FDataType->SetPhysicalName(TypedName(FPhysicalName->Text(), FBefore.PhysicalName));
        const int index = FParentType->ItemIndex();
        // With nothing chosen the index is -1 and the parent is left alone.
        if (index >= 0 && index < int(FParentIDs.size()))
            FDataType->SetParentTypeID(FParentIDs[size_t(index)]);
        if (const TModelRefusal refusal = FRules.CheckType(*FDataType, FOtherTypes, FBefore)) {
            FDataType->SetLogicalName(logicalName);
            FDataType->SetPhysicalName(physicalName);
            FDataType->SetParentTypeID(parentTypeID);
            ShowRefusal(refusal);
            return;
        }
        // Without a post handler the checked values simply stay in the type and the dialog closes
        // with OK.
        if (FOnPost) {
            // Another run may have written since the editor read the model:
            // the write checks again against what the database holds now.
            TModelRefusal late;
            // Declared outside the try block because the check and the post both call it through
            // `step` while they wait for a lock.
            TResponsiveWait wait;
            const auto step = [&wait] { wait.Step(); };
            const TPostCheck check = [&](TADOConnection& connection) {
                // Stored outside the lambda, so the reason survives the EAbort that carries no
                // text of its own to the handler below.
                late = FRules.CheckStored(
                    *FDataType, FBefore,
                    TStoredModel::ReadLocked(connection, FDataType->ID(), FLockWaitMs, step));
                if (late)
                    throw EAbort(); // writes nothing; the refusal is shown below
            };
            try {
                ExplainFailure(SPostFailed, [&] { FOnPost(check, TLockSteps(FLockWaitMs, step)); });
            } catch (const std::exception& e) {
                // The type keeps what it had; the editors keep what was typed.
                FDataType->SetLogicalName(logicalName);
                FDataType->SetPhysicalName(physicalName);
                FDataType->SetParentTypeID(parentTypeID);
                // The refusal is asked about first, because it also arrives as an exception. An
                // EAbort without a refusal closes nothing and says nothing; any other failure is
                // reported with its text.
                if (late)
                    ShowRefusal(late);
                else if (!dynamic_cast<const EAbort*>(&e))
                    MessageDlg(e.what(), mtError, mbOK);
                UpdateButtons(); // the attributes stay unwritten: they can be mended
                return;
            }
        }
    }
    accept();
}

} // namespace ovl
