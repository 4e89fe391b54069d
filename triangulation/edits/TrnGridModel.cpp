// Models made straight from a regular grid of heights, and the hiding of
// narrow or long triangles at the edge of a model.

#include "base/Progress.h"
#include "triangulation/files/GridData.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

/// Progress captions of the grid model.
constexpr const char* STrnGridAnalysis = "Анализ регулярной сети...";
constexpr const char* STrnGridBuilding = "Построение триангуляции...";
/// Raised for a grid whose steps give no clockwise triangles.
constexpr const char* STrnGridBadStep = "Шаг регулярной сети должен быть положительным";

/// The plan angle at V between the rays to A and B, 0 .. pi.
double VertexAngle(const TModelPoint& A, const TModelPoint& V, const TModelPoint& B)
{
    // Both rays are taken relative to V, so their cross and dot products give the angle without
    // dividing by a length. Rays (1, 0) and (0, 1) give cross 1 and dot 0, hence pi / 2.
    const double Ax = A.X - V.X, Ay = A.Y - V.Y, Bx = B.X - V.X, By = B.Y - V.Y;
    return std::atan2(std::fabs(Ax * By - Ay * Bx), Ax * Bx + Ay * By);
}

} // namespace

// Averages blocks of cells into nodes laid out row by row, then joins each square of four
// neighbouring nodes with two triangles. The links are found by index arithmetic alone, so nodes
// and triangles must be made in exactly this order after Clear.
void TTriangulation::BuildFromGrid(TCustomGridData& Grid, int SkipCountX, int SkipCountY)
{
    // A skip count is the number of cells passed over between nodes, so the block is one cell
    // wider; a negative count means no skipping.
    const int SX = SkipCountX < 0 ? 1 : SkipCountX + 1;
    const int SY = SkipCountY < 0 ? 1 : SkipCountY + 1;
    Clear();
    try {
        // Written as a negated "greater than" so that a NaN step fails too. The throw sits inside
        // the try, so Reset still runs.
        if (!(Grid.StepX() > 0 && Grid.StepY() > 0 && std::isfinite(Grid.StepX()) &&
              std::isfinite(Grid.StepY())))
            throw ETrnException(STrnGridBadStep);
        double MinZ = std::numeric_limits<double>::infinity();
        double MaxZ = -MinZ;
        for (int r = 0; r < Grid.CountY(); ++r)
            for (int c = 0; c < Grid.CountX(); ++c) {
                // A NaN height changes neither limit, because its comparisons are false.
                const double Z = Grid.GetCellValue(c, r);
                MinZ = std::min(MinZ, Z);
                MaxZ = std::max(MaxZ, Z);
            }
        // Integer division drops an incomplete block at the right or bottom: 10 columns with SX =
        // 3 give W = 3 and the tenth column feeds no node. The box and height range still cover
        // the whole grid.
        const int W = Grid.CountX() / SX;
        const int H = Grid.CountY() / SY;
        const TTrnInputBox Box{Grid.Left(), Grid.Top() - Grid.CountY() * Grid.StepY(),
                               MinZ,        Grid.Left() + Grid.CountX() * Grid.StepX(),
                               Grid.Top(),  MaxZ,
                               true};
        // With no blocks the height limits may still be infinite, so the integer extent takes 0
        // instead.
        if (DataFormat() == tfInteger) {
            SetGridExtent(ModelToIntX(Box.MinX), ModelToIntX(Box.MaxX), ModelToIntY(Box.MinY),
                          ModelToIntY(Box.MaxY), ModelToIntZ(W > 0 && H > 0 ? MinZ : 0),
                          ModelToIntZ(W > 0 && H > 0 ? MaxZ : 0));
        } else {
            SetupMapping(Box);
        }

        {
            const TScopedProgress Progress(W * H, STrnGridAnalysis, DefaultProgressSteps);
            const double BlockCells = double(SX) * SY;
            for (int r = 0; r < H * SY; r += SY)
                for (int c = 0; c < W * SX; c += SX) {
                    double Sum = 0;
                    for (int y = r; y < r + SY; ++y)
                        for (int x = c; x < c + SX; ++x)
                            Sum += Grid.GetCellValue(x, y);
                    TTrnNode& Node = NewNode();
                    // The node stands at the left top corner of its block while its height is the
                    // mean of the block.
                    Node.FX = ModelToIntX(Grid.Left() + c * Grid.StepX());
                    Node.FY = ModelToIntY(Grid.Top() - r * Grid.StepY());
                    Node.FZ = ModelToIntZ(Sum / BlockCells);
                    StepProgress(1);
                }
        }

        // A single row or column of nodes yields no triangles, yet the model still counts as
        // built.
        if (W > 1 && H > 1) {
            const TScopedProgress Progress((W - 1) * (H - 1), STrnGridBuilding,
                                           DefaultProgressSteps);
            TTrnNodeSet& Nodes = GetNodes();
            for (int l = 1; l < H; ++l)
                for (int m = 1; m < W; ++m) {
                    // Index of the bottom right node of the square. With W = 4, l = 1, m = 2 it is
                    // 6, and the others are 5, 1 and 2.
                    const int o = l * W + m;
                    TTrnNode* BL = Nodes.NodeAt(o - 1);
                    TTrnNode* TL = Nodes.NodeAt(o - W - 1);
                    TTrnNode* TR = Nodes.NodeAt(o - W);
                    TTrnNode* BR = Nodes.NodeAt(o);
                    // The newest triangle is the second one of the square to the left.
                    TTrnTriangle* Left = m > 1 ? TriangleAt(TriangleCount() - 1) : nullptr;
                    // Each square adds two triangles, the second at the odd index. With W = 4, l =
                    // 2, m = 1 this gives 1, the lower triangle of the first square.
                    TTrnTriangle* Above =
                        l > 1 ? TriangleAt(2 * ((l - 2) * (W - 1) + m - 1) + 1) : nullptr;
                    TTrnTriangle& T1 = NewTriangle();
                    TTrnTriangle& T2 = NewTriangle();
                    T1.P = {BL, TL, TR};
                    T2.P = {BL, TR, BR};
                    // T[i] is the neighbour across the edge opposite corner i, so these two links
                    // share the diagonal from BL to TR.
                    T1.T[1] = &T2;
                    T2.T[2] = &T1;
                    T1.T[0] = Above;
                    if (Above)
                        Above->T[1] = &T1;
                    T1.T[2] = Left;
                    if (Left)
                        Left->T[0] = &T1;
                    StepProgress(1);
                }
        }
        SetBuilt(true);
    } catch (...) {
        Reset();
        throw;
    }
}

