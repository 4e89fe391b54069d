/*
 * Gives figures their common behaviour: flags, the link to an owner, change reports, copies,
 * snapshots, and neutral defaults for geometry and edit handles. Setters record what changed
 * through AddChanges, which reports at once unless an update is open; ProcessChanges then drops
 * the caches concerned and NotifyOwner hands the change bits to the owner. Copies and snapshots
 * both run through SaveToStream and LoadFromStream, so they carry just what a class writes and
 * reads there. Data that few figures need, such as a data object or an inspector companion, live
 * in a side record made on demand.
 */
#include "figures/Figure.h"

#include "base/packs/NumberPacks.h"
#include "base/streams/StreamHelpers.h"
#include "figures/FigureGui.h"
#include "figures/FigureSet.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/io/MemoryStream.h"

#include <vector>

namespace ovl {

namespace {

constexpr std::int32_t FigureStreamVersion = 1;
constexpr int DefaultAdjustPointCursor = 104;
// A twin whose size is not known counts as this many bytes.
constexpr std::uint32_t TwinSizeEstimate = 64;

} // namespace

std::unique_ptr<TFigure> TFigureClassInfo::Create(IFigureEvents* AEvents) const
{
    // A class without a constructor function counts as abstract and cannot be made; the class info
    // of TFigure itself passes null for it.
    if (!FConstructor)
        throw Exception(FClassName + ": " + SAbstractFigureClass);
    return FConstructor(AEvents);
}

TFigure::~TFigure()
{
    BeforeDestruction();
    // A figure freed directly still leaves its set; the twins are told by
    // FCom's destructor. A figure without an index is in no set, and its
    // owner may be gone already.
    TFigureSet* Set = FIndex >= 0 ? FigureSet() : nullptr;
    // The set is told only if it is not being destroyed itself and really holds this figure at
    // FIndex; the comparison keeps an outdated index from reporting another figure's place.
    if (Set && Set->State() != fssDestroying && FIndex < Set->Count() &&
        Set->GetItem(FIndex) == this)
        Set->FigureDestroying(*this);
    if (TExtra* E = ExtraRecord()) {
        // The data object goes only when the figure owns it. The exchange clears the field before
        // the delete runs, so code reached from that destructor finds null and not an object half
        // gone.
        if (OwnDataObject())
            delete std::exchange(E->DataObject, nullptr);
        // The record stays linked while it goes, as its members may ask the
        // figure for it.
        delete E;
    }
}

const TFigureClassInfo& TFigure::StaticClass()
{
    static const TFigureClassInfo Info("TFigure", nullptr, nullptr, sizeof(TFigure));
    return Info;
}

// -- Flags --------------------------------------------------------------------

bool TFigure::ChangeFlag(std::uint32_t Bit, bool Value)
{
    // True means the bit really flipped, which lets setters report a change only when there is
    // one. With flags 0101, Bit 0100 and Value false, the flags become 0001 and the result is
    // true; a second such call returns false.
    if (((FFlags & Bit) != 0) == Value)
        return false;
    FFlags = Value ? FFlags | Bit : FFlags & ~Bit;
    return true;
}

void TFigure::SetSelected(bool Value)
{
    if (ChangeFlag(FigureFlagSelected, Value))
        AddChanges(fctSelected);
}

void TFigure::SetVisible(bool Value)
{
    // The stored bit means hidden, so Value is inverted, and flags of zero describe a visible
    // figure.
    if (ChangeFlag(FigureFlagHidden, !Value))
        AddChanges(fctVisible);
}

void TFigure::SetReadOnly(bool Value)
{
    if (ChangeFlag(FigureFlagReadOnly, Value))
        AddChanges(fctReadOnly);
}

void TFigure::SetShadow(bool Value)
{
    if (GetShadow() == Value)
        return;
    // The old value must be remembered before the flag flips. Undoing calls SetShadow again, so it
    // also passes through the change report. The remembered step holds a bare pointer to the
    // figure and can run only while the figure lives.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberBoolean(
            GetShadow(), [this](bool Old) { SetShadow(Old); }, &SShadowVisibilityChange);
    ChangeFlag(FigureFlagShadow, Value);
    AddChanges(fctShadow);
}

