/*
 * Carries the core state changes of a triangulation: creating and emptying it, dropping its built
 * state, switching its storage format and moving its whole content in and out of undo steps. Five
 * input sets feed three model sets, and the built flag tells whether the model still stands for
 * that input. Undo of a load works by exchange: TakeContent empties the sets into a TTrnContent,
 * PutContent fills them again, and RestoreContent records what it displaced for the opposite
 * direction. Methods that reach elements read a pending file first, because a later read would put
 * the file's content over their work.
 */
#include "triangulation/kernel/Triangulation.h"

#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/StringList.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnNodeDeleting.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnModelArena.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ovl {

// Each set receives this triangulation while it is still being constructed. Members declared after
// that set do not exist yet, so a set's constructor must not reach for them.
TTriangulation::TTriangulation(IFigureBaseEvents* AEvents)
    : TFigureBase(AEvents), FProfileCache(std::make_unique<TStringList>(true)),
      FSources(std::make_unique<TTrnSourceSet>(this)),
      FBreaks(std::make_unique<TTrnBreakSet>(this)), FAreas(std::make_unique<TTrnAreaSet>(this)),
      FFlips(std::make_unique<TTrnFlipSet>(this)),
      FModifiers(std::make_unique<TTrnModifierSet>(this)),
      FNodes(std::make_unique<TTrnNodeSet>(this)), FTriangles(std::make_unique<TTriangleSet>(this)),
      FRibs(std::make_unique<TTrnRibSet>(this))
{
}

TTriangulation::~TTriangulation()
{
    // A pending file read is dropped: nothing is read only to be freed.
    FDataLoaded = true;
    // Triangles and ribs refer to nodes: the model goes first. The input sets
    // free their figures themselves, recording nothing.
    Reset();
}

TFigureSet* TTriangulation::GetFigureSet(int Index) const
{
    EnsureDataLoaded();
    // The table's order is the public index of each set: 0 to 4 are input, 5 to 7 the model, so 6
    // gives the triangles.
    const TFigureSet* Sets[] = {FSources.get(),   FBreaks.get(), FAreas.get(),     FFlips.get(),
                                FModifiers.get(), FNodes.get(),  FTriangles.get(), FRibs.get()};
    return Index >= 0 && Index < 8 ? const_cast<TFigureSet*>(Sets[Index]) : nullptr;
}

void TTriangulation::Reset()
{
    ClearHashes();
    FProfileCache->Clear();
    SetBuilt(false);
    // Ribs and triangles go before the nodes they refer to, so none of them is left pointing at a
    // freed node.
    FRibs->ClearModel();
    FTriangles->ClearModel();
    FNodes->ClearModel();
    ResetCache();
}

void TTriangulation::Clear()
{
    ClearHashes();
    FProfileCache->Clear();
    if (FDataLoaded) {
        // The model goes before the input, so the input sets are emptied when no rib or triangle
        // names their elements any more. Reset records nothing; only the input joins the undo
        // step.
        Reset();
        ClearInput(&STrnClear);
    } else {
        // Marking the content as read cancels the pending read, so the file is not opened just to
        // be emptied.
        FDataLoaded = true;
    }
    Invalidate();
}

std::array<TTrnFigureList*, 5> TTriangulation::InputSets() const
{
    return {FSources.get(), FBreaks.get(), FAreas.get(), FFlips.get(), FModifiers.get()};
}

