#pragma once
// A triangulation on the integer format (model = grid) with helpers that add
// input elements, find model nodes and ribs, and check a built model.

#include "records/PointRecords.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl {
class TTrnArea;
class TTrnBreak;
class TTrnRib;
class TTrnSource;
} // namespace ovl

namespace ovl::test {

class BuildTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// A source at (X, Y) with height Z, or without a height.
    TTrnSource& Source(double X, double Y, double Z, bool WithoutZ = false);
    /// A structural line through Points.
    TTrnBreak& Line(std::vector<TDoublePoint3D> Points, bool WithoutZ = false);
    /// A region of Kind with one contour per part (heights 0).
    TTrnArea& Area(TTrnAreaKind Kind, const std::vector<std::vector<TModelPoint>>& Parts,
                   double CommonZ = 0);
    /// Sources on a Count × Count grid over 0..Size with height X.
    void Grid(int Count, double Size);

    /// The model node at (X, Y) that stands in the triangulation; nullptr
    /// when there is none.
    TTrnNode* NodeAt(std::int32_t X, std::int32_t Y) const;
    /// The rib joining the nodes at the two positions; nullptr when none.
    TTrnRib* RibAt(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) const;
    /// Triangles not marked deleted.
    int LiveTriangles() const;
    /// Every edge consistent and, with Delaunay, every soft edge locally
    /// Delaunay.
    void CheckModel(bool Delaunay = true) const;

    TTriangulation Trn{nullptr};
};

/// Raises EProgressAbortCur from the progress display, as a user's abort
/// does, whenever Abort says so for a position shown (Caption empty) or a
/// caption set (Position -1); for the life of the object.
class TAbortingProgress {
public:
    explicit TAbortingProgress(std::function<bool(int Position, const std::string& Caption)> Abort);
    ~TAbortingProgress();
    TAbortingProgress(const TAbortingProgress&) = delete;
    TAbortingProgress& operator=(const TAbortingProgress&) = delete;

private:
    std::function<bool(int Position, const std::string& Caption)> FAbort;
};

} // namespace ovl::test
