#include "documents/DatasetLinking.h"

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

} // namespace ovl
