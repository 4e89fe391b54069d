#pragma once
// The records of one figure definition id of a vector layer: one record per
// figure, in the order of the layer's list. The fields are the layer's
// built-in figure fields, then the calculated and lookup fields of its
// browser items. Records are never inserted or deleted here; field edits go
// to the figure. The dataset also filters, locates, selects, narrows and
// sorts its figures. A filter set while the dataset is closed is kept and
// filters from the next opening on, after every reopening too: a filter
// that shows as set but lets every record through would hand the user the
// figures they meant to leave out.

#include "databases/browser/CustomBrowserDataset.h"
#include "documents/data/DatasetLinking.h"
#include "documents/layers/LayerFigureList.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl {

class TDataSource;
class TDatasetLink;
class TDatasetLinks;
class TScopedProgress;
class TVectorLayer;

inline constexpr const char* SLayerDatasetMustBeClosed = "Набор данных слоя должен быть закрыт";
inline constexpr const char* SLayerNotSet = "Слой не задан";
inline constexpr const char* SLayerAccessError = "Ошибка доступа к слою";
inline constexpr const char* SLayerBookmarkNotFound = "Закладка не найдена";
inline constexpr const char* SLayerNoRecords = "Записей нет";
inline constexpr const char* SSortFieldMissing = "Поле для сортировки не указано";
inline constexpr const char* SSortFieldUnsuitable = "Поле \"%s\" (%s) не подходит для сортировки";
inline constexpr const char* SSortProgress = "Сортировка набора данных слоя...";

/// Which figures a layer dataset shows.
enum TLayerDatasetMode {
    ldmLayerFigures,  ///< all figures of the DefId
    ldmFiguresSubset, ///< the DefId's figures, narrowed later by ExcludeSelected
    ldmAloneFigure,   ///< only AloneFigure (all of the DefId without one)
    ldmStructure,     ///< no records, fields only
};

class TLayerDataset : public TCustomBrowserDataset {
public:
    explicit TLayerDataset(TComponent* AOwner = nullptr);
    /// Closes and leaves the layer's list of attached datasets.
    ~TLayerDataset() override;

    /// The layer (not owned). Setting it on an open dataset raises
    /// SLayerDatasetMustBeClosed, except nullptr, which closes first.
    TVectorLayer* Layer() const { return FLayer; }
    void SetLayer(TVectorLayer* Value);
    /// The figure definition id (negative: every figure).
    int DefId() const { return FDefId; }
    void SetDefId(int Value);
    TLayerDatasetMode Mode() const { return FMode; }
    void SetMode(TLayerDatasetMode Value);
    /// The one figure of ldmAloneFigure (not owned).
    TFigure* AloneFigure() const { return FAloneFigure; }
    void SetAloneFigure(TFigure* Value) { FAloneFigure = Value; }
    /// Opens showing only AloneFigure (no record without one).
    void ActivateAloneFigure();
    /// Built without the fields of dataset links.
    bool NoLinks() const { return FNoLinks; }
    void SetNoLinks(bool Value) { FNoLinks = Value; }

    /// Index of the first field after the built-in and browser-item fields:
    /// the linked fields follow.
    int MainFieldCount() const { return FMainFieldCount; }
    /// The dataset links reached by this opening, masters before their
    /// sub-links.
    int LinkingCount() const { return static_cast<int>(FLinkings.size()); }
    TDatasetLinking& Linkings(int Index) const { return *FLinkings.at(std::size_t(Index)); }
    /// Where the join of field FieldIndex's linking stands for the active
    /// record: dlsLinked for the layer's own fields, dlsError without a
    /// record.
    TDatasetLinkingStatus LinkedFieldStatus(int FieldIndex);
    /// Whether field FieldIndex has a detail record to show (linked or new).
    bool LinkedFieldAvailable(int FieldIndex);
    /// Index of the first browser-item field.
    int VirtualFieldOffset() const { return FVirtualFieldOffset; }
    /// The layer's items for the DefId as they were on opening (a copy,
    /// owned); nullptr without any.
    TBrowserItems* MainBrowserItems() const { return FMainBrowserItems.get(); }

    /// The figure of the active record; nullptr without records.
    TFigure* GetFigure() const override;
    /// Makes Value the active record (the neighbours are found first).
    void SetFigure(TFigure* Value) override;
    TCompositionLayer* GetCompositionLayer() const override;
    /// Position of Figure among the records; -1 when absent.
    int IndexOfFigure(const TFigure* Figure) const;
    /// The records' figures; nullptr while closed.
    const TLayerFigures* Figures() const { return FFigures; }
    /// Whether the records are the layer's own figure list, read as the
    /// layer changes it (a dataset of all the DefId's figures until its
    /// records are changed here); the layer then resyncs it after any change.
    bool SharesLayerFigures() const { return FFigures != nullptr && !FFigureList.Copy(); }
    /// Appends a figure of the layer to the records (no resync).
    void AppendFigure(TFigure* Figure);
    /// Removes a figure from the records (no resync); false when absent.
    bool RemoveFigure(TFigure* Figure);
    /// Resyncs after the layer changed its figures: the cursor stays on its
    /// figure wherever the change moved it (on the record that took its
    /// place when it is gone).
    void ResyncWithLayer();

    /// Record selection (the figures' Selected flags); each answers whether
    /// anything changed (SelectInvert: whether there was a record).
    bool SelectNone() override;
    bool SelectAll();
    bool SelectInvert();
    /// Drops each record whose selection differs from NonSelected.
    void ExcludeSelected(bool NonSelected);
    void ExcludeNonSelected() { ExcludeSelected(true); }
    /// Orders the records by up to three fields (empty names ignored after
    /// the first); equal keys keep their order.
    void SortRecords(const std::string& Field1, const std::string& Field2,
                     const std::string& Field3, bool Ascending1, bool Ascending2, bool Ascending3);

