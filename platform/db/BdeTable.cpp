#include "platform/db/BdeTable.h"

namespace ovl {

TTable::~TTable() = default;

} // namespace ovl
