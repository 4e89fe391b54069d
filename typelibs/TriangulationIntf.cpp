/*
 * Gives triangulations a table that adds no members to IFigureBase's.
 */
#include "typelibs/TriangulationIntf.h"

namespace ovl {

const TDispatchTable& ITriangulation::DispatchTable()
{
    static const TDispatchTable table{IFigureBase::DispatchTable(), {}};
    return table;
}

} // namespace ovl
