/*
 * Presents the figures of a vector layer as the records of a dataset, one figure per record, with
 * the layer's fields first, then virtual fields from browser items, then fields copied from linked
 * detail datasets. Opening loads the figure list, builds the fields in that order and leaves the
 * cursor before the first record. Fetching steps the cursor through the list and puts a figure
 * pointer into a record buffer; field reads and writes find the buffer that suits the dataset's
 * state and go to the layer or to that buffer's joins. Sorting, excluding, appending and removing
 * change the record list and leave the layer's figures alone.
 */
#include "documents/data/LayerDataset.h"

#include "base/Progress.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/DatasetLinks.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/storage/SemicolonLists.h"
#include "documents/composition/VectorComposition.h"
#include "documents/data/DatasetLinkingInBuffer.h"
#include "documents/data/FigureSnapshotField.h"
#include "documents/data/FigureSnapshotStream.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldNames.h"
#include "platform/dataset/FieldProperties.h"
#include "platform/dataset/Fields.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/ValueScope.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

namespace ovl {

/// What a record buffer holds: the figure (also the bookmark), where it
/// stood in the list when fetched (a hint, checked before use) and the flag.
struct TLayerDataset::TRecord {
    TFigure* Figure = nullptr;
    // Holds -1 when the place is unknown, as after SetBookmarkData; the figure is then searched
    // for in the list.
    int Index = -1;
    // GetFigure answers for bfCurrent alone, and GetFieldData gives no value for bfBOF or bfEOF.
    TBookmarkFlag Flag = bfBOF;
    /// One per linking, in the order of the linkings.
    std::vector<std::unique_ptr<TDatasetLinkingInBuffer>> Links;

