#include "platform/db/BdeStoredProc.h"

namespace ovl {

TStoredProc::~TStoredProc() = default;

void TStoredProc::SetStoredProcName(std::string value)
{
    try {
        AttachConnection(&Database());
    } catch (const EDatabaseError&) {
        // Swallowed: no database yet: the name is kept and the list stays empty.
    }
    SetProcedureName(std::move(value));
}

} // namespace ovl
