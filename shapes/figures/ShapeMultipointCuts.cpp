// Cuts and combining of the multipoints and linestrings. A multipoint keeps
// or drops each point by the point shape's tests; a linestring is cut as the
// polyline of its code family.

#include "figures/FigurePack.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <cmath>
#include <functional>

namespace ovl {

namespace {

using TKeep = std::function<bool(const TModelPoint&)>;

// The polyline of the linestring's code family with its points and values.
std::unique_ptr<TShapeMultipart> LinestringPolyline(const TShapeMultipoint& Line)
{
    // ShapePolylineType maps the line's own type code to a polyline code, so the polyline is built
    // for the same code family. It gets no owner.
    auto Polyline = CreateMultipartByType(ShapePolylineType(Line.GetShapeType()), nullptr);
    const TDoubleDynArray* Ms = Line.MsRef();
    const TDoubleDynArray* Zs = Line.ZsRef();
    // A null array reference means the line carries no such values; it is handed on as an empty
    // array, not as zeros.
    Polyline->SetAllPointsMZ(Line.GetAllPoints(), Ms ? *Ms : TDoubleDynArray(),
                             Zs ? *Zs : TDoubleDynArray());
    return Polyline;
}

// The cut of a linestring: Cut applied to its polyline; a result is always new.
TShapeFigure* CutLinestring(const TShapeMultipoint& Line, bool& Copy,
                            const std::function<TShapeMultipart*(TShapeMultipart&, bool&)>& Cut)
{
    // The cut works on this temporary polyline, so the linestring itself is left as it was.
    auto Polyline = LinestringPolyline(Line);
    bool CutCopy = false;
    TShapeMultipart* Result = Cut(*Polyline, CutCopy);
    // CutCopy is ignored on purpose. Even when the cut removes nothing, the polyline is another
    // object than the linestring, so for the caller each non-null result is a copy. A null result
    // means nothing was left and leaves Copy false.
    Copy = Result != nullptr;
    // A cut that changes nothing may hand back the polyline it was given. Ownership must then
    // leave the unique_ptr, or the figure would be destroyed on return and the caller would hold a
    // dangling pointer. In the other cases the temporary dies here and Result stands on its own.
    if (Result == Polyline.get())
        return Polyline.release();
    return Result;
}

// The kept points of a multipoint as a new figure of its code family.
std::unique_ptr<TShapeMultipoint> KeptPoints(const TShapeMultipoint& Figure,
                                             const std::vector<int>& Kept)
{
    auto Result = CreateMultipointByType(Figure.GetShapeType(), nullptr);
    const TDoubleDynArray* Ms = Figure.MsRef();
    const TDoubleDynArray* Zs = Figure.ZsRef();
    TModelPointDynArray Points;
    TDoubleDynArray KeptMs, KeptZs;
    // Points, measures and heights are parallel arrays, so one index picks all three. Kept indexes
    // 0 and 2 with measures {4, 5, 6} give {4, 6}. An array the figure lacks stays empty.
    for (int i : Kept) {
        Points.push_back(Figure.GetPoint(i));
        if (Ms)
            KeptMs.push_back((*Ms)[static_cast<std::size_t>(i)]);
        if (Zs)
            KeptZs.push_back((*Zs)[static_cast<std::size_t>(i)]);
    }
    Result->SetAllPointsMZ(Points, KeptMs, KeptZs);
    return Result;
}

// The points that Keep keeps: nullptr for none, the figure for all, else a
// new figure.
TShapeFigure* KeepPoints(TShapeMultipoint& Figure, bool& Copy, const TKeep& Keep)
{
    // The incoming value of Copy is lost here, so a caller that needs it has to save it first.
    Copy = false;
    std::vector<int> Kept;
    for (int i = 0; i < Figure.PointNumber(); ++i)
        if (Keep(Figure.GetPoint(i)))
            Kept.push_back(i);
    // This test has to come before the comparison of counts: for a multipoint without points both
    // counts are 0, and the figure would be returned as fully kept instead of nullptr.
    if (Kept.empty())
        return nullptr;
    // When nothing is dropped no figure is allocated, and Copy stays false to tell the caller that
    // the result is the figure itself and not a second object to free.
    if (static_cast<int>(Kept.size()) == Figure.PointNumber())
        return &Figure;
    Copy = true;
    return KeptPoints(Figure, Kept).release();
}

} // namespace

// The name tells the side that is removed, so the test is the opposite one, KeptAbove. With points
// at Y 1, 5 and 9 and CutLine 5, the points at 5 and 9 stay, or just the one at 9 with
// ExclusiveBorder.
TShapeFigure* TShapeMultipoint::CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutBottom(CutLine, LineCopy, ExclusiveBorder);
        });
    return KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptAbove(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* TShapeMultipoint::CutTop(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutTop(CutLine, LineCopy, ExclusiveBorder);
        });
    return KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptBelow(P, CutLine, ExclusiveBorder);
    });
}