    /// A record of AFigure whose joins are all unresolved.
    void Place(TFigure* AFigure, int AIndex, TBookmarkFlag AFlag)
    {
        Figure = AFigure;
        Index = AIndex;
        Flag = AFlag;
        // A join resolved for the former figure would otherwise go on giving that figure's detail
        // values for the new one.
        for (auto& link : Links)
            link->Unresolve();
    }
    /// A record of no figure.
    void Reset() { Place(nullptr, -1, bfBOF); }
};

namespace {

// The bookmark's bytes are the pointer itself, copied out because they need not be aligned for
// one. The figure may have left the list since the bookmark was taken, so look it up with
// IndexOfFigure before using what it points to.
TFigure* FigureOfBookmark(const void* bookmark)
{
    TFigure* figure = nullptr;
    std::memcpy(&figure, bookmark, sizeof figure);
    return figure;
}

/// The field types whose values browser items, sorting and descriptions take.
bool IsPlainValueType(TFieldType type)
{
    // SortRecords raises an error when its first field fails this test and passes over a second or
    // third field that does.
    switch (type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftFixedChar:
    case ftWideString:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

/// Nulls first, then the values' own order; values that do not compare
/// (a text against a number) by their texts.
int CompareKeys(const Variant& a, const Variant& b)
{
    if (a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty()) {
        // Two missing values are equal, and a missing one goes before any present one: null
        // against 5 gives -1, 5 against null gives 1.
        const bool aNone = a.IsNull() || a.IsEmpty();
        const bool bNone = b.IsNull() || b.IsEmpty();
        return aNone == bNone ? 0 : aNone ? -1 : 1;
    }
    try {
        switch (VarCompareValue(a, b)) {
        case vrLessThan:
            return -1;
        case vrGreaterThan:
            return 1;
        default:
            return 0;
        }
    } catch (const std::exception&) {
        // Values of kinds that do not compare as such sort by their texts.
        const std::string sa = VarToStr(a);
        const std::string sb = VarToStr(b);
        return sa < sb ? -1 : sa > sb ? 1 : 0;
    }
}

/// The types whose native value is a number (a Boolean, an integer or a
/// double, dates included).
bool IsNumberType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

// A value that has no text form counts as an empty text, so one such field does not stop a whole
// search.
std::string KeyText(const Variant& value)
{
    try {
        return VarToStr(value);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// Reads a number field without going through a Variant. GetData fills the union in the field's
// native form, so the member read afterwards must be the one that belongs to the field's type:
// reading Real after an integer was stored would give a meaningless number.
TLayerDataset::SortValue TLayerDataset::ReadSortNumber(const TField& field)
{
    SortValue result;
    union {
        std::int16_t Flag;
        std::int32_t Integer;
        std::int64_t Large;
        double Real;
    } data{};
    if (!field.GetData(&data)) {
        result.Null = true;
        return result;
    }
    switch (field.DataType()) {
    case ftBoolean:
        result.Number = data.Flag != 0 ? 1 : 0;
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        result.Number = data.Integer;
        break;
    case ftLargeint:
        result.Number = double(data.Large);
        break;
    default:
        result.Number = data.Real;
    }
    return result;
}

// The buffers the base class passes around are TRecord objects made by AllocRecordBuffer, so the
// cast only gives back their real type.
TLayerDataset::TRecord* TLayerDataset::RecordOf(TRecordBuffer buffer)
{
    return reinterpret_cast<TRecord*>(buffer);
}

TLayerDataset::TLayerDataset(TComponent* AOwner) : TCustomBrowserDataset(AOwner) {}

// Closes here and not in the base destructor, because by then a virtual call would no longer reach
// this class's InternalClose. The layer is told last, so that it keeps no pointer to a destroyed
// dataset.
TLayerDataset::~TLayerDataset()
{
    Close();
    if (FLayer != nullptr)
        FLayer->DetachDataset(this);
}

// --- Properties ------------------------------------------------------------------

void TLayerDataset::CheckClosed() const
{
    if (Active())
        throw EDatabaseError(SLayerDatasetMustBeClosed);
}

// Setting null closes the dataset by itself, while changing an open dataset to another layer
// raises an error. The old layer is detached before the new one is attached, so at most one layer
// has this dataset on its list through FLayer.
void TLayerDataset::SetLayer(TVectorLayer* Value)
{
    if (Value == FLayer)
        return;
    if (Value == nullptr)
        Close();
    CheckClosed();
    if (FLayer != nullptr)
        FLayer->DetachDataset(this);
    FLayer = Value;
    if (FLayer != nullptr)
        FLayer->AttachDataset(this);
}

void TLayerDataset::SetDefId(int Value)
{
    if (Value == FDefId)
        return;
    CheckClosed();
    FDefId = Value;
}

void TLayerDataset::SetMode(TLayerDatasetMode Value)
{
    if (Value == FMode)
        return;
    CheckClosed();
    FMode = Value;
}

TCompositionLayer* TLayerDataset::GetCompositionLayer() const
{
    return FLayer;
}

// --- Opening and closing ----------------------------------------------------------

TLayerFigureList TLayerDataset::LoadFigures()
{
    // Structure mode shows the fields only: the list is present but empty, which InternalOpen
    // accepts, whereas a missing list is an error.
    if (FMode == ldmStructure)
        return TLayerFigureList::Own({});
    if (FMode == ldmAloneFigure && FAloneFigure != nullptr)
        return TLayerFigureList::Own({FAloneFigure});
    // A dataset of all the DefId's figures follows the layer anyway, so it
    // reads the layer's own list until it changes its records: opening then
    // costs no copy of a list as long as the layer.
    return FLayer->GetDefIDFigures(FDefId, FMode != ldmLayerFigures);
}

// FFigures points at the list that FFigureList gives out, so the two must change together.
// Assigning FFigureList alone could leave FFigures pointing at a list that is gone.
void TLayerDataset::SetFigureList(TLayerFigureList List)
{
    FFigureList = std::move(List);
    FFigures = FFigureList.List();
}

// Every change to the records has to go through here. The modifiable list may be another object
// than the one read so far, so FFigures is set again, and a pointer or iterator taken from the old
// list must not be used afterwards; an index still fits.
TLayerFigures& TLayerDataset::ChangeFigures()
{
    TLayerFigures& figures = FFigureList.Modifiable();
    FFigures = &figures;
    return figures;
}

void TLayerDataset::InternalOpen()
{
    if (FLayer == nullptr)
        throw EDatabaseError(SLayerNotSet);
    TLayerFigureList figures = LoadFigures();
    if (figures.List() == nullptr)
        throw EDatabaseError(SLayerAccessError);
    SetFigureList(std::move(figures));
    // When building the fields fails, the list is given back before the error goes on, so a failed
    // opening leaves no records behind.
    try {
        CreateFields();
    } catch (...) {
        SetFigureList({});
        throw;
    }
    // The cursor stands before the first record, so the first gmNext step moves it to 0.
    FCurRec = -1;
    SetBookmarkSize(int(sizeof(TFigure*)));
}

// The list is set once more after Open, so that the record is FAloneFigure whatever LoadFigures
// chose, and there are no records when FAloneFigure is null. The cursor goes back before the start
// and Resync refills the buffers, which may still hold the former figure.
void TLayerDataset::ActivateAloneFigure()
{
    Open();
    SetFigureList(TLayerFigureList::Own(FAloneFigure != nullptr ? TLayerFigures{FAloneFigure}
                                                                : TLayerFigures()));
    FCurRec = -1;
    Resync();
}

void TLayerDataset::InternalClose()
{
    // The lookup datasets the items opened for this opening are this
    // dataset's; each opening makes its own, so they go with it.
    std::vector<TDataSet*> lookups;
    for (int i = 0; i < FieldCount(); ++i) {
        TField& field = Fields(i);
        TDataSet* lookup = field.FieldKind() == fkLookup ? field.LookupDataSet() : nullptr;
        // A lookup dataset with another owner is only used here, so it is neither unhooked nor
        // deleted.
        if (lookup == nullptr || lookup->Owner() != this)
            continue;
        field.SetLookupDataSet(nullptr);
        // Several fields may share one lookup dataset; listing it once keeps it from being deleted
        // twice. The deleting waits until all fields have let go of it.
        if (std::find(lookups.begin(), lookups.end(), lookup) == lookups.end())
            lookups.push_back(lookup);
    }
    for (TDataSet* lookup : lookups)
        delete lookup;
    FreeLinkings();
    SetFigureList({});
    FCurRec = -1;
    FMainFieldCount = 0;
    FVirtualFieldOffset = 0;
}

void TLayerDataset::InternalInitFieldDefs()
{
    // Only data fields get definitions; calculated and lookup fields have none. A blob is given
    // size 0, as its length differs from record to record.
    FieldDefs().Clear();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField& field = Fields(i);
        if (field.FieldKind() == fkData)
            FieldDefs().Add(field.FieldName(), field.DataType(), field.IsBlob() ? 0 : field.Size(),
                            field.Required());
    }
}

// The order of the steps fixes the index ranges other methods rely on. With 5 layer fields, 2
// virtual and 3 linked ones, FVirtualFieldOffset becomes 5 and FMainFieldCount 7, so the linked
// fields have indexes 7 to 9. Adding a field in between without moving these marks would send
// reads to the wrong source.
void TLayerDataset::CreateFields()
{
    FreeLinkings();
    ClearFieldList();
    FLayer->DefineDatasetFields(*this, FDefId);
    ResetBrowserItems();
    FVirtualFieldOffset = FieldCount();
    InternalInitFieldDefs();
    FMainBrowserItems.reset();
    if (TBrowserItems* items = FLayer->GetDefIDBrowserItems(FDefId)) {
        // The dataset works on its own copy of the layer's items, so creating virtual fields for
        // this dataset does not touch the items the layer keeps.
        FMainBrowserItems = std::make_unique<TBrowserItems>();
        FMainBrowserItems->Assign(*items);
        TVectorComposition* composition = FLayer->VectorComposition();
        FMainBrowserItems->CreateVirtualFields(
            this, nullptr, composition != nullptr ? composition->DatabaseInterfaces() : nullptr);
        FMainBrowserItems->ApplyToDataset(this);
        BrowserItems().Assign(*FMainBrowserItems);
    } else {
        BrowserItems().MakeDefault(this);
    }
    FMainFieldCount = FieldCount();
    if (!FNoLinks)
        CreateLinkedFields();
    // The definitions are built again because virtual and linked fields have been added since the
    // first time.
    InternalInitFieldDefs();
}

// --- Linked fields ----------------------------------------------------------------------

void TLayerDataset::FreeLinkings()
{
    // The handlers go first: otherwise letting go of a detail dataset could report a state change
    // and start DetailStateChanged in the middle of the clearing. The datasets are deleted last,
    // after the sources, field entries and linkings that refer to them.
    for (auto& source : FLinkingSources) {
        source->OnStateChange = nullptr;
        source->SetDataSet(nullptr);
    }
    FLinkingSources.clear();
    FLinkingFields.clear();
    FLinkingFieldEntries.clear();
    FLinkings.clear();
    for (TDataSet* dataset : FRetiredDatasets)
        delete dataset;
    FRetiredDatasets.clear();
    // A detail dataset whose closing closes this one is still inside its
    // own Close: it goes with the next opening (or this dataset) instead.
    if (FClosingForDetail)
        FRetiredDatasets = std::move(FLinkingDatasets);
    for (TDataSet* dataset : FLinkingDatasets)
        delete dataset;
    FLinkingDatasets.clear();
}

void TLayerDataset::CreateLinkedFields()
{
    // The links of the whole layer come before those of the DefId, and this order also numbers the
    // linkings. A negative FDefId has no links of its own.
    if (TDatasetLinks* links = FLayer->LayerDatasetLinks())
        ProcessLinks(*links, nullptr);
    if (FDefId >= 0)
        if (TDatasetLinks* links = FLayer->DefIDDatasetLinks(FDefId))
            ProcessLinks(*links, nullptr);
}

void TLayerDataset::ProcessLinks(TDatasetLinks& Links, TDatasetLinking* MasterLinking)
{
    for (int i = 0; i < Links.Count(); ++i) {
        try {
            ProcessLink(Links.Links(i), MasterLinking);
        } catch (const std::exception&) {
            // Swallowed: a link that cannot be opened or joined shows no fields; the
            // others still do.
        }
    }
}

// Gives the master fields in the order of their names, or an empty list as soon as one is not
// found. ProcessLink compares the count with that of the detail fields, so one missing master
// drops the whole link rather than joining on part of the key.
std::vector<TField*> TLayerDataset::FindMasterFields(const TDatasetLink& Link,
                                                     TDatasetLinking* MasterLinking) const
{
    std::vector<TField*> masters;
    for (const std::string& name : SplitStringsBySemicolon(Link.MasterFields())) {
        TField* field = nullptr;
        if (MasterLinking != nullptr) {
            // For a sub-link the names are those of the parent detail dataset, but the fields
            // wanted are their copies here. A copy may bear another name, such as NAME_ for NAME,
            // so it is found by its number and not by its name.
            const TDataSet& parent = MasterLinking->DetailDataset();
            for (int i = 0; i < parent.FieldCount() && field == nullptr; ++i)
                if (SameText(parent.Fields(i).FieldName(), name) &&
                    MasterLinking->FirstFieldNumber() + i < FieldCount())
                    field = &Fields(MasterLinking->FirstFieldNumber() + i);
        } else {
            field = FindField(name);
        }
        if (field == nullptr)
            return {};
        masters.push_back(field);
    }
    return masters;
}

// Opens the detail dataset of one link, pairs its key fields with the master fields, copies its
// fields into this dataset and then does the same for the sub-links. It returns early, adding no
// fields, when there is no dataset, no detail field is found or the two key lists differ in
// length.
void TLayerDataset::ProcessLink(TDatasetLink& Link, TDatasetLinking* MasterLinking)
{
    TLinkedDataset* item = nullptr;
    TDataSet* detail = Link.OpenDataset(this, item);
    if (detail == nullptr)
        return;
    // The dataset is recorded before the join is checked, so that FreeLinkings deletes it even
    // when the link is refused below.
    FLinkingDatasets.push_back(detail);
    auto source = std::make_unique<TDataSource>();
    source->SetDataSet(detail);
    source->OnStateChange = [this](TDataSource& changed) { DetailStateChanged(changed); };
    FLinkingSources.push_back(std::move(source));
    TBrowserItems items;
    if (item != nullptr)
        items.Assign(item->BrowserItems());

    std::vector<TField*> details;
    for (const std::string& name : SplitStringsBySemicolon(Link.DetailFields()))
        if (TField* field = detail->FindField(name))
            details.push_back(field);
    if (details.empty())
        return;
    std::vector<TField*> masters = FindMasterFields(Link, MasterLinking);
    if (masters.size() != details.size())
        return;
    // The linking is given the number of linkings and of fields before its own are added: these
    // become its place in each record's Links and the index of its first field.
    FLinkings.push_back(std::make_unique<TDatasetLinking>(Link, MasterLinking, *detail, masters,
                                                          details, LinkingCount(), FieldCount()));
    TDatasetLinking& linking = *FLinkings.back();

    for (int i = 0; i < detail->FieldCount(); ++i) {
        TField& linked = detail->Fields(i);
        try {
            std::unique_ptr<TField> copy = DefaultFieldClass(linked.DataType())();
            std::string name = linked.FieldName();
            // Field names must be unique in the dataset. When NAME is taken the copy becomes
            // NAME_, and when that is taken too, NAME__; the origin keeps the detail's own name,
            // and the browser items are changed to the new one.
            while (FindField(name) != nullptr)
                name += "_";
            copy->SetFieldName(name);
            copy->SetOrigin(linked.FieldName());
            CopyFieldProperties(copy.get(), &linked);
            // A copy can be edited only if both the detail field and its dataset allow it.
            copy->SetReadOnly(linked.ReadOnly() || !detail->CanModify());
            const TField* added = copy.get();
            AddField(std::move(copy));
            if (name != linked.FieldName())
                items.ReplaceFieldName(linked.FieldName(), name);
            // The entry is made after AddField has succeeded, so a field that failed leaves none
            // behind. It holds an index and not a pointer, because FLinkingFields may move its
            // elements as it grows.
            FLinkingFieldEntries.emplace(added, FLinkingFields.size());
            FLinkingFields.push_back({&linking, &linked, i});
        } catch (const std::exception&) {
            // Swallowed: a field this dataset cannot copy is left out; the rest show.
        }
    }
    if (Link.ShowCaption())
        BrowserItems().AddSeparator(Link.Caption());
    BrowserItems().AddItems(items);
    // Sub-links follow their master, so a linking's number is higher than that of the linking it
    // depends on. ResetDependentLinkings relies on this when it looks only forward.
    for (int i = 0; i < Link.SubLinks().Count(); ++i) {
        try {
            ProcessLink(Link.SubLinks().Links(i), &linking);
        } catch (const std::exception&) {
            // Swallowed: as with the links of the layer: the sub-link is skipped.
        }
    }
}

// When a detail dataset closes, this one closes too, as its linked fields would have nothing to
// read. The flag keeps the handler from running again inside Close, and it tells FreeLinkings to
// put the detail datasets aside instead of deleting the one that is still closing.
void TLayerDataset::DetailStateChanged(TDataSource& Source)
{
    if (FClosingForDetail || Source.DataSet() == nullptr || Source.DataSet()->Active() || !Active())
        return;
    const TValueScope<bool> closing(FClosingForDetail, true);
    for (auto& source : FLinkingSources)
        source->OnStateChange = nullptr;
    Close();
}

const TDatasetLinkingField* TLayerDataset::LinkingFieldOf(int FieldIndex) const
{
    // Layer and virtual fields lie below FMainFieldCount and have no linking, so they are answered
    // without a search.
    if (FieldIndex < FMainFieldCount || FieldIndex >= FieldCount())
        return nullptr;
    return LinkingFieldOf(Fields(FieldIndex));
}

const TDatasetLinkingField* TLayerDataset::LinkingFieldOf(const TField& Field) const
{
    const auto entry = FLinkingFieldEntries.find(&Field);
    return entry == FLinkingFieldEntries.end() ? nullptr : &FLinkingFields[entry->second];
}

// After Field is written, joins that use it as a master may point at the wrong detail record. The
// search starts at From and stops at the first resolved join that depends on Field.
void TLayerDataset::ResetDependentLinkings(const TField& Field, int From)
{
    TRecord* record = StateRecord();
    if (record == nullptr)
        return;
    for (int i = std::max(From, 0); i < int(record->Links.size()); ++i) {
        TDatasetLinkingInBuffer& buffer = *record->Links[size_t(i)];
        const std::vector<TField*>& masters = buffer.Linking().MasterFields();
        if (buffer.Status() == dlsNone ||
            std::find(masters.begin(), masters.end(), &Field) == masters.end())
            continue;
        // All joins from the found one on are unresolved, since later ones may depend on it
        // through their own masters. If join 1 of 4 uses the field, joins 1, 2 and 3 are
        // unresolved and join 0 is kept. Those not asked for at once by the damMaster case wait
        // until one of their fields is needed.
        for (int j = i; j < int(record->Links.size()); ++j) {
            TDatasetLinkingInBuffer& later = *record->Links[size_t(j)];
            later.Unresolve();
            if (later.Linking().Link().AddMode() == damMaster)
                later.NeedWrite(false);
        }
        break;
    }
}

// A field that comes from no link counts as linked, so callers need not tell the kinds apart. For
// a linked field the join is resolved first, as its status means nothing until then; without a
// current figure the answer is dlsError.
TDatasetLinkingStatus TLayerDataset::LinkedFieldStatus(int FieldIndex)
{
    const TDatasetLinkingField* entry = LinkingFieldOf(FieldIndex);
    if (entry == nullptr)
        return dlsLinked;
    TRecord* record = StateRecord();
    if (record == nullptr || record->Figure == nullptr)
        return dlsError;
    TDatasetLinkingInBuffer& buffer = *record->Links.at(size_t(entry->Linking->BufferNumber()));
    buffer.NeedRead();
    return buffer.Status();
}

bool TLayerDataset::LinkedFieldAvailable(int FieldIndex)
{
    const TDatasetLinkingStatus status = LinkedFieldStatus(FieldIndex);
    return status == dlsLinked || status == dlsNew;
}

void TLayerDataset::InternalRefresh()
{
    // Only this mode reads its list from the layer again; in the others a refresh keeps the
    // records as they are, including those sorted or excluded here.
    if (FMode != ldmLayerFigures)
        return;
    TLayerFigureList figures = LoadFigures();
    if (figures.List() == nullptr)
        throw EDatabaseError(SLayerAccessError);
    SetFigureList(std::move(figures));
    // The list may have become shorter. A cursor at 9 with 4 figures left becomes 4, the place
    // after the last record, from which a step back reaches index 3.
    FCurRec = std::min(FCurRec, int(FFigures->size()));
}

// --- Record buffers ------------------------------------------------------------------

TRecordBuffer TLayerDataset::AllocRecordBuffer()
{
    // Each buffer has one join state for each linking, placed by the linking's number. The
    // linkings must therefore exist before the buffers are allocated, and adding one later would
    // leave the buffers too short.
    auto record = std::make_unique<TRecord>();
    for (const auto& linking : FLinkings)
        record->Links.push_back(std::make_unique<TDatasetLinkingInBuffer>(*linking));
    return reinterpret_cast<TRecordBuffer>(record.release());
}

void TLayerDataset::FreeRecordBuffer(TRecordBuffer& buffer)
{
    delete RecordOf(buffer);
    buffer = nullptr;
}

int TLayerDataset::GetRecordSize() const
{
    // This is the size of the object alone; the joins live elsewhere on the heap. A buffer holds a
    // vector, so it must not be copied byte by byte.
    return int(sizeof(TRecord));
}

void TLayerDataset::InternalInitRecord(TRecordBuffer buffer)
{
    RecordOf(buffer)->Reset();
}

// Moves the cursor by one step and fills the record from the figure there. Besides the places 0 to
// count - 1 the cursor can stand at -1, before the first record, and at count, after the last.
// With 3 figures, gmNext from 2 sets it to 3 and gives grEOF, and gmPrior from 3 goes back to 2.
TGetResult TLayerDataset::FetchStep(TRecord& record, TGetMode mode)
{
    const int count = FFigures ? int(FFigures->size()) : 0;
    if (count == 0)
        return grEOF;
    switch (mode) {
    case gmNext:
        if (FCurRec >= count - 1) {
            FCurRec = count;
            return grEOF;
        }
        ++FCurRec;
        break;
    case gmPrior:
        if (FCurRec > count)
            return grError;
        if (FCurRec <= 0) {
            FCurRec = -1;
            return grBOF;
        }
        --FCurRec;
        break;
    default:
        // gmCurrent does not move the cursor, so it fails when the cursor stands before or after
        // the records.
        if (FCurRec < 0 || FCurRec >= count)
            return grError;
    }
    // Resetting first unresolves the joins, so the buffer brings nothing over from the figure it
    // held before.
    record.Reset();
    record.Figure = (*FFigures)[size_t(FCurRec)];
    record.Index = FCurRec;
    record.Flag = bfCurrent;
    return grOK;
}

TGetResult TLayerDataset::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck)
{
    TGetResult result;
    for (;;) {
        // With a filter on, the step is repeated in the same direction until a record passes or
        // the list ends, so a filter that lets nothing through ends in grEOF or grBOF.
        result = FetchStep(*RecordOf(buffer), mode);
        if (result != grOK || !Filtered() || FilterRecord(buffer))
            break;
        // Asking for the current record again would give the same rejected one without end, so a
        // record the filter hides is an error here.
        if (mode == gmCurrent) {
            result = grError;
            break;
        }
    }
    if (result == grError && doCheck)
        throw EDatabaseError(SLayerNoRecords);
    return result;
}

TLayerDataset::TRecord* TLayerDataset::StateRecord() const
{
    // During ReadSortValues the fields must read the record being scanned. Calculating and
    // filtering are excepted, as they work on buffers of their own even while the scan runs.
    if (FScanRecord != nullptr && State() != dsCalcFields && State() != dsFilter)
        return FScanRecord;
    switch (State()) {
    case dsCalcFields:
        return CalcBuffer() != nullptr ? RecordOf(CalcBuffer()) : nullptr;
    case dsFilter:
        return FilterBuffer() != nullptr ? RecordOf(FilterBuffer()) : nullptr;
    case dsBrowse:
    case dsBlobEdit:
        return HasRecord() ? RecordOf(ActiveBuffer()) : nullptr;
    case dsEdit:
    case dsInsert:
        return ActiveBuffer() != nullptr ? RecordOf(ActiveBuffer()) : nullptr;
    // In any other state there is no record, and callers must be ready for null.
    default:
        return nullptr;
    }
}

// --- Bookmarks --------------------------------------------------------------------------

TBookmarkFlag TLayerDataset::GetBookmarkFlag(TRecordBuffer buffer) const
{
    return RecordOf(buffer)->Flag;
}

void TLayerDataset::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value)
{
    RecordOf(buffer)->Flag = value;
}

void TLayerDataset::GetBookmarkData(TRecordBuffer buffer, void* data) const
{
    std::memcpy(data, &RecordOf(buffer)->Figure, sizeof(TFigure*));
}

void TLayerDataset::SetBookmarkData(TRecordBuffer buffer, const void* data)
{
    RecordOf(buffer)->Figure = FigureOfBookmark(data);
    // A bookmark carries no place in the list, so the old hint is dropped, and InternalSetToRecord
    // will search for the figure.
    RecordOf(buffer)->Index = -1;
}

void TLayerDataset::InternalGotoBookmark(const void* bookmark)
{
    const int index = IndexOfFigure(FigureOfBookmark(bookmark));
    if (index < 0)
        throw EDatabaseError(SLayerBookmarkNotFound);
    FCurRec = index;
}

// Uses the remembered index only if the list still has this very figure there. After a sort or a
// removal it may have another, and then the figure is searched for; if it is gone, the bookmark
// error is raised.
void TLayerDataset::InternalSetToRecord(TRecordBuffer buffer)
{
    const TRecord& record = *RecordOf(buffer);
    if (FFigures && record.Index >= 0 && record.Index < int(FFigures->size()) &&
        (*FFigures)[size_t(record.Index)] == record.Figure) {
        FCurRec = record.Index;
        return;
    }
    InternalGotoBookmark(&record.Figure);
}

int TLayerDataset::CompareBookmarks(const TBookmark& a, const TBookmark& b) const
{
    // A bookmark of another size, such as an empty one, holds no figure pointer and is left to the
    // base class.
    if (a.size() != sizeof(TFigure*) || b.size() != sizeof(TFigure*))
        return TCustomBrowserDataset::CompareBookmarks(a, b);
    // Bookmarks are ordered by where the figures stand now, so sorting changes their order. A
    // figure no longer in the list has index -1 and comes before all that are.
    const int ia = IndexOfFigure(FigureOfBookmark(a.data()));
    const int ib = IndexOfFigure(FigureOfBookmark(b.data()));
    return ia == ib ? 0 : ia > ib ? 1 : -1;
}

bool TLayerDataset::BookmarkValid(const TBookmark& bookmark)
{
    return bookmark.size() == sizeof(TFigure*) &&
           IndexOfFigure(FigureOfBookmark(bookmark.data())) >= 0;
}

int TLayerDataset::IndexOfFigure(const TFigure* Figure) const
{
    if (!FFigures || Figure == nullptr)
        return -1;
    // The cursor's own record and its neighbours are what is asked for most.
    const int count = int(FFigures->size());
    // The bounds keep the three places inside the list: with the cursor at -1 only index 0 is
    // tried, and with the cursor at count only the last one.
    for (int i = std::max(FCurRec - 1, 0); i <= std::min(FCurRec + 1, count - 1); ++i)
        if ((*FFigures)[size_t(i)] == Figure)
            return i;
    const auto it = std::find(FFigures->begin(), FFigures->end(), Figure);
    return it == FFigures->end() ? -1 : int(it - FFigures->begin());
}

// --- Positions -----------------------------------------------------------------------------

void TLayerDataset::InternalLast()
{
    // Stands after the last record, so that the next gmPrior step fetches it.
    FCurRec = FFigures ? int(FFigures->size()) : 0;
}

int TLayerDataset::GetRecordCount() const
{
    // Counts the whole list, so records hidden by a filter are included.
    return FFigures ? int(FFigures->size()) : 0;
}

// Record numbers start at 1, and -1 means there are no records. The current buffer is asked first,
// because while several records are buffered FCurRec may stand at another record than the active
// one.
int TLayerDataset::GetRecNo() const
{
    if (!FFigures || FFigures->empty())
        return -1;
    if (const TRecord* record = StateRecord(); record != nullptr && record->Flag == bfCurrent) {
        const int index = record->Index >= 0 ? record->Index : IndexOfFigure(record->Figure);
        return index + 1;
    }
    return std::max(FCurRec, 0) + 1;
}

void TLayerDataset::SetRecNo(int value)
{
    CheckBrowseMode();
    const int count = GetRecordCount();
    // Number 3 sets the cursor to index 2. A number outside 1 to count puts the cursor before the
    // first record, and Resync settles where the dataset ends up.
    FCurRec = value >= 1 && value <= count ? value - 1 : -1;
    Resync();
}

TFigure* TLayerDataset::GetFigure() const
{
    const TRecord* record = Active() ? StateRecord() : nullptr;
    return record != nullptr && record->Flag == bfCurrent ? record->Figure : nullptr;
}

// Makes Value the current record. A neighbour in the list is reached by an ordinary step; other
// figures by placing the cursor and filling the buffers again. A null or unknown figure has index
// -1, which puts the cursor before the first record.
void TLayerDataset::SetFigure(TFigure* Value)
{
    if (!Active())
        return;
    const TFigure* current = GetFigure();
    if (Value != nullptr && Value == current)
        return;
    const int index = IndexOfFigure(Value);
    const int currentIndex = current != nullptr ? IndexOfFigure(current) : -1;
    if (currentIndex >= 0 && index >= 0 &&
        (index == currentIndex + 1 || index == currentIndex - 1)) {
        MoveBy(index - currentIndex);
        // With a filter on, the step may have skipped Value and stopped at another figure, so the
        // result is checked before the direct way is left out.
        if (GetFigure() == Value)
            return;
    }
    CheckBrowseMode();
    FCurRec = index;
    Resync();
}

// Adds to the end of the list without looking for duplicates and without refilling the buffers. A
// closed dataset has no list and takes nothing.
void TLayerDataset::AppendFigure(TFigure* Figure)
{
    if (FFigures)
        ChangeFigures().push_back(Figure);
}

bool TLayerDataset::RemoveFigure(TFigure* Figure)
{
    const int index = IndexOfFigure(Figure);
    if (index < 0)
        return false;
    TLayerFigures& figures = ChangeFigures();
    figures.erase(figures.begin() + index);
    // The records after the removed one moved down by one. With the cursor at 5 and index 2
    // removed, 4 is the same figure as before; a cursor at the removed record stays and now means
    // the one that followed it.
    if (FCurRec > index)
        --FCurRec;
    return true;
}

void TLayerDataset::ResyncWithLayer()
{
    // The layer may have changed the very list the records are before it
    // told us, so the cursor's index may now name another figure.
    if (const TFigure* current = GetFigure(); current != nullptr && FFigures != nullptr) {
        // The figure in the buffer is trusted over the index. If it has left the list, the cursor
        // keeps its place but is held to the list's length.
        const int index = IndexOfFigure(current);
        FCurRec = index >= 0 ? index : std::min(FCurRec, int(FFigures->size()));
    }
    Resync();
}

// --- Field values ----------------------------------------------------------------------------

bool TLayerDataset::GetFieldData(const TField& field, void* buffer, bool nativeFormat)
{
    if (field.FieldKind() != fkData)
        return TCustomBrowserDataset::GetFieldData(field, buffer, nativeFormat);
    const TRecord* record = StateRecord();
    if (record == nullptr || record->Figure == nullptr || record->Flag == bfBOF ||
        record->Flag == bfEOF || FLayer == nullptr)
        return false;
    if (const TDatasetLinkingField* entry = LinkingFieldOf(field)) {
        TDatasetLinkingInBuffer& link = *record->Links.at(size_t(entry->Linking->BufferNumber()));
        // Joins are resolved only when a field of theirs is read, so going through records without
        // looking at linked fields costs no detail search.
        link.NeedRead();
        if (link.Status() != dlsLinked && link.Status() != dlsNew)
            return false;
        // A null buffer asks only whether there is a value. GetEditedData still needs somewhere to
        // write, so it gets a scratch buffer of the field's size, at least one byte.
        if (buffer == nullptr) {
            if (link.IsEdited() && link.HasEditedValues()) {
                std::vector<std::uint8_t> probe(size_t(std::max(field.DataSize(), 1)));
                return link.GetEditedData(entry->LinkedIndex, probe.data());
            }
            return link.Status() == dlsLinked && !entry->LinkedField->IsNull();
        }
        // Values being edited win over the detail record, which still holds the old ones until the
        // post.
        if (link.IsEdited() && link.HasEditedValues())
            return link.GetEditedData(entry->LinkedIndex, buffer);
        return link.Status() == dlsLinked && entry->LinkedField->GetData(buffer, nativeFormat);
    }
    // The layer's fields are the first data fields: their number is their place.
    if (field.FieldNo() < 1 || field.FieldNo() > FVirtualFieldOffset)
        return false;
    // The buffer gets what the layer holds for this figure; nothing of the layer's own fields is
    // kept in the record.
    return FLayer->GetFigureFieldData(field, record->Figure, buffer);
}

// A layer field is handed to the layer at once, while a linked value waits in the record's join
// until InternalPost. In both cases the joins that use the field as a master are unresolved
// afterwards.
void TLayerDataset::SetFieldData(TField& field, const void* buffer, bool nativeFormat)
{
    if (field.FieldKind() != fkData) {
        TCustomBrowserDataset::SetFieldData(field, buffer, nativeFormat);
        return;
    }
    CheckFieldWrite(field);
    TRecord* record = StateRecord();
    if (record == nullptr || record->Figure == nullptr || FLayer == nullptr)
        return;
    if (const TDatasetLinkingField* entry = LinkingFieldOf(field)) {
        const int own = entry->Linking->BufferNumber();
        TDatasetLinkingInBuffer& link = *record->Links.at(size_t(own));
        // The join has to be ready for writing before its status is looked at. If it is then
        // neither linked nor new, the value is not stored.
        link.NeedWrite(true);
        if (link.Status() == dlsLinked || link.Status() == dlsNew)
            link.SetEditedData(entry->LinkedIndex, buffer);
        FieldWritten(field);
        // Starts after the field's own join, which has just taken the value and must keep it.
        ResetDependentLinkings(field, own + 1);
        return;
    }
    if (field.FieldNo() < 1 || field.FieldNo() > FVirtualFieldOffset)
        return;
    if (FLayer->SetFigureFieldData(field, record->Figure, buffer))
        SetModified(true);
    FieldWritten(field);
    // A layer field can be the master of any join, so the search begins with the first.
    ResetDependentLinkings(field, 0);
}

std::unique_ptr<TStream> TLayerDataset::CreateBlobStream(TField& field, TBlobStreamMode mode)
{
    if (auto* snapshot = dynamic_cast<TFigureSnapshotField*>(&field))
        return std::make_unique<TFigureSnapshotStream>(*snapshot);
    const TDatasetLinkingField* entry = LinkingFieldOf(field);
    TRecord* record = StateRecord();
    if (entry != nullptr && record != nullptr && record->Figure != nullptr) {
        TDatasetLinkingInBuffer& link = *record->Links.at(size_t(entry->Linking->BufferNumber()));
        const bool writing = mode != bmRead;
        link.NeedWrite(writing);
        const bool present = link.Status() == dlsLinked || link.Status() == dlsNew;
        std::unique_ptr<TStream> stream;
        // Writing, or reading while edited values exist, uses the join's edit stream; plain
        // reading goes straight to the detail dataset, which is opened for reading only.
        if (present && (writing || (link.IsEdited() && link.HasEditedValues())))
            stream = link.GetEditedBlobStream(entry->LinkedIndex, mode);
        else if (present && link.Status() == dlsLinked)
            stream = entry->Linking->DetailDataset().CreateBlobStream(*entry->LinkedField, bmRead);
        if (stream)
            return stream;
    }
    // Callers get an empty stream and never null when there is no record, no join or no linked
    // field.
    return std::make_unique<TMemoryStream>();
}

// --- Editing ----------------------------------------------------------------------------------

void TLayerDataset::InternalEdit()
{
    if (TRecord* record = StateRecord())
        for (auto& link : record->Links)
            link->ResetFieldValues(true);
}

void TLayerDataset::InternalInsert()
{
    InternalEdit();
}

// Posts the edited values of every usable join, then has the layer draw the figure anew and marks
// it modified.
void TLayerDataset::InternalPost()
{
    TCustomBrowserDataset::InternalPost();
    std::optional<Exception> failure;
    if (TRecord* record = StateRecord()) {
        for (auto& link : record->Links) {
            if (link->Status() != dlsLinked && link->Status() != dlsNew)
                continue;
            try {
                link->NeedWrite(true);
                link->PostFieldValues();
            } catch (const std::exception& e) {
                // One failing join does not keep the others from being posted. Only the first
                // error is kept, and it is raised after the loop, so what the other joins posted
                // stays and the layer is neither redrawn nor marked modified by this method.
                if (!failure)
                    failure.emplace(e.what());
            }
        }
    }
    if (failure)
        throw *failure;
    if (TFigure* figure = GetFigure(); figure != nullptr && FLayer != nullptr) {
        FLayer->RefreshFigureRendering(figure);
        FLayer->SetModified(true);
    }
}

void TLayerDataset::InternalCancel()
{
    if (TFigure* figure = GetFigure(); figure != nullptr && FLayer != nullptr)
        FLayer->RefreshFigureRendering(figure);
}

// Records come from the layer only: inserting and deleting end silently.
void TLayerDataset::InternalDelete()
{
    Abort();
}

void TLayerDataset::InternalAddRecord(TRecordBuffer /*buffer*/, bool /*append*/)
{
    Abort();
}

void TLayerDataset::DoBeforeInsert()
{
    // Ends the attempt before the dataset enters the insert state, so there is no half-made record
    // to cancel.
    Abort();
}

void TLayerDataset::DoBeforeDelete()
{
    Abort();
}

// --- Search ------------------------------------------------------------------------------------

bool TLayerDataset::Locate(const std::string& keyFields, const Variant& keyValues,
                           TLocateOptions options)
{
    // Compares the fields' texts with the keys' texts, record by record from the first, so the
    // time grows with the list. A match leaves the cursor on the found record; otherwise the
    // dataset returns to where it was.
    CheckBrowseMode();
    std::vector<TField*> fields;
    std::vector<std::string> keys;
    if (VarIsArray(keyValues)) {
        const std::vector<std::string> names = SplitFieldNames(keyFields);
        for (size_t i = 0; i < names.size(); ++i) {
            fields.push_back(&FieldByName(names[i]));
            // The array may start at any bound: with low bound 1, the third name takes element 3.
            // A name beyond the last element gets an empty key.
            const int at = VarArrayLowBound(keyValues) + int(i);
            keys.push_back(at <= VarArrayHighBound(keyValues) ? KeyText(VarArrayGet(keyValues, at))
                                                              : std::string());
        }
    } else {
        fields.push_back(&FieldByName(keyFields));
        keys.push_back(KeyText(keyValues));
    }
    if ((options & loCaseInsensitive) != 0)
        for (std::string& key : keys)
            key = AnsiUpperCase(key);

    const auto matches = [&] {
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string value = KeyText(fields[i]->AsVariant());
            // For a partial key the value is cut to the key's length: \"Street\" with the key
            // \"Str\" is compared as \"Str\". An empty key thus fits every value.
            if ((options & loPartialKey) != 0 && value.size() > keys[i].size())
                value.resize(keys[i].size());
            if ((options & loCaseInsensitive) != 0)
                value = AnsiUpperCase(value);
            if (value != keys[i])
                return false;
        }
        return true;
    };

    const TControlsDisabledScope quiet(*this);
    const TBookmark saved = GetBookmark();
    First();
    for (; !Eof(); Next())
        if (matches())
            return true;
    if (!saved.empty())
        GotoBookmark(saved);
    return false;
}

// --- Selection ----------------------------------------------------------------------------------

template <class TVisit> void TLayerDataset::ForEachRecord(TVisit Visit)
{
    // Visits the records as a user would see them, so a filter limits what the selection methods
    // change. Controls are off during the walk, and the former record is made current again if it
    // is still in the list.
    CheckActive();
    const TControlsDisabledScope quiet(*this);
    const TBookmark saved = GetBookmark();
    for (First(); !Eof(); Next())
        if (TFigure* figure = GetFigure())
            Visit(*figure);
    if (!saved.empty() && BookmarkValid(saved))
        GotoBookmark(saved);
}

bool TLayerDataset::SelectNone()
{
    // A closed dataset has nothing to deselect and answers false, where CheckActive in
    // ForEachRecord would raise an error.
    if (!Active())
        return false;
    bool changed = false;
    ForEachRecord([&](TFigure& figure) {
        if (figure.Selected()) {
            figure.SetSelected(false);
            changed = true;
        }
    });
    return changed;
}

bool TLayerDataset::SelectAll()
{
    bool changed = false;
    ForEachRecord([&](TFigure& figure) {
        if (!figure.Selected()) {
            figure.SetSelected(true);
            changed = true;
        }
    });
    return changed;
}

bool TLayerDataset::SelectInvert()
{
    bool any = false;
    ForEachRecord([&](TFigure& figure) {
        figure.SetSelected(!figure.Selected());
        // Each visited figure changes, so the answer is true as soon as there is one record.
        any = true;
    });
    return any;
}

// Takes the selected figures out of the records, or with NonSelected the unselected ones; the
// figures themselves stay in the layer. It goes through the whole list, not only the records a
// filter shows.
void TLayerDataset::ExcludeSelected(bool NonSelected)
{
    CheckActive();
    CheckBrowseMode();
    TFigure* current = GetFigure();
    const TControlsDisabledScope quiet(*this);
    std::erase_if(ChangeFigures(),
                  [NonSelected](TFigure* figure) { return figure->Selected() != NonSelected; });
    // The current figure may be among those removed; the index is then -1 and the dataset goes to
    // its first record.
    FCurRec = IndexOfFigure(current);
    if (FCurRec >= 0)
        Resync();
    else
        First();
}

// Sorts the records by up to three fields, the later ones deciding only where the earlier are
// equal. All values are read first and the places are sorted afterwards, so the comparing never
// touches the dataset.
void TLayerDataset::SortRecords(const std::string& Field1, const std::string& Field2,
                                const std::string& Field3, bool Ascending1, bool Ascending2,
                                bool Ascending3)
{
    CheckActive();
    CheckBrowseMode();
    TField* first = Field1.empty() ? nullptr : FindField(Field1);
    if (first == nullptr)
        throw Exception(SSortFieldMissing);
    if (!IsPlainValueType(first->DataType()))
        throw Exception(Format(SSortFieldUnsuitable, first->DisplayName(), first->FieldName()));
    std::vector<SortKey> keys{{first, Ascending1 ? 1 : -1, IsNumberType(first->DataType())}};
    for (const auto& [name, ascending] : {std::pair{Field2, Ascending2}, {Field3, Ascending3}}) {
        TField* field = name.empty() ? nullptr : FindField(name);
        if (field != nullptr && IsPlainValueType(field->DataType()))
            keys.push_back({field, ascending ? 1 : -1, IsNumberType(field->DataType())});
    }
    const size_t count = FFigures->size();
    if (count == 0)
        return;
    // There are two units for each record: reading the values takes the first half, and the second
    // is filled in one go after the sort.
    TScopedProgress progress(int64_t(count) * 2, SSortProgress, DefaultProgressSteps);
    {
        const TControlsDisabledScope quiet(*this);
        std::vector<Variant> texts;
        const std::vector<SortValue> values = ReadSortValues(keys, progress, texts);
        // Equal keys keep their order: the position decides last.
        const size_t width = keys.size();
        // Places are sorted instead of figures, because the values are found by a record's
        // original place in the list.
        std::vector<std::uint32_t> order(count);
        std::iota(order.begin(), order.end(), std::uint32_t(0));
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (size_t k = 0; k < width; ++k) {
                // The values lie record by record: with 3 keys, key 1 of record 2 is at 2 * 3 + 1
                // = 7.
                const size_t at = a * width + k;
                const size_t bt = b * width + k;
                int c;
                if (!keys[k].Number)
                    c = CompareKeys(texts[at], texts[bt]);
                else if (values[at].Null || values[bt].Null)
                    c = values[at].Null == values[bt].Null ? 0 : values[at].Null ? -1 : 1;
                else
                    c = values[at].Number < values[bt].Number   ? -1
                        : values[at].Number > values[bt].Number ? 1
                                                                : 0;
                // The direction also turns the order of nulls: against 5 a null gives -1, which a
                // descending key makes 1, so nulls come last there.
                if (c != 0)
                    return c * keys[k].Direction < 0;
            }
            return a < b;
        });
        TLayerFigures sorted(count);
        for (size_t i = 0; i < count; ++i)
            sorted[i] = (*FFigures)[order[i]];
        // The dataset gets a list of its own, so the order of the figures in the layer does not
        // change.
        SetFigureList(TLayerFigureList::Own(std::move(sorted)));
        progress.SetPosition(int(count) * 2);
    }
    First();
}

