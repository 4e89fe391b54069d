// The map view's side of the interaction modes: registering, finding and
// selecting them.

#include "mapview/view/CustomContainer.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

/// A group or index is kept when negative or equal to the handler's.
bool KeepsValue(int requested, int current)
{
    // With a current value of 2, a request of -1 or 2 keeps it, while 0 asks for a change.
    return requested < 0 || requested == current;
}

void StoreSubMode(TContainerModeHandler& handler, int group, int index)
{
    // Negative values are skipped, so the handler keeps its own group or index; 0 is a real value
    // and is stored.
    if (group >= 0)
        handler.SetSubModeGroup(group);
    if (index >= 0)
        handler.SetSubModeIndex(index);
}

} // namespace

TContainerModeHandler* TCustomContainer::RegisterMode_(const TContainerModeClass* handlerClass,
                                                       void* data)
{
    if (!handlerClass)
        return nullptr;
    // No search for an equal handler is made: registering the same class and data twice gives two
    // handlers, and later lookups find the first.
    return RegisterMode(handlerClass->Create(this, data));
}

TContainerModeHandler*
TCustomContainer::RegisterMode(std::unique_ptr<TContainerModeHandler> handler)
{
    if (!handler)
        return nullptr;
    // The view owns the handler from here on. The pointer returned stays valid while the list
    // grows, because only the owning pointers move, not the handlers.
    FRegisteredModes.push_back(std::move(handler));
    return FRegisteredModes.back().get();
}

TContainerModeHandler* TCustomContainer::GetRegisteredMode(const TContainerModeClass* handlerClass,
                                                           void* data, bool forceCreate)
{
    // Classes are compared by address, and the data must match too, so one class can be registered
    // several times with different data.
    for (const auto& handler : FRegisteredModes)
        if (&handler->ModeClass() == handlerClass && handler->Data() == data)
            return handler.get();
    if (!forceCreate || !handlerClass)
        return nullptr;
    std::unique_ptr<TContainerModeHandler> made = handlerClass->Create(this, data);
    if (!made)
        return nullptr;
    // Marks a handler that was made on demand by this lookup, as opposed to one registered by a
    // caller.
    made->SetInternal(true);
    return RegisterMode(std::move(made));
}

TContainerModeHandler* TCustomContainer::GetRegisteredModeById(const std::string& modeIdString)
{
    for (const auto& handler : FRegisteredModes)
        if (handler->GetIdString() == modeIdString)
            return handler.get();
    return nullptr;
}

bool TCustomContainer::ExistsMode(const TContainerModeClass* handlerClass, void* data)
{
    return GetRegisteredMode(handlerClass, data, false) != nullptr;
}

bool TCustomContainer::UnregisterMode(const TContainerModeClass* handlerClass, void* data)
{
    TContainerModeHandler* handler = GetRegisteredMode(handlerClass, data, false);
    if (!handler)
        return false;
    // The mode is left while its handler still exists, since leaving it calls Deactivate on it.
    if (handler == FActiveMode)
        SelectModeDirect(nullptr, -1, -1);
    // Matched by pointer, so of two handlers with equal class and data only the one found above is
    // destroyed.
    std::erase_if(FRegisteredModes, [handler](const auto& h) { return h.get() == handler; });
    return true;
}

bool TCustomContainer::UnregisterMode(int index)
{
    if (index < 0 || index >= RegisteredModeCount())
        return false;
    // Freeing the active mode without leaving it would leave the view
    // pointing at a freed handler: it is deselected first.
    if (FRegisteredModes[size_t(index)].get() == FActiveMode)
        SelectModeDirect(nullptr, -1, -1);
    FRegisteredModes.erase(FRegisteredModes.begin() + index);
    return true;
}

TContainerModeHandler* TCustomContainer::RegisteredModes(int index) const
{
    // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
    // throws as well.
    return FRegisteredModes.at(size_t(index)).get();
}

bool TCustomContainer::SelectMode(const TContainerModeClass* handlerClass, void* data,
                                  int subModeGroup, int subModeIndex)
{
    if (!handlerClass)
        return SelectModeDirect(nullptr, subModeGroup, subModeIndex);
    // A class not yet registered is created here. If its Create returns null, the call goes on
    // with no handler and leaves the current mode.
    return SelectModeDirect(GetRegisteredMode(handlerClass, data, true), subModeGroup,
                            subModeIndex);
}

