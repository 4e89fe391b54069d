/*
 * Implements the cursor, editing and search logic of a dataset on top of record primitives such as
 * GetRecord and InternalGotoBookmark. FActive holds the current record and FTemp the one being
 * fetched during a move. FState decides which operations and field writes are allowed, FHasRecord
 * tells whether FActive holds a record, and FCursorSynced whether the underlying cursor stands on
 * it. Navigation, Edit and the inserts first pass CheckBrowseMode, which posts or cancels a
 * pending record. Changes reach the data sources through DataEvent, which holds them back while
 * controls are disabled.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/DataSetTexts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldNames.h"
#include "platform/dataset/Fields.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

/// Element i of the key values: the value itself for one field.
Variant KeyValue(const Variant& values, size_t count, size_t i)
{
    // A plain value can serve one field only. With several fields each gets an empty Variant,
    // which RecordMatches takes as a demand for a null field.
    if (!values.IsArray())
        return count == 1 ? values : Variant();
    if (int(count) != VarArrayHighBound(values) - VarArrayLowBound(values) + 1)
        throw EDatabaseError(datasettexts::SKeyValuesMismatch);
    // The array need not start at 0: with bounds 1 to 2, element 0 is read at index 1.
    return VarArrayGet(values, VarArrayLowBound(values) + int(i));
}

/// The values of fields: the value itself for one field, an array otherwise.
Variant FieldValues(const std::vector<TField*>& fields)
{
    // The shape that KeyValue takes apart again: a lone value stays plain, so a one-field key
    // needs no array.
    if (fields.size() == 1)
        return fields[0]->AsVariant();
    Variant result = VarArrayCreate(0, int(fields.size()) - 1, varVariant);
    for (size_t i = 0; i < fields.size(); ++i)
        VarArrayPut(result, fields[i]->AsVariant(), int(i));
    return result;
}

} // namespace

// --- TDataSet: life ----------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(*this) {}

TDataSet::~TDataSet()
{
    // A source closes itself in its own destructor: the record buffers are
    // its to free. What is left here are the ties to sources and fields.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) {
        // The loop walks a copy of the list, because detaching a source may take it out of
        // FDataSources.
        source->DetachDataSet();
        source->SetState(dsInactive);
    }
    // FFields frees the fields only after this body has run, and by then they must no longer point
    // back at the dataset.
    for (auto& field : FFields)
        field->FDataSet = nullptr;
}

void TDataSet::Open()
{
    if (FState != dsInactive)
        return;
    Fire(BeforeOpen);
    // In this state a nested Open or Close returns at once, so a handler or a primitive called
    // during the opening cannot start another one or tear it down.
    FState = dsOpening;
    // Noted before InternalOpen: fields that exist now were added by the user and outlive the
    // cursor, while those made by CreateFields are destroyed again by CloseCursor.
    FDefaultFields = FFields.empty();
    try {
        InternalOpen();
        if (FDefaultFields && FFields.empty())
            CreateFields();
        // Has to come before AllocateSlots, which sizes the calculated part of each slot from the
        // FCalcSize worked out here.
        BindFields(true);
        AllocateSlots();
        // Keeps the UpdateCursorPos within Fetch from moving the cursor, which InternalFirst is
        // about to place.
        FHasRecord = false;
        InternalFirst();
        FHasRecord = Fetch(FActive, gmNext) == grOK;
        FCursorSynced = FHasRecord;
        FBOF = true;
        FEOF = !FHasRecord;
    } catch (...) {
        // Takes back whatever was done so far. FState is set directly on the way in and on the way
        // out, so the sources hear nothing of a failed opening, and neither BeforeClose nor
        // AfterClose fires.
        CloseCursor();
        FState = dsInactive;
        throw;
    }
    SetState(dsBrowse);
    Fire(AfterOpen);
    if (FHasRecord)
        Fire(AfterScroll);
}

void TDataSet::Close()
{
    if (FState == dsInactive || FState == dsOpening)
        return;
    Fire(BeforeClose);
    // The sources are told while the buffers still exist; by the time they are freed the state
    // already says that there is no record to read.
    SetState(dsInactive);
    CloseCursor();
    Fire(AfterClose);
}

// Shared by Close and by a failed Open, so each step has to cope with a half-open dataset: buffers
// not yet allocated, a cursor that did not open, fields that were not created.
void TDataSet::CloseCursor()
{
    FreeSlots();
    if (IsCursorOpen())
        InternalClose();
    BindFields(false);
    // Must come before DestroyFields, because a bound expression works on the fields. FilterRecord
    // binds it again when it is next needed.
    if (FFilterExpr)
        FFilterExpr->Unbind();
    if (FDefaultFields)
        DestroyFields();
    FHasRecord = false;
    FCursorSynced = false;
    FBOF = FEOF = true;
    FModified = false;
    FInsertReturn.clear();
}

void TDataSet::AllocateSlots()
{
    FreeSlots();
    FActive.Buffer = AllocRecordBuffer();
    FTemp.Buffer = AllocRecordBuffer();
    // Zero bytes mean that each calculated field starts as null; BindFields describes the layout.
    FActive.Calc.assign(size_t(FCalcSize), 0);
    FTemp.Calc.assign(size_t(FCalcSize), 0);
}

void TDataSet::FreeSlots()
{
    for (TSlot* slot : {&FActive, &FTemp}) {
        if (slot->Buffer)
            FreeRecordBuffer(slot->Buffer);
        // Cleared so that a second call, as when AllocateSlots follows an earlier release, frees
        // nothing twice.
        slot->Buffer = nullptr;
        slot->Calc.clear();
    }
}

void TDataSet::SetState(TDataSetState value)
{
    if (FState == value)
        return;
    const TDataSetState prior = FState;
    FState = value;
    // Each real change of state starts unmodified, so entering dsEdit or returning to dsBrowse
    // forgets earlier changes. Setting the same state again returns above and keeps the flag.
    FModified = false;
    DataEvent(deUpdateState, prior);
}

TDataSetState TDataSet::SetTempState(TDataSetState value)
{
    const TDataSetState prior = FState;
    FState = value;
    // Raises the count directly and not through DisableControls: events are held back during the
    // computation, but no state is recorded and no refresh follows. The returned state must go to
    // RestoreState on every way out, exceptions included, or the controls stay silent.
    ++FDisableCount;
    return prior;
}

void TDataSet::RestoreState(TDataSetState value)
{
    FState = value;
    --FDisableCount;
}

// --- Checks --------------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError(datasettexts::SDataSetClosed);
}

void TDataSet::CheckEditing() const
{
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(datasettexts::SNotEditing);
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        throw EDatabaseError(datasettexts::SDataSetReadOnly);
}

void TDataSet::CheckFieldWrite(const TField& field) const
{
    // While calculating or filtering, values may be written even to read-only fields. At other
    // times a write needs dsEdit or dsInsert and a writable field.
    const bool computing = FState == dsCalcFields || FState == dsFilter;
    if (!computing && FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(datasettexts::SNotEditing);
    if (!computing && field.ReadOnly())
        throw EDatabaseError(Format(datasettexts::SFieldReadOnly, field.DisplayName()));
}

void TDataSet::FieldWritten(TField& field)
{
    // A write made while computing sends no event, so it neither marks the record as modified nor
    // starts a recalculation inside the one that is running.
    if (FState != dsCalcFields && FState != dsFilter)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&field));
}

// --- Records -------------------------------------------------------------------

TRecordBuffer TDataSet::ActiveBuffer() const
{
    return FActive.Buffer;
}

// Finds the slot, and with it the calculated values, that belongs to a raw record buffer. Null or
// a foreign buffer gives nullptr, which callers take as having no calculated part.
TDataSet::TSlot* TDataSet::SlotOf(TRecordBuffer buffer)
{
    if (buffer && buffer == FActive.Buffer)
        return &FActive;
    if (buffer && buffer == FTemp.Buffer)
        return &FTemp;
    return nullptr;
}

const TDataSet::TSlot* TDataSet::SlotForCalc() const
{
    // The state picks the record whose calculated values are meant. During MoveBy the record in
    // FTemp is calculated while FActive is still current, and without this choice its values would
    // land in the wrong slot.
    TDataSet* self = const_cast<TDataSet*>(this);
    switch (FState) {
    case dsCalcFields:
        return self->SlotOf(FCalcBuffer);
    case dsFilter:
        return self->SlotOf(FFilterBuffer);
    default:
        return FActive.Buffer ? &FActive : nullptr;
    }
}

TGetResult TDataSet::Fetch(TSlot& slot, TGetMode mode)
{
    // Next and prior count from where the cursor stands, so it is first brought back to the active
    // record. gmCurrent reads at the cursor's present place and must not move it.
    if (mode != gmCurrent)
        UpdateCursorPos();
    const TGetResult result = GetRecord(slot.Buffer, mode, false);
    if (result == grOK)
        GetCalcFields(slot.Buffer);
    return result;
}

void TDataSet::UpdateCursorPos()
{
    // Nothing to do without a record, or while the cursor already stands on it. Operations that
    // leave the cursor elsewhere clear FCursorSynced, and the return is made here when it is next
    // needed.
    if (!FHasRecord || FCursorSynced || !FActive.Buffer)
        return;
    // A record flagged as lying at an end is reached by going to that end and not by its bookmark;
    // BeginInsertAppend gives the flag bfEOF to an appended record.
    switch (GetBookmarkFlag(FActive.Buffer)) {
    case bfBOF:
        InternalFirst();
        break;
    case bfEOF:
        InternalLast();
        break;
    default:
        InternalSetToRecord(FActive.Buffer);
    }
    FCursorSynced = true;
}

void TDataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    TBookmark bookmark(static_cast<size_t>(FBookmarkSize));
    GetBookmarkData(buffer, bookmark.data());
    InternalGotoBookmark(bookmark.data());
}

// Reads the current record anew after the data may have changed and tells the sources. If it is
// gone, the next one takes its place, or else the previous one: after deleting the last record
// gmNext finds nothing and gmPrior gives the one before it. If that fails too, the dataset counts
// as empty.
void TDataSet::DoResync(TResyncMode mode)
{
    TGetResult result = grError;
    if (FHasRecord)
        result = GetRecord(FActive.Buffer, gmCurrent, false);
    else
        InternalFirst();
    const bool lost = result != grOK;
    if (lost) {
        result = GetRecord(FActive.Buffer, gmNext, false);
        if (result != grOK)
            result = GetRecord(FActive.Buffer, gmPrior, false);
    }
    FHasRecord = result == grOK;
    FCursorSynced = FHasRecord;
    // With a record both flags are false, even if it is the first or the last one; they become
    // true only through a move that meets an end.
    FBOF = FEOF = !FHasRecord;
    if (FHasRecord)
        GetCalcFields(FActive.Buffer);
    DataEvent(deDataSetChange);
    // Raised after the event, so the controls already show the record that was found instead.
    if (lost && mode == rmExact)
        throw EDatabaseError(datasettexts::SRecordNotFound);
}

void TDataSet::Resync()
{
    CheckActive();
    DoResync(rmNone);
}

void TDataSet::GetCalcFields(TRecordBuffer buffer)
{
    CalculateFields(buffer);
}

void TDataSet::CalculateFields(TRecordBuffer buffer)
{
    TSlot* slot = SlotOf(buffer);
    // Only the two slots have room for calculated values; a buffer from elsewhere is passed over.
    if (FCalcSize == 0 || !slot)
        return;
    // A field that neither a lookup nor the handler fills is null, and does not keep the value of
    // the record that was in this slot before.
    std::fill(slot->Calc.begin(), slot->Calc.end(), 0);
    // Saved rather than reset to null, so that a calculation started within another one gives the
    // outer one its buffer back.
    TRecordBuffer prior = FCalcBuffer;
    FCalcBuffer = buffer;
    const TDataSetState state = SetTempState(dsCalcFields);
    try {
        // Lookups come before the event, so an OnCalcFields handler can use their values.
        for (auto& field : FFields)
            if (field->FieldKind() == fkLookup)
                CalcLookupValue(*field);
        Fire(OnCalcFields);
    } catch (...) {
        RestoreState(state);
        FCalcBuffer = prior;
        throw;
    }
    RestoreState(state);
    FCalcBuffer = prior;
}

void TDataSet::CalcLookupValue(TField& field)
{
    const std::vector<TField*> keys = FieldList(field.KeyFields());
    const Variant keyValues = FieldValues(keys);
    if (field.LookupCache()) {
        Variant result;
        // A key the cache does not know leaves the field null, as it was cleared before the
        // calculation.
        if (field.LookupFromCache(keyValues, result))
            field.SetAsVariant(result);
        return;
    }
    // Without a lookup dataset, or with a closed one, the field stays null and no error is raised.
    TDataSet* source = field.LookupDataSet();
    if (source && source->Active())
        field.SetAsVariant(
            source->Lookup(field.LookupKeyFields(), keyValues, field.LookupResultField()));
}

bool TDataSet::FilterRecord(TRecordBuffer buffer)
{
    // FFiltered is not consulted here, so it is for the caller to ask only when filtering is on.
    if (!OnFilterRecord && !FFilterExpr)
        return true;
    // An expression set while the dataset was closed has no fields yet and is bound when the first
    // record is tested.
    if (FFilterExpr && !FFilterExpr->Bound())
        FFilterExpr->Bind(*this);
    // Calculated first, so that the filter can refer to calculated and lookup fields too.
    GetCalcFields(buffer);
    TRecordBuffer prior = FFilterBuffer;
    FFilterBuffer = buffer;
    const TDataSetState state = SetTempState(dsFilter);
    bool accept = true;
    try {
        if (FFilterExpr)
            accept = FFilterExpr->Accepts();
        // The handler sees only records that the expression let through, with accept true on
        // entry, so it can narrow the filter but not widen it.
        if (accept && OnFilterRecord)
            OnFilterRecord(*this, accept);
    } catch (...) {
        RestoreState(state);
        FFilterBuffer = prior;
        throw;
    }
    RestoreState(state);
    FFilterBuffer = prior;
    return accept;
}

// --- Navigation ------------------------------------------------------------------

void TDataSet::First()
{
    MoveToEnd(false);
}

void TDataSet::Last()
{
    MoveToEnd(true);
}

void TDataSet::MoveToEnd(bool last)
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // Stops Fetch from returning the cursor to the old record after it has been sent to the end.
    FHasRecord = false;
    last ? InternalLast() : InternalFirst();
    FHasRecord = Fetch(FActive, last ? gmPrior : gmNext) == grOK;
    FCursorSynced = FHasRecord;
    // First on a dataset with records sets BOF alone, Last sets EOF alone, and without a record
    // both are true.
    FBOF = !last || !FHasRecord;
    FEOF = last || !FHasRecord;
    DataEvent(deDataSetChange);
    Fire(AfterScroll);
}

// Moves record by record and returns the signed number of steps made. With 10 records and the 8th
// current, MoveBy(5) goes to the 10th, meets the end, sets EOF and returns 2; the 10th record
// stays current.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    if ((distance > 0 && !FEOF) || (distance < 0 && !FBOF)) {
        FBOF = FEOF = false;
        Fire(BeforeScroll);
        const int step = distance > 0 ? 1 : -1;
        while (moved != distance) {
            // Read into FTemp, so that a fetch that finds nothing leaves the current record
            // intact.
            if (Fetch(FTemp, step > 0 ? gmNext : gmPrior) != grOK) {
                (step > 0 ? FEOF : FBOF) = true;
                // The cursor has run past the last record while FActive still holds it, so the
                // next operation has to bring it back.
                FCursorSynced = false;
                break;
            }
            // Swaps the whole slots, so the calculated values travel with their record and nothing
            // is copied.
            std::swap(FActive, FTemp);
            FHasRecord = true;
            FCursorSynced = true;
            moved += step;
        }
        // A move that met the end at once sends no event to the sources, but AfterScroll fires all
        // the same, to match BeforeScroll.
        if (moved != 0)
            DataEvent(deDataSetScroll, moved);
        Fire(AfterScroll);
    }
    return moved;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    return GetRecordCount();
}

int TDataSet::RecNo()
{
    if (!Active())
        return -1;
    // The number is that of the cursor's place, so in browse state the cursor is first put on the
    // active record. In the other states it is left where it is.
    if (FState == dsBrowse)
        UpdateCursorPos();
    return GetRecNo();
}

void TDataSet::SetRecNo(int) {}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Fire(BeforeRefresh);
    // The cursor is put on the active record first, so that the resync afterwards looks for that
    // one; if the refresh has lost it, a neighbour is taken without an error.
    UpdateCursorPos();
    InternalRefresh();
    DoResync(rmNone);
    Fire(AfterRefresh);
}

// --- Editing ---------------------------------------------------------------------

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    // With no record to edit, a new one is appended instead.
    if (!FHasRecord) {
        Append();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeEdit);
    UpdateCursorPos();
    InternalEdit();
    GetCalcFields(FActive.Buffer);
    SetState(dsEdit);
    DataEvent(deRecordChange);
    Fire(AfterEdit);
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}

void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    Fire(BeforeScroll);
    UpdateCursorPos();
    // Taken before the active buffer is overwritten below. Cancel uses it to go back; it stays
    // empty if there was no record to return to.
    FInsertReturn = GetBookmark();
    if (append)
        InternalLast();
    InternalInitRecord(FActive.Buffer);
    std::fill(FActive.Calc.begin(), FActive.Calc.end(), 0);
    SetBookmarkFlag(FActive.Buffer, append ? bfEOF : bfInserted);
    FHasRecord = true;
    // The new record has no place in the data yet, so the cursor counts as standing on it;
    // otherwise UpdateCursorPos would go looking for it.
    FCursorSynced = true;
    FBOF = FEOF = false;
    InternalInsert();
    SetState(dsInsert);
    try {
        Fire(OnNewRecord);
    } catch (...) {
        // A failing handler must not leave a half-filled record behind: the insert is undone and
        // the error passed on.
        Cancel();
        throw;
    }
    // Values set by OnNewRecord do not count as changes. A new record that nobody touches
    // afterwards is therefore cancelled by CheckBrowseMode and not posted.
    FModified = false;
    DataEvent(deDataSetChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::UpdateRecord()
{
    // Callable only while editing; the event lets the sources bring their pending input into the
    // fields.
    CheckEditing();
    DataEvent(deUpdateRecord);
}

void TDataSet::Post()
{
    // Comes first, so that BeforePost and the check for required fields see the final values. If a
    // later step up to InternalPost raises, the state is still dsEdit or dsInsert and the record
    // can be corrected and posted again.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    Fire(BeforePost);
    // An edited record has a place the cursor must stand on before it is written; a new one has
    // none.
    if (FState == dsEdit)
        UpdateCursorPos();
    InternalPost();
    FInsertReturn.clear();
    SetState(dsBrowse);
    DoResync(rmNone);
    Fire(AfterPost);
}

void TDataSet::InternalPost()
{
    // Stops at the first required data field that is null. Read-only fields are passed over, since
    // the user could not have filled them in.
    for (auto& field : FFields)
        if (field->Required() && !field->ReadOnly() && field->FieldKind() == fkData &&
            field->IsNull())
            throw EDatabaseError(Format(datasettexts::SFieldRequired, field->DisplayName()));
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    Fire(BeforeCancel);
    const bool inserting = FState == dsInsert;
    // An edit has to be undone at the record itself. An insert only filled the buffer, which the
    // resync below replaces.
    if (!inserting) {
        UpdateCursorPos();
        InternalCancel();
    }
    SetState(dsBrowse);
    if (inserting) {
        // An empty bookmark means that there was no record before the insert; DoResync then starts
        // from the beginning.
        FHasRecord = !FInsertReturn.empty();
        if (FHasRecord) {
            try {
                InternalGotoBookmark(FInsertReturn.data());
            } catch (const EDatabaseError&) {
                // The record to return to went meanwhile: the dataset has none current, as after a
                // delete.
                FHasRecord = false;
            }
        }
        FInsertReturn.clear();
    }
    DoResync(rmNone);
    Fire(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // A record not yet posted does not exist in the data, so deleting it means giving up the
    // insert.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (!FHasRecord)
        throw EDatabaseError(datasettexts::SDataSetEmpty);
    CheckCanModify();
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    Fire(BeforeScroll);
    // InternalDelete works at the cursor, which may have been left elsewhere, for example by a
    // MoveBy that met the end.
    UpdateCursorPos();
    InternalDelete();
    SetState(dsBrowse);
    DoResync(rmNone);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        // Has to come before the test of FModified, because the input that the sources bring in
        // here may be the first change to the record. An untouched record is cancelled and causes
        // no write.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::ClearFields()
{
    CheckEditing();
    DataEvent(deCheckBrowseMode);
    // InternalInitRecord resets the whole buffer, so the flag and the bookmark are saved and put
    // back; without them the record being edited would lose its place in the data.
    const TBookmarkFlag flag = GetBookmarkFlag(FActive.Buffer);
    TBookmark bookmark(static_cast<size_t>(FBookmarkSize));
    if (FBookmarkSize > 0)
        GetBookmarkData(FActive.Buffer, bookmark.data());
    InternalInitRecord(FActive.Buffer);
    SetBookmarkFlag(FActive.Buffer, flag);
    if (FBookmarkSize > 0)
        SetBookmarkData(FActive.Buffer, bookmark.data());
    std::fill(FActive.Calc.begin(), FActive.Calc.end(), 0);
    // The calculated fields are worked out again from the emptied ones, as they may not be null
    // even then.
    GetCalcFields(FActive.Buffer);
    DataEvent(deRecordChange);
}

void TDataSet::InternalAddRecord(TRecordBuffer, bool)
{
    throw EDatabaseError(datasettexts::SNotSupported);
}

// --- Controls ----------------------------------------------------------------------

void TDataSet::DisableControls()
{
    // Only the outermost call notes the state and sets the refresh to be sent at the end; nested
    // calls just count.
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored, so the count cannot go below zero.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0) {
        // The state may have changed several times in between; the sources hear of it once, with
        // the state from before the disabling. If it ended where it began, they hear nothing of
        // it.
        if (FDisableState != FState)
            DataEvent(deUpdateState, FDisableState);
        // The refresh is sent only if the dataset was open at both ends. It is deDataSetChange, or
        // deLayoutChange if DataEvent noted a closing or a change of layout meanwhile.
        if (FDisableState != dsInactive && FState != dsInactive)
            DataEvent(FEnableEvent);
    }
}

// Ends the disabling like EnableControls, but without the refresh, for a caller that has left the
// records as the controls last saw them. A changed state is still reported.
void TDataSet::EnableControlsUnchanged()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0 && FDisableState != FState)
        DataEvent(deUpdateState, FDisableState);
}

void TDataSet::DataEvent(TDataEvent event, intptr_t info)
{
    // This part runs even while controls are disabled: whether the record is modified and what its
    // calculated fields hold must not depend on who is watching.
    if (event == deFieldChange) {
        TField& field = *reinterpret_cast<TField*>(info);
        // Writing a calculated or lookup field is no change to the record, and recalculating
        // because of it would only start the same work again.
        if (field.FieldKind() == fkData) {
            FModified = true;
            if (FCalcSize > 0 && (FState == dsEdit || FState == dsInsert))
                GetCalcFields(FActive.Buffer);
        }
    }
    if (FDisableCount == 0) {
        // Walks a copy, because a source may be added or removed in answer to the event.
        for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
            source->DataEvent(event, info);
    } else if ((event == deUpdateState && FState == dsInactive) || event == deLayoutChange) {
        // The event itself is lost while controls are disabled; what is kept is that a plain
        // refresh will no longer do.
        FEnableEvent = deLayoutChange;
    }
}

void TDataSet::AddDataSource(TDataSource* source)
{
    FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    std::erase(FDataSources, source);
}

// --- Fields --------------------------------------------------------------------------

TField& TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(Format(datasettexts::SFieldIndex, index));
    return *FFields[size_t(index)];
}

TField* TDataSet::FindField(std::string_view name) const
{
    // Names are compared without regard to case, and the first match wins.
    for (const auto& field : FFields)
        if (AnsiSameText(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const
{
    TField* field = FindField(name);
    if (!field)
        throw EDatabaseError(Format(datasettexts::SFieldNotFound, name));
    return *field;
}

const std::string& TDataSet::FieldName(int index) const
{
    return Fields(index).FieldName();
}

TField& TDataSet::AddField(std::unique_ptr<TField> field)
{
    if (Active())
        throw EDatabaseError(datasettexts::SDataSetOpen);
    // Unnamed fields are let through, so there may be several of them.
    if (!field->FieldName().empty() && FindField(field->FieldName()))
        throw EDatabaseError(Format(datasettexts::SDuplicateFieldName, field->FieldName()));
    field->FDataSet = this;
    FFields.push_back(std::move(field));
    FieldListChanged();
    return *FFields.back();
}

std::unique_ptr<TField> TDataSet::RemoveField(TField& field)
{
    if (Active())
        throw EDatabaseError(datasettexts::SDataSetOpen);
    auto it = std::find_if(FFields.begin(), FFields.end(),
                           [&](const auto& f) { return f.get() == &field; });
    // A field that is not in the list gives nullptr and changes nothing.
    if (it == FFields.end())
        return nullptr;
    std::unique_ptr<TField> result = std::move(*it);
    FFields.erase(it);
    FieldListChanged();
    // The caller now owns the field, so its ties to this dataset, the field number and the offset
    // are reset as well.
    result->FDataSet = nullptr;
    result->FFieldNo = 0;
    result->FOffset = -1;
    return result;
}

void TDataSet::ClearFieldList()
{
    if (Active())
        throw EDatabaseError(datasettexts::SDataSetOpen);
    DestroyFields();
}

std::string TDataSet::UniqueFieldName(std::string name) const
{
    // If ID is taken the result is ID_, and if that is taken too, ID__.
    while (FindField(name))
        name += "_";
    return name;
}

void TDataSet::CreateFields()
{
    for (const TFieldDef& def : FFieldDefs) {
        // A type without a field class ends the opening with an error; the fields made so far are
        // then removed by CloseCursor, as FDefaultFields is already set.
        TFieldClass make = DefaultFieldClass(def.DataType);
        if (!make)
            throw EDatabaseError(
                Format(datasettexts::SUnknownFieldType, def.Name, FieldTypeName(def.DataType)));
        std::unique_ptr<TField> field = make();
        field->SetFieldName(def.Name);
        // A size of 0 leaves the field class its own default.
        if (def.Size > 0)
            field->SetSize(def.Size);
        if (auto* number = dynamic_cast<TFloatField*>(field.get()); number && def.Precision > 0)
            number->SetPrecision(def.Precision);
        field->SetRequired(def.Required());
        field->SetReadOnly((def.Attributes & faReadonly) != 0);
        field->SetVisible((def.Attributes & faHiddenCol) == 0);
        field->FDataSet = this;
        FFields.push_back(std::move(field));
        FieldListChanged();
    }
    FDefaultFields = true;
}

void TDataSet::DestroyFields()
{
    for (auto& field : FFields)
        field->FDataSet = nullptr;
    FFields.clear();
    FieldListChanged();
}

void TDataSet::BindFields(bool binding)
{
    // Lays out the calculated part of a slot afresh: fields that are not data take one flag byte
    // followed by their value. With values of 4 and 8 bytes the first field starts at 0, the
    // second at 5, and FCalcSize is 14. With binding false the ties are only cleared.
    FCalcSize = 0;
    for (auto& field : FFields) {
        field->FFieldNo = 0;
        field->FOffset = -1;
        if (!binding)
            continue;
        if (field->FieldKind() == fkData) {
            const int index = FFieldDefs.IndexOf(field->FieldName());
            // Numbered from 1; 0 marks a data field that has no definition.
            field->FFieldNo = index < 0 ? 0 : index + 1;
        } else if (!field->IsBlob()) {
            field->FOffset = FCalcSize;
            FCalcSize += 1 + field->DataSize();
        }
        if (field->FieldKind() == fkLookup && field->LookupCache())
            field->RefreshLookupList();
    }
}

bool TDataSet::GetFieldData(const TField& field, void* buffer, bool)
{
    // Serves only fields kept in the slot. Data fields, and blobs that are calculated and so have
    // no offset, give false, which means null.
    if (field.FieldKind() == fkData || field.FOffset < 0)
        return false;
    const TSlot* slot = SlotForCalc();
    if (!slot || slot->Calc.size() < size_t(field.FOffset + 1 + field.DataSize()))
        return false;
    const uint8_t* place = slot->Calc.data() + field.FOffset;
    if (!place[0])
        return false;
    // buffer may be null when the caller only wants to know whether there is a value.
    if (buffer)
        std::memcpy(buffer, place + 1, size_t(field.DataSize()));
    return true;
}

void TDataSet::SetFieldData(TField& field, const void* buffer, bool)
{
    if (field.FieldKind() == fkData || field.FOffset < 0)
        throw EDatabaseError(Format(datasettexts::SFieldReadOnly, field.DisplayName()));
    CheckFieldWrite(field);
    const TSlot* slot = SlotForCalc();
    if (!slot || slot->Calc.size() < size_t(field.FOffset + 1 + field.DataSize()))
        return;
    uint8_t* place = const_cast<uint8_t*>(slot->Calc.data()) + field.FOffset;
    // A null buffer makes the field null; the old bytes stay but are no longer read.
    place[0] = buffer ? 1 : 0;
    if (buffer)
        std::memcpy(place + 1, buffer, size_t(field.DataSize()));
    FieldWritten(field);
}

// --- Search ----------------------------------------------------------------------------

std::vector<TField*> TDataSet::FieldList(const std::string& names) const
{
    std::vector<TField*> result;
    // An unknown name raises in FieldByName, so a list that is returned has no null entries.
    for (const std::string& name : SplitFieldNames(names))
        result.push_back(&FieldByName(name));
    return result;
}

bool TDataSet::RecordMatches(const std::vector<TField*>& fields, const Variant& values,
                             TLocateOptions options)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const Variant key = KeyValue(values, fields.size(), i);
        TField& field = *fields[i];
        // A null or empty key matches a null field and nothing else.
        if (key.IsNull() || key.IsEmpty()) {
            if (!field.IsNull())
                return false;
            continue;
        }
        if (field.IsNull())
            return false;
        if (IsTextType(field.DataType())) {
            std::string value = field.AsString();
            std::string wanted = VarToStr(key, FFormatSettings);
            if (options & loCaseInsensitive) {
                value = AnsiUpperCase(value);
                wanted = AnsiUpperCase(wanted);
            }
            // With loPartialKey the key need only be the beginning: Iva finds Ivanov. An empty
            // text key then matches any text field that is not null.
            if (options & loPartialKey ? value.compare(0, wanted.size(), wanted) != 0
                                       : value != wanted)
                return false;
            continue;
        }
        try {
            if (VarCompareValue(field.AsVariant(), key) != vrEqual)
                return false;
        } catch (const EVariantError&) {
            // Values of kinds that cannot be compared count as different, so a search does not
            // break off at such a record.
            return false;
        }
    }
    return true;
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValues,
                      TLocateOptions options)
{
    // Posts or cancels a pending record first, because the walk below leaves it.
    CheckBrowseMode();
    // Resolved before anything moves, so a misspelt field name raises with the cursor still in
    // place.
    const std::vector<TField*> fields = FieldList(keyFields);
    // Controls are silent until this scope ends, including the return to the old record, so they
    // see the final position only.
    const TControlsDisabledScope quiet(*this);
    const TBookmark saved = GetBookmark();
    First();
    for (; !Eof(); Next())
        if (RecordMatches(fields, keyValues, options))
            return true;
    // Nothing matched, so the old record becomes current again. Without a bookmark to return to,
    // the dataset stays where the walk ended.
    if (!saved.empty())
        GotoBookmark(saved);
    return false;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& keyValues,
                         const std::string& resultFields)
{
    // Also applies when the call comes from another dataset's lookup field: an edit open in this
    // one is then posted or cancelled.
    CheckBrowseMode();
    const std::vector<TField*> fields = FieldList(keyFields);
    const std::vector<TField*> results = FieldList(resultFields);
    Variant result = Variant::Null();
    const TControlsDisabledScope quiet(*this);
    const TBookmark saved = GetBookmark();
    First();
    for (; !Eof(); Next())
        if (RecordMatches(fields, keyValues, 0)) {
            // Read while the cursor is on the match, because the return to the saved record
            // replaces the active buffer.
            result = FieldValues(results);
            break;
        }
    if (!saved.empty())
        GotoBookmark(saved);
    return result;
}

// --- Filter --------------------------------------------------------------------------------

void TDataSet::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    if (Active()) {
        CheckBrowseMode();
        // Set only after the pending record is settled, so that it is posted under the old
        // setting, and a failed post leaves the filter as it was.
        FFiltered = value;
        First();
    } else {
        FFiltered = value;
    }
}

void TDataSet::SetFilterOptions(TFilterOptions value)
{
    if (value == FFilterOptions)
        return;
    if (FFilterExpr) {
        // The options are built into the expression, so it is made anew. The old one is replaced
        // only once the new one is parsed and bound; an error there leaves text, options and
        // filter unchanged.
        auto expr = std::make_unique<TFilterExpression>(FFilterText, value);
        if (Active())
            expr->Bind(*this);
        FFilterExpr = std::move(expr);
    }
    FFilterOptions = value;
    if (Active() && FFiltered)
        First();
}

void TDataSet::SetFilterText(const std::string& value)
{
    if (value == FFilterText)
        return;
    std::unique_ptr<TFilterExpression> expr;
    // A text of blanks alone means no filter expression, though the text itself is kept.
    if (value.find_first_not_of(" \t\r\n") != std::string::npos) {
        expr = std::make_unique<TFilterExpression>(value, FFilterOptions);
        if (Active())
            expr->Bind(*this);
    }
    // A pending record is settled while the old filter is still in force. The new expression is
    // ready by now, so a faulty text has already raised without posting anything.
    if (Active() && FFiltered)
        CheckBrowseMode();
    FFilterExpr = std::move(expr);
    FFilterText = value;
    if (Active() && FFiltered)
        First();
}

// --- Bookmarks ------------------------------------------------------------------------------

bool TDataSet::BookmarkAvailable() const
{
    // Only a record that exists in the data has a bookmark. One being inserted is flagged
    // bfInserted or bfEOF and gives none, as does any record while calculated fields or filters
    // are being worked out.
    return FHasRecord && FBookmarkSize > 0 && FActive.Buffer &&
           (FState == dsBrowse || FState == dsEdit || FState == dsInsert) &&
           GetBookmarkFlag(FActive.Buffer) == bfCurrent;
}

TBookmark TDataSet::GetBookmark()
{
    TBookmark result;
    if (BookmarkAvailable()) {
        result.resize(size_t(FBookmarkSize));
        GetBookmarkData(FActive.Buffer, result.data());
    }
    return result;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (bookmark.size() != size_t(FBookmarkSize) || bookmark.empty())
        throw EDatabaseError(datasettexts::SBookmarkNotFound);
    CheckBrowseMode();
    Fire(BeforeScroll);
    InternalGotoBookmark(bookmark.data());
    // Makes DoResync read the record at the cursor, even if the dataset had none before. rmExact
    // then raises if the record is gone, with a neighbour already made current.
    FHasRecord = true;
    DoResync(rmExact);
    Fire(AfterScroll);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // An empty bookmark sorts before one that is not, and two empty ones are equal.
    if (a.empty() || b.empty())
        return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
    // Compares raw bytes over the shorter length, so the result is an order of bytes and not
    // necessarily that of the records.
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark)
{
    if (!Active() || bookmark.size() != size_t(FBookmarkSize) || bookmark.empty())
        return false;
    TGetResult result = grError;
    try {
        InternalGotoBookmark(bookmark.data());
        // Reads into FTemp, so the current record and its values stay as they are.
        result = GetRecord(FTemp.Buffer, gmCurrent, false);
    } catch (const EDatabaseError&) {
        result = grError;
    }
    // The test has moved the cursor, whatever its outcome. The active record is still current and
    // the next operation that needs the cursor brings it back.
    FCursorSynced = false;
    return result == grOK;
}

// --- Blobs and texts ---------------------------------------------------------------------------

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField&, TBlobStreamMode)
{
    // The base class has no blob storage: reading gives an empty stream, and what is written to it
    // goes no further.
    return std::make_unique<TMemoryStream>();
}

int TDataSet::Translate(const std::string& src, std::string& dst, bool toOem)
{
    // With code page 1251, toOem converts from UTF-8 and the other direction back to it; otherwise
    // the text is copied unchanged. The length returned is in bytes of dst, which may differ from
    // that of src.
    if (FTranslateCodePage == 1251)
        dst = toOem ? Utf8ToCp1251(src) : Cp1251ToUtf8(src);
    else
        dst = src;
    return int(dst.size());
}

void TDataSet::SetTranslateCodePage(int value)
{
    // Only 0, which means no translation, and 1251 are accepted, as Translate knows no other
    // conversion.
    if (value != 0 && value != 1251)
        throw EDatabaseError(Format(datasettexts::SCodePage, value));
    FTranslateCodePage = value;
}

} // namespace ovl
