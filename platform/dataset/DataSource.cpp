/*
 * Relays dataset events to data links and keeps the state those links see. Events enter at
 * TDataSource::DataEvent, which refreshes FState or drops the event, then passes it to the links
 * and after them to the handlers; each link turns it into one of its virtual hooks. A link's
 * FDataSource and the source's FLinks mirror each other and must change together, because either
 * object may be destroyed first.
 */
#include "platform/dataset/DataSource.h"

#include <algorithm>

namespace ovl {

// --- TDataSource -------------------------------------------------------------

TDataSource::~TDataSource()
{
    // Leaving the dataset first lets the links hear the change to inactive while their source
    // still exists; only then do they lose their pointer to it.
    SetDataSet(nullptr);
    for (TDataLink* link : std::vector<TDataLink*>(FLinks)) {
        link->DetachSource();
        link->UpdateState();
    }
}

void TDataSource::SetDataSet(TDataSet* value)
{
    if (value == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = value;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    // Comes last, so that a hook called from here already finds the new dataset through DataSet().
    SetState(FDataSet && FEnabled ? FDataSet->State() : dsInactive);
}

void TDataSource::SetEnabled(bool value)
{
    FEnabled = value;
    SetState(FDataSet && FEnabled ? FDataSet->State() : dsInactive);
}

void TDataSource::Edit()
{
    if (FAutoEdit && FDataSet && FState == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::SetState(TDataSetState value)
{
    // A dataset that is still opening counts as inactive, so ActiveChanged waits for the state
    // that follows.
    if (value == dsOpening)
        value = dsInactive;
    if (value == FState)
        return;
    const TDataSetState prior = FState;
    // Stored before the links are told, because UpdateState reads State() and ignores the prior
    // state sent as info.
    FState = value;
    NotifyLinks(deUpdateState, prior);
    if (OnStateChange)
        OnStateChange(*this);
}

void TDataSource::DataEvent(TDataEvent event, intptr_t info)
{
    if (event == deUpdateState) {
        SetState(FDataSet && FEnabled ? FDataSet->State() : dsInactive);
        return;
    }
    if (!FEnabled || FState == dsInactive)
        return;
    // Links go before the handlers: on deUpdateRecord they write their controls' values first, and
    // OnUpdateData runs after that.
    NotifyLinks(event, info);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(*this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(*this);
        break;
    default:
        break;
    }
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info)
{
    // Walks a copy, since a hook may attach or detach links and so change FLinks.
    for (TDataLink* link : std::vector<TDataLink*>(FLinks))
        link->DataEvent(event, info);
}

// --- TDataLink -------------------------------------------------------------------

TDataLink::~TDataLink()
{
    // Calls no hook, as the derived part of the link is already destroyed here.
    if (FDataSource)
        std::erase(FDataSource->FLinks, this);
}

void TDataLink::SetDataSource(TDataSource* value)
{
    if (value == FDataSource)
        return;
    if (FDataSource)
        std::erase(FDataSource->FLinks, this);
    FDataSource = value;
    if (FDataSource)
        FDataSource->FLinks.push_back(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    UpdateState();
}

void TDataLink::UpdateState()
{
    // Hooks run only when a flag flips, and after it is stored. Going from dsBrowse to dsEdit
    // leaves active true and turns editing on, so only EditingChanged runs; on a read-only link
    // neither does.
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    const bool editing = !FReadOnly && FDataSource &&
                         (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // FEditing is set only by UpdateState, so this is true only if the state change has already
    // reached the link.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While the link writes its own value, DataEvent skips RecordChanged, so the control is not
    // reloaded halfway through. The flag is cleared on an exception too, or the link would stay
    // deaf to record changes.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(int(info));
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        // Here info is the address of a field pointer, not a field, so that the hook can clear it.
        FocusControl(reinterpret_cast<TField**>(info));
        break;
    default:
        break;
    }
}

} // namespace ovl