void TTriangulation::ClearInput(const TUndoCaption& Caption)
{
    // The surrounding update joins the five clears into one undo step. It is closed on the error
    // path too, or the nesting would stay open for later changes.
    BeginUpdate(Caption);
    try {
        for (TTrnFigureList* Set : InputSets())
            Set->Clear();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {

// Bytes the elements of the sets hold, roughly: the objects and their point
// arrays and lists.
std::int64_t ModelBytes(const TTrnNodeSet& Nodes, const TTrnRibSet& Ribs,
                        const TTriangleSet& Triangles)
{
    // Counts are widened to 64 bits before the multiplication, so large models do not overflow an
    // int.
    std::int64_t Bytes = std::int64_t(Nodes.Count()) * sizeof(TTrnNode) +
                         std::int64_t(Ribs.Count()) * sizeof(TTrnRib) +
                         std::int64_t(Triangles.Count()) * sizeof(TTrnTriangle);
    for (int i = 0; i < Ribs.Count(); ++i)
        Bytes += std::int64_t(Ribs.RibAt(i)->StructCount()) * sizeof(void*);
    for (int i = 0; i < Triangles.Count(); ++i)
        Bytes += std::int64_t(Triangles.TriangleAt(i)->RegionCount()) * sizeof(void*);
    return Bytes;
}

std::int64_t InputBytes(const TTrnSourceSet& Sources, const TTrnBreakSet& Breaks,
                        const TTrnAreaSet& Areas, const TTrnFlipSet& Flips,
                        const TTrnModifierSet& Modifiers)
{
    // Sources are counted at the size of the double class whatever the present format is, so this
    // part is an estimate.
    std::int64_t Bytes = std::int64_t(Sources.Count()) * sizeof(TTrnDblSource) +
                         std::int64_t(Flips.Count()) * sizeof(TTrnFlip);
    // The sizes of a line's points and of a region's parts are added as bytes, while a modifier
    // holds whole TModelPoint values and needs the multiplication.
    for (int i = 0; i < Breaks.Count(); ++i)
        Bytes += sizeof(TTrnBreak) + std::int64_t(Breaks.BreakAt(i)->Points().size());
    for (int i = 0; i < Areas.Count(); ++i) {
        Bytes += sizeof(TTrnArea);
        for (const TByteDynArray& Part : Areas.AreaAt(i)->Points())
            Bytes += sizeof(Part) + std::int64_t(Part.size());
    }
    for (int i = 0; i < Modifiers.Count(); ++i)
        Bytes += sizeof(TTrnModifier) +
                 std::int64_t(Modifiers.ModifierAt(i)->Points().size()) * sizeof(TModelPoint);
    return Bytes;
}

} // namespace

std::shared_ptr<TTrnModelArena> TTriangulation::ModelArena() const
{
    for (const TTrnFigureList* Set : {static_cast<const TTrnFigureList*>(FNodes.get()),
                                      static_cast<const TTrnFigureList*>(FTriangles.get())})
        if (Set)
            if (std::shared_ptr<TTrnModelArena> Arena = Set->PoolArena())
                return Arena;
    // The new arena is not stored here, so two calls on a model without storage give two different
    // arenas. A caller that needs one arena for both sets must keep the result.
    return std::make_shared<TTrnModelArena>();
}

std::unique_ptr<TTrnContent> TTriangulation::TakeContent(bool WithInput)
{
    auto Content = std::make_unique<TTrnContent>();
    Content->WithInput = WithInput;
    // Costs are measured while the sets are still full; after the take below the counts would be
    // zero.
    Content->Bytes = ModelBytes(*FNodes, *FRibs, *FTriangles);
    if (WithInput) {
        Content->Bytes += InputBytes(*FSources, *FBreaks, *FAreas, *FFlips, *FModifiers);
        FSources->AddSharedBlockCosts(Content->Bytes, Content->Mappings);
    }
    // The sets' lists of their figures.
    for (const TTrnFigureList* Set : AllSets())
        Content->Bytes += std::int64_t(Set->Count()) * std::int64_t(sizeof(TFigure*));
    // The step keeps the model's arena: its pages whole, not only the bytes
    // of the elements in them, its table and its mappings.
    if (const std::shared_ptr<TTrnModelArena> Arena = ModelArena()) {
        const std::int64_t InPages = std::int64_t(FNodes->Count()) * sizeof(TTrnNode) +
                                     std::int64_t(FTriangles->Count()) * sizeof(TTrnTriangle);
        // ModelBytes has already counted the elements inside the pages, so only the rest is added.
        // With 1,048,576 bytes committed and 1,000,000 in elements, that is 48,576 plus the arena
        // object; a negative rest counts as 0.
        Content->Bytes += std::max<std::int64_t>(std::int64_t(Arena->Committed()) - InPages, 0) +
                          std::int64_t(sizeof(TTrnModelArena));
        Content->Mappings += std::int64_t(Arena->Mappings());
    }
    Content->Mapping = GridHeader();
    Content->Built = Built();
    Content->DefaultColor = FDefaultColor;
    Content->CacheSize = CacheSize();
    // Cells are stored row by row, so cell (ix, iy) lands at iy * CacheSize + ix: with size 3,
    // cell (2, 1) is at index 5.
    Content->Cache.reserve(static_cast<std::size_t>(CacheSize()) * CacheSize());
    for (int iy = 0; iy < CacheSize(); ++iy)
        for (int ix = 0; ix < CacheSize(); ++ix)
            Content->Cache.push_back(CacheCell(ix, iy));
    // Unbuilt first: the reports of the input sets would free the ribs'
    // and triangles' lists of a built model.
    SetBuilt(false);
    const auto Sets = AllSets();
    // Without input the take starts at index 5, the first model set, and leaves the input sets
    // alone.
    const std::size_t First = WithInput ? 0 : InputSets().size();
    std::size_t Taken = First;
    try {
        for (; Taken < Sets.size(); ++Taken)
            Content->Sets[Taken] = Sets[Taken]->TakeContent();
    } catch (...) {
        // Only the sets already emptied get their content back. If the take of set 7 fails in a
        // model-only take, sets 5 and 6 are refilled, and then the built flag returns.
        for (std::size_t i = First; i < Taken; ++i)
            Sets[i]->PutContent(Content->Sets[i]);
        SetBuilt(Content->Built);
        throw;
    }
    // The caches are dropped only once every set has been taken, so a failed take does not lose
    // them.
    ResetCache();
    ClearHashes();
    FProfileCache->Clear();
    return Content;
}

void TTriangulation::PutContent(TTrnContent& Content)
{
    const auto Sets = AllSets();
    // The start index must match the one TakeContent used, or empty content would be put into sets
    // that were never taken.
    for (std::size_t i = Content.WithInput ? 0 : InputSets().size(); i < Sets.size(); ++i)
        Sets[i]->PutContent(Content.Sets[i]);
    // The flat rounding is a setting, not content: the header leaves it.
    SetGridHeader(Content.Mapping);
    FSources->UpdateFigureClass();
    FDefaultColor = Content.DefaultColor;
    // The cells are moved out, so Content is spent after this call and cannot be put a second
    // time.
    SetCache(Content.CacheSize, std::move(Content.Cache));
    ClearHashes();
    FProfileCache->Clear();
    // Last: the sets' reports above drop a built state.
    SetBuilt(Content.Built);
}

std::unique_ptr<TTrnContent> TTriangulation::CopyModel()
{
    TMemoryStream S;
    {
        // The stream is read back at once from memory, so compressing it would only cost time. The
        // user's level returns on both paths.
        const TTrnCompressionLevel Level =
            std::exchange(FCompressionLevel, TTrnCompressionLevel::None);
        try {
            SaveToStream(S, tsmNormal);
        } catch (...) {
            FCompressionLevel = Level;
            throw;
        }
        FCompressionLevel = Level;
    }
    S.SetPosition(0);
    TTriangulation Copy(nullptr);
    Copy.SetUseProgress(false);
    Copy.LoadFromStream(S);
    // The copy's model names the copy's input elements: here, the same
    // elements at the same places.
    const auto From = Copy.InputSets();
    const auto To = InputSets();
    // Translates a list from the copy's input to this one's by set position and element index:
    // region 3 of the copy, in set position 2, becomes item 3 of FAreas here. This holds only
    // while saving and loading keep the elements' order. Ribs without a list are skipped.
    auto Retarget = [&](TTrnElementList* List) {
        if (!List)
            return;
        for (TTrnFigure*& Element : *List) {
            const auto Set = std::find(From.begin(), From.end(), Element->FigureSet());
            if (Set == From.end())
                throw ETrnInternalError();
            Element = static_cast<TTrnFigure*>(To[Set - From.begin()]->GetItem(Element->Index()));
        }
    };
    for (int i = 0; i < Copy.FRibs->Count(); ++i)
        Retarget(Copy.FRibs->RibAt(i)->FStructs.get());
    for (int i = 0; i < Copy.FTriangles->Count(); ++i)
        Retarget(Copy.FTriangles->TriangleAt(i)->RegionList());
    // Only the model leaves the copy. Its own input is freed with it on return, which is why the
    // lists had to be retargeted first.
    return Copy.TakeContent(false);
}

std::unique_ptr<TTrnContent> TTriangulation::ExchangeContent(std::unique_ptr<TTrnContent> Content)
{
    // A file read later would put its content over the one put here.
    EnsureDataLoaded();
    // Takes out exactly the parts that Content will fill, so a model copy never displaces the
    // input.
    std::unique_ptr<TTrnContent> Present = TakeContent(Content->WithInput);
    PutContent(*Content);
    return Present;
}

void TTriangulation::RememberContent(std::unique_ptr<TTrnContent> Content)
{
    // The manager receives the raw pointer, and RestoreContent takes ownership back when the step
    // is undone. Without a manager the content is freed as the parameter goes out of scope.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberObject(
            Content.release(), [this](TObject* Value) { RestoreContent(Value); }, true,
            &STrnLoading);
}

void TTriangulation::RestoreContent(TObject* Value)
{
    // Ownership is taken before anything can throw, so a failing exchange still frees the content.
    std::unique_ptr<TTrnContent> Held(static_cast<TTrnContent*>(Value));
    // The exchange runs first and its result is recorded in the same update. Undo thus leaves a
    // step for redo, and redo one for undo.
    InUpdate(&STrnLoading, [&] { RememberContent(ExchangeContent(std::move(Held))); });
}

void TTriangulation::DropLoaded()
{
    ClearHashes();
    FProfileCache->Clear();
    Reset();
    // ClearModel is used instead of Clear, which would record the half-read elements for undo.
    for (TTrnFigureList* Set : InputSets())
        Set->ClearModel();
}

void TTriangulation::Invalidate()
{
    if (!Built() || FKeepBuiltCount > 0)
        return;
    // The flag falls before the lists are freed, so a repeated call returns at the test above.
    SetBuilt(false);
    FProfileCache->Clear();
    // These lists name input elements, which the change that caused the call may delete. The ribs
    // and triangles themselves stay.
    for (int i = 0; i < FRibs->Count(); ++i)
        FRibs->RibAt(i)->FStructs.reset();
    for (int i = 0; i < FTriangles->Count(); ++i)
        FTriangles->TriangleAt(i)->ClearRegions();
}

void TTriangulation::RemoveSources()
{
    // Emptying the input sets reports changes that drop the built flag, so it is saved and put
    // back on both paths. Rib and region lists freed on the way are not brought back.
    const bool WasBuilt = Built();
    try {
        ClearInput(&STrnRemoveSources);
    } catch (...) {
        SetBuilt(WasBuilt);
        throw;
    }
    SetBuilt(WasBuilt);
}

namespace {

// Records the present format first, so that undoing a format change brings
// the old format back before the cleared sources return in their own class.
void ApplyDataFormat(TTriangulation& T, std::int32_t Value, bool Record)
{
    // The recorded action calls this function again with Record true, so undoing a format change
    // also records its redo. It holds T by reference, so the triangulation must outlive the step.
    if (TUndoManager* Manager = Record ? T.GetUndoManager() : nullptr)
        Manager->RememberInteger(
            T.DataFormat(), [&T](const std::int32_t& Old) { ApplyDataFormat(T, Old, true); },
            &STrnClear);
    T.SetupDataFormat(static_cast<TTriangulationFormat>(Value));
    // The source class follows the format, so it is refreshed only after the new format is set.
    T.GetSources().UpdateFigureClass();
}

} // namespace

void TTriangulation::SetDataFormat(TTriangulationFormat Value)
{
    if (Value > tfDouble || Value == DataFormat())
        return;
    // Without input the clear records nothing, and neither does the format.
    const auto Sets = InputSets();
    // Must be evaluated before Clear empties the sets. A file still waiting to be read counts as
    // no input, because Clear drops it without recording anything.
    const bool HadInput =
        FDataLoaded && std::any_of(Sets.begin(), Sets.end(),
                                   [](const TTrnFigureList* Set) { return Set->Count() > 0; });
    // The outer update makes the clear and the format change a single undo step.
    BeginUpdate(&STrnClear);
    try {
        Clear();
        ApplyDataFormat(*this, Value, HadInput);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTriangulation::SetSourcePrecision(std::int32_t Value)
{
    FSourcePrecision = std::max(Value, 0);
}

void TTriangulation::SetCrossPrecision(std::int32_t Value)
{
    FCrossPrecision = std::max(Value, 0);
}

void TTriangulation::SetLinePrecision(std::int32_t Value)
{
    FLinePrecision = std::max(Value, 0);
}

namespace {

// Serves all three typed setters, since every 32-bit integer and every float is exact as a double.
// The update joins position, id and flag into one step.
void SetSource(TTrnSource& Source, std::int32_t Id, double X, double Y, double Z, bool WithoutZ)
{
    Source.BeginUpdate(&SSourceChangePosition);
    try {
        Source.SetPosition3D({X, Y, Z});
        Source.SetId(Id);
        Source.SetWithoutZ(WithoutZ);
    } catch (...) {
        Source.EndUpdate();
        throw;
    }
    Source.EndUpdate();
}

} // namespace

// Id comes last here but second in the Sgl and Dbl forms; as all four numbers are 32-bit integers,
// a mixed-up call still compiles.
void TTriangulation::SetSourceInt(int Index, std::int32_t X, std::int32_t Y, std::int32_t Z,
                                  std::int32_t Id, bool WithoutZ)
{
    EnsureDataLoaded();
    // The check follows the read, since the file may bring another format, and precedes
    // Invalidate, so a call for the wrong format leaves the built state alone.
    CheckIntegerFormat();
    Invalidate();
    SetSource(*FSources->SourceAt(Index), Id, X, Y, Z, WithoutZ);
}

void TTriangulation::SetSourceSgl(int Index, std::int32_t Id, float X, float Y, float Z,
                                  bool WithoutZ)
{
    EnsureDataLoaded();
    CheckSingleFormat();
    Invalidate();
    SetSource(*FSources->SourceAt(Index), Id, X, Y, Z, WithoutZ);
}

void TTriangulation::SetSourceDbl(int Index, std::int32_t Id, double X, double Y, double Z,
                                  bool WithoutZ)
{
    EnsureDataLoaded();
    CheckDoubleFormat();
    Invalidate();
    SetSource(*FSources->SourceAt(Index), Id, X, Y, Z, WithoutZ);
}

void TTriangulation::ClearHashes()
{
    FHashes.fill(0);
}

void TTriangulation::TrimProfileCache(int Count)
{
    // Deleting from the end keeps the indexes of the remaining entries: with 5 entries and Count
    // 3, entries 4 and 3 go. A negative Count empties the cache.
    while (FProfileCache->Count() > std::max(Count, 0))
        FProfileCache->Delete(FProfileCache->Count() - 1);
}

void TTriangulation::CheckIntegerFormat() const
{
    if (DataFormat() != tfInteger)
        throw ETrnException(STrnCheckIntegerFormat);
}

void TTriangulation::CheckSingleFormat() const
{
    if (DataFormat() != tfSingle)
        throw ETrnException(STrnCheckSingleFormat);
}

void TTriangulation::CheckDoubleFormat() const
{
    if (DataFormat() != tfDouble)
        throw ETrnException(STrnCheckDoubleFormat);
}

// The storage reads a pending file first, as the set accessors do: the mesh's
// algorithms and their callers count and walk the model through these, and
// an element added before the read would vanish under the file's content.

int TTriangulation::TriangleCount() const
{
    EnsureDataLoaded();
    return FTriangles->Count();
}

TTrnTriangle* TTriangulation::TriangleAt(int Index) const
{
    EnsureDataLoaded();
    return FTriangles->TriangleAt(Index);
}

TTrnNode& TTriangulation::NewNode()
{
    EnsureDataLoaded();
    return FNodes->NewModelElement<TTrnNode>();
}

TTrnTriangle& TTriangulation::NewTriangle()
{
    EnsureDataLoaded();
    return FTriangles->NewModelElement<TTrnTriangle>();
}

int TTriangulation::RibCount() const
{
    EnsureDataLoaded();
    return FRibs->Count();
}

TTrnRib* TTriangulation::RibAt(int Index) const
{
    EnsureDataLoaded();
    return FRibs->RibAt(Index);
}

TTrnRib& TTriangulation::NewRib()
{
    EnsureDataLoaded();
    return FRibs->NewModelElement<TTrnRib>();
}

// Positions of the remaining ribs may change, so a loop over RibAt must not rely on indexes taken
// before the call.
void TTriangulation::DeleteRib(TTrnRib& Rib)
{
    EnsureDataLoaded();
    // Ribs have no order of their own; a cut splits many of them.
    FRibs->DeleteModelFigure(Rib, false);
}

void TTriangulation::SetCompressionLevel(TTrnCompressionLevel Value)
{
    // The test comes before the assignment, so a rejected value leaves the old level in place; the
    // two setters below work the same way.
    if (Value > TTrnCompressionLevel::Max)
        throw ETrnException(STrnBadCompressionLevel);
    FCompressionLevel = Value;
}

void TTriangulation::SetPreferredRibDirection(double Value)
{
    if (!std::isfinite(Value))
        throw ETrnException(STrnBadRibDirection);
    FPreferredRibDirection = Value;
}

void TTriangulation::SetPreferredAnglePrecision(double Value)
{
    // Any negative value means off, so -infinity is a sound "off"; NaN and
    // +infinity would pass every comparison of the flips wrongly.
    if (std::isnan(Value) || Value == std::numeric_limits<double>::infinity())
        throw ETrnException(STrnBadAnglePrecision);
    FPreferredAnglePrecision = Value;
}

void TTriangulation::CacheHash(int Slot, std::span<const std::uint8_t, 16> Digest)
{
    // Slot n fills bytes 16n to 16n + 15, so slot 15 ends at byte 255, the last of the array. Slot
    // must be within 0 to 15.
    std::ranges::copy(Digest, FHashes.begin() + static_cast<std::ptrdiff_t>(16 * Slot));
}

void TTriangulation::BeginNodeDeleting()
{
    // Nested openings share the lists made by the first one.
    if (++FDeletingCount == 1)
        FDeletingLists = std::make_unique<TTrnDeletingLists>();
}

void TTriangulation::EndNodeDeleting()
{
    if (FDeletingCount <= 0)
        return;
    // With two openings, the inner close brings the count to 1 and only empties the lists, so
    // pointers from DeletingLists stay valid; the outer close brings it to 0 and frees them.
    if (--FDeletingCount == 0)
        FDeletingLists.reset();
    else
        FDeletingLists->Clear();
}

} // namespace ovl
