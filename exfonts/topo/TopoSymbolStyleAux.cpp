#include "exfonts/topo/TopoSymbolStyleAux.h"

#include "model/UndoManager.h"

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
    if (FKind == Value)
        return;
    ChangeRecorded(
        SUndoSymbolKind,
        [&](TUndoManager& Undo) {
            Undo.RememberByte(
                FKind, [this](std::uint8_t Old) { SetKind(Old == tskNone ? tskNone : tskSign); },
                SUndoSymbolKind);
        },
        [&] { FKind = Value; });
}

} // namespace ovl
