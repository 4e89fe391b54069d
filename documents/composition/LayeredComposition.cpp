/*
 * Keeps an ordered list of owned pages, the index of the active one and a counter for layer ids.
 * Page edits change the list, record their inverse with the undo manager when there is one, and
 * report the change; layer, extent and coordinate queries go through the active page. Saving
 * writes either a directory of pages or the single page's layers directly. Loading empties the
 * list, rebuilds it from whichever layout it finds, then raises the id counter above what was
 * read. Both load paths end with at least one page, which the code after them relies on.
 */
#include "documents/composition/LayeredComposition.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredView.h"
#include "documents/layers/CompositionLayerAffine.h"
#include "documents/layers/LayerAffineTransformationStep.h"
#include "documents/layers/LayerProjectionTransformationStep.h"
#include "documents/layers/RootLayer.h"
#include "figures/UndoManager.h"
#include "mapview/core/TickClock.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/ValueScope.h"
#include "platform/ui/DialogService.h"
#include "projections/Projection.h"

#include <algorithm>

namespace ovl {

TLayeredComposition::TLayeredComposition(TDocumentsUnit& unit,
                                         ICompositionComponentEvents* ownerEvents)
    : TComposition(unit, ownerEvents),
      FModelFlat(std::make_unique<TCompositionModelFlatTransformator>(*this))
{
    // A virtual call in a constructor reaches this class's own PagesSupported, which is false, so
    // the first page is not recorded for undo even in a derived class that keeps several pages.
    InternalInsertPage(0, std::make_unique<TCompositionPage>(this));
    FActivePageIndex = 0;
}

TLayeredComposition::~TLayeredComposition()
{
    BeforeDestruction();
    // Deleted layers kept for undo refer to this composition: they go first.
    if (auto* undo = UndoManager())
        undo->Clear();
    // FPages is declared before the other private members and would be destroyed after them.
    // Clearing it here lets the pages and their layers go while the whole composition still
    // exists.
    FPages.clear();
}

// -- Pages -------------------------------------------------------------------------------

void TLayeredComposition::CheckPagesSupported() const
{
    if (!PagesSupported())
        throw Exception(SPagesNotSupported);
}

// Does not check PagesSupported, because the constructor and the load need it for the one page of
// a plain composition; public callers come through InsertPage, which checks.
void TLayeredComposition::InternalInsertPage(int index, std::unique_ptr<TCompositionPage> page)
{
    BeginUpdate(SUndoAddPage);
    // The scope exit balances BeginUpdate when a step below throws as well.
    const TScopeExit endUpdate([this] { EndUpdate(); });
    // Taking back the first page of a composition that holds one page
    // only would fail: only compositions of pages record it.
    if (auto* undo = GetUndoManager(); undo != nullptr && PagesSupported())
        undo->RememberInteger(
            index, [this](const std::int32_t& i) { DeletePage(i); }, SUndoAddPage);
    // An index outside the list goes to the nearest end: with 2 pages, 7 becomes 2 (append) and -1
    // becomes 0.
    index = std::clamp(index, 0, PageCount());
    FPages.insert(FPages.begin() + index, std::move(page));
    // Must follow the insertion, since the setter clamps to the present count: a page appended to
    // 2 others has index 2, which would be cut to 1 before it is in the list.
    SetActivePageIndex(index);
    // Reported here too because SetActivePageIndex returns without a report when the index stays
    // the same.
    AddChanges({ccPage});
}

TCompositionPage& TLayeredComposition::AddPage()
{
    return InsertPage(PageCount());
}

TCompositionPage& TLayeredComposition::InsertPage(int NewPageIndex)
{
    CheckPagesSupported();
    auto page = std::make_unique<TCompositionPage>(this);
    // The reference outlives the move below: only the pointer changes hands, the page object stays
    // where it is.
    auto& result = *page;
    InternalInsertPage(NewPageIndex, std::move(page));
    return result;
}

// Puts a deleted page back on undo. It takes ownership of the raw pointer that DeletePage
// released, and records a DeletePage of its own so that the step can be reversed again.
void TLayeredComposition::InsertPageObject(int index, TCompositionPage* page)
{
    if (auto* undo = GetUndoManager())
        undo->RememberInteger(
            index, [this](const std::int32_t& i) { DeletePage(i); }, SUndoAddPage);
    index = std::clamp(index, 0, PageCount());
    FPages.insert(FPages.begin() + index, std::unique_ptr<TCompositionPage>(page));
    AddChanges({ccPage});
}

void TLayeredComposition::DeletePage(int PageIndex)
{
    CheckPagesSupported();
    // Checked before the range, so with a single page even an index out of range throws; with more
    // pages such an index is ignored.
    if (PageCount() <= 1)
        throw Exception(SDeleteOnlyPage);
    if (PageIndex < 0 || PageIndex >= PageCount())
        return;
    // Read before the erase, because ActivePageIndex clamps to the current page count and could
    // already shift afterwards.
    const int active = ActivePageIndex();
    auto page = std::move(FPages[size_t(PageIndex)]);
    FPages.erase(FPages.begin() + PageIndex);
    // Keeps the same page active, or the one before it when the active page goes. With pages 0 to
    // 2 and 2 active, deleting 0 gives 1; deleting the active page 1 gives 0, and deleting the
    // active page 0 leaves 0.
    if (active == PageIndex)
        FActivePageIndex = PageIndex > 0 ? PageIndex - 1 : 0;
    else if (active > PageIndex)
        FActivePageIndex = active - 1;
    // The undo step gets the page object itself, so undo restores the same page with its layers.
    // Without an undo manager the local pointer still owns the page and destroys it on return.
    if (auto* undo = GetUndoManager())
        undo->RememberObjectIndexed(
            PageIndex, page.release(),
            [this](std::int32_t index, TObject* object) {
                // The cast holds because the object handed over above is a TCompositionPage.
                InsertPageObject(index, static_cast<TCompositionPage*>(object));
            },
            true, SUndoDeletePage);
    AddChanges({ccPage});
}

// NewIndex is the position the page has once the move is done. In A B C D, moving 0 to 2 first
// leaves B C D and then gives B C A D.
void TLayeredComposition::MovePage(int OldIndex, int NewIndex)
{
    if (OldIndex == NewIndex || OldIndex < 0 || OldIndex >= PageCount() || NewIndex < 0 ||
        NewIndex >= PageCount())
        return;
    BeginUpdate(SUndoMovePage);
    // The inverse is the same call with the indices swapped: a move from 0 to 2 is undone by
    // MovePage(2, 0).
    if (auto* undo = GetUndoManager())
        undo->RememberIntegerIndexed(
            NewIndex, OldIndex,
            [this](std::int32_t from, const std::int32_t& to) { MovePage(from, to); },
            SUndoMovePage);
    auto page = std::move(FPages[size_t(OldIndex)]);
    FPages.erase(FPages.begin() + OldIndex);
    // NewIndex was checked against the count before the erase, so it is at most the present size:
    // with 4 pages, index 3 now means the end of the remaining 3.
    FPages.insert(FPages.begin() + NewIndex, std::move(page));
    AddChanges({ccPage});
    EndUpdate();
}

TCompositionPage* TLayeredComposition::FindPageByID(const TGUID& PageID) const
{
    for (const auto& page : FPages)
        if (page->Id() == PageID)
            return page.get();
    return nullptr;
}

// Nothing here keeps captions unique; among equal ones the first in page order is returned.
TCompositionPage* TLayeredComposition::FindPageByCaption(const std::string& PageCaption) const
{
    for (const auto& page : FPages)
        if (page->Caption() == PageCaption)
            return page.get();
    return nullptr;
}

int TLayeredComposition::ActivePageIndex() const
{
    // The stored index may be stale after the list has shrunk, so each read repairs it, which is
    // why the field is mutable. The inner max keeps the upper bound at 0 when there are no pages,
    // as std::clamp needs bounds in order.
    FActivePageIndex = std::clamp(FActivePageIndex, 0, std::max(PageCount() - 1, 0));
    return FActivePageIndex;
}

void TLayeredComposition::SetActivePageIndex(int Value)
{
    Value = std::clamp(Value, 0, std::max(PageCount() - 1, 0));
    if (Value == FActivePageIndex)
        return;
    FActivePageIndex = Value;
    // The index is stored and the change reported before the handler runs, so a handler that asks
    // for the active page gets the new one.
    AddChanges({ccSnap, ccPage});
    DoActivePageChange(ActivePage());
}

TCompositionPage* TLayeredComposition::ActivePage() const
{
    const int index = ActivePageIndex();
    // Without pages the index is 0 and so is the count; the comparison then gives null instead of
    // reading past the end.
    return index < PageCount() ? FPages[size_t(index)].get() : nullptr;
}

int TLayeredComposition::IndexOfPage(const TCompositionPage* page) const
{
    for (int i = 0; i < PageCount(); ++i)
        if (FPages[size_t(i)].get() == page)
            return i;
    return -1;
}

void TLayeredComposition::DoActivePageChange(TCompositionPage* Page)
{
    if (OnActivePageChange)
        OnActivePageChange(*this, Page);
}

// -- Layers ------------------------------------------------------------------------------

int TLayeredComposition::NextSeqID()
{
    // The counter holds the next free id, not the last one given: at 5 this returns 5 and leaves
    // 6.
    return FCurSeqID++;
}

TFolderLayer* TLayeredComposition::RootLayer() const
{
    auto* page = ActivePage();
    return page != nullptr ? &page->Layers() : nullptr;
}

TCompositionLayer* TLayeredComposition::LayerBySeqID(int ASeqID) const
{
    auto* page = ActivePage();
    return page != nullptr ? page->LayerBySeqID(ASeqID) : nullptr;
}

TCoordinateTransformator& TLayeredComposition::ModelFlat(TCompositionLayer* Layer)
{
    FModelFlat->SetLayer(Layer);
    return *FModelFlat;
}

void TLayeredComposition::AddTransformationSteps(const void* layer, TTransformationSteps& list)
{
    TComposition::AddTransformationSteps(layer, list);
    auto* page = ActivePage();
    if (page == nullptr)
        return;
    // The views pass the layer they draw (a TCompositionLayer) untyped.
    auto* target = layer != nullptr ? static_cast<TCompositionLayer*>(const_cast<void*>(layer))
                                    : static_cast<TCompositionLayer*>(&page->Layers());
    // Only the target's own projection gives a step; the projections of its parent folders are not
    // consulted.
    if (target->GetValidProjection() != nullptr)
        list.push_back(&target->ProjectionStep());
    // Starts at the target and climbs to the root, so the innermost transformation comes first.
    // Identity ones are skipped: a shifted layer in an untouched folder under a scaled root adds
    // two steps, the layer's and then the root's.
    for (auto* each = target; each != nullptr; each = each->Parent())
        if (!each->Affine().IsIdentity())
            list.push_back(&each->AffineStep());
}

TModelUnit TLayeredComposition::FlatUnit() const
{
    auto* root = RootLayer();
    if (root != nullptr && root->Projection() != nullptr) {
        const auto unit = root->Projection()->ClassType()->GetFlatUnit(SourceUnit());
        // A projection class that cannot name a flat unit answers muUnknown, and the source unit
        // is used as if there were no projection.
        if (unit != muUnknown)
            return unit;
    }
    return SourceUnit();
}

TFlatRect TLayeredComposition::FullFlatExtent()
{
    auto* root = RootLayer();
    return root != nullptr ? root->FullFlatExtent() : EmptyFlatRect;
}

TModelRect TLayeredComposition::FullModelExtent() const
{
    auto* root = RootLayer();
    return root != nullptr ? root->GetFullModelExtent() : EmptyModelRect;
}

void TLayeredComposition::RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param,
                                         int RendererTagEx)
{
    if (RefreshMode == rlmNone)
        return;
    // Containers for which TLayeredView::Of gives null are passed over.
    for (int i = 0; i < ContainerCount(); ++i)
        if (TLayeredView* view = TLayeredView::Of(Containers(i)))
            view->RefreshLegends(RefreshMode, Param, RendererTagEx);
}