    /// Key values compared as texts (cut to the key's length with
    /// loPartialKey, upper-cased with loCaseInsensitive).
    bool Locate(const std::string& keyFields, const Variant& keyValues,
                TLocateOptions options) override;
    void SetRecNo(int value) override;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    bool BookmarkValid(const TBookmark& bookmark) override;
    bool GetFieldData(const TField& field, void* buffer, bool nativeFormat = true) override;
    void SetFieldData(TField& field, const void* buffer, bool nativeFormat = true) override;
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
    /// Built-in fields are edited in place: the layer is the record store.
    bool CanModify() const override { return Active(); }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return FFigures != nullptr; }
    void InternalInitFieldDefs() override;
    void CreateFields() override;
    void InternalRefresh() override;
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& buffer) override;
    int GetRecordSize() const override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override;
    void GetBookmarkData(TRecordBuffer buffer, void* data) const override;
    void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalFirst() override { FCurRec = -1; }
    void InternalLast() override;
    int GetRecordCount() const override;
    int GetRecNo() const override;
    void InternalEdit() override;
    void InternalInsert() override;
    /// Writes the built-in fields, then every linking's detail record; when
    /// any linking fails, every other one is still tried and the first
    /// failure is raised, so the dataset stays in edit with the values.
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void DoBeforeInsert() override;
    void DoBeforeDelete() override;

private:
    struct TRecord;
    /// One key of SortRecords: the field, 1 or -1, whether it is a number.
    struct SortKey {
        TField* Field;
        int Direction;
        bool Number;
    };
    /// One record's value of a key: a number, or a text kept aside.
    struct SortValue {
        double Number = 0;
        bool Null = false;
    };

    static TRecord* RecordOf(TRecordBuffer buffer);
    /// The keys of every record, key by key in record order; the values of
    /// keys that are no numbers go to texts (empty without such keys).
    std::vector<SortValue> ReadSortValues(const std::vector<SortKey>& keys,
                                          const TScopedProgress& progress,
                                          std::vector<Variant>& texts);
    static SortValue ReadSortNumber(const TField& field);
    void CheckClosed() const;
    /// The record the state makes active; nullptr when none.
    TRecord* StateRecord() const;
    TGetResult FetchStep(TRecord& record, TGetMode mode);
    /// Walks every record with controls disabled and the position kept.
    template <class TVisit> void ForEachRecord(TVisit Visit);
    /// The figure list the layer gives for the mode (no list: none).
    TLayerFigureList LoadFigures();
    /// Makes List the records' figures (an empty handle: closed).
    void SetFigureList(TLayerFigureList List);
    /// The records' figures to change, copied from the layer's list first
    /// when they are still that list.
    TLayerFigures& ChangeFigures();
    /// The layer's links (and the DefId's), each opened as a linking with
    /// its fields copied; a link that fails is skipped.
    void CreateLinkedFields();
    void ProcessLinks(TDatasetLinks& Links, TDatasetLinking* MasterLinking);
    void ProcessLink(TDatasetLink& Link, TDatasetLinking* MasterLinking);
    /// The master fields of Link; empty when one is missing.
    std::vector<TField*> FindMasterFields(const TDatasetLink& Link,
                                          TDatasetLinking* MasterLinking) const;
    /// Frees the linkings, their fields' entries, watchers and datasets.
    void FreeLinkings();
    /// A watched detail dataset changed state: one that closed closes this.
    void DetailStateChanged(TDataSource& Source);
    /// The linked field entry of field FieldIndex; nullptr for the layer's.
    const TDatasetLinkingField* LinkingFieldOf(int FieldIndex) const;
    /// The linked field entry of Field; nullptr for the layer's.
    const TDatasetLinkingField* LinkingFieldOf(const TField& Field) const;
    /// The linking buffers after From that depend on Field resolve anew.
    void ResetDependentLinkings(const TField& Field, int From);

    TVectorLayer* FLayer = nullptr;
    int FDefId = -1;
    TFigure* FAloneFigure = nullptr;
    bool FNoLinks = false;
    TLayerDatasetMode FMode = ldmLayerFigures;
    /// The records' figures: the layer's list or a list of our own.
    TLayerFigureList FFigureList;
    /// FFigureList's figures; nullptr while closed.
    const TLayerFigures* FFigures = nullptr;
    int FCurRec = -1;
    int FMainFieldCount = 0;
    int FVirtualFieldOffset = 0;
    std::unique_ptr<TBrowserItems> FMainBrowserItems;
    /// The record whose values are read while sorting; nullptr otherwise.
    TRecord* FScanRecord = nullptr;
    std::vector<std::unique_ptr<TDatasetLinking>> FLinkings;
    std::vector<TDatasetLinkingField> FLinkingFields;
    /// The entry of each linked field among FLinkingFields: every read of a
    /// field asks, and searching the fields each time was felt.
    std::unordered_map<const TField*, std::size_t> FLinkingFieldEntries;
    std::vector<std::unique_ptr<TDataSource>> FLinkingSources;
    /// The detail datasets, owned as components of this dataset.
    std::vector<TDataSet*> FLinkingDatasets;
    /// Detail datasets of an opening that a detail's closing ended, freed
    /// later (owned as components of this dataset).
    std::vector<TDataSet*> FRetiredDatasets;
    /// Set while the dataset closes because a detail dataset did.
    bool FClosingForDetail = false;
};

} // namespace ovl
