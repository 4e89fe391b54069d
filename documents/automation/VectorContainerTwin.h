#pragma once
// The twin of the map view that edits vector figures: the members of every
// map view twin, then the view's selection, clipboard, block files, edited
// figures and flashing. The view hands it out as its own twin once the
// library's start-up unit registered it (RegisterVectorContainerTwin).

#include "mapview/automation/CustomContainerTwin.h"
#include "typelibs/documents/VectorContainerIntf.h"

namespace ovl {

class TVectorContainer;

/// IVectorContainer over an editing view, which it never owns.
class TCVectorContainer final : public TCCustomContainerImpl<IVectorContainer> {
public:
    /// AView: the view (may be null), linked, not owned.
    explicit TCVectorContainer(TVectorContainer* AView);

    ComResult<bool> CanPaste() override;
    ComResult<void> SelectAll() override;
    ComResult<void> UnselectAll() override;
    ComResult<void> InvertSelected() override;
    ComResult<void> DeleteSelection() override;
    ComResult<void> CutToClipboard() override;
    ComResult<void> CopyToClipboard() override;
    ComResult<void> PasteFromClipboard(std::int32_t Mode) override;
    ComResult<bool> CanSaveBlockToFile() override;
    ComResult<bool> CanLoadBlockFromFile() override;
    ComResult<void> SaveBlockToFile() override;
    ComResult<void> LoadBlockFromFile() override;
    ComResult<ComPtr<IFlatRect>> SelectionExtent() override;
    ComResult<void> FlashSelected(bool CheckInView, std::int32_t FlashNumber) override;
    ComResult<void> EditSelected() override;
    ComResult<void> StopEdit() override;
    ComResult<std::int32_t> EditPhase() override;
    ComResult<void> SetEditPhase(std::int32_t Value) override;
    ComResult<ComPtr<IFigure>> EditedFigures(std::int32_t Index) override;
    ComResult<std::int32_t> EditedFigureCount() override;
    ComResult<ComPtr<IFigure>> EditedFigure() override;
    ComResult<void> SetEditedFigure(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetEditedFigureRef(const ComPtr<IDispatch>& Value) override;
    ComResult<ComPtr<IVectorLayer>> EditedLayer() override;
    ComResult<void> SetEditedLayer(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetEditedLayerRef(const ComPtr<IDispatch>& Value) override;
    ComResult<ComPtr<ICompositionLayer>> CurrentLayer() override;
    ComResult<void> SetCurrentLayer(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetCurrentLayerRef(const ComPtr<IDispatch>& Value) override;
    ComResult<std::int32_t> DrawGroupIndex() override;
    ComResult<std::int32_t> DrawItemIndex() override;
    ComResult<ComPtr<IFigure>> PopupFigure() override;
    ComResult<ComPtr<IVectorLayer>> PopupFigureLayer() override;
    ComResult<ComPtr<IPoint>> PopupPoint() override;
    ComResult<bool> SwitchItem(std::int32_t X, std::int32_t Y, std::int32_t State,
                               std::int32_t Mode) override;
    ComResult<bool> SwitchLayerItem(const ComPtr<IDispatch>& Layer, std::int32_t X, std::int32_t Y,
                                    std::int32_t State, std::int32_t Mode,
                                    const Variant& DefIds) override;
    ComResult<void> FormatByExample() override;
    ComResult<void> FlashFigures(const ComPtr<IDispatch>& Layer,
                                 const ComPtr<IObjectCollection>& Figures, bool CheckInView,
                                 std::int32_t FlashNumber) override;
    ComResult<void> FlashFigure(const ComPtr<IDispatch>& Layer, const ComPtr<IDispatch>& Figure,
                                bool CheckInView, std::int32_t FlashNumber) override;

private:
    /// fn(view) as an automation result; `neutral` once the view is gone.
    template <class R, class F> ComResult<R> Get(R neutral, F&& fn) const noexcept;
    /// fn(view); nothing once the view is gone.
    template <class F> ComResult<void> Put(F&& fn) const noexcept;
};

extern template class TCCustomContainerImpl<IVectorContainer>;

/// Makes the editing views hand out TCVectorContainer as their twin (GUI
/// thread, at start-up).
void RegisterVectorContainerTwin();
/// The view's own twin, made on the first request.
ComPtr<IVectorContainer> Com(TVectorContainer& View);

} // namespace ovl