void TLayeredComposition::LayerAdded(TCompositionLayer& layer)
{
    if (OnLayerAdded)
        OnLayerAdded(*this, layer);
}

void TLayeredComposition::LayerRemoving(TCompositionLayer& layer)
{
    if (OnLayerRemoved)
        OnLayerRemoved(*this, layer);
}

void TLayeredComposition::DoLayerSaved(TCompositionLayer& Layer, TPropertyStream& Stream)
{
    if (OnLayerSaved)
        OnLayerSaved(*this, Layer, Stream);
}

void TLayeredComposition::DoLayerLoaded(TCompositionLayer& Layer, TPropertyStream& Stream)
{
    if (OnLayerLoaded)
        OnLayerLoaded(*this, Layer, Stream);
}

void TLayeredComposition::ModifiedChanged()
{
    TComposition::ModifiedChanged();
    // Only the change to unmodified is handed down to the pages; a document becoming modified does
    // not mark them.
    if (!Modified())
        for (const auto& page : FPages)
            page->SetModified(false);
}

// -- Content -------------------------------------------------------------------------------

void TLayeredComposition::BeforeSave(bool realSave)
{
    // A copy leaves the layers' own files and flags alone: the document
    // still has unsaved changes after it.
    if (!realSave)
        return;
    for (const auto& page : FPages)
        page->ForEachLayer([](TCompositionLayer& layer) {
            if (layer.GetModified()) {
                // Saved first and unmarked after, so a layer whose save throws keeps its flag and
                // is tried again by the next save.
                layer.Save();
                layer.SetModified(false);
            }
        });
    // The document's own flag is cleared by the save once its file is
    // whole, not before.
}

