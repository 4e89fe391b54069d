#include "shapes/overlay/ArrangementFaceValues.h"

#include "geometry/primitives/Orientation.h"

#include <algorithm>
#include <numeric>

namespace ovl {

TArrangementFaceValues::TArrangementFaceValues(const TArrangementFaces& Faces, double Precision,
                                               std::pmr::memory_resource* Memory)
    : FFaces(Faces), FPrecision(Precision), FMemory(Memory), FValues(Memory), FRuns(Memory)
{
}

/// Adds to V what the pieces From .. To - 1 of link K that cross the ray
/// from Q towards +x (towards -x when Leftward) give Q. A closed set of
/// links crosses the whole line as often upwards as downwards, so the
/// crossings on the left count with the opposite signs.
void TArrangementFaceValues::AddCrossings(TValue& V, const TModelPoint& Q, int K, int From, int To,
                                          bool Leftward) const
{
    const TArrangementFaces::TLink& L = FFaces.LinkOf(K * 2);
    for (int i = From; i < To; ++i) {
        const TModelPoint& A = FFaces.PointOf(FFaces.LinkNode(L, i));
        const TModelPoint& B = FFaces.PointOf(FFaces.LinkNode(L, i + 1));
        const bool Up = A.Y <= Q.Y && B.Y > Q.Y;
        const bool Down = B.Y <= Q.Y && A.Y > Q.Y;
        if (!Up && !Down)
            continue;
        const int Side = Orientation(A, B, Q) * (Leftward ? -1 : 1);
        if (Up && Side > 0) {
            V.Wind += Leftward ? -L.W : L.W;
            V.Odd = V.Odd != L.Odd;
        } else if (Down && Side < 0) {
            V.Wind -= Leftward ? -L.W : L.W;
            V.Odd = V.Odd != L.Odd;
        }
    }
}

/// Files the links' pieces in runs of a few under a box tree, for many
/// parts to be placed.
void TArrangementFaceValues::IndexPieces()
{
    constexpr int Run = 16;
    TArenaTable<TBox> Boxes(FMemory);
    for (std::size_t k = 0; k < static_cast<std::size_t>(FFaces.HalfCount() / 2); ++k) {
        const TArrangementFaces::TLink& L = FFaces.LinkOf(static_cast<int>(k * 2));
        for (int i = 0; i + 1 < L.Count; i += Run) {
            const int To = std::min(i + Run, L.Count - 1);
            TBox Box = BoxOf(FFaces.PointOf(FFaces.LinkNode(L, i)),
                             FFaces.PointOf(FFaces.LinkNode(L, i + 1)));
            for (int j = i + 1; j < To; ++j)
                Box.Join(BoxOf(FFaces.PointOf(FFaces.LinkNode(L, j)),
                               FFaces.PointOf(FFaces.LinkNode(L, j + 1))));
            FRuns.push_back({static_cast<int>(k), i, To});
            FXmin = std::min(FXmin, Box.Xmin);
            FXmax = std::max(FXmax, Box.Xmax);
            Boxes.push_back(Box);
        }
    }
    FRunTree = std::make_unique<TBoxTree>(Boxes, FMemory);
}

/// The winding number and parity that the links of the other parts give
/// a point (no link of its own part passes it): the pieces crossed by
/// a ray from Q (towards the nearer side when the pieces are filed).
auto TArrangementFaceValues::ValueAt(const TModelPoint& Q, int Part) const -> TValue
{
    TValue V;
    V.Known = true;
    if (FRunTree) {
        const bool Leftward = Q.X - FXmin < FXmax - Q.X;
        const double Far = std::numeric_limits<double>::max();
        const TBox Ray = Leftward ? TBox{-Far, Q.Y, Q.X, Q.Y} : TBox{Q.X, Q.Y, Far, Q.Y};
        FRunTree->Query(Ray, [&](int r) {
            const TRun& R = FRuns[static_cast<std::size_t>(r)];
            if (FFaces.PartOfHalf(R.Link * 2) != Part)
                AddCrossings(V, Q, R.Link, R.From, R.To, Leftward);
        });
        return V;
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(FFaces.HalfCount() / 2); ++k)
        if (FFaces.PartOfHalf(static_cast<int>(k * 2)) != Part)
            AddCrossings(V, Q, static_cast<int>(k), 0,
                         FFaces.LinkOf(static_cast<int>(k * 2)).Count - 1, false);
    return V;
}

/// The value at Q, the leftmost node of Part, from the nearest piece of
/// another part that the ray from Q towards -x crosses: the value of the
/// face on Q's side of it. That piece's part has its leftmost node left
/// of Q, so with the parts placed in the order of those nodes its faces
/// have their values. The ray grows until it reaches a crossing. false
/// when two crossings lie within the precision of each other (where
/// the order along the ray is not sure), or the face has no value.
bool TArrangementFaceValues::NearestValue(const TModelPoint& Q, int Part, TValue& V) const
{
    const double Extent = FXmax - FXmin;
    for (double Reach = Extent / 64; Reach > 0; Reach *= 2) {
        const double From = Q.X - Reach;
        double Best = -std::numeric_limits<double>::max();
        int Face = -1;
        bool Clear = true;
        FRunTree->Query(TBox{From, Q.Y, Q.X, Q.Y}, [&](int r) {
            const TRun& R = FRuns[static_cast<std::size_t>(r)];
            if (FFaces.PartOfHalf(R.Link * 2) == Part)
                return;
            const TArrangementFaces::TLink& L = FFaces.LinkOf(R.Link * 2);
            for (int i = R.From; i < R.To; ++i) {
                const TModelPoint& A = FFaces.PointOf(FFaces.LinkNode(L, i));
                const TModelPoint& B = FFaces.PointOf(FFaces.LinkNode(L, i + 1));
                const bool Up = A.Y <= Q.Y && B.Y > Q.Y;
                const bool Down = B.Y <= Q.Y && A.Y > Q.Y;
                if (!Up && !Down)
                    continue;
                // Left of Q: Q lies right of an upward piece, left of a
                // downward one.
                const int Side = Orientation(A, B, Q);
                if (Side == 0)
                    Clear = false;
                if (Up ? Side >= 0 : Side <= 0)
                    continue;
                const double X = A.X + (Q.Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
                if (X > Best + FPrecision) {
                    Best = X;
                    Face = FFaces.FaceOf(R.Link * 2 + (Up ? 1 : 0));
                } else if (X >= Best - FPrecision) {
                    Clear = false;
                }
            }
        });
        if (!Clear)
            return false;
        if (Face >= 0 && Best - FPrecision >= From) {
            V = FValues[static_cast<std::size_t>(Face)];
            return V.Known;
        }
        if (From < FXmin) {
            V = TValue{0, false, true};
            return Face < 0;
        }
    }
    return false;
}

/// Every face's value, walking from the outer face of each part.
bool TArrangementFaceValues::Make()
{
    FValues.assign(static_cast<std::size_t>(FFaces.FaceCount()), TValue{});
    // A few parts are placed faster by reading every piece.
    const bool Indexed = static_cast<std::size_t>(FFaces.PartCount()) > 8;
    if (Indexed)
        IndexPieces();
    // Parts from left to right, for NearestValue.
    TArenaTable<int> Parts(static_cast<std::size_t>(FFaces.PartCount()), FMemory);
    std::iota(Parts.begin(), Parts.end(), 0);
    if (Indexed)
        std::sort(Parts.begin(), Parts.end(), [&](int L, int R) {
            const TModelPoint& PL = FFaces.PointOf(FFaces.Lowest(L));
            const TModelPoint& PR = FFaces.PointOf(FFaces.Lowest(R));
            return PL.X < PR.X || (PL.X == PR.X && (PL.Y < PR.Y || (PL.Y == PR.Y && L < R)));
        });
    TArenaTable<int> Queue(FMemory);
    for (const int p : Parts) {
        const int Outer = FFaces.OuterFace(p);
        const TModelPoint& Q = FFaces.PointOf(FFaces.Lowest(p));
        TValue& Start = FValues[static_cast<std::size_t>(Outer)];
        if (!Indexed || !NearestValue(Q, p, Start))
            Start = ValueAt(Q, p);
        Queue.assign(1, Outer);
        while (!Queue.empty()) {
            const int Face = Queue.back();
            Queue.pop_back();
            const TValue Here = FValues[static_cast<std::size_t>(Face)];
            const int First = FFaces.FirstOf(Face);
            int H = First;
            do {
                const TValue There{Here.Wind - FFaces.WindOf(H), Here.Odd != FFaces.LinkOf(H).Odd,
                                   true};
                const int OtherFace = FFaces.FaceOf(H ^ 1);
                TValue& Other = FValues[static_cast<std::size_t>(OtherFace)];
                if (!Other.Known) {
                    Other = There;
                    Queue.push_back(OtherFace);
                } else if (Other.Wind != There.Wind || Other.Odd != There.Odd) {
                    return false;
                }
                H = FFaces.Next(H);
            } while (H != First);
        }
    }
    return true;
}

} // namespace ovl