void TFigure::SetOwnDataObject(bool Value)
{
    ChangeFlag(FigureFlagOwnDataObject, Value);
}

void TFigure::SetOwnPointObjects(bool Value)
{
    // The follow-up call comes after the flag is stored, so it already sees the new ownership, and
    // it does not run when nothing changed.
    if (ChangeFlag(FigureFlagOwnPointObjects, Value))
        OwnPointObjectsChanged();
}

void TFigure::SetOwnPartObjects(bool Value)
{
    if (ChangeFlag(FigureFlagOwnPartObjects, Value))
        OwnPartObjectsChanged();
}

void TFigure::SetMarkedForDeletion(bool Value)
{
    ChangeFlag(FigureFlagMarkedForDeletion, Value);
}

// -- Owner, set and companion ----------------------------------------------------

TFigureSet* IFigureEvents::HeldFigureSet()
{
    auto* Holder = dynamic_cast<IFigureSetHolder*>(this);
    return Holder ? Holder->GetFigureSet() : nullptr;
}

TFigureSet* TFigure::FigureSet() const
{
    IFigureEvents* E = Events();
    return E ? E->HeldFigureSet() : nullptr;
}

TFigure::TExtra& TFigure::Extra()
{
    if (TExtra* E = ExtraRecord())
        return *E;
    auto* E = new TExtra;
    // FLink is about to carry the record's address instead of the owner, so the owner moves into
    // the record first. ExtraBit marks this state, which works only while the record's alignment
    // leaves that bit of the address clear.
    E->Events = Events();
    FLink = reinterpret_cast<std::uintptr_t>(E) | ExtraBit;
    NoteHoldsOutside();
    return *E;
}

void TFigure::NoteHoldsOutside()
{
    if (FIndex < 0)
        return;
    if (TFigureSet* Set = FigureSet())
        Set->FigureHoldsOutside(*this);
}

void TFigure::SetDataObject(TObject* Value)
{
    // Clearing the data object of a figure without a side record does nothing, so a null Value
    // never costs an allocation.
    if (Value || HasSideRecord())
        Extra().DataObject = Value;
}

void* TFigure::UserData() const
{
    TFigureSet* Set = FigureSet();
    return Set ? Set->UserDatas().GetUserData(*this) : nullptr;
}

TFigureGui& TFigure::Gui()
{
    TExtra& E = Extra();
    // The companion is made on first use for the figure's actual class and then kept in the side
    // record, so later calls return the same one.
    if (!E.Gui)
        E.Gui = FindFigureGuiClass(ClassType())->Create(*this);
    return *E.Gui;
}

TUndoManager* TFigure::GetUndoManager()
{
    IFigureEvents* E = Events();
    return E ? E->GetUndoManager() : nullptr;
}

bool TFigure::CanModify()
{
    TFigureSet* Set = FigureSet();
    if (!Set)
        return true;
    // A set that is not editable refuses changes, just as a read-only one does; a figure outside a
    // set may be changed freely.
    auto* Editable = dynamic_cast<TEditableFigureSet*>(Set);
    return Editable && !Editable->ReadOnly();
}

std::string TFigure::GetFigureAttrs() const
{
    std::string Attrs;
    // The attributes are kept by the editable set and not by the figure: without such a set
    // reading gives an empty text and SetFigureAttrs does nothing.
    if (auto* Set = dynamic_cast<TEditableFigureSet*>(FigureSet()))
        Set->GetFigureAttrs(*this, Attrs);
    return Attrs;
}

void TFigure::SetFigureAttrs(const std::string& Value)
{
    if (auto* Set = dynamic_cast<TEditableFigureSet*>(FigureSet()))
        Set->SetFigureAttrs(*this, Value);
}

void TFigure::Delete()
{
    // Callers must not touch the figure after this call. Outside a set it deletes itself, so it
    // must have been made with new.
    if (TFigureSet* Set = FigureSet())
        Set->Remove(this);
    else
        delete this;
}

// -- Changes ----------------------------------------------------------------------

void TFigure::AddChanges(TFigureChanges Changes)
{
    // Changes gather as bits. While an update is open they only add up, and nothing is reported
    // from here.
    FChanges |= Changes;
    if (GetUpdateCount() == 0)
        NotifyChanges();
}