// Removing the left side keeps the greater X values, hence KeptRight here and KeptLeft in
// CutRight.
TShapeFigure* TShapeMultipoint::CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutLeft(CutLine, LineCopy, ExclusiveBorder);
        });
    return KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptRight(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* TShapeMultipoint::CutRight(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutRight(CutLine, LineCopy, ExclusiveBorder);
        });
    return KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptLeft(P, CutLine, ExclusiveBorder);
    });
}

// The order of P1 and P2 matters: the kept side is the left of the direction P1 to P2, so swapping
// them keeps the other side.
TShapeFigure* TShapeMultipoint::CutByLine(const TModelPoint& P1, const TModelPoint& P2, bool& Copy,
                                          bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutByLine(P1, P2, LineCopy, ExclusiveBorder);
        });
    return KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptByLine(P, P1, P2, ExclusiveBorder);
    });
}

TShapeFigure* TShapeMultipoint::CutByRect(const TModelRect& CutRect, bool& Copy,
                                          bool ExclusiveBorder)
{
    if (IsLinestring(this))
        return CutLinestring(*this, Copy, [&](TShapeMultipart& Line, bool& LineCopy) {
            return Line.CutByRect(CutRect, LineCopy, ExclusiveBorder);
        });
    // Unlike the other cuts, the multipoint branch reads Copy as a request too, so the caller must
    // set it before the call. It is saved because KeepPoints resets it.
    const bool CopyAsked = Copy;
    // The four side cuts one after the other keep exactly the points in the
    // rectangle.
    TShapeFigure* Result = KeepPoints(*this, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptInRect(P, CutRect, ExclusiveBorder);
    });
    // With all points kept KeepPoints returns this figure. A caller that asked for a copy gets a
    // clone instead, and Copy reports it. A partial result is already a new figure, and an empty
    // one stays nullptr.
    if (Result == this && CopyAsked) {
        Copy = true;
        return static_cast<TShapeFigure*>(Clone(false));
    }
    return Result;
}

// -- Combining -------------------------------------------------------------------------------

void TShapeMultipoint::CombineFrom(TShapeMultipoint* A)
{
    CombineFrom(A, nullptr, false);
}

void TShapeMultipoint::CombineFrom(TShapeMultipoint* A, TShapeMultipoint* B,
                                   bool ClearExistingParts)
{
    // Null arguments are left out here because the list overload throws on a null entry. With both
    // null and ClearExistingParts set, the list is empty and the multipoint loses its points.
    std::vector<TFigure*> Figures;
    for (TShapeMultipoint* F : {A, B})
        if (F)
            Figures.push_back(F);
    CombineFrom(&Figures, ClearExistingParts);
}

void TShapeMultipoint::CombineFrom(const TFigurePack& Figures, bool ClearExistingParts)
{
    std::vector<TFigure*> List;
    for (int i = 0; i < Figures.Count(); ++i)
        List.push_back(Figures.GetFigure(i));
    CombineFrom(&List, ClearExistingParts);
}

