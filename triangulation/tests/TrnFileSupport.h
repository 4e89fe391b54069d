#pragma once
// Saving and loading a triangulation through bytes, and a document's
// stand-in that owns the undo manager a triangulation records into.

#include "figures/FigureBase.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnTypes.h"

#include <cstdint>
#include <vector>

namespace ovl::test {

using TBytes = std::vector<std::uint8_t>;

/// What T writes in Mode.
inline TBytes Saved(TTriangulation& T, TTriangulationSaveMode Mode = tsmNormal)
{
    TBytesStream S;
    T.SaveToStream(S, Mode);
    return S.Bytes();
}

/// Reads Bytes into T with LoadFromStream.
inline void Load(TTriangulation& T, const TBytes& Bytes)
{
    TBytesStream S(Bytes);
    T.LoadFromStream(S);
}

/// A document's stand-in: the owner whose undo manager the model uses.
class TDocumentOwner : public IFigureBaseEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureBaseChanged(TFigureBase*, TFiguresChanges) override {}
    TUndoManager Manager;
};

} // namespace ovl::test
