#pragma once
// The point sign style with a switch between drawing its sign and drawing
// nothing.

#include "exfonts/topo/TopoSymbolStyle.h"

namespace ovl {

/// A point sign style with a kind.
class TTopoSymbolStyleAux : public TTopoSymbolStyle {
public:
    static const TTopoStyleClass ClassInfo;

    /// A style with the defaults of the default point sign style (kind
    /// tskNone), set silently.
    TTopoSymbolStyleAux(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
    const TTopoStyleClass* ClassType() const override { return &ClassInfo; }

    bool HasKind() const override { return true; }
    TTopoSymbolKind Kind() const override { return FKind; }
    /// Undoable: "Изменение способа отрисовки узла".
    void SetKind(TTopoSymbolKind Value) override;

protected:
    void StoreKind(TTopoSymbolKind Value) override { FKind = Value; }

private:
    TTopoSymbolKind FKind = tskNone;
};

} // namespace ovl
