/*
 * Tells links that hang below another link which interfaces and master fields they may use. The
 * interfaces come from the list holding the owning link; if that is a list of sub-links too, the
 * virtual call climbs one level further. The fields come from actually opening the owning link's
 * dataset.
 */
#include "databases/interfaces/SubDatasetLinks.h"

#include "databases/interfaces/DatasetLink.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/StringList.h"

#include <memory>

namespace ovl {

namespace {

/// Field types that cannot serve as a key of a link.
bool UnsuitableKey(TFieldType Type)
{
    // Types not listed count as usable keys, so a new binary or structured type has to be added
    // here.
    switch (Type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
        return true;
    default:
        return false;
    }
}

} // namespace

void TSubDatasetLinks::GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const
{
    L.clear();
    if (FOwner != nullptr && FOwner->Owner() != nullptr)
        FOwner->Owner()->GetAvailableInterfaces(L);
}

void TSubDatasetLinks::GetAvailableFields(TStrings& S, int /*DefId*/) const
{
    S.Clear();
    if (FOwner == nullptr)
        return;
    try {
        // Opened without a component owner, the dataset belongs to this pointer, which frees it
        // even when reading a field throws.
        std::unique_ptr<TDataSet> Dataset(FOwner->OpenDataset(nullptr));
        if (Dataset == nullptr)
            return;
        for (int I = 0; I < Dataset->FieldCount(); ++I) {
            const TField& Field = Dataset->Fields(I);
            if (!UnsuitableKey(Field.DataType()))
                S.Add(Field.FieldName());
        }
    } catch (const std::exception&) {
        // Swallowed: the list only offers choices; what was found stays offered.
    }
}

} // namespace ovl
