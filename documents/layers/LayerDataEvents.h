#pragma once
// The owner that a layer lends to the figure data of its data file: the
// data of a file opened through the file manager is made without one, so
// its edits would reach no undo manager. Tied, the data records its edits
// in the document's undo manager (the layer's) and its changes reach the
// layer, and from there the document's views.

#include "figures/FigureBase.h"

namespace ovl {

class TCompositionLayer;
class TDataClient;

class TLayerDataEvents final : public IFigureBaseEvents {
public:
    /// Events of Layer (which owns them and outlives them).
    explicit TLayerDataEvents(TCompositionLayer& Layer) : FLayer(Layer) {}
    TLayerDataEvents(const TLayerDataEvents&) = delete;
    TLayerDataEvents& operator=(const TLayerDataEvents&) = delete;

    /// Ties the data of Client (may be null) when it is figure data without
    /// an owner; data another owner holds (a layer that showed the file
    /// first) stays with it.
    void Follow(TDataClient* Client);
    /// Gives the tied data back to no owner while Client (the client the
    /// layer holds, may be null) still holds it; data the client already
    /// replaced is gone and is not touched.
    void Release(TDataClient* Client);

    /// The layer's undo manager: the document's.
    TUndoManager* GetUndoManager() override;
    /// The data changed: the layer reports a change of its object.
    void FigureBaseChanged(TFigureBase* Sender, TFiguresChanges Changes) override;

private:
    TCompositionLayer& FLayer;
    // The data tied to the layer; may dangle once its client reloaded, and
    // is then only compared, never used.
    TFigureBase* FTied = nullptr;
};

} // namespace ovl
