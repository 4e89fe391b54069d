#pragma once
// The composition of pages: each page holds a tree of layers. It gives
// layers their sequence ids, the coordinate chain of each layer, and writes
// and reads its pages inside the document's content.

#include "documents/composition/Composition.h"
#include "documents/composition/CompositionModelFlatTransformator.h"
#include "documents/layers/CompositionLayer.h"

#include <functional>
#include <memory>
#include <vector>

namespace ovl {

class TCompositionPage;
class TTickClock;

inline constexpr const char* SPagesNotSupported =
    "Добавление страниц в композицию не поддерживается";
inline constexpr const char* SDeleteOnlyPage = "Удалить единственную страницу композиции нельзя";
inline constexpr const char* SUndoAddPage = "Добавление листа";
inline constexpr const char* SUndoDeletePage = "Удаление листа";
inline constexpr const char* SUndoMovePage = "Перемещение листа";
/// The heading of the list of layers a load left out (one per line below).
inline constexpr const char* SLayersLeftOut =
    "Некоторые слои документа не загружены; они не показаны, но сохраняются в документе без "
    "изменений:";
/// The heading of the list of what the data files of loaded layers left out
/// or made up for (one note per line below).
inline constexpr const char* SLayerDataNotes = "Данные некоторых слоёв прочитаны не полностью:";

enum TRefreshLegendsMode {
    rlmFull,
    rlmInvalidate,
    rlmUpdateHeights,
    rlmUpdateLayer,
    rlmUpdateRenderer,
    rlmNone
};

class TLayeredComposition : public TComposition {
public:
    using TLayerPersistEvent = std::function<void(
        TLayeredComposition& composition, TCompositionLayer& layer, TPropertyStream& stream)>;
    using TLayerEvent =
        std::function<void(TLayeredComposition& composition, TCompositionLayer& layer)>;
    /// Whether a layer is drawn by a filtered paint; param is the caller's.
    using TLayerVisibleFilterFunc = std::function<bool(TCompositionLayer& layer, void* param)>;
    /// Around the drawing of one layer; handled turns true once the page's
    /// list of layers has been emptied (the page does not read it).
    using TLayerDrawEvent =
        std::function<void(TLayeredComposition& sender, TCompositionLayer& layer, TCanvas& canvas,
                           TCoordinateTransformator& transformator, bool& handled)>;
    /// The last word on whether a page draws layer (draw holds the answer).
    using TLayerDrawFilterEvent =
        std::function<void(TCompositionPage& sender, TCompositionLayer& layer, bool& draw)>;
    using TActivePageChangeEvent =
        std::function<void(TLayeredComposition& sender, TCompositionPage* page)>;

    /// One page "Лист", active, sequence counter 1.
    explicit TLayeredComposition(TDocumentsUnit& unit,
                                 ICompositionComponentEvents* ownerEvents = nullptr);
    ~TLayeredComposition() override;
    std::string ClassName() const override { return "TLayeredComposition"; }

    /// Whether the class keeps several pages: false.
    virtual bool PagesSupported() const { return false; }

    // -- Pages ---------------------------------------------------------------------

    int PageCount() const { return int(FPages.size()); }
    TCompositionPage& Pages(int index) const { return *FPages.at(size_t(index)); }
    /// Exception SPagesNotSupported unless PagesSupported.
    TCompositionPage& AddPage();
    TCompositionPage& InsertPage(int NewPageIndex);
    /// SPagesNotSupported, or SDeleteOnlyPage for the last page.
    void DeletePage(int PageIndex);
    void MovePage(int OldIndex, int NewIndex);
    TCompositionPage* FindPageByID(const TGUID& PageID) const;
    TCompositionPage* FindPageByCaption(const std::string& PageCaption) const;
    /// Clamped to the pages.
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);
    /// Null without pages.
    TCompositionPage* ActivePage() const;
    /// The index of page; -1 when not one of the composition's.
    int IndexOfPage(const TCompositionPage* page) const;

    // -- Layers ----------------------------------------------------------------------

