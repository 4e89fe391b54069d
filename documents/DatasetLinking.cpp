/*
 * Finds the detail record that matches a key value and moves the detail dataset to it. The first
 * lookup that passes the guards walks the whole dataset once and fills a map from key text to
 * record number and bookmark; later lookups read that map.
 */
#include "documents/DatasetLinking.h"

#include "platform/dataset/Field.h"
#include "platform/rtl/Variant.h"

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

bool TDatasetLinking::GotoKey(const Variant& Key)
{
    if (Key.IsNull() || Key.IsEmpty() || FDetailFields.empty())
        return false;
    if (!FKeys)
        IndexKeys();
    // Both sides go through VarToStr, so keys of different variant types match when their text is
    // equal.
    auto it = FKeys->find(VarToStr(Key));
    if (it == FKeys->end())
        return false;
    TDataSet& detail = *FDetailDataset;
    // A record number is found at once where a bookmark may be searched
    // for; the bookmark decides whether it is the same record.
    if (detail.IsSequenced() && it->second.RecNo > 0) {
        detail.SetRecNo(it->second.RecNo);
        if (detail.RecNo() == it->second.RecNo && detail.GetBookmark() == it->second.Bookmark)
            return true;
    }
    detail.GotoBookmark(it->second.Bookmark);
    return true;
}

void TDatasetLinking::IndexKeys()
{
    // Filled locally and moved into FKeys at the end, so a throw during the walk leaves no
    // half-built index.
    std::unordered_map<std::string, TKeyPlace> keys;
    TDataSet& detail = *FDetailDataset;
    const TField& key = *FDetailFields.front();
    const TBookmark here = detail.GetBookmark();
    detail.DisableControls();
    try {
        // emplace keeps the first entry: with one key at records 2 and 7, lookups go to 2.
        for (detail.First(); !detail.Eof(); detail.Next())
            if (!key.IsNull())
                keys.emplace(VarToStr(key.AsVariant()),
                             TKeyPlace{detail.RecNo(), detail.GetBookmark()});
        // An empty bookmark gives no place to return to.
        if (!here.empty())
            detail.GotoBookmark(here);
    } catch (...) {
        detail.EnableControls();
        throw;
    }
    detail.EnableControls();
    FKeys = std::move(keys);
}

} // namespace ovl