bool TCustomContainer::SelectModeByName(const std::string& modeName, int subModeGroup,
                                        int subModeIndex)
{
    for (const auto& handler : FRegisteredModes) {
        const std::string& name = handler->ModeClass().ClassName();
        // The first letter of the class name is dropped before the comparison: "ContainerModePan"
        // finds TContainerModePan, but the full name with its T does not.
        if (!name.empty() && SameText(name.substr(1), modeName))
            return SelectModeDirect(handler.get(), subModeGroup, subModeIndex);
    }
    return false;
}

bool TCustomContainer::SelectModeById(const std::string& modeIdString, int subModeGroup,
                                      int subModeIndex)
{
    TContainerModeHandler* handler = GetRegisteredModeById(modeIdString);
    // An unknown id leaves the active mode alone, because a null handler passed on would deselect
    // it.
    return handler && SelectModeDirect(handler, subModeGroup, subModeIndex);
}

bool TCustomContainer::SelectModeDirect(TContainerModeHandler* handler, int subModeGroup,
                                        int subModeIndex)
{
    // Nothing is switched in three cases: the view is being destroyed and the call lacks
    // DestroyMarker, no mode is active and none is asked for, or the active handler already has
    // the requested group and index.
    const bool noSwitch =
        (FDestroying && subModeGroup != DestroyMarker) || (!FActiveMode && !handler) ||
        (handler && handler == FActiveMode && KeepsValue(subModeGroup, handler->SubModeGroup()) &&
         KeepsValue(subModeIndex, handler->SubModeIndex()));
    if (noSwitch) {
        if (FActiveMode)
            FActiveMode->Reactivate();
        return false;
    }
    // DestroyMarker only lets the call through; it is turned into -1 so that it is never stored as
    // a group.
    if (FDestroying)
        subModeGroup = -1;
    // Only the sub mode changes: the handler is taken through Deactivate and Activate so that it
    // starts again with the new values already stored.
    if (handler && handler == FActiveMode) {
        handler->Deactivate();
        StoreSubMode(*handler, subModeGroup, subModeIndex);
        handler->Activate();
    } else {
        // A failing mode must never block the switch.
        if (handler) {
            // From A to B the order is B.PrepareToActivate, A.Deactivate, the change of
            // FActiveMode, B's sub mode, B.Activate. So B prepares while A is still active, and is
            // already the active mode when it starts.
            try {
                handler->PrepareToActivate();
            } catch (...) {
                // Swallowed: a failing mode must never block the switch.
            }
        }
        if (FActiveMode) {
            try {
                FActiveMode->Deactivate();
            } catch (...) {
                // Swallowed: a failing mode must never block the switch.
            }
        }
        FActiveMode = handler;
        if (handler) {
            StoreSubMode(*handler, subModeGroup, subModeIndex);
            try {
                handler->Activate();
            } catch (...) {
                // Swallowed: a failing mode must never block the switch.
            }
        }
    }
    if (!FDestroying) {
        Invalidate();
        UpdateCursor();
        // Comes last, so the event's receiver finds the new mode in place and the cursor updated.
        DoModeChange();
    }
    return true;
}

void TCustomContainer::DoModeChange()
{
    if (FEvents.OnModeChange)
        FEvents.OnModeChange(*this);
}

void TCustomContainer::SelectDefaultMode(bool forceDefaultSubMode)
{
    // If a handler of the default class is already active, even with other data, it keeps its sub
    // mode, whatever forceDefaultSubMode says.
    if (!FDefaultMode || (FActiveMode && &FActiveMode->ModeClass() == FDefaultMode))
        return;
    SelectMode(FDefaultMode, nullptr, -1, -1);
    if (forceDefaultSubMode && FActiveMode)
        FActiveMode->SelectDefaultSubMode();
}

bool TCustomContainer::IsDefaultModeActive() const
{
    // Also true when no mode is active and no default is set, as both sides are then null.
    return GetActiveModeClass() == FDefaultMode;
}

const TContainerModeClass* TCustomContainer::GetActiveModeClass() const
{
    return FActiveMode ? &FActiveMode->ModeClass() : nullptr;
}

std::string TCustomContainer::ModeDescription()
{
    return FActiveMode ? FActiveMode->GetModeDescription() : std::string();
}

} // namespace ovl
