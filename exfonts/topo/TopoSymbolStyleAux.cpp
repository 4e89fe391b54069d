#include "exfonts/topo/TopoSymbolStyleAux.h"

#include "figures/UndoManager.h"

namespace ovl {

const TTopoStyleClass TTopoSymbolStyleAux::ClassInfo{"TTopoSymbolStyleAux",
                                                     &TTopoSymbolStyle::ClassInfo};

TTopoSymbolStyleAux::TTopoSymbolStyleAux(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSymbolStyle(AEvents, AScaleProvider)
{
    SetDefaultsSilently();
}

void TTopoSymbolStyleAux::SetKind(TTopoSymbolKind Value)
{
    // A kind this program does not know draws the sign, as a stored one does.
    SetUndoable(FKind, Value == tskNone ? tskNone : tskSign, &TTopoSymbolStyleAux::SetKind,
                &TUndoManager::RememberByte, SUndoSymbolKind);
}

} // namespace ovl
