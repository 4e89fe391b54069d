#pragma once
// The third stage of a ring region (see RingRegion.h): the winding number
// and parity of every face of the arrangement, walking from face to face
// across the links from the outer face of each part.

#include "records/GeometryArrays.h"
#include "shapes/overlay/ArrangementBoxTree.h"
#include "shapes/overlay/ArrangementFaces.h"

#include <limits>
#include <memory>
#include <memory_resource>

namespace ovl {

/// The values of the faces of an arrangement.
class TArrangementFaceValues {
public:
    /// What the rings give the points of a face.
    struct TValue {
        /// The winding number of the winding rings.
        int Wind = 0;
        /// Whether the even-odd rings enclose it an odd number of times.
        bool Odd = false;
        /// Whether the value has been found.
        bool Known = false;
        /// Whether the face is in the region.
        bool Inside() const { return Wind != 0 || Odd; }
    };

    /// No values yet for the faces of Faces (which must outlive the
    /// object); Precision as for TraceRingRegion; the tables on Memory.
    TArrangementFaceValues(const TArrangementFaces& Faces, double Precision,
                           std::pmr::memory_resource* Memory);

    /// Every face's value; false when two walks give a face two values.
    /// Called once.
    bool Make();

    /// The value of Face, once Make has run.
    const TValue& ValueOf(int Face) const { return FValues[static_cast<std::size_t>(Face)]; }

private:
    /// Pieces From .. To - 1 of a link.
    struct TRun {
        int Link, From, To;
    };

    void AddCrossings(TValue& V, const TModelPoint& Q, int K, int From, int To,
                      bool Leftward) const;
    void IndexPieces();
    TValue ValueAt(const TModelPoint& Q, int Part) const;
    bool NearestValue(const TModelPoint& Q, int Part, TValue& V) const;

    const TArrangementFaces& FFaces;
    double FPrecision;
    std::pmr::memory_resource* FMemory;
    TArenaTable<TValue> FValues;
    /// Runs of pieces under a box tree, when many parts are placed.
    TArenaTable<TRun> FRuns;
    std::unique_ptr<TBoxTree> FRunTree;
    double FXmin = std::numeric_limits<double>::max();
    double FXmax = -std::numeric_limits<double>::max();
};

} // namespace ovl