    /// Takes the next sequence id.
    int NextSeqID();
    int CurSeqID() const { return FCurSeqID; }
    /// The active page's root folder; null without one.
    TFolderLayer* RootLayer() const;
    TCompositionLayer* LayerBySeqID(int ASeqID) const;
    /// The shared model-to-flat transformator aimed at Layer (null: the
    /// active page's root). Each call re-aims it.
    TCoordinateTransformator& ModelFlat(TCompositionLayer* Layer);
    /// The axes step, then Layer's (a TCompositionLayer, null: the active
    /// page's root) projection step and the affine steps from it up.
    void AddTransformationSteps(const void* layer, TTransformationSteps& list) override;
    /// The flat unit of the active page's projection, else the source unit.
    TModelUnit FlatUnit() const;
    TFlatRect FullFlatExtent() override;
    TModelRect FullModelExtent() const;
    void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int RendererTagEx);
    /// True while the content is being read.
    bool Loading() const { return FLoading; }
    bool PreviewLoadMode() const { return FPreviewLoadMode; }
    void SetPreviewLoadMode(bool value) { FPreviewLoadMode = value; }
    /// The error mode the next loads start with: cemInteractive (the
    /// default) looks for missing data files with the find-file dialog and
    /// ends with one message of the layers left out; cemIgnoreLayer asks
    /// nothing and shows nothing (the log names every layer left out), for
    /// a program that runs without a user; cemAbortPage and
    /// cemAbortComposition drop the page or refuse the document instead.
    TCompositionErrorMode LoadErrorMode() const { return FLoadErrorMode; }
    void SetLoadErrorMode(TCompositionErrorMode value) { FLoadErrorMode = value; }
    bool ReverseLayerOrder() const { return FReverseLayerOrder; }
    void SetReverseLayerOrder(bool value) { FReverseLayerOrder = value; }

    /// A layer was made / is about to go (the layers call these).
    void LayerAdded(TCompositionLayer& layer);
    void LayerRemoving(TCompositionLayer& layer);
    /// A stored layer was left out while loading (Report names it, its
    /// class and why): the interactive load ends with one message listing
    /// every report, unless the preview mode loads.
    void LayerLeftOut(const std::string& Report) { FLayersLeftOut.push_back(Report); }
    /// A loaded layer's data file told what its load left out or made up for
    /// (Report names the layer, the file and the note): listed in the same
    /// message, under its own heading.
    void LayerDataNote(const std::string& Report) { FLayerDataNotes.push_back(Report); }
    virtual void DoLayerSaved(TCompositionLayer& Layer, TPropertyStream& Stream);
    virtual void DoLayerLoaded(TCompositionLayer& Layer, TPropertyStream& Stream);

    // -- Painting --------------------------------------------------------------------

    /// The active page's full update; without an active page the document's
    /// own protocol.
    void UpdateContent(TCanvas& canvas, TCompositionCache* cache,
                       TCoordinateTransformator& flatTransformator, TDrawPhase drawPhase,
                       TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
                       bool& updateFinished) override;
    using TComposition::Paint;
    /// PaintWithFilter without a filter.
    void Paint(TCanvas& Canvas, TCoordinateTransformator& Transformator, bool SelectedOnly,
               bool PaintDeselected, bool Smooth, std::uint8_t SmoothFactor);
    /// Paints through a flat transformator of the device rectangle, view
    /// origin, view scale (pixels per flat unit), ratio and size factor.
    void Paint(TCanvas& Canvas, const TRect& ADeviceRect, const TFlatPoint& AViewOrigin,
               double AViewScale, double AScaleXY, double ASizeFactor, bool SelectedOnly,
               bool PaintDeselected, bool Smooth, std::uint8_t SmoothFactor);
    /// Paints the active page with the options in force only for this call
    /// (reset also when an exception passes); Smooth runs the smooth painter
    /// with SmoothFactor. LayerVisibleFilter may be empty.
    void PaintWithFilter(TCanvas& Canvas, TCoordinateTransformator& Transformator,
                         const TLayerVisibleFilterFunc& LayerVisibleFilter, void* FilterParam,
                         bool SelectedOnly, bool PaintDeselected, bool Smooth,
                         std::uint8_t SmoothFactor);
    /// The picture of a view: every layer that does not leave pictures out
    /// (ExcludeFromPicture), without time limit or anti-aliasing.
    void PaintPicture(TCanvas& canvas, TCoordinateTransformator& transformator) override;
    /// The options of the paint running now (false / empty otherwise).
    bool UpdateContentSelectedOnly() const { return FUpdateContentSelectedOnly; }
    bool UpdatePaintDeselected() const { return FUpdatePaintDeselected; }
    /// True when the running paint's filter (if any) lets layer be drawn.
    bool LayerPassesFilter(TCompositionLayer& layer);
    /// The clock the time slices of the pages compare their deadlines with:
    /// the updating view's, else the one set, else the steady clock.
    TTickClock& PaintClock();
    /// clock (not owned; outlives its use; null: back to the steady clock).
    void SetPaintClock(TTickClock* clock) { FPaintClock = clock; }
    /// Marks page as being drawn; false when it already is (a chain of back
    /// pages led back to it).
    bool EnterPageUpdate(const TCompositionPage& page);
    void LeavePageUpdate(const TCompositionPage& page);
    /// The layer events, then the updating view's mode and its handlers.
    virtual void DoBeforeLayerDraw(TCompositionLayer& Layer, TCanvas& Canvas, bool& Handled,
                                   TCoordinateTransformator& Transformator);
    virtual void DoAfterLayerDraw(TCompositionLayer& Layer, TCanvas& Canvas, bool& Handled,
                                  TCoordinateTransformator& Transformator);
    /// Whether anything runs around a layer's drawing: a layer event or the
    /// updating view's hooks. Without, the two calls above do nothing, and a
    /// page composes its kept pictures without stopping for them; a class
    /// that overrides them says true.
    virtual bool HasLayerDrawHooks() const
    {
        return OnBeforeLayerDraw || OnAfterLayerDraw || UpdatingViewHasLayerHooks();
    }

    // -- Events ----------------------------------------------------------------------

    std::function<void(TLayeredComposition& sender)> OnChange;
    TLayerPersistEvent OnLayerSaved;
    TLayerPersistEvent OnLayerLoaded;
    TLayerEvent OnLayerAdded;
    TLayerEvent OnLayerRemoved;
    TActivePageChangeEvent OnActivePageChange;
    TLayerDrawEvent OnBeforeLayerDraw;
    TLayerDrawEvent OnAfterLayerDraw;
    TLayerDrawFilterEvent OnLayerDrawFilter;

