/*
 * Answers automation calls on a dataset by running them against the wrapped TDataSet and packing
 * the outcome into a ComResult. Call and Do look the dataset up afresh on each call, so a twin
 * that outlives its dataset still answers, with a neutral value or by doing nothing. Cursor, edit
 * and filter state stay in the dataset, so nothing here has to be kept in step with it. Fields go
 * out as twins made by GetFieldTwin, and the members that do more than forward lean on the
 * functions of DatasetTwinRules.
 */
#pragma once
// The members of TCDatasetImpl, for the sources that instantiate it for an
// interface of their own.

#include "databases/automation/DatasetTwin.h"
#include "databases/automation/DatasetTwinRules.h"
#include "databases/automation/FieldTwin.h"
#include "platform/dataset/Field.h"

namespace ovl {

// Each member forwards to the dataset; the first argument of Call is the
// answer once the dataset is gone.

template <class I> ComResult<std::int32_t> TCDatasetImpl<I>::GetFieldCount()
{
    // The this-> is required here and below: the base depends on I, so an unqualified Call would
    // not be found. The neutral 0 lets a caller's loop over the fields of a detached twin end
    // before its first GetFields.
    return this->Call(0, [](TDataSet& d) { return d.FieldCount(); });
}

template <class I> ComResult<ComPtr<IField>> TCDatasetImpl<I>::GetFields(std::int32_t Index)
{
    // Fields yields a reference, so there is no null case to test as in FindField. The false asks
    // for a twin that does not own the field, so that releasing a newly made twin leaves the field
    // alive.
    return this->Call(ComPtr<IField>(),
                      [&](TDataSet& d) { return GetFieldTwin(&d.Fields(Index), false); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Append()
{
    // Do is noexcept, so an exception from the dataset has to end in SafeCall and come back as a
    // failed result; one that got past it would terminate the process.
    return this->Do([](TDataSet& d) { d.Append(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Cancel()
{
    return this->Do([](TDataSet& d) { d.Cancel(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::CheckBrowseMode()
{
    return this->Do([](TDataSet& d) { d.CheckBrowseMode(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::ClearFields()
{
    return this->Do([](TDataSet& d) { d.ClearFields(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Close()
{
    return this->Do([](TDataSet& d) { d.Close(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Delete()
{
    return this->Do([](TDataSet& d) { d.Delete(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::DisableControls()
{
    // Forwarded once per call, with nothing here to pair it with EnableControls: the caller has to
    // do that, also when a step in between fails.
    return this->Do([](TDataSet& d) { d.DisableControls(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Edit()
{
    // The twin records no edit state, so whether Edit, Post or Cancel fits the moment is left to
    // the dataset.
    return this->Do([](TDataSet& d) { d.Edit(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::EnableControls()
{
    return this->Do([](TDataSet& d) { d.EnableControls(); });
}

template <class I>
ComResult<ComPtr<IField>> TCDatasetImpl<I>::FindField(const std::string& FieldName)
{
    return this->Call(ComPtr<IField>(), [&](TDataSet& d) {
        TField* f = d.FindField(FieldName);
        // An unknown name is an ordinary answer, a null pointer. Without the test GetFieldTwin
        // would get no field and raise, turning "not found" into a failed call.
        return f ? GetFieldTwin(f, false) : ComPtr<IField>();
    });
}

template <class I> ComResult<void> TCDatasetImpl<I>::First()
{
    return this->Do([](TDataSet& d) { d.First(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Insert()
{
    return this->Do([](TDataSet& d) { d.Insert(); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::IsEmpty()
{
    // A detached twin reports itself empty, in line with its record count of 0 and with GetBof and
    // GetEof both being true.
    return this->Call(true, [](TDataSet& d) { return d.IsEmpty(); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::IsSequenced()
{
    return this->Call(false, [](TDataSet& d) { return d.IsSequenced(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Last()
{
    return this->Do([](TDataSet& d) { d.Last(); });
}

template <class I>
ComResult<bool> TCDatasetImpl<I>::Locate(const std::string& KeyFields, const Variant& KeyValues,
                                         bool CaseInsensitive, bool PartialKey)
{
    return this->Call(false, [&](TDataSet& d) {
        // A false answer does not mean that the cursor stayed put. With PartialKey, asking for
        // "Iv" may land on "Ivanov": the dataset has moved there, but "Ivanov" differs from "Iv",
        // so LocateExactly returns false.
        return LocateExactly(d, KeyFields, KeyValues, CaseInsensitive, PartialKey);
    });
}

template <class I> ComResult<void> TCDatasetImpl<I>::MoveBy(std::int32_t Distance)
{
    return this->Do([&](TDataSet& d) { d.MoveBy(Distance); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Next()
{
    return this->Do([](TDataSet& d) { d.Next(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Open()
{
    return this->Do([](TDataSet& d) { d.Open(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Post()
{
    return this->Do([](TDataSet& d) { d.Post(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Prior()
{
    return this->Do([](TDataSet& d) { d.Prior(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::Refresh()
{
    return this->Do([](TDataSet& d) { d.Refresh(); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::GetBof()
{
    return this->Call(true, [](TDataSet& d) { return d.Bof(); });
}

template <class I> ComResult<std::string> TCDatasetImpl<I>::GetBookmark()
{
    // The bookmark leaves as text in the form that SetBookmark reads back with BookmarkFromText,
    // so the two conversions must change together.
    return this->Call(std::string(), [](TDataSet& d) { return BookmarkToText(d.GetBookmark()); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetBookmark(const std::string& Value)
{
    // The text is checked first, so that a text that is not ours fails
    // even once the dataset is gone.
    return SafeCall([&] {
        // SafeCall is used directly because Do would skip its whole body once detached, and this
        // check with it.
        const TBookmark bookmark = BookmarkFromText(Value);
        if (TDataSet* d = this->Dataset())
            d->GotoBookmark(bookmark);
    });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::GetCanModify()
{
    return this->Call(false, [](TDataSet& d) { return d.CanModify(); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::GetEof()
{
    // True once detached, so that a caller looping until the end of the data stops instead of
    // running forever on a dataset that is gone.
    return this->Call(true, [](TDataSet& d) { return d.Eof(); });
}

template <class I> ComResult<std::int32_t> TCDatasetImpl<I>::GetRecordCount()
{
    return this->Call(0, [](TDataSet& d) { return d.RecordCount(); });
}

template <class I> ComResult<std::int32_t> TCDatasetImpl<I>::GetRecNo()
{
    return this->Call(0, [](TDataSet& d) { return d.RecNo(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetRecNo(std::int32_t Value)
{
    return this->Do([&](TDataSet& d) { d.SetRecNo(Value); });
}

template <class I> ComResult<std::string> TCDatasetImpl<I>::GetFilter()
{
    return this->Call(std::string(), [](TDataSet& d) { return d.Filter(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetFilter(const std::string& Value)
{
    // Sets the text alone; the switch that GetFiltered reads is a separate call, SetFiltered.
    return this->Do([&](TDataSet& d) { d.SetFilter(Value); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::GetFiltered()
{
    return this->Call(false, [](TDataSet& d) { return d.Filtered(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetFiltered(bool Value)
{
    return this->Do([&](TDataSet& d) { d.SetFiltered(Value); });
}

template <class I> ComResult<bool> TCDatasetImpl<I>::GetActive()
{
    return this->Call(false, [](TDataSet& d) { return d.Active(); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetActive(bool Value)
{
    return this->Do([&](TDataSet& d) { d.SetActive(Value); });
}

template <class I>
ComResult<ComPtr<IField>> TCDatasetImpl<I>::FindFieldByDisplayName(const std::string& Text)
{
    return this->Call(ComPtr<IField>(), [&](TDataSet& d) {
        // Display names need not be unique: if fields 2 and 5 are shown as "Name" and "NAME",
        // either spelling gives field 2, as the search ignores case and stops at the first match.
        TField* f = FieldByDisplayName(d, Text);
        return f ? GetFieldTwin(f, false) : ComPtr<IField>();
    });
}

template <class I> ComResult<std::string> TCDatasetImpl<I>::GetIndexNames()
{
    // Fails for an attached dataset that is not a TTable, as TableIndexNames raises then. A
    // detached twin answers an empty string instead, because the type test is not reached.
    return this->Call(std::string(), [](TDataSet& d) { return TableIndexNames(d); });
}

template <class I> ComResult<std::string> TCDatasetImpl<I>::GetIndexName()
{
    // Unlike GetIndexNames this makes no type test, so a dataset that is not a table gets an empty
    // string and not a failure.
    return this->Call(std::string(), [](TDataSet& d) { return TableIndexName(d); });
}

template <class I> ComResult<void> TCDatasetImpl<I>::SetIndex(const std::string& Text)
{
    return this->Do([&](TDataSet& d) { SetTableIndex(d, Text); });
}

} // namespace ovl
