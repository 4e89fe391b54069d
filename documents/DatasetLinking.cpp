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

const TBookmark* TDatasetLinking::FindKey(const Variant& Key)
{
    if (Key.IsNull() || Key.IsEmpty() || FDetailFields.empty())
        return nullptr;
    if (!FKeys)
        IndexKeys();
    auto it = FKeys->find(VarToStr(Key));
    return it == FKeys->end() ? nullptr : &it->second;
}

void TDatasetLinking::IndexKeys()
{
    std::unordered_map<std::string, TBookmark> keys;
    TDataSet& detail = *FDetailDataset;
    const TField& key = *FDetailFields.front();
    const TBookmark here = detail.GetBookmark();
    detail.DisableControls();
    try {
        for (detail.First(); !detail.Eof(); detail.Next())
            if (!key.IsNull())
                keys.emplace(VarToStr(key.AsVariant()), detail.GetBookmark());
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
