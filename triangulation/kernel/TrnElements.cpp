/*
 * Gives triangulation elements their common behaviour: finding the triangulation that holds them,
 * copying, undo, a stored header and the dragging of line handles. The stream form carries both
 * copying and undo: Assign passes the source through memory, and RememberElementState saves the
 * element to a blob that RestoreElementState later loads. A state must be remembered before it is
 * changed; the recorded mark, reset as changes start and end, keeps later calls within one update
 * from storing a half-changed state.
 */
#include "base/streams/StreamHelpers.h"
#include "figures/FigureSet.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <typeinfo>

namespace ovl {

namespace {

// The version of the element stream's own header.
constexpr std::int32_t ElementStreamVersion = 1;

} // namespace

TTriangulation* TTrnFigure::GetTriangulation() const
{
    // Elements report to the triangulation's own sets: one cast finds it.
    if (const auto* List = dynamic_cast<const TTrnFigureList*>(Events()))
        return List->Triangulation();
    TFigureSet* Set = FigureSet();
    TFigureBase* Base = Set ? Set->FigureBase() : nullptr;
    if (!Base)
        return nullptr;
    // Asked for every coordinate of every element: the common answer skips
    // the cast.
    if (typeid(*Base) == typeid(TTriangulation))
        return static_cast<TTriangulation*>(Base);
    // The comparison above matches the exact class alone; a class derived from TTriangulation is
    // found here, and any other base gives nullptr.
    return dynamic_cast<TTriangulation*>(Base);
}

void TTrnFigure::InvalidateOwner()
{
    if (Index() < 0)
        return;
    if (TTriangulation* Owner = GetTriangulation())
        Owner->Invalidate();
}

TTriangulationFormat TTrnFigure::DataFormat() const
{
    const TTriangulation* Owner = GetTriangulation();
    return Owner ? Owner->DataFormat() : tfDouble;
}

const TTrnGridMapping* TTrnFigure::Mapping() const
{
    return GetTriangulation();
}

void TTrnFigure::Assign(TFigure* Source)
{
    // The cast gives nullptr for a null source too, so that, like an element of another kind, it
    // is ignored without an error, even when this element is read-only.
    auto* From = dynamic_cast<TTrnFigure*>(Source);
    if (!From || From->KindCode() != KindCode())
        return;
    CheckNotReadOnly();
    BeginUpdate(&SFigureCopyParameters);
    try {
        TMemoryStream Stream;
        From->SaveToStream(Stream);
        Stream.SetPosition(0);
        LoadFromStream(Stream);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTrnFigure::StartChanges()
{
    TFigure::StartChanges();
    ResetCached(StateRecordedMark);
}

void TTrnFigure::EndChanges()
{
    ResetCached(StateRecordedMark);
    TFigure::EndChanges();
}

void TTrnFigure::RememberElementState(const TUndoCaption& Caption)
{
    if (IsCached(StateRecordedMark) || Index() < 0)
        return;
    TUndoManager* Manager = GetUndoManager();
    if (!Manager || !Manager->GetEnabled())
        return;
    THandleStream* Blob =
        Manager->RememberBlob([this](THandleStream& S) { RestoreElementState(S); }, Caption);
    // Without a blob the mark stays clear, so the next call tries again.
    if (!Blob)
        return;
    SaveToStream(*Blob);
    SetCached(StateRecordedMark);
}

void TTrnFigure::RestoreElementState(TStream& S)
{
    RestoreBeginUpdate();
    try {
        // The present state is recorded before the load overwrites it, so that the restore can
        // itself be reversed.
        RememberElementState(TUndoCaption());
        LoadElement(S);
        ResetCached(FigureCacheBounds);
        if (Index() >= 0)
            AddChanges(ElementEditChanges);
    } catch (...) {
        RestoreEndUpdate();
        throw;
    }
    RestoreEndUpdate();
    InvalidateOwner();
}

void TTrnFigure::WriteElementHeader(TStream& S)
{
    WriteStreamVersion(S, ElementStreamVersion);
    // The base state of TFigure::SaveToStream, without the update's own mark.
    WriteStreamVersion(S, 1);
    // Marks count down from 0x80: mark 0 is 0x80, mark 3 is 0x10. The mask clears that one bit and
    // keeps the others.
    WriteStreamCardinal(S, Flags() & ~(0x80u >> StateRecordedMark));
}

// Reads in the order WriteElementHeader writes. Of the stored flags only the hidden bit is
// applied; the others are read to move the stream on and then dropped.
void TTrnFigure::ReadElementHeader(TStream& S, const char* TypeName)
{
    std::int32_t Version = 0;
    ReadStreamVersion(S, Version, ElementStreamVersion, TypeName);
    std::int32_t FigureVersion = 0;
    ReadStreamVersion(S, FigureVersion, 1, SFigureTypeName);
    const std::uint32_t StoredFlags = ReadStreamCardinal(S);
    SetVisible((StoredFlags & FigureFlagHidden) == 0);
}

// Answers whether the caller should change the element now: true for a simple move and for the end
// of a drag, with or without a canvas. Band runs only when both Canvas and Transformator are
// given, so it may use them unchecked.
bool TTrnFigure::DragFeedback(TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                              TCoordinateTransformator* Transformator, const TModelPoint& PrevPos,
                              const TModelPoint& CurPos,
                              const std::function<void(const TModelPoint& Pos)>& Band)
{
    if (Phase != mppSimple && Canvas && Transformator) {
        Canvas->Pen().SetMode(pmNot);
        Canvas->Pen().SetStyle(psSolid);
        Canvas->Pen().SetWidth(1);
        if (Phase != mppStart)
            Band(PrevPos);
        if (Phase == mppMoving)
            Band(CurPos);
    }
    return Phase == mppSimple || Phase == mppMoved;
}

void TTrnFigure::DrawBandSegment(TCanvas& Canvas, const TPoint& A, const TPoint& B)
{
    const TPoint Line[2] = {A, B};
    Canvas.Polyline(Line);
}

void TTrnFigure::DragLineHandle(int AdjustPointIndex, int Count,
                                const std::function<TModelPoint(int Index)>& PointAt,
                                const TModelPoint& PrevPos, const TModelPoint& CurPos,
                                TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                                TCoordinateTransformator* Transformator,
                                const std::function<void(int k, bool NewPoint)>& Change)
{
    // Each point has two handles: the even one moves point k, the odd one adds a point after it.
    // With Count 3, handle 2 moves point 1 between points 0 and 2, handle 3 adds one between 1 and
    // 2, and handle 5 adds one after point 2, with a single band segment.
    if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * Count)
        return;
    CheckNotReadOnly();
    const int k = AdjustPointIndex / 2;
    const bool NewPoint = AdjustPointIndex % 2 != 0;
    const int Before = NewPoint ? k : k - 1;
    const int After = k + 1;
    const auto Band = [&](const TModelPoint& Pos) {
        const TPoint Middle = Transformator->PointModelToDevice(Pos);
        if (Before >= 0)
            DrawBandSegment(*Canvas, Transformator->PointModelToDevice(PointAt(Before)), Middle);
        if (After < Count)
            DrawBandSegment(*Canvas, Middle, Transformator->PointModelToDevice(PointAt(After)));
    };
    if (DragFeedback(Phase, Canvas, Transformator, PrevPos, CurPos, Band))
        Change(k, NewPoint);
}

// Turns handle indices into the points they move, ascending and without repeats; sorting first
// lets unique find the repeats. With Count 3, the handles 4, 1, 0, 4, 8 give points 0 and 2: 1 is
// odd, and 8 would be point 4.
std::vector<int> TTrnFigure::EvenHandlePoints(std::span<const int> Indices, int Count)
{
    std::vector<int> Points;
    for (int Index : Indices)
        if (Index >= 0 && Index % 2 == 0 && Index / 2 < Count)
            Points.push_back(Index / 2);
    std::sort(Points.begin(), Points.end());
    Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
    return Points;
}

} // namespace ovl
