#pragma once
// The automation interface of a triangulation.

#include "typelibs/FigureSetIntf.h"
#include "typelibs/TrnElementIntf.h"

namespace ovl {

/// A triangulation seen by automation clients: its figure base members.
/// Once the triangulation is gone every member answers a neutral value.
class ITriangulation : public IFigureBase {
public:
    static constexpr TGUID IID{
        0x60130023, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigureBase;
    static const TDispatchTable& DispatchTable();
};

} // namespace ovl
