#include "platform/db/BdeQuery.h"

namespace ovl {

TQuery::~TQuery() = default;

} // namespace ovl
