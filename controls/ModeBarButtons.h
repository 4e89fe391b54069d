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

    /// The map view now, asked through FGetContainer; null without one.
    TModeContainer* Container();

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

    /// The drop-down menu and its container, owned by the button; null for a
    /// mode without a drop-down.
    TBarPopupMenu* FPopupMenu = nullptr;
    TBarContainerItem* FPopupContainer = nullptr;

private:
    void ModeUpdate();
    void ModeExecute();
    void FillSubModes(TBarContainerItem& container);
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

    int32_t FSubModeGroup = 0;
    int32_t FSubModeIndex = 0;

private:
    void SubModeUpdate();
    void SubModeExecute();
};

/// Registers the mode button kinds with the bar item registry at start-up.
void AddModeBarButtonsUnit(TStartupList& list, TBarItemRegistry& registry);

} // namespace ovl
