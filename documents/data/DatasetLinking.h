#pragma once
// One dataset link reached by an open layer dataset: the opened detail
// dataset and the pairs of master fields (of the layer dataset) and detail
// fields (of the detail dataset) that join a figure to its detail record.

#include "platform/dataset/DataSet.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl {

class TDatasetLink;
class TField;
class Variant;

/// Where a record's join to its detail record stands.
enum TDatasetLinkingStatus : std::uint8_t {
    dlsNone,   ///< not resolved yet
    dlsError,  ///< the detail dataset is not active
    dlsNoLink, ///< no detail record for the master values
    dlsLinked, ///< the detail record is found
    dlsNew,    ///< a new detail record is being prepared
};

/// Whether fields of Type hold whole numbers.
bool IsIntegerFieldType(TFieldType Type);

/// The message of a detail record that could not be written: the link's
/// caption and the cause.
inline constexpr const char* SLinkedDatasetPostError =
    "Ошибка обновления связанного набора данных \"%s\":\r\r%s";

class TDatasetLinking {
public:
    /// ALink and ADataset (the opened detail dataset) are not owned and
    /// must outlive the linking; AMasterLinking is that of the parent link
    /// of a sub-link, else nullptr. Master and detail fields pair by
    /// position. ABufferNumber is the linking's place among the layer
    /// dataset's linkings, AFirstFieldNumber the index of the first layer
    /// dataset field copied from ADataset.
    TDatasetLinking(TDatasetLink& ALink, TDatasetLinking* AMasterLinking, TDataSet& ADataset,
                    std::vector<TField*> AMasterFields, std::vector<TField*> ADetailFields,
                    int ABufferNumber, int AFirstFieldNumber);
    TDatasetLinking(const TDatasetLinking&) = delete;
    TDatasetLinking& operator=(const TDatasetLinking&) = delete;

    TDatasetLink& Link() const { return *FLink; }
    TDatasetLinking* MasterLinking() const { return FMasterLinking; }
    TDataSet& DetailDataset() const { return *FDetailDataset; }
    const std::vector<TField*>& MasterFields() const { return FMasterFields; }
    const std::vector<TField*>& DetailFields() const { return FDetailFields; }
    int BufferNumber() const { return FBufferNumber; }
    int FirstFieldNumber() const { return FFirstFieldNumber; }

    /// Moves the detail dataset to the first record whose one key field
    /// holds Key (compared as text); false, without moving, when none. The
    /// keys are indexed on first use, so that joining every figure does not
    /// scan the details once per figure.
    bool GotoKey(const Variant& Key);
    /// Forgets the index (the detail records changed).
    void InvalidateKeys();

private:
    /// Where a key's record stands: its number (used when the dataset
    /// numbers its records) and its bookmark.
    struct TKeyPlace {
        int RecNo;
        TBookmark Bookmark;
    };
    /// Indexes the first detail field over every detail record.
    void IndexKeys();
    /// The place of Key among integer keys: by its value, or by its text
    /// when that is an integer's own text (as "12", not "012" or "12.0"),
    /// which is what comparing texts would find. nullptr when none.
    const TKeyPlace* FindIntegerKey(const Variant& Key) const;

    TDatasetLink* FLink;
    TDatasetLinking* FMasterLinking;
    TDataSet* FDetailDataset;
    std::vector<TField*> FMasterFields;
    std::vector<TField*> FDetailFields;
    int FBufferNumber;
    int FFirstFieldNumber;
    bool FKeysIndexed = false;
    /// Integer key fields are indexed by value (no text made per record),
    /// others by text.
    bool FIntegerKeys = false;
    /// Integer keys ascending, each once, with the place of its first
    /// record at the same index in FIntegerPlaces: a key is found by its
    /// offset when the keys run without gaps (as serial keys do), else by a
    /// binary search, either way without a node per key to chase.
    std::vector<std::int64_t> FKeyValues;
    std::vector<TKeyPlace> FIntegerPlaces;
    /// Whether FKeyValues runs from its first to its last without gaps.
    bool FKeysContiguous = false;
    std::unordered_map<std::string, TKeyPlace> FTextPlaces;
};

/// A layer-dataset field that copies a field of a linking's detail
/// dataset. A plain record.
struct TDatasetLinkingField {
    TDatasetLinking* Linking = nullptr;
    /// The detail dataset's field (not owned).
    TField* LinkedField = nullptr;
    /// Its index among the detail dataset's fields.
    int LinkedIndex = -1;
};

} // namespace ovl