void TShapeMultipoint::CombineFrom(const std::vector<TFigure*>* Figures, bool ClearExistingParts)
{
    if (!Figures)
        return;
    // A null list returns before this check, so it does nothing even on a read-only figure; an
    // empty list does not get past it.
    CheckNotReadOnly();
    // Every entry is checked before any point is gathered, so a null or foreign figure in the list
    // throws while this multipoint is still unchanged.
    std::vector<const TShapeMultipoint*> Items;
    for (TFigure* Figure : *Figures) {
        if (!Figure)
            throw EShapeError(SNilFigureInList);
        const auto* Multipoint = dynamic_cast<const TShapeMultipoint*>(Figure);
        if (!Multipoint)
            throw EShapeError(SNotAFigureInList);
        Items.push_back(Multipoint);
    }
    // The result is built in local arrays and stored at the end. This figure may therefore be in
    // the list itself: its points are read before they are replaced.
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    auto Append = [&](const TShapeMultipoint& From) {
        Points.insert(Points.end(), From.GetAllPoints().begin(), From.GetAllPoints().end());
        const TDoubleDynArray* FromMs = From.MsRef();
        const TDoubleDynArray* FromZs = From.ZsRef();
        // The receiving figure decides which values are gathered. A source without measures is
        // padded with zeros to keep the arrays parallel: own measures {5, 6} and a source of three
        // bare points give {5, 6, 0, 0, 0}. Measures of a source are dropped when the receiver has
        // none. Heights follow the same rule.
        if (MsRef())
            FromMs ? Ms.insert(Ms.end(), FromMs->begin(), FromMs->end())
                   : Ms.insert(Ms.end(), From.GetAllPoints().size(), 0.0);
        if (ZsRef())
            FromZs ? Zs.insert(Zs.end(), FromZs->begin(), FromZs->end())
                   : Zs.insert(Zs.end(), From.GetAllPoints().size(), 0.0);
    };
    // The existing points come first, so their indexes stay valid after the combining.
    if (!ClearExistingParts)
        Append(*this);
    for (const TShapeMultipoint* Item : Items)
        Append(*Item);
    InUpdate(&SMultipointCombine, [&] { SetAllPointsMZ(Points, Ms, Zs); });
}

void TShapeMultipoint::CombineFrom(const TModelPointDynArray& A)
{
    CombineFrom(A, TModelPointDynArray(), false);
}

void TShapeMultipoint::CombineFrom(const TModelPointDynArray& A, const TModelPointDynArray& B,
                                   bool ClearExistingParts)
{
    // The existing points are copied, followed by A and then B, before anything is stored, so A or
    // B may refer to this figure's own array.
    TModelPointDynArray Points = ClearExistingParts ? TModelPointDynArray() : GetAllPoints();
    Points.insert(Points.end(), A.begin(), A.end());
    Points.insert(Points.end(), B.begin(), B.end());
    InUpdate(&SMultipointCombine, [&] { SetAllPoints(Points); });
}

void TShapeMultipoint::UncombineTo(TMultipointList* NewFigures, IFigureEvents* NewOwner) const
{
    if (!NewFigures)
        throw EShapeError(SNoListForNewFigures);
    // Former entries are dropped even when this multipoint has no points; the list is then left
    // empty.
    NewFigures->clear();
    const TDoubleDynArray* Ms = MsRef();
    const TDoubleDynArray* Zs = ZsRef();
    for (int i = 0; i < PointNumber(); ++i) {
        // Starting from an empty clone gives each single point the class of this figure, which the
        // cast below relies on.
        std::unique_ptr<TFigure> Figure = CloneEmpty(NewOwner);
        auto* Single = static_cast<TShapeMultipoint*>(Figure.get());
        const auto At = static_cast<std::size_t>(i);
        // Each new figure takes the measure and height at its point's index: the third figure gets
        // the third of each. Values this figure lacks are passed as empty arrays.
        Single->SetAllPointsMZ({GetPoint(i)}, Ms ? TDoubleDynArray{(*Ms)[At]} : TDoubleDynArray(),
                               Zs ? TDoubleDynArray{(*Zs)[At]} : TDoubleDynArray());
        Figure.release();
        NewFigures->emplace_back(Single);
    }
}

} // namespace ovl