std::vector<TLayerDataset::SortValue>
TLayerDataset::ReadSortValues(const std::vector<SortKey>& keys, const TScopedProgress& progress,
                              std::vector<Variant>& texts)
{
    // The values are read once per record in the active buffer, so that
    // calculated and lookup fields count too; numbers in their native form.
    const bool calculated = std::any_of(keys.begin(), keys.end(), [](const SortKey& key) {
        return key.Field->FieldKind() != fkData;
    });
    const size_t count = FFigures->size();
    std::vector<SortValue> values(count * keys.size());
    // The texts stay empty when all keys are numbers; the comparison reads them only for keys that
    // are not.
    if (std::any_of(keys.begin(), keys.end(), [](const SortKey& key) { return !key.Number; }))
        texts.resize(count * keys.size());
    TRecord& active = *RecordOf(ActiveBuffer());
    // Only the figure, index and flag are saved. The joins are not, since Place unresolves them
    // and they are found again when needed.
    const TRecord saved{active.Figure, active.Index, active.Flag, {}};
    FScanRecord = &active;
    // Runs on every way out, so an error while reading a value cannot leave FScanRecord set or the
    // active buffer on a foreign figure.
    const TScopeExit restore([&] {
        FScanRecord = nullptr;
        active.Place(saved.Figure, saved.Index, saved.Flag);
    });
    for (size_t i = 0; i < count; ++i) {
        active.Place((*FFigures)[i], int(i), bfCurrent);
        // Calculated and lookup values belong to the record they were last worked out for, so they
        // are worked out again for each figure; with data fields alone this cost is spared.
        if (calculated)
            GetCalcFields(ActiveBuffer());
        for (size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].Number)
                values[i * keys.size() + k] = ReadSortNumber(*keys[k].Field);
            else
                texts[i * keys.size() + k] = keys[k].Field->AsVariant();
        }
        progress.Step();
    }
    return values;
}

} // namespace ovl
