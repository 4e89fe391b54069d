#pragma once
// The figure sets of a triangulation: the five input sets that users edit and
// the three model sets (nodes, triangles, hard ribs) that only the model's
// own operations change, without undo.

#include "model/FigureSet.h"

namespace ovl {

class TTriangulation;
class TTrnNode;
class TTrnRib;
class TTrnTriangle;

/// Base of the sets of a triangulation.
class TTrnFigureList : public TFigureList {
public:
    /// A set of ATriangulation (may be nullptr).
    explicit TTrnFigureList(TTriangulation* ATriangulation);
    /// The triangulation the set belongs to.
    TTriangulation* Triangulation() const { return FTriangulation; }

    /// Appends Figure for the model, recording no undo; the read-only flag
    /// is lifted for the time. The set owns the figure once this returned.
    void AddModelFigure(TFigure& Figure);
    /// Takes Figure out of the set and frees it, recording no undo and
    /// keeping the undo history (the model is not undoable).
    void DeleteModelFigure(TFigure& Figure);
    /// Frees every figure the same way.
    void ClearModel();

private:
    TTriangulation* FTriangulation;
};

/// Source points (their elements come with the input Parts).
class TTrnSourceSet : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;
};
/// Structural lines.
class TTrnBreakSet : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;
};
/// Regions.
class TTrnAreaSet : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;
};
/// Forced rib flips.
class TTrnFlipSet : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;
};
/// Modifiers.
class TTrnModifierSet : public TTrnFigureList {
public:
    using TTrnFigureList::TTrnFigureList;
};

/// Model nodes: read-only for users.
class TTrnNodeSet : public TTrnFigureList {
public:
    explicit TTrnNodeSet(TTriangulation* ATriangulation);
    /// Node Index; EListError out of range.
    TTrnNode* NodeAt(int Index) const;
};
/// Model triangles: read-only for users.
class TTriangleSet : public TTrnFigureList {
public:
    explicit TTriangleSet(TTriangulation* ATriangulation);
    /// Triangle Index; EListError out of range.
    TTrnTriangle* TriangleAt(int Index) const;
};
/// Model hard ribs: read-only for users.
class TTrnRibSet : public TTrnFigureList {
public:
    explicit TTrnRibSet(TTriangulation* ATriangulation);
    /// Rib Index; EListError out of range.
    TTrnRib* RibAt(int Index) const;
};

} // namespace ovl
