/*
 * Stands in for a real map view when mode code is tested. Selecting a mode looks its handler up by
 * class and data, creates it on first use, and makes it the active one that the getters report.
 */
#pragma once
// A map view for the mode tests: it registers, finds and selects modes and
// counts the selections, nothing else.

#include "controls/ContainerModes.h"

#include <memory>
#include <vector>

namespace ovl::test {

/// A map view that only keeps its modes.
class TFakeView : public TModeContainer {
public:
    TContainerModeHandler* GetRegisteredMode(const TContainerModeClass* cls, void* data,
                                             bool forceCreate) override
    {
        // Class and data must both match by address, so one class with two data pointers gives two
        // handlers.
        for (const auto& handler : FHandlers)
            if (&handler->ModeClass() == cls && handler->Data() == data)
                return handler.get();
        if (!forceCreate || !cls)
            return nullptr;
        FHandlers.push_back(cls->Create(this, data));
        return FHandlers.back().get();
    }
    const TContainerModeClass* GetActiveModeClass() const override
    {
        return FActive ? &FActive->ModeClass() : nullptr;
    }
    TContainerModeHandler* ActiveMode() const override { return FActive; }
    bool SelectMode(const TContainerModeClass* cls, void* data, int group, int index) override
    {
        // Counted before the lookup, so clearing the mode with a null class counts too.
        ++Selections;
        FActive = cls ? GetRegisteredMode(cls, data, true) : nullptr;
        if (FActive && group >= 0)
            FActive->SetSubModeGroup(group);
        if (FActive && index >= 0)
            FActive->SetSubModeIndex(index);
        return true;
    }
    const TContainerModeClass* DefaultMode() const override { return nullptr; }
    void SelectDefaultMode(bool) override {}
    int Selections = 0;

private:
    std::vector<std::unique_ptr<TContainerModeHandler>> FHandlers;
    // Not owned. It stays valid while FHandlers grows, because the vector moves the unique_ptrs
    // and not the handlers.
    TContainerModeHandler* FActive = nullptr;
};

} // namespace ovl::test
