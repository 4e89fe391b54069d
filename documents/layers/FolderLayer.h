#pragma once
// A folder of layers: it owns its children, passes its projection, affine
// transform, clip region and visibility on to them, and shows them as
// legend rows.

#include "documents/layers/CompositionLayer.h"

#include <vector>

namespace ovl {

inline constexpr const char* SDefaultFolderCaption = "Папка";
inline constexpr const char* SUndoInsertLayer = "Добавление слоя";
inline constexpr const char* SUndoDeleteLayer = "Удаление слоя";
inline constexpr const char* SUndoMoveLayer = "Перемещение слоя";
inline constexpr const char* SUndoClearLayers = "Удаление слоёв";
/// Hint of a legend row's settings button.
inline constexpr const char* SLayerSettingsHint = "Настройка слоя";
/// Hints of the hidden-layer icon: the layer caption.
inline constexpr const char* SLayerHiddenByFolderScale =
    "Слой \"%s\" не видим,\rт.к. видимость родительской папки\rограничена текущим масштабом "
    "изображения";
inline constexpr const char* SLayerHiddenByFolder =
    "Слой \"%s\" не видим,\rт.к. выключена видимость родительской папки";
inline constexpr const char* SLayerHiddenByScale =
    "Слой \"%s\" не видим,\rт.к. видимость слоя ограничена\rтекущим масштабом изображения";
/// A stored child layer that was left out: its caption, class name and the
/// reason. What was stored of it is kept and written back (TLeftOutLayer).
inline constexpr const char* SLayerSkipped =
    "Слой \"%s\" типа %s не показан, но сохранён в документе без изменений: %s";
/// A left-out child whose stored items could not even be copied: as
/// SLayerSkipped; it is lost at the next save.
inline constexpr const char* SLayerNotKept =
    "Слой \"%s\" типа %s пропущен и при сохранении документа будет из него удалён: %s";
/// A folder nested deeper than MaxFolderDepth: the limit.
inline constexpr const char* SFolderTooDeep = "Вложенность папок слоёв больше %d уровней";

class TFolderLayer : public TCompositionLayer {
public:
    static constexpr TImageIndex ExpandedImage = 477;
    static constexpr TImageIndex CollapsedImage = 476;
    static constexpr int SettingsButtonImage = 4743;
    static constexpr int HiddenIconImage = 4742;
    /// Most levels of folders below a page's root: a deeper tree is refused
    /// on loading and on insertion, so that no walk of the tree can exhaust
    /// the stack (compound storages hold no deeper trees either).
    static constexpr int MaxFolderDepth = 256;

    /// A folder captioned "Папка" made unique within the page (as stored
    /// while its document loads). Inside a folder MaxFolderDepth deep it
    /// raises SFolderTooDeep.
    TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent);
    /// Frees the children first.
    ~TFolderLayer() override;
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }
    int IsFolder() const override { return 1; }
    bool SupportProjection() const override { return true; }

    /// The base's, then the caption from Params when not empty and the
    /// properties dialog when ShowDlg.
    void CreateNew(int ACreateVariant, bool ShowDlg, const std::string& Params);

    // -- Children ------------------------------------------------------------------

    int LayerCount() const { return int(FLayers.size()); }
    /// The child at index (0 .. LayerCount() - 1).
    TCompositionLayer* Layers(int index) const { return FLayers.at(size_t(index)); }
    /// Inserts Layer (which the folder then owns) at Index ("Добавление
    /// слоя"); the first layer of an empty page becomes its active layer.
    /// A folder that would nest deeper than MaxFolderDepth raises
    /// SFolderTooDeep and nothing changes.
    void InsertLayer(int Index, TCompositionLayer* Layer);
    /// Removes the child at Index ("Удаление слоя"): handed to the undo
    /// manager when there is one, else freed. Nothing out of range.
    void DeleteLayer(int Index);
    /// Moves a child ("Перемещение слоя"); both indexes clamped.
    void MoveLayer(int OldIndex, int NewIndex);
    /// Deletes every child, the last first ("Удаление слоёв").
    void Clear();
    /// The first child captioned exactly Caption; with CheckSubFolders a
    /// child folder is searched right after it was compared.
    TCompositionLayer* FindLayerByCaption(const std::string& Caption, bool CheckSubFolders) const;
    /// True when a layer below is not a folder.
    bool HasData() const;
    /// The hint of the hidden-layer icon of child's row under transformator
    /// (may be null); empty when the child can be seen.
    static std::string HiddenLayerHint(TCompositionLayer& child,
                                       TCoordinateTransformator* transformator);

    // -- Overrides -----------------------------------------------------------------

    /// lvsUnchecked when hidden; else from the children: lvsGrayed when
    /// both on and off are seen (or a child is grayed), lvsChecked when
    /// only on, lvsUnchecked otherwise.
    TLayerVisibleState GetVisibleState() override;
    TImageIndex GetLayerImageIndex(bool Expanded) override;
    /// The union of the visible children's extents.
    TModelRect GetFullModelExtent() override;
    TFlatRect FullFlatExtent() override;
    /// The layer items, then "LayerCount" and a "Layer_" + i directory per
    /// child with its class id and name.
    void SaveTo(TPropertyStream& Stream) override;
    /// Reads what SaveTo wrote. A child of an unknown class or failing to
    /// load is left out, unless ErrorMode is cemAbortComposition: then the
    /// error passes on. No half child stays. Each child left out is logged
    /// with its caption, class and reason and, in the interactive mode,
    /// reported to the composition (LayerLeftOut). A folder deeper than MaxFolderDepth raises
    /// SFolderTooDeep; stored counts beyond the directory's entries are
    /// not believed.
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override;
    /// One check-box row per child (its visibility on the icon, its caption
    /// as the name, renamed in place), then the child's own rows; disabled
    /// when LayerHidden.
    void GetLegendProperties(TProperties& Properties, bool LayerHidden) override;

private:
    friend class TCompositionLayer;
    // Takes the layer out of the list without freeing it; -1 when absent.
    int Extract(TCompositionLayer* layer);
    void InsertAt(int index, TCompositionLayer* layer);
    void LoadChild(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode);
    // Logs a stored child that is left out (report: SLayerSkipped or
    // SLayerNotKept) and, in the interactive mode, tells the composition;
    // Stream is at the child's directory.
    void ReportLeftOut(TPropertyStream& Stream, const char* report, const std::string& className,
                       const std::string& reason, TCompositionErrorMode ErrorMode);
    // Keeps what is stored of a child left out, as read, in its place
    // (TLeftOutLayer); Stream is at the child's directory. False, and why
    // added to reason, when it cannot.
    bool KeepLeftOut(TPropertyStream& Stream, std::string& reason);
    void FreeChildren() noexcept;
    // Levels of folders from the page's root down to this folder (the root
    // is 0).
    int Depth() const;

    std::vector<TCompositionLayer*> FLayers;
};

} // namespace ovl
