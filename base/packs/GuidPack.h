#pragma once
// Sorted packs of GUIDs. TPack<TGUID> orders them by their 16 stored bytes;
// TGuidPack by the two halves read as signed 64-bit integers.

#include "base/packs/ValuePack.h"
#include "platform/rtl/Guid.h"

namespace ovl {

static_assert(sizeof(TGUID) == 16, "a GUID is stored as 16 bytes");

/// GUID pack ordered by the first 8 bytes read as a signed 64-bit integer,
/// then the last 8 bytes likewise.
class TGuidPack : public TPack<TGUID> {
public:
    using TPack::TPack;

protected:
    int CompareItems(const TGUID& A, const TGUID& B) const override;
};

} // namespace ovl