void TLayeredComposition::SaveProperties(TPropertyStream& stream)
{
    TComposition::SaveProperties(stream);
    // Every layer takes its id before the counter is written, so that the
    // stored counter lies above every stored id.
    for (const auto& page : FPages)
        page->ForEachLayer([](TCompositionLayer& layer) { layer.GetSeqID(); });
    stream.WriteInteger("FCurSeqID", FCurSeqID, 0);
    // Two layouts: a class with pages writes Pages with Count and Page_0, Page_1 and so on,
    // another writes the contents of its one page at the top level. LoadProperties tells them
    // apart by the Pages directory.
    if (PagesSupported()) {
        stream.CreateDir("Pages");
        stream.WriteInteger("Count", PageCount(), 0);
        for (int i = 0; i < PageCount(); ++i) {
            stream.CreateDir("Page_" + std::to_string(i));
            FPages[size_t(i)]->SaveTo(stream);
            // Goes back up to Pages, so that the next page directory becomes a sibling and not a
            // child of this one.
            stream.Close();
        }
        stream.Close();
        return;
    }
    stream.CreateDir("Layers");
    FPages.front()->Layers().SaveTo(stream);
    stream.Close();
    // Written only when there are some; the load takes a missing directory as none.
    if (FPages.front()->AssemblyCount() > 0) {
        stream.CreateDir("Assemblies");
        FPages.front()->SaveAssemblies(stream);
        stream.Close();
    }
}

