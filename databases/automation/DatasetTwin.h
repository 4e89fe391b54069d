#pragma once
// The twin of a dataset component (IDataset), and how automation members
// hand one out.

#include "databases/automation/ComponentTwinClass.h"
#include "databases/automation/DatasetTwinBase.h"
#include "typelibs/documents/DatasetIntf.h"

namespace ovl {

/// The members of IDataset over a dataset, for any interface I that begins
/// with them (a layer dataset's twin extends it).
template <class I> class TCDatasetImpl : public TAutoImpl<TCDatasetBase, I> {
public:
    ComResult<std::int32_t> GetFieldCount() override;
    ComResult<ComPtr<IField>> GetFields(std::int32_t Index) override;
    ComResult<void> Append() override;
    ComResult<void> Cancel() override;
    ComResult<void> CheckBrowseMode() override;
    ComResult<void> ClearFields() override;
    ComResult<void> Close() override;
    ComResult<void> Delete() override;
    ComResult<void> DisableControls() override;
    ComResult<void> Edit() override;
    ComResult<void> EnableControls() override;
    ComResult<ComPtr<IField>> FindField(const std::string& FieldName) override;
    ComResult<void> First() override;
    ComResult<void> Insert() override;
    ComResult<bool> IsEmpty() override;
    ComResult<bool> IsSequenced() override;
    ComResult<void> Last() override;
    ComResult<bool> Locate(const std::string& KeyFields, const Variant& KeyValues,
                           bool CaseInsensitive, bool PartialKey) override;
    ComResult<void> MoveBy(std::int32_t Distance) override;
    ComResult<void> Next() override;
    ComResult<void> Open() override;
    ComResult<void> Post() override;
    ComResult<void> Prior() override;
    ComResult<void> Refresh() override;
    ComResult<bool> GetBof() override;
    ComResult<std::string> GetBookmark() override;
    ComResult<void> SetBookmark(const std::string& Value) override;
    ComResult<bool> GetCanModify() override;
    ComResult<bool> GetEof() override;
    ComResult<std::int32_t> GetRecordCount() override;
    ComResult<std::int32_t> GetRecNo() override;
    ComResult<void> SetRecNo(std::int32_t Value) override;
    ComResult<std::string> GetFilter() override;
    ComResult<void> SetFilter(const std::string& Value) override;
    ComResult<bool> GetFiltered() override;
    ComResult<void> SetFiltered(bool Value) override;
    ComResult<bool> GetActive() override;
    ComResult<void> SetActive(bool Value) override;
    ComResult<ComPtr<IField>> FindFieldByDisplayName(const std::string& Text) override;
    ComResult<std::string> GetIndexNames() override;
    ComResult<std::string> GetIndexName() override;
    ComResult<void> SetIndex(const std::string& Text) override;

protected:
    explicit TCDatasetImpl(TDataSet* ADataset) : TAutoImpl<TCDatasetBase, I>(ADataset) {}
};

/// IDataset over a dataset; made by GetDatasetTwin.
class TCDataset final : public TCDatasetImpl<IDataset> {
public:
    /// Attached to `ADataset`, not owning it.
    explicit TCDataset(TDataSet* ADataset) : TCDatasetImpl<IDataset>(ADataset) {}
};

extern template class TCDatasetImpl<IDataset>;

/// "Неверная закладка набора данных": a bookmark text GetBookmark did not give.
inline constexpr const char* SBadDatasetBookmark = "Неверная закладка набора данных";
/// "Индексы есть только у таблицы": the index list of another dataset.
inline constexpr const char* SDatasetHasNoIndexes = "Индексы есть только у таблицы";

/// The class of TCDataset: any dataset twin is of it.
const TComponentTwinClass& DatasetTwinClass();

/// The twin of `Dataset`: the one already attached to it (which must be a
/// dataset's twin, else EInvalidCast; it keeps its own ownership), else a
/// new TCDataset that frees the dataset at its last release when
/// `OwnComponent`. Raises SNoComponentTwin without the process's registry
/// or a dataset.
ComPtr<IDataset> GetDatasetTwin(TDataSet* Dataset, bool OwnComponent);

/// The bookmark's bytes as upper-case hexadecimal text.
std::string BookmarkToText(const TBookmark& Bookmark);
/// The bytes of such a text; raises SBadDatasetBookmark for an empty text,
/// an odd length or a character that is no hexadecimal digit.
TBookmark BookmarkFromText(const std::string& Text);

} // namespace ovl