// Queues a visible triangle that has an edge without a visible neighbour and an angle below
// MinAngle (radians) at either end of that edge.
void TTriangulation::CheckBoundaryTriangle(TTrnTriangle* Triangle, double MinAngle,
                                           std::vector<TTrnTriangle*>& List)
{
    if (!Triangle || !Triangle->Visible())
        return;
    double Angles[3];
    for (int i = 0; i < 3; ++i)
        Angles[i] = VertexAngle(Triangle->CornerPos(i + 2), Triangle->CornerPos(i),
                                Triangle->CornerPos(i + 1));
    for (int i = 0; i < 3; ++i) {
        const TTrnTriangle* Neighbour = Triangle->T[i];
        if (Neighbour && Neighbour->Visible())
            continue;
        // Edge i lies opposite corner i, so its ends are the other two corners; the angle facing
        // the edge is not tested.
        if (Angles[(i + 1) % 3] < MinAngle || Angles[(i + 2) % 3] < MinAngle) {
            List.push_back(Triangle);
            return;
        }
    }
}

int TTriangulation::HideBoundaryTriangles(double MinAngle, bool Recursive)
{
    std::vector<TTrnTriangle*> List;
    // The scan ends before anything is hidden, so without Recursive only triangles on the initial
    // edge can go.
    for (int i = 0; i < TriangleCount(); ++i)
        CheckBoundaryTriangle(TriangleAt(i), MinAngle, List);
    int Count = 0;
    while (!List.empty()) {
        TTrnTriangle* T = List.back();
        List.pop_back();
        // A triangle queued twice (first scan and as a neighbour) counts once.
        if (!T->Visible())
            continue;
        T->SetVisible(false);
        ++Count;
        // Hiding T exposes its neighbours, which are tested again; missing ones are ignored there.
        // The loop ends because triangles are only ever hidden.
        if (Recursive)
            for (TTrnTriangle* Neighbour : T->T)
                CheckBoundaryTriangle(Neighbour, MinAngle, List);
    }
    return Count;
}

int TTriangulation::HideLongTriangles(double MaxRibLength)
{
    int Count = 0;
    for (int i = 0; i < TriangleCount(); ++i) {
        TTrnTriangle* T = TriangleAt(i);
        if (!T->Visible())
            continue;
        const double Longest = std::max({T->RibLength(0), T->RibLength(1), T->RibLength(2)});
        // Applies to inner triangles as well as those at the edge; a side exactly MaxRibLength
        // long is kept.
        if (Longest > MaxRibLength) {
            T->SetVisible(false);
            ++Count;
        }
    }
    return Count;
}

} // namespace ovl
