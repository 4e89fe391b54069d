/*
 * Holds what the elements of a triangulation share: the way to their owner, copying, undo and the
 * stream header. Undo and copying both work on an element's streamed form, so whatever an element
 * leaves out of its stream is neither restored nor copied. A cached mark keeps an update from
 * recording the same element twice.
 */
#include "base/StreamHelpers.h"
#include "model/FigureSet.h"
#include "model/UndoManager.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "triangulation/Triangulation.h"
#include "triangulation/TrnModel.h"

namespace ovl {

namespace {

// The version of the element stream's own header.
constexpr std::int32_t ElementStreamVersion = 1;

} // namespace

// Answers nullptr when the figure is in no set or the set belongs to another kind of figure base;
// callers must check.
TTriangulation* TTrnFigure::GetTriangulation() const
{
    TFigureSet* Set = FigureSet();
    return Set ? dynamic_cast<TTriangulation*>(Set->FigureBase()) : nullptr;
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
    return Owner ? Owner->FDataFormat : tfDouble;
}

const TTrnGridMapping* TTrnFigure::Mapping() const
{
    return GetTriangulation();
}

// Copies by writing Source to memory and reading it back, so both must be of the same kind;
// otherwise nothing happens.
void TTrnFigure::Assign(TFigure* Source)
{
    auto* From = dynamic_cast<TTrnFigure*>(Source);
    if (!From || From->KindCode() != KindCode())
        return;
    CheckNotReadOnly();
    BeginUpdate(&SFigureCopyParameters);
    try {
        TMemoryStream Stream;
        From->SaveToStream(Stream);
        // Writing left the position at the end; reading has to start at the beginning.
        Stream.SetPosition(0);
        LoadFromStream(Stream);
    } catch (...) {
        // The update must be closed on failure too, or it would stay open.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The mark is cleared at both ends of an update, so the next update records its own state.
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

// Must be called before the element changes, since it saves the present state. Later calls in the
// same update do nothing, so the undo keeps the earliest state.
void TTrnFigure::RememberElementState(const TUndoCaption& Caption)
{
    if (IsCached(StateRecordedMark) || Index() < 0)
        return;
    TUndoManager* Manager = GetUndoManager();
    if (!Manager || !Manager->GetEnabled())
        return;
    THandleStream* Blob =
        Manager->RememberBlob([this](THandleStream& S) { RestoreElementState(S); }, Caption);
    if (!Blob)
        return;
    SaveToStream(*Blob);
    // Set last: if saving throws, the element does not count as recorded.
    SetCached(StateRecordedMark);
}

void TTrnFigure::RestoreElementState(TStream& S)
{
    RestoreBeginUpdate();
    try {
        // The present state is recorded before it is overwritten, so that the restore can itself
        // be reversed.
        RememberElementState(TUndoCaption());
        LoadElement(S);
        // Bounds cached for the replaced state no longer hold.
        ResetCached(FigureCacheBounds);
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
    // Flags count down from bit 0x80, so a mark numbered 3 would be masked as 0x10.
    WriteStreamCardinal(S, Flags() & ~(0x80u >> StateRecordedMark));
}

void TTrnFigure::ReadElementHeader(TStream& S, const char* TypeName)
{
    std::int32_t Version = 0;
    ReadStreamVersion(S, Version, ElementStreamVersion, TypeName);
    std::int32_t FigureVersion = 0;
    ReadStreamVersion(S, FigureVersion, 1, SFigureTypeName);
    const std::uint32_t StoredFlags = ReadStreamCardinal(S);
    // Of the stored flags only the hidden one is taken over; the others keep their current values.
    SetVisible((StoredFlags & FigureFlagHidden) == 0);
}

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
    // True for a simple or completed move, false for the phases between.
    return Phase == mppSimple || Phase == mppMoved;
}

void TTrnFigure::DrawBandSegment(TCanvas& Canvas, const TPoint& A, const TPoint& B)
{
    const TPoint Line[2] = {A, B};
    Canvas.Polyline(Line);
}

} // namespace ovl