void TFigure::CheckNotReadOnly() const
{
    if (ReadOnly())
        throw Exception(SFigureReadOnly);
}

void TFigure::ProcessChanges(TFigureChanges& Changes)
{
    // Each kind of change drops only the caches that depend on it: a change of Z alone leaves the
    // cached bounds valid.
    if (Changes & fctXY) {
        ResetCached(FigureCacheBounds);
        ResetCached(FigureCacheUserData);
    }
    if (Changes & fctZ)
        ResetCached(FigureCacheZRange);
    if (Changes & fctM)
        ResetCached(FigureCacheMRange);
}

void TFigure::Changed()
{
    ReportChanges(FChanges, [this](TFigureChanges& Changes) { ProcessChanges(Changes); });
}

void TFigure::NotifyOwner()
{
    if (IFigureEvents* E = Events())
        E->FigureChanged(this, FChanges);
}

std::string TFigure::GetCaption()
{
    return SFigureCaption;
}

// -- Copies and snapshots -------------------------------------------------------------

void TFigure::Assign(TFigure* Source)
{
    if (!Source)
        return;
    CheckNotReadOnly();
    // The compact stream names no class, so bytes of another layout would be misread. The classes
    // must be identical; a derived class is refused too.
    if (Source->ClassType() != ClassType())
        throw Exception(SFigureAssignOtherClass);
    BeginUpdate(&SFigureCopyParameters);
    try {
        TMemoryStream Stream;
        Source->SaveToStream(Stream);
        Stream.SetPosition(0);
        LoadFromStream(Stream);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path as well, else the update count stays
        // above zero and AddChanges no longer reports.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TFigure* TFigure::Clone(bool AddToFigures)
{
    TFigureSet* Set = AddToFigures ? FigureSet() : nullptr;
    // Without a set the copy has no owner, and the caller must delete the returned figure.
    if (!Set) {
        std::unique_ptr<TFigure> Copy = ClassType()->Create(nullptr);
        Copy->Assign(this);
        return Copy.release();
    }
    Set->BeginUpdate(&SFigureCreateCopy);
    try {
        std::unique_ptr<TFigure> Owned = ClassType()->Create(nullptr);
        // Owned keeps the new figure until Add has succeeded, so a throwing Add does not leak it.
        // Assign comes after Add, so the copy is filled when it already stands in the set.
        Set->Add(Owned.get());
        TFigure* Copy = Owned.release();
        Copy->Assign(this);
        Set->EndUpdate();
        return Copy;
    } catch (...) {
        Set->EndUpdate();
        throw;
    }
}

std::unique_ptr<TFigure> TFigure::CloneEmpty(IFigureEvents* NewOwner) const
{
    return ClassType()->Create(NewOwner);
}

std::unique_ptr<TMemoryStream> TFigure::RememberState()
{
    auto State = std::make_unique<TMemoryStream>();
    // The compact form carries no class; the name keeps a snapshot from
    // being misread by a figure of another layout.
    WriteStreamString(*State, ClassType()->ClassName());
    SaveToStream(*State);
    return State;
}

void TFigure::RestoreState(std::unique_ptr<TStream> State)
{
    auto* Snapshot = dynamic_cast<TMemoryStream*>(State.get());
    // A null State or a stream of another kind fails the cast and is refused. Snapshot is only a
    // view; State keeps the ownership and frees the stream on return.
    if (!Snapshot)
        throw Exception(SFigureRestoreState);
    Snapshot->SetPosition(0);
    bool OwnClass = false;
    try {
        // The name is read in the order RememberState wrote it, which leaves the stream at the
        // figure's own data for LoadFromStream.
        OwnClass = CheckStreamSignature(*Snapshot, ClassType()->ClassName());
    } catch (const Exception&) {
        // Swallowed: an unreadable signature is no snapshot of this class, refused below.
    }
    if (!OwnClass)
        throw Exception(SFigureRestoreState);
    LoadFromStream(*Snapshot);
}

// -- Streams ------------------------------------------------------------------------------

void TFigure::SaveTo(TPropertyStream&) {}

void TFigure::LoadFrom(TPropertyStream&)
{
    CheckNotReadOnly();
}

void TFigure::SaveToStream(TStream& S)
{
    WriteStreamVersion(S, FigureStreamVersion);
    // The whole flag word is written, although LoadFromStream takes only the visibility from it.
    WriteStreamCardinal(S, FFlags);
}

void TFigure::LoadFromStream(TStream& S)
{
    CheckNotReadOnly();
    std::int32_t Version = 0;
    ReadStreamVersion(S, Version, FigureStreamVersion, SFigureTypeName);
    const std::uint32_t StoredFlags = ReadStreamCardinal(S);
    // Selection, read-only state and ownership stay those of the loading figure. Ownership bits
    // describe the pointers of one object; taking them over would let a copy claim objects it was
    // never given.
    SetVisible((StoredFlags & FigureFlagHidden) == 0);
}

// -- Geometry -------------------------------------------------------------------------------

void TFigure::TransformCoordinates(ICoordinateConvertor&) {}

void TFigure::TransformCoordinates(std::shared_ptr<ICoordinateTransformer> Transformer)
{
    CheckNotReadOnly();
    // This overload and the affine one wrap their arguments in a convertor and end in the overload
    // for ICoordinateConvertor, so a class needs to handle coordinates only there.
    TTransformerConvertor Convertor(std::move(Transformer));
    TransformCoordinates(Convertor);
}

void TFigure::TransformCoordinates(double A, double B, double C, double D, double E, double F)
{
    CheckNotReadOnly();
    TAffineConvertor Convertor(A, B, C, D, E, F);
    TransformCoordinates(Convertor);
}

void TFigure::ModelToFlat(TCoordinateTransformator* Transformator)
{
    // Without steps between model and flat coordinates there is nothing to convert, so the figure
    // stays untouched.
    if (!Transformator || !Transformator->HasModelFlatSteps())
        return;
    TModelToFlatConvertor Convertor(*Transformator);
    TransformCoordinates(Convertor);
}

void TFigure::FlatToModel(TCoordinateTransformator* Transformator)
{
    if (!Transformator || !Transformator->HasModelFlatSteps())
        return;
    TFlatToModelConvertor Convertor(*Transformator);
    TransformCoordinates(Convertor);
}

void TFigure::MoveDelta(double Dx, double Dy)
{
    // The first three numbers make the new X and the last three the new Y: with Dx = 5 and Dy = -2
    // the point (10, 10) goes to (15, 8).
    TransformCoordinates(1, 0, Dx, 0, 1, Dy);
}

double TFigure::DistanceTo(const TModelPoint&, double)
{
    // A figure without geometry has no distance; 0 would read as a direct hit.
    return UndefinedValue;
}

void TFigure::CollectGeometry(TGeometryCollector&, TGeometryCollectingMode) {}

bool TFigure::IsInsidePolygon(const TModelPointDynArray& Polygon, bool StrongInside)
{
    // The analyser does the test on what CollectGeometry feeds it, so a class that collects its
    // shape needs no polygon test of its own.
    TGeometryAnalyser Analyser;
    CollectGeometry(Analyser, gcmShape);
    return Analyser.IsInsidePolygon(Polygon, StrongInside);
}

bool TFigure::ContactsWithPolygon(const TModelPointDynArray& Polygon, bool AllowTouch)
{
    TGeometryAnalyser Analyser;
    CollectGeometry(Analyser, gcmShape);
    return Analyser.ContactsWithPolygon(Polygon, AllowTouch);
}

std::uint32_t TFigure::Memory()
{
    std::size_t Size = ClassType()->InstanceSize();
    if (const TExtra* E = ExtraRecord()) {
        // A data object's class is not known here: it counts as its base.
        if (TTwinLink* Twin = E->Com.First()) {
            // A twin that reports size 0 counts with the estimate: a figure of 200 bytes whose
            // only extra is such a twin gives 264.
            const std::size_t TwinSize = Twin->TwinInstanceSize();
            Size += TwinSize != 0 ? TwinSize : TwinSizeEstimate;
        }
        if (E->DataObject)
            Size += sizeof(TObject);
        if (E->Gui)
            Size += FindFigureGuiClass(ClassType())->InstanceSize();
    }
    return static_cast<std::uint32_t>(Size);
}

// -- Edit handles and contacts --------------------------------------------------------------

int TFigure::GetAdjustPointCount()
{
    return 0;
}

TAdjustPoint TFigure::GetAdjustPoint(int, TCoordinateTransformator*)
{
    return {TModelPoint{0, 0}, atHidden, false};
}

double TFigure::ZByAdjustPointIndex(int)
{
    return 0;
}

void TFigure::GetAdjustPoints(TAdjustPointDynArray& Points, TCoordinateTransformator* Transformator)
{
    const int Count = GetAdjustPointCount();
    // A negative count is treated as none: -1 gives an empty array and the loop does not run.
    Points.assign(static_cast<std::size_t>(std::max(Count, 0)), TAdjustPoint{});
    for (int I = 0; I < Count; ++I)
        Points[I] = GetAdjustPoint(I, Transformator);
}

void TFigure::GetAdjustPoints(TModelPointDynArray& Points, TCoordinateTransformator* Transformator)
{
    TAdjustPointDynArray Handles;
    GetAdjustPoints(Handles, Transformator);
    Points.clear();
    Points.reserve(Handles.size());
    for (const TAdjustPoint& Handle : Handles)
        Points.push_back(Handle.Position);
}

int TFigure::GetAdjustPointCursor(int, TCoordinateTransformator*)
{
    return DefaultAdjustPointCursor;
}

std::string TFigure::GetAdjustPointCursorText(int, bool)
{
    return {};
}

void TFigure::MoveAdjustPoint(int, const TModelPoint&, const TModelPoint&, TMoveAdjustPointPhase,
                              TCanvas*, TCoordinateTransformator*)
{
}

void TFigure::MoveAdjustPointByZ(int, double) {}

bool TFigure::DeleteAdjustPoints(std::span<const int>)
{
    return false;
}

void TFigure::DrawAdjustLines(TCanvas&, TCoordinateTransformator*) {}

void TFigure::MoveAdjustPointTo(int AdjustPointIndex, const TModelPoint& Pos,
                                TCoordinateTransformator* Transformator)
{
    CheckNotReadOnly();
    // The move starts from the handle's present position, and Transformator serves only to find
    // it; the move itself gets neither canvas nor transformator.
    const TModelPoint Prev = GetAdjustPoint(AdjustPointIndex, Transformator).Position;
    MoveAdjustPoint(AdjustPointIndex, Prev, Pos, mppSimple, nullptr, nullptr);
}

bool TFigure::DeleteAdjustPoints(const TIntegerPack* AdjustPointIndices)
{
    // This test stands before the read-only check, so an empty request returns false even on a
    // read-only figure and does not throw.
    if (!AdjustPointIndices || AdjustPointIndices->Count() == 0)
        return false;
    CheckNotReadOnly();
    std::vector<int> Indices;
    Indices.reserve(AdjustPointIndices->Count());
    for (int I = 0; I < AdjustPointIndices->Count(); ++I)
        Indices.push_back(AdjustPointIndices->ValueByIndex(I));
    // The indices are passed on in the pack's order, unsorted and unfiltered, so the receiving
    // overload must cope with that order.
    return DeleteAdjustPoints(std::span<const int>(Indices));
}

int TFigure::GetContactCount()
{
    return 0;
}

TModelPoint TFigure::GetContactPos(int)
{
    return {0, 0};
}

// -- Inspector ------------------------------------------------------------------------------

// The rows live beside the widgets, in the companion of the figure's class.
bool TFigure::SetProperty(IContainer* Container, TProperty& Prop)
{
    // Gui() makes the companion when it is missing, so merely showing a figure in the inspector
    // can give it a side record.
    return Gui().SetFigureProperty(Container, Prop);
}

void TFigure::GetProperties(IContainer* Container, TProperties& Properties,
                            TGetPropertiesOptions Options)
{
    Gui().GetFigureProperties(Container, Properties, Options);
}

void TFigure::FlashProperty(IContainer* Container, TProperty& Prop)
{
    Gui().FlashFigureProperty(Container, Prop);
}

} // namespace ovl
