#pragma once
// The extended database grid as forms place it.

#include "databases/gui/grid/CustomDBXGrid.h"

namespace ovl {

/// TCustomDBXGrid with everything public, as the browsers use it.
class TDBXGrid : public TCustomDBXGrid {
public:
    using TCustomDBXGrid::TCustomDBXGrid;
};

} // namespace ovl
