#pragma once
// TDataSource joins a dataset to the data links of controls; TDataLink is the
// base of everything that shows or edits a dataset's records.

#include "platform/dataset/DataSet.h"

#include <functional>
#include <vector>

namespace ovl {

class TDataLink;
class TField;

/// Passes a dataset's data events to its links. Not owned by the dataset;
/// either side may go first.
class TDataSource {
public:
    using TNotifyEvent = std::function<void(TDataSource&)>;
    using TDataChangeEvent = std::function<void(TDataSource&, TField* field)>;

    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* value);
    /// A disabled source tells its links the dataset is inactive.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    /// Whether links may put the dataset into the edit state.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool value) { FAutoEdit = value; }
    /// The dataset's state as the links see it.
    TDataSetState State() const { return FState; }
    /// Edits the dataset when AutoEdit allows and it is browsing.
    void Edit();

    /// The state seen by the links changed.
    TNotifyEvent OnStateChange;
    /// A record or a field changed, or the dataset scrolled (field nullptr
    /// unless one field changed).
    TDataChangeEvent OnDataChange;
    /// The record is about to be posted.
    TNotifyEvent OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, intptr_t info);
    void SetState(TDataSetState value);
    void NotifyLinks(TDataEvent event, intptr_t info);
    void DetachDataSet() { FDataSet = nullptr; }

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FLinks;
};

/// Hears a data source's events; controls derive from it and override the
/// hooks. Not copyable.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* value);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
    /// The source's dataset is open.
    bool Active() const { return FActive; }
    /// The dataset is in the edit or insert state.
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    /// Puts the dataset in the edit state through the source; answers Editing.
    bool Edit();
    /// Asks this link to write its value (UpdateData) now.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    /// A field of the record changed (nullptr: the whole record).
    virtual void RecordChanged(TField*) {}
    /// The records changed; by default RecordChanged(nullptr).
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    /// The dataset moved by `distance`; by default DataSetChanged.
    virtual void DataSetScrolled(int) { DataSetChanged(); }
    /// The fields changed; by default DataSetChanged.
    virtual void LayoutChanged() { DataSetChanged(); }
    /// Write the control's value into its field.
    virtual void UpdateData() {}
    /// Post or cancel what the control holds before the dataset moves.
    virtual void CheckBrowseMode() {}
    /// Focus the control of *field and clear the pointer when it did.
    virtual void FocusControl(TField**) {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, intptr_t info);
    void UpdateState();
    void DetachSource() { FDataSource = nullptr; }

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

} // namespace ovl
