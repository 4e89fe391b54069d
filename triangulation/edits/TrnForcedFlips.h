#pragma once
// Forced flips made at a point of the map (the soft side of two triangles
// under the cursor, exchanged against the Delaunay rule) and the reduction
// of a model's flip list to the flips that lead from its Delaunay state to
// it.

#include "figures/UndoTypes.h"
#include "records/GeometryTypes.h"

#include <cstdint>

namespace ovl {

class TTriangulation;
class TTrnFlip;
class TTrnRib;
class TTrnTriangle;

/// Undo caption of a flip made at a point.
inline constexpr TResStringRec STrnAddFlip{"Добавление новой переброски рёбер"};
/// Undo caption of the optimization's changes of the flip list.
inline constexpr TResStringRec STrnOptimizeFlips{"Оптимизация перебросок рёбер"};
/// Progress captions of the optimization; the second takes the pass number.
inline constexpr const char* STrnOptimizingFlips = "Оптимизация перебросок рёбер...";
inline constexpr const char* STrnOptimizingFlipsPass =
    "Оптимизация перебросок рёбер (проход %d)...";

/// What a point offers for a flip (ordinal order as stored).
enum TTrnFlipAbility : std::uint8_t {
    /// No side with a neighbour near the point.
    tfaNoRib,
    tfaCanFlip,
    /// A side was found, but it is hard or its quadrilateral is not strictly
    /// convex.
    tfaCannotFlip,
};

/// The side of the visible surface triangle under Pos nearest to Pos (model
/// units), when nearer than Delta and shared with a neighbour: Triangle1 and
/// Link1 (the side's index there), Triangle2 and Link2 (the index under
/// which it lists Triangle1), HardRib the rib on the side (nullptr when
/// soft). False, with nullptr and -1 everywhere, otherwise.
bool GetSoftRibAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Delta,
                       TTrnTriangle*& Triangle1, TTrnTriangle*& Triangle2, int& Link1, int& Link2,
                       TTrnRib*& HardRib);
/// Whether a flip can be made at Pos within Precision (model units).
TTrnFlipAbility CanFlipAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Precision);
/// Appends a forced flip of the side at Pos (one undo step STrnAddFlip):
/// Q0 and Q2 the ends of the side, Q1 the far corner of the triangle under
/// Pos, Q3 that of its neighbour. With ImmediatelyFlip the diagonal is
/// exchanged at once, the flip is marked applied and the model stays built;
/// otherwise the flip waits for the next build. nullptr, changing nothing,
/// when no flip can be made there.
TTrnFlip* FlipAtPoint(TTriangulation& Trn, const TModelPoint& Pos, double Precision,
                      bool ImmediatelyFlip);
/// Drops the flips that are not applied and replaces the others by the
/// shortest list found that leads from the model's Delaunay state to the
/// model as it is (one undo step STrnOptimizeFlips when the list changes).
/// The model keeps its triangles, their colours, visibility, kinds and
/// no-isoline marks, and its built state. True when the flip list changed.
/// Errors (a user's abort among them) pass after the model is put back as
/// it was, the working state is freed and the triangle tags are restored;
/// flips already dropped for not being applied stay dropped.
bool OptimizeFlips(TTriangulation& Trn);

} // namespace ovl
