#pragma once
// Bar buttons that stand for an interaction mode of a map view: they show the
// mode's caption, image, hint, shortcut and enabled state, are pressed while
// the mode is active, select the mode when clicked and, for modes with several
// sub-modes, drop down a menu of them. They follow the map view in every idle
// update pass through an action of their own.

#include "controls/ContainerModes.h"
#include "platform/ui/Action.h"
#include "platform/ui/BarItems.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TBarItemRegistry;
class TStartupList;

/// Yields the map view that a mode button acts on now, or null; sender is the
/// button.
using TGetContainerEvent = std::function<void(TObject* sender, TModeContainer*& container)>;

/// What every mode button keeps: its own action and the mode it stands for.
template <class TBase> class TContainerModeButtonBase : public TBase {
public:
    /// Makes and links the button's own action.
    explicit TContainerModeButtonBase(TBarComponent* owner);
    /// Unlinks and frees the action.
    ~TContainerModeButtonBase() override;

    /// The map view now, asked through the container event; null without one.
    TModeContainer* Container();

    /// Binds the button to the mode of (modeClass, modeData) with the caption, hint and image
    /// it shows by default; modeClass is not owned and may be null (no mode).
    void BindMode(const TContainerModeClass* modeClass, void* modeData, std::string caption,
                  std::string hint, TImageIndex imageIndex);
    /// The class of the mode the button stands for; null without one. Not owned.
    const TContainerModeClass* ModeClass() const { return FModeClass; }
    /// The data the mode was registered with; not owned.
    void* ModeData() const { return FModeData; }
    /// The caption the mode describes itself with.
    const std::string& DefaultCaption() const { return FDefaultCaption; }
    /// The hint the mode describes itself with.
    const std::string& DefaultHint() const { return FDefaultHint; }
    /// The image the mode describes itself with; -1 for none.
    TImageIndex DefaultImageIndex() const { return FDefaultImageIndex; }
    /// How the button finds its map view.
    const TGetContainerEvent& GetContainer() const { return FGetContainer; }
    /// Sets how the button finds its map view.
    void SetGetContainer(TGetContainerEvent getContainer)
    {
        FGetContainer = std::move(getContainer);
    }

protected:
    /// The button's own action, which follows the map view.
    TAction& ModeAction() { return *FAction; }

private:
    std::unique_ptr<TAction> FAction;
    const TContainerModeClass* FModeClass = nullptr;
    void* FModeData = nullptr;
    std::string FDefaultCaption;
    std::string FDefaultHint;
    TImageIndex FDefaultImageIndex = -1;
    TGetContainerEvent FGetContainer;
};

/// Adds the binding to a mode (Setup) and the drop-down of sub-modes.
template <class TBase> class TContainerModeDropDownButton : public TBase {
public:
    /// The caption is not shown on a bar; the action follows the map view.
    explicit TContainerModeDropDownButton(TBarComponent* owner);

    /// Binds the button to the mode of (modeClass, modeData); without a class or
    /// getContainer the button keeps no mode. The mode is asked for its
    /// descriptions through the map view getContainer gives, else without one.
    /// Errors of the mode's descriptions pass to the caller.
    void Setup(const TContainerModeClass* modeClass, TGetContainerEvent getContainer,
               void* modeData);

    /// The drop-down menu, owned by the button; null for a mode without a drop-down.
    TBarPopupMenu* PopupMenu() const { return FPopupMenu; }
    /// The drop-down menu's container of sub-modes, owned by the menu; null for a mode
    /// without a drop-down.
    TBarContainerItem* PopupContainer() const { return FPopupContainer; }

private:
    void ModeUpdate();
    void ModeExecute();
    void FillSubModes(TBarContainerItem& container);
    TBarPopupMenu* FPopupMenu = nullptr;
    TBarContainerItem* FPopupContainer = nullptr;
    int FGroupCount = 0;
};

class TCustomContainerModeBarButton : public TContainerModeButtonBase<TBarButton> {
public:
    using TContainerModeButtonBase::TContainerModeButtonBase;
    std::string ClassName() const override { return "TCustomContainerModeBarButton"; }
};

class TContainerModeBarButton : public TContainerModeDropDownButton<TCustomContainerModeBarButton> {
public:
    using TContainerModeDropDownButton::TContainerModeDropDownButton;
    std::string ClassName() const override { return "TContainerModeBarButton"; }
};

class TCustomContainerModeBarLargeButton : public TContainerModeButtonBase<TBarLargeButton> {
public:
    using TContainerModeButtonBase::TContainerModeButtonBase;
    std::string ClassName() const override { return "TCustomContainerModeBarLargeButton"; }
};

class TContainerModeBarLargeButton
    : public TContainerModeDropDownButton<TCustomContainerModeBarLargeButton> {
public:
    using TContainerModeDropDownButton::TContainerModeDropDownButton;
    std::string ClassName() const override { return "TContainerModeBarLargeButton"; }
};

/// One sub-mode of a mode, made by a mode button's drop-down.
class TSubModeBarButton : public TCustomContainerModeBarLargeButton {
public:
    explicit TSubModeBarButton(TBarComponent* owner);
    std::string ClassName() const override { return "TSubModeBarButton"; }

    /// The sub-mode the button selects: its group and its index in the group.
    void SetSubMode(int32_t group, int32_t index)
    {
        FSubModeGroup = group;
        FSubModeIndex = index;
    }
    /// The group of the sub-mode the button selects.
    int32_t SubModeGroup() const { return FSubModeGroup; }
    /// The index in its group of the sub-mode the button selects.
    int32_t SubModeIndex() const { return FSubModeIndex; }

private:
    void SubModeUpdate();
    void SubModeExecute();
    int32_t FSubModeGroup = 0;
    int32_t FSubModeIndex = 0;
};

/// Registers the mode button kinds with the bar item registry at start-up.
void AddModeBarButtonsUnit(TStartupList& list, TBarItemRegistry& registry);

} // namespace ovl
