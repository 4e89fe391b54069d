/*
 * Builds a row of ten tool buttons and turns each into one operation on the linked dataset. A
 * button's TNavigateBtn value is also its index in the hint, face, widget and enabled tables and
 * its bit in the visibility mask, so all of these must keep the same order. A click runs BtnClick,
 * which acts on the dataset and then calls UpdateButtons. The data link's notifications call
 * UpdateButtons too, so the buttons follow changes that did not start here.
 */
#include "platform/dbgui/DBNavigator.h"

#include "platform/dbgui/DBGuiTexts.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace ovl {

namespace {

const char* const SFirstRecord = "Первая запись";
const char* const SPriorRecord = "Предыдущая запись";
const char* const SNextRecord = "Следующая запись";
const char* const SLastRecord = "Последняя запись";
const char* const SInsertRecord = "Добавить запись";
const char* const SDeleteRecord = "Удалить запись";
const char* const SEditRecord = "Редактировать запись";
const char* const SPostEdit = "Запомнить изменения";
const char* const SCancelEdit = "Отменить изменения";
const char* const SRefreshRecord = "Перечитать запись";

// Starting tool tips only: SetHint replaces the text on the widget and leaves this table as it is.
const std::array<const char*, NavigateBtnCount> DefaultHints = {
    SFirstRecord,  SPriorRecord, SNextRecord, SLastRecord, SInsertRecord,
    SDeleteRecord, SEditRecord,  SPostEdit,   SCancelEdit, SRefreshRecord};

/// The buttons' faces: icons of the theme (drawn placeholders without it).
const std::array<const char*, NavigateBtnCount> Faces = {
    "go-first",    "go-previous", "go-next",       "go-last",      "list-add",
    "list-remove", "go-up",       "document-save", "process-stop", "view-refresh"};

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < NavigateBtnCount; ++i) {
        auto* button = new QToolButton(this);
        FImages.Register(i, {Faces[size_t(i)]});
        button->setIcon(QIcon(QPixmap::fromImage(FImages.Image(i))));
        button->setToolTip(ToQString(DefaultHints[size_t(i)]));
        button->setAutoRaise(true);
        // Without this a click would take the keyboard focus from the control in which the record
        // is being edited.
        button->setFocusPolicy(Qt::NoFocus);
        // A copy for this iteration, captured by value, because the handler runs long after the
        // loop variable is gone.
        const auto which = TNavigateBtn(i);
        connect(button, &QToolButton::clicked, this,
                [this, which] { RunGuarded([this, which] { BtnClick(which); }); });
        layout->addWidget(button);
        FButtons[size_t(i)] = button;
    }
    // No source is linked yet, so this disables the whole row.
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() = default;

void TDBNavigator::SetDataSource(TDataSource* value)
{
    FLink.SetDataSource(value);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet value)
{
    // Bits above the tenth are dropped, so FVisible holds only bits that have a button: 0x401
    // becomes 0x001 and shows nbFirst alone.
    FVisible = value & AllNavigateButtons;
    for (int i = 0; i < NavigateBtnCount; ++i)
        FButtons[size_t(i)]->setVisible((FVisible >> i) & 1u);
}

int TDBNavigator::VisibleCount() const
{
    // Counts bits of the mask rather than asking the widgets, which also report themselves hidden
    // while their parent is.
    int count = 0;
    for (int i = 0; i < NavigateBtnCount; ++i)
        count += int((FVisible >> i) & 1u);
    return count;
}

std::string TDBNavigator::Hint(TNavigateBtn button) const
{
    return FromQString(FButtons[size_t(button)]->toolTip());
}

void TDBNavigator::SetHint(TNavigateBtn button, const std::string& value)
{
    FButtons[size_t(button)]->setToolTip(ToQString(value));
}

void TDBNavigator::UpdateButtons()
{
    // Null while the link is inactive; each flag below tests ds first, so all come out false then.
    TDataSet* ds = FLink.Active() ? FLink.DataSet() : nullptr;
    const bool browsing = ds && ds->State() == dsBrowse;
    const bool editing = ds && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool modifiable = ds && ds->CanModify() && !FLink.ReadOnly();
    const bool upOk = ds && !ds->Bof();
    const bool downOk = ds && !ds->Eof();
    // Listed in TNavigateBtn order. In dsEdit on a middle record of a modifiable dataset, the four
    // moves, insert, post and cancel are enabled, while delete, edit and refresh are not. IsEmpty
    // is reached only when modifiable is true, which implies that ds is not null.
    const std::array<bool, NavigateBtnCount> enabled = {upOk,
                                                        upOk,
                                                        downOk,
                                                        downOk,
                                                        modifiable,
                                                        modifiable && !ds->IsEmpty() && browsing,
                                                        modifiable && !editing,
                                                        modifiable && editing,
                                                        modifiable && editing,
                                                        ds != nullptr && browsing};
    for (int i = 0; i < NavigateBtnCount; ++i)
        FButtons[size_t(i)]->setEnabled(enabled[size_t(i)]);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // Callers may come here without a click, so the link is checked again; with no active dataset
    // the call does nothing.
    TDataSet* ds = FLink.Active() ? FLink.DataSet() : nullptr;
    if (!ds)
        return;
    switch (button) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbDelete:
        // With confirmation off the dialog is not shown at all; with it on, any answer but OK
        // keeps the record.
        if (!FConfirmDelete ||
            MessageDlg(dbguitexts::SDeleteRecordQuestion, mtConfirmation, mbOK | mbCancel) == mrOk)
            ds->Delete();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        ds->Refresh();
        break;
    }
    // Also reached when the deletion was declined, but not when the dataset throws: the exception
    // then goes to the caller, which for a click is RunGuarded.
    UpdateButtons();
}

} // namespace ovl
