#pragma once
// The automation interface of the map view that edits vector figures.

#include "typelibs/documents/ContainerIntf.h"

namespace ovl {

class ICompositionLayer;
class IFigure;
class IObjectCollection;
class IVectorLayer;

/// The editing view: the members of ICustomContainer, then its selection,
/// clipboard, block files, edited figures and flashing. A twin whose view is
/// gone answers nil, 0, "" and False and ignores the rest. Layer and figure
/// arguments count only when they are twins of this program; any other
/// counts as nil.
class IVectorContainer : public ICustomContainer {
public:
    static constexpr TGUID IID{
        0x60040037, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICustomContainer;
    static const TDispatchTable& DispatchTable();

    /// Whether the edited layer can take the clipboard's figures now.
    virtual ComResult<bool> CanPaste() = 0;
    virtual ComResult<void> SelectAll() = 0;
    virtual ComResult<void> UnselectAll() = 0;
    virtual ComResult<void> InvertSelected() = 0;
    /// Deletes the edited figures, or the selected points in the
    /// edit-points mode, without asking.
    virtual ComResult<void> DeleteSelection() = 0;
    virtual ComResult<void> CutToClipboard() = 0;
    virtual ComResult<void> CopyToClipboard() = 0;
    /// Mode: TPasteFromClipboardMode (0 at the figures' coordinates, 1 in
    /// the middle of the view, 2 placed by the user).
    virtual ComResult<void> PasteFromClipboard(std::int32_t Mode) = 0;
    virtual ComResult<bool> CanSaveBlockToFile() = 0;
    virtual ComResult<bool> CanLoadBlockFromFile() = 0;
    virtual ComResult<void> SaveBlockToFile() = 0;
    virtual ComResult<void> LoadBlockFromFile() = 0;
    /// The flat extent of the edited figures (or of the selected points).
    virtual ComResult<ComPtr<IFlatRect>> SelectionExtent() = 0;
    /// Flashes the selected figures of every layer of the active page.
    virtual ComResult<void> FlashSelected(bool CheckInView, std::int32_t FlashNumber) = 0;
    virtual ComResult<void> EditSelected() = 0;
    virtual ComResult<void> StopEdit() = 0;
    /// TEditPhase (0 a single figure's points, 1 a block).
    virtual ComResult<std::int32_t> EditPhase() = 0;
    virtual ComResult<void> SetEditPhase(std::int32_t Value) = 0;
    /// Edited figure Index (from 0); one outside the list fails.
    virtual ComResult<ComPtr<IFigure>> EditedFigures(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> EditedFigureCount() = 0;
    /// The single edited figure; nil for none or several.
    virtual ComResult<ComPtr<IFigure>> EditedFigure() = 0;
    /// A figure of the edited layer becomes the one edited figure; anything
    /// else leaves none edited.
    virtual ComResult<void> SetEditedFigure(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<void> SetEditedFigureRef(const ComPtr<IDispatch>& Value) = 0;
    /// The current layer when it is a vector layer.
    virtual ComResult<ComPtr<IVectorLayer>> EditedLayer() = 0;
    /// The layer of a layer twin becomes the current layer; nil clears it.
    virtual ComResult<void> SetEditedLayer(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<void> SetEditedLayerRef(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<ComPtr<ICompositionLayer>> CurrentLayer() = 0;
    virtual ComResult<void> SetCurrentLayer(const ComPtr<IDispatch>& Value) = 0;
    virtual ComResult<void> SetCurrentLayerRef(const ComPtr<IDispatch>& Value) = 0;
    /// The figure group and type chosen for drawing.
    virtual ComResult<std::int32_t> DrawGroupIndex() = 0;
    virtual ComResult<std::int32_t> DrawItemIndex() = 0;
    /// The figure the last context menu was about, and its layer.
    virtual ComResult<ComPtr<IFigure>> PopupFigure() = 0;
    virtual ComResult<ComPtr<IVectorLayer>> PopupFigureLayer() = 0;
    /// Where the last context menu was asked (client pixels).
    virtual ComResult<ComPtr<IPoint>> PopupPoint() = 0;
    /// Switches the figure at client (X, Y) of the first layer that has one
    /// to State (from 1); Mode is not used. Whether a figure switched.
    virtual ComResult<bool> SwitchItem(std::int32_t X, std::int32_t Y, std::int32_t State,
                                       std::int32_t Mode) = 0;
    /// The same within one vector layer (a layer twin that shows in this
    /// view; otherwise every layer is asked), among the figures of the
    /// DefIds of a one-dimensional array (every figure otherwise).
    virtual ComResult<bool> SwitchLayerItem(const ComPtr<IDispatch>& Layer, std::int32_t X,
                                            std::int32_t Y, std::int32_t State, std::int32_t Mode,
                                            const Variant& DefIds) = 0;
    /// The user picks the figures that take the fields of the edited one.
    virtual ComResult<void> FormatByExample() = 0;
    /// Flashes the figure twins of a collection (other items skipped) of a
    /// vector layer's twin.
    virtual ComResult<void> FlashFigures(const ComPtr<IDispatch>& Layer,
                                         const ComPtr<IObjectCollection>& Figures, bool CheckInView,
                                         std::int32_t FlashNumber) = 0;
    virtual ComResult<void> FlashFigure(const ComPtr<IDispatch>& Layer,
                                        const ComPtr<IDispatch>& Figure, bool CheckInView,
                                        std::int32_t FlashNumber) = 0;
};

} // namespace ovl
