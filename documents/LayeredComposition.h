#pragma once
// The composition of pages: each page holds a tree of layers. It gives
// layers their sequence ids, the coordinate chain of each layer, and writes
// and reads its pages inside the document's content.

#include "documents/Composition.h"
#include "documents/CompositionLayer.h"
#include "documents/CompositionModelFlatTransformator.h"

#include <functional>
#include <memory>
#include <vector>

namespace ovl {

class TCompositionPage;

inline constexpr const char* SPagesNotSupported =
    "Добавление страниц в композицию не поддерживается";
inline constexpr const char* SDeleteOnlyPage = "Удалить единственную страницу композиции нельзя";
inline constexpr const char* SUndoAddPage = "Добавление листа";
inline constexpr const char* SUndoDeletePage = "Удаление листа";
inline constexpr const char* SUndoMovePage = "Перемещение листа";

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
    using TActivePageChangeEvent =
        std::function<void(TLayeredComposition& sender, TCompositionPage* page)>;
    /// What the layered views do when the composition asks them to refresh
    /// their legends (the map view of layers registers it).
    using TRefreshLegendsEvent = std::function<void(
        TLayeredComposition& sender, TRefreshLegendsMode mode, TObject* param, int rendererTagEx)>;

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
    bool ReverseLayerOrder() const { return FReverseLayerOrder; }
    void SetReverseLayerOrder(bool value) { FReverseLayerOrder = value; }

    /// A layer was made / is about to go (the layers call these).
    void LayerAdded(TCompositionLayer& layer);
    void LayerRemoving(TCompositionLayer& layer);
    virtual void DoLayerSaved(TCompositionLayer& Layer, TPropertyStream& Stream);
    virtual void DoLayerLoaded(TCompositionLayer& Layer, TPropertyStream& Stream);

    // -- Events ----------------------------------------------------------------------

    std::function<void(TLayeredComposition& sender)> OnChange;
    TLayerPersistEvent OnLayerSaved;
    TLayerPersistEvent OnLayerLoaded;
    TLayerEvent OnLayerAdded;
    TLayerEvent OnLayerRemoved;
    TActivePageChangeEvent OnActivePageChange;
    TRefreshLegendsEvent OnRefreshLegends;

protected:
    void ModifiedChanged() override;
    /// Saves the modified layers and clears their flags, for a real save only.
    void BeforeSave(bool realSave) override;
    void SaveProperties(TPropertyStream& stream) override;
    void LoadProperties(TPropertyStream& stream) override;
    virtual void DoActivePageChange(TCompositionPage* Page);

private:
    void InternalInsertPage(int index, std::unique_ptr<TCompositionPage> page);
    void InsertPageObject(int index, TCompositionPage* page);
    void CheckPagesSupported() const;
    void LoadPages(TPropertyStream& stream);
    // Raises the counter above every stored id.
    void FitSeqCounter();

    std::vector<std::unique_ptr<TCompositionPage>> FPages;
    mutable int FActivePageIndex = 0;
    int FCurSeqID = 1;
    std::unique_ptr<TCompositionModelFlatTransformator> FModelFlat;
    bool FPreviewLoadMode = false;
    bool FReverseLayerOrder = false;
    bool FLoading = false;
};

} // namespace ovl
