#pragma once
// One link of a browser item to a detail dataset, in its stored forms.

#include "platform/rtl/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TPropertyStream;
class TStream;

/// A link to a detail dataset, taken when its Condition holds (an empty one
/// is the default link). A plain record.
struct TDatasetLinkVariant {
    /// Calculator expression over the master record; empty for the default.
    std::string Condition;
    /// Interface of the detail dataset (null: that of the items' dataset).
    TGUID LinkInterfaceID{};
    /// Database id (0 or less: that of the items' dataset).
    std::int32_t LinkDatabaseID = 0;
    /// Id of the detail dataset in its database (-1: none).
    std::int32_t LinkDatasetID = 0;
    /// Field of the detail dataset that holds the master's key.
    std::string LinkField;
    /// Filter applied to the detail dataset.
    std::string LinkFilter;
    /// Intermediate dataset of a many-to-many link (0: none).
    std::int32_t InterDatasetID = 0;
    /// Field of the intermediate dataset referring to the master record.
    std::string InterMasterField;
    /// Field of the intermediate dataset referring to the detail record.
    std::string InterDetailField;
};

/// Conditional links, tried in order.
using TDatasetLinkVariants = std::vector<TDatasetLinkVariant>;

/// Writes Link into the current directory.
void SaveDatasetLink(TPropertyStream& Stream, const TDatasetLinkVariant& Link);
/// Reads what SaveDatasetLink wrote; absent items take the defaults.
void LoadDatasetLink(TPropertyStream& Stream, TDatasetLinkVariant& Link);
/// Reads a link of the old compact form (versions 1 to 3). A null
/// interface becomes DefaultInterfaceID and a database id of 0 or less
/// DefaultDatabaseID.
void LoadDatasetLinkFromOldStream(TStream& Stream, TDatasetLinkVariant& Link,
                                  const TGUID& DefaultInterfaceID, std::int32_t DefaultDatabaseID);
/// Reads the 16 bytes of a GUID as the old compact form keeps them.
TGUID ReadOldStreamGUID(TStream& Stream);

} // namespace ovl