protected:
    void ModifiedChanged() override;
    /// Saves the modified layers and clears their flags, for a real save only.
    void BeforeSave(bool realSave) override;
    void SaveProperties(TPropertyStream& stream) override;
    void LoadProperties(TPropertyStream& stream) override;
    virtual void DoActivePageChange(TCompositionPage* Page);

private:
    // Pages run the document's hooks around drawing their own layers.
    friend class TCompositionPage;

    void InternalInsertPage(int index, std::unique_ptr<TCompositionPage> page);
    void InsertPageObject(int index, TCompositionPage* page);
    void CheckPagesSupported() const;
    void LoadPages(TPropertyStream& stream);
    // Raises the counter above every stored id.
    void FitSeqCounter();
    // Tells the user of the layers left out by the load that just ended.
    void ShowLayersLeftOut();

    std::vector<std::unique_ptr<TCompositionPage>> FPages;
    mutable int FActivePageIndex = 0;
    int FCurSeqID = 1;
    std::unique_ptr<TCompositionModelFlatTransformator> FModelFlat;
    bool FPreviewLoadMode = false;
    TCompositionErrorMode FLoadErrorMode = cemInteractive;
    bool FReverseLayerOrder = false;
    bool FLoading = false;
    bool FUpdateContentSelectedOnly = false;
    bool FUpdatePaintDeselected = false;
    TLayerVisibleFilterFunc FUpdateLayerVisibleFilter;
    void* FUpdateLayerFilterParam = nullptr;
    std::unique_ptr<TTickClock> FSteadyClock;
    TTickClock* FPaintClock = nullptr;
    std::vector<const TCompositionPage*> FUpdatingPages;
    std::vector<std::string> FLayersLeftOut;
    std::vector<std::string> FLayerDataNotes;
};

} // namespace ovl
