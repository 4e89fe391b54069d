#pragma once
// Interaction modes of a map view as the controls see them: a mode handler
// with its descriptions, the class reference that names a mode, and the side
// of the map view that registers, finds and selects modes. The map view
// implements that side; buttons and menus only talk to it.

#include "base/MenuVerb.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TContainerModeHandler;
class TModeContainer;

/// A class reference of mode handlers: the class name and its virtual
/// constructor. Modes of one class share one descriptor, and descriptors
/// compare by identity (null stands for "no mode").
class TContainerModeClass {
public:
    /// Makes a handler for a map view (may be null) with the handler data.
    using TConstructor =
        std::function<std::unique_ptr<TContainerModeHandler>(TModeContainer*, void*)>;

    TContainerModeClass(std::string className, TConstructor constructor)
        : FClassName(std::move(className)), FConstructor(std::move(constructor))
    {
    }
    TContainerModeClass(const TContainerModeClass&) = delete;
    TContainerModeClass& operator=(const TContainerModeClass&) = delete;

    /// The class name, with its T prefix.
    const std::string& ClassName() const { return FClassName; }
    /// A new handler of this class.
    std::unique_ptr<TContainerModeHandler> Create(TModeContainer* container, void* data) const
    {
        return FConstructor(container, data);
    }

private:
    std::string FClassName;
    TConstructor FConstructor;
};

/// An interaction mode of a map view. Derived classes describe themselves
/// through the Get... members; a handler may be made without a map view only
/// to be asked those descriptions.
class TContainerModeHandler {
public:
    /// The image a mode shows when it names none.
    static constexpr TImageIndex DefaultModeImage = 361;

    TContainerModeHandler(const TContainerModeClass& modeClass, TModeContainer* container,
                          void* data)
        : FContainer(container), FData(data), FClass(&modeClass)
    {
    }
    virtual ~TContainerModeHandler() = default;
    TContainerModeHandler(const TContainerModeHandler&) = delete;
    TContainerModeHandler& operator=(const TContainerModeHandler&) = delete;

    /// The class that made the handler.
    const TContainerModeClass& ModeClass() const { return *FClass; }

    /// The mode for buttons and menus; the base: empty texts, image 361,
    /// enabled, no shortcut.
    virtual void GetModeDefinition(std::string& caption, std::string& description,
                                   std::string& hint, TImageIndex& imageIndex, bool& enabled,
                                   TShortCut& shortCut);
    /// Number of sub-mode groups; the base: 0.
    virtual int GetSubModeGroupNumber();
    /// One group: its name, number of sub-modes and image; the base: empty,
    /// 0 and -1.
    virtual void GetSubModeGroupDefinition(int subModeGroup, std::string& groupName,
                                           int& itemNumber, TImageIndex& imageIndex);
    /// One sub-mode ("-" as caption stands for a separator); the base: empty
    /// caption, image 361, enabled, no shortcut.
    virtual void GetSubModeDefinition(int subModeGroup, int subModeIndex, std::string& caption,
                                      TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut);

    /// The map view that owns the handler; null for a handler made only to be asked.
    TModeContainer* FContainer;
    /// The data given at creation (not owned).
    void* FData;
    /// The current sub-mode.
    int32_t FSubModeGroup = 0;
    int32_t FSubModeIndex = 0;

private:
    const TContainerModeClass* FClass;
};

/// The side of a map view that knows its modes.
class TModeContainer {
public:
    virtual ~TModeContainer() = default;

    /// The first registered handler of exactly modeClass whose data is data; when
    /// there is none and forceCreate, a new handler registered for this view;
    /// otherwise null. The view owns its handlers.
    virtual TContainerModeHandler* GetRegisteredMode(const TContainerModeClass* modeClass,
                                                     void* data, bool forceCreate) = 0;
    /// The class of the active mode, or null.
    virtual const TContainerModeClass* GetActiveModeClass() const = 0;
    /// The active handler, or null.
    virtual TContainerModeHandler* ActiveMode() const = 0;
    /// Makes the mode of (modeClass, data) active, created when missing (null
    /// class: no mode); a negative group or index keeps the handler's own.
    virtual bool SelectMode(const TContainerModeClass* modeClass, void* data, int subModeGroup,
                            int subModeIndex) = 0;
};

} // namespace ovl
