/*
 * Finds a detail record by its key without reading all the details each time. The first lookup
 * walks the whole detail dataset and builds one of two indexes: sorted integer keys with their
 * places alongside, or a map from text to place. Later lookups search that index and move the
 * dataset by record number or bookmark. The index does not notice changed records by itself, so
 * InvalidateKeys must be called after a change; the next lookup then builds it anew.
 */
#include "documents/data/DatasetLinking.h"

#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Variant.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

namespace ovl {

TDatasetLinking::TDatasetLinking(TDatasetLink& ALink, TDatasetLinking* AMasterLinking,
                                 TDataSet& ADataset, std::vector<TField*> AMasterFields,
                                 std::vector<TField*> ADetailFields, int ABufferNumber,
                                 int AFirstFieldNumber)
    : FLink(&ALink), FMasterLinking(AMasterLinking), FDetailDataset(&ADataset),
      FMasterFields(std::move(AMasterFields)), FDetailFields(std::move(ADetailFields)),
      FBufferNumber(ABufferNumber), FFirstFieldNumber(AFirstFieldNumber)
{
}

bool IsIntegerFieldType(TFieldType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return true;
    default:
        return false;
    }
}

void TDatasetLinking::InvalidateKeys()
{
    // FIntegerKeys may stay as it was: GotoKey reads it only after IndexKeys has set it.
    FKeysIndexed = false;
    FKeyValues.clear();
    FIntegerPlaces.clear();
    FKeysContiguous = false;
    FTextPlaces.clear();
}

// The result points into FIntegerPlaces, so it holds only until the index is dropped or rebuilt.
const TDatasetLinking::TKeyPlace* TDatasetLinking::FindIntegerKey(const Variant& Key) const
{
    std::int64_t Value = 0;
    if (VarTypeIsInteger(VarType(Key))) {
        Value = Key.AsInt64();
    } else {
        const std::string Text = VarToStr(Key);
        const char* End = Text.data() + Text.size();
        const auto Parsed = std::from_chars(Text.data(), End, Value);
        // The parse must succeed, use up the whole text and print back alike: "12.0" stops at the
        // point, and "-0" gives 0, which prints as "0".
        if (Parsed.ec != std::errc() || Parsed.ptr != End || std::to_string(Value) != Text)
            return nullptr;
    }
    // This range check also keeps the direct indexing below within FIntegerPlaces.
    if (FKeyValues.empty() || Value < FKeyValues.front() || Value > FKeyValues.back())
        return nullptr;
    // Unsigned, because the distance between two 64-bit keys can exceed the signed range. With
    // keys 5, 6, 7 the key 7 has offset 2, the third place.
    const std::uint64_t Offset = std::uint64_t(Value) - std::uint64_t(FKeyValues.front());
    if (FKeysContiguous)
        return &FIntegerPlaces[std::size_t(Offset)];
    const auto it = std::lower_bound(FKeyValues.begin(), FKeyValues.end(), Value);
    return it == FKeyValues.end() || *it != Value
               ? nullptr
               : &FIntegerPlaces[std::size_t(it - FKeyValues.begin())];
}

bool TDatasetLinking::GotoKey(const Variant& Key)
{
    // IndexKeys takes the first detail field unasked, so an empty field list must be turned away
    // before it runs.
    if (Key.IsNull() || Key.IsEmpty() || FDetailFields.empty())
        return false;
    if (!FKeysIndexed)
        IndexKeys();
    const TKeyPlace* place = nullptr;
    if (FIntegerKeys) {
        place = FindIntegerKey(Key);
    } else {
        // The same conversion to text made the map's keys, so both sides compare alike.
        const auto it = FTextPlaces.find(VarToStr(Key));
        place = it == FTextPlaces.end() ? nullptr : &it->second;
    }
    if (place == nullptr)
        return false;
    TDataSet& detail = *FDetailDataset;
    // A record number is found at once where a bookmark may be searched
    // for; the bookmark decides whether it is the same record.
    if (detail.IsSequenced() && place->RecNo > 0) {
        detail.SetRecNo(place->RecNo);
        if (detail.RecNo() == place->RecNo && detail.GetBookmark() == place->Bookmark)
            return true;
    }
    detail.GotoBookmark(place->Bookmark);
    return true;
}

void TDatasetLinking::IndexKeys()
{
    InvalidateKeys();
    TDataSet& detail = *FDetailDataset;
    const TField& key = *FDetailFields.front();
    const bool integers = IsIntegerFieldType(key.DataType());
    const TBookmark here = detail.GetBookmark();
    // Integer keys in record order, to be sorted once every record is read.
    std::vector<std::pair<std::int64_t, TKeyPlace>> found;
    {
        const TControlsDisabledScope quiet(detail);
        // A walk cut short leaves no half index behind.
        TScopeExit dropHalfIndex([this] { InvalidateKeys(); });
        for (detail.First(); !detail.Eof(); detail.Next()) {
            // Null keys are left out, in keeping with GotoKey, which refuses a null key.
            if (key.IsNull())
                continue;
            TKeyPlace place{detail.RecNo(), detail.GetBookmark()};
            // For text keys emplace leaves an existing entry alone, so the first record with a key
            // wins here too.
            if (integers)
                found.emplace_back(key.AsLargeInt(), std::move(place));
            else
                FTextPlaces.emplace(VarToStr(key.AsVariant()), std::move(place));
        }
        if (!here.empty())
            detail.GotoBookmark(here);
        // Of records sharing a key the first is the key's record.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
        FKeyValues.reserve(found.size());
        FIntegerPlaces.reserve(found.size());
        for (auto& [value, place] : found) {
            if (!FKeyValues.empty() && FKeyValues.back() == value)
                continue;
            FKeyValues.push_back(value);
            FIntegerPlaces.push_back(std::move(place));
        }
        // The keys are distinct and ascending, so last minus first equals the count less one only
        // without gaps: 3, 4, 5 gives 2 and 2, but 3, 4, 6 gives 3 and 2.
        FKeysContiguous = !FKeyValues.empty() &&
                          std::uint64_t(FKeyValues.back()) - std::uint64_t(FKeyValues.front()) ==
                              FKeyValues.size() - 1;
        // The index is complete, so leaving the block must no longer clear it.
        dropHalfIndex.Release();
    }
    FIntegerKeys = integers;
    // Set last: after an exception in the walk it is still false, and the next GotoKey indexes
    // again.
    FKeysIndexed = true;
}

} // namespace ovl