void TLayeredComposition::LoadProperties(TPropertyStream& stream)
{
    TComposition::LoadProperties(stream);
    const int storedSeqID = stream.ReadInteger("FCurSeqID", 0);
    const TValueScope<bool> loading(FLoading, true);
    // A load that ended in an exception never reached ShowLayersLeftOut, so its reports may still
    // be here.
    FLayersLeftOut.clear();
    FLayerDataNotes.clear();
    // Undo steps of the pages and layers that go refer to them.
    if (auto* undo = GetUndoManager())
        undo->Clear();
    FPages.clear();
    FActivePageIndex = 0;
    // Set before any layer is read, so that ids taken during the load continue from the stored
    // counter.
    FCurSeqID = storedSeqID;
    // A class with pages that finds no Pages directory falls through to the single-page layout and
    // reads that into one page.
    if (PagesSupported() && stream.OpenDir("Pages")) {
        const TScopeExit close([&stream] { stream.Close(); });
        LoadPages(stream);
    } else {
        // Inserted before looking for Layers, so a document without that directory still gets an
        // empty page.
        InternalInsertPage(0, std::make_unique<TCompositionPage>(this));
        if (const TPropertyDirScope layers(stream, "Layers"); layers.Opened()) {
            auto errorMode = FLoadErrorMode;
            FPages.front()->Layers().LoadFrom(stream, errorMode);
        }
    }
    // Looked up after Pages has been closed again, at the level where the single-page layout
    // writes it. Taking the front page is valid because either branch above leaves one.
    if (const TPropertyDirScope dir(stream, "Assemblies"); dir.Opened()) {
        FPages.front()->LoadAssemblies(stream);
    }
    FitSeqCounter();
    // Read as stored, a projection that draws nothing passed no setter.
    for (const auto& page : FPages)
        page->Layers().LogIdleProjections();
    ShowLayersLeftOut();
}

void TLayeredComposition::ShowLayersLeftOut()
{
    // The lists are taken out even when nothing will be shown, so a preview load leaves no reports
    // behind for the next one.
    auto reports = std::move(FLayersLeftOut);
    FLayersLeftOut.clear();
    auto notes = std::move(FLayerDataNotes);
    FLayerDataNotes.clear();
    if ((reports.empty() && notes.empty()) || FPreviewLoadMode)
        return;
    std::string text;
    auto list = [&text](const char* heading, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        // A blank line parts the two sections, and an empty list adds no heading. One report and
        // one note give heading, report, blank line, heading, note.
        text += (text.empty() ? "" : "\r\r") + std::string(heading);
        for (const auto& line : lines)
            text += "\r" + line;
    };
    list(SLayersLeftOut, reports);
    list(SLayerDataNotes, notes);
    MessageDlg(text, mtWarning, mbOK);
}

void TLayeredComposition::LoadPages(TPropertyStream& stream)
{
    // A local copy, since the handler below may change the mode for the remaining pages;
    // FLoadErrorMode stays what the next load starts with.
    auto errorMode = FLoadErrorMode;
    // A count beyond the directory's entries cannot be true: looking up
    // each absent page would cost time without bound.
    const int count = std::min(stream.ReadInteger("Count", 0), stream.Count());
    for (int i = 0; i < count; ++i) {
        const TPropertyDirScope dir(stream, "Page_" + std::to_string(i));
        if (!dir.Opened())
            continue;
        // Taken from the list and not from i, because absent or failed pages leave no gap: if only
        // Page_0 and Page_2 load, they get indices 0 and 1.
        const int index = PageCount();
        InternalInsertPage(index, std::make_unique<TCompositionPage>(this));
        try {
            FPages[size_t(index)]->LoadFrom(stream, errorMode);
        } catch (...) {
            if (errorMode == cemAbortComposition)
                throw;
            // The page is left out as its layers said when they failed.
            FPages.erase(FPages.begin() + index);
            // Dropping the page uses up cemAbortPage; the pages after it are read in interactive
            // mode.
            if (errorMode == cemAbortPage)
                errorMode = cemInteractive;
        }
    }
    // Reached with a count of zero or less, or when no page could be kept; the composition then
    // gets one empty page.
    if (FPages.empty())
        InternalInsertPage(0, std::make_unique<TCompositionPage>(this));
}

void TLayeredComposition::FitSeqCounter()
{
    // Stored ids stay as they are: the counter moves above them, so that no
    // new layer takes an id a stored one has (a missing or lower counter).
    int highest = 0;
    for (const auto& page : FPages)
        page->ForEachLayer(
            [&highest](TCompositionLayer& layer) { highest = std::max(highest, layer.SeqID()); });
    // Never lowers the counter: with highest id 7, a missing counter read as 0 becomes 8, while a
    // stored 20 stays 20. Without layers it is at least 1.
    FCurSeqID = std::max({FCurSeqID, highest + 1, 1});
}

} // namespace ovl
