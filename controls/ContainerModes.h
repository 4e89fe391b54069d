#pragma once
// Interaction modes of a map view as the controls see them: a mode handler
// with its descriptions and hooks, the class reference that names a mode, and
// the side of the map view that registers, finds and selects modes. The map
// view implements that side; buttons and menus only talk to it.

#include "base/MenuVerb.h"
#include "base/values/ShiftState.h"
#include "controls/Verbs.h"
#include "controls/inspector/Property.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Types.h"
#include "records/PointRecords.h"

#include <functional>
#include <memory>
#include <string>

class QEvent;

namespace ovl {

class TBarContainerItem;
class TBarItem;
class TBarPopupMenu;
class TCanvas;
class TContainerModeHandler;
class TCoordinateTransformator;
class TModeContainer;

/// A class reference of mode handlers: the class name and its virtual
/// constructor. Modes of one class share one descriptor, and descriptors
/// compare by identity (null stands for "no mode").
class TContainerModeClass {
public:
    /// Makes a handler for a map view (may be null) with the handler data.
    using TConstructor =
        std::function<std::unique_ptr<TContainerModeHandler>(TModeContainer*, void*)>;

    /// A class named className whose handlers constructor makes; parent is
    /// the class it derives from (null for none; it outlives this one).
    TContainerModeClass(std::string className, TConstructor constructor,
                        const TContainerModeClass* parent = nullptr)
        : FClassName(std::move(className)), FConstructor(std::move(constructor)), FParent(parent)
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
    /// The class this one derives from; null for none.
    const TContainerModeClass* Parent() const { return FParent; }
    /// True when this class is other or derives from it (false for null).
    bool InheritsFrom(const TContainerModeClass* other) const
    {
        for (const TContainerModeClass* c = this; c != nullptr; c = c->FParent)
            if (c == other)
                return true;
        return false;
    }

private:
    std::string FClassName;
    TConstructor FConstructor;
    const TContainerModeClass* FParent;
};

/// An interaction mode of a map view. Derived classes describe themselves
/// through the Get... members and override the hooks they need; every hook of
/// the base does nothing (or answers "not handled"). A handler may be made
/// without a map view only to be asked its descriptions.
class TContainerModeHandler {
public:
    /// The image a mode shows when it names none.
    static constexpr TImageIndex DefaultModeImage = 361;
    /// Virtual key of Escape.
    static constexpr int VkEscape = 27;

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

    // ---- virtual operations
    /// Runs in every idle update pass of the view, for every registered mode.
    virtual void Idle() {}
    /// The cursor over client point (x, y); the base: crDefault (0).
    virtual int GetCursor(TShiftState shift, int x, int y);
    /// A mouse move over the view (client pixels).
    virtual void MouseMove(TShiftState shift, int x, int y);

    // ---- hooks (in the order of the mode's table)
    virtual void PrepareToActivate() {}
    virtual void Activate() {}
    /// The active mode was selected again without a change.
    virtual void Reactivate() {}
    virtual void Deactivate() {}
    virtual void SelectDefaultSubMode() {}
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
    /// Whether sub-modes draw their own sample (DrawSubModeExample); the base: false.
    virtual bool IsSubModeOwnerDraw() { return false; }
    /// The base: false.
    virtual bool HasSubModeCustomMenu() { return false; }
    /// Draws the sample of a sub-mode into rect of canvas.
    virtual void DrawSubModeExample(int /*subModeGroup*/, int /*subModeIndex*/, TCanvas& /*canvas*/,
                                    TRect& /*rect*/)
    {
    }
    /// The mode's identifier: the class name without its first character.
    virtual std::string GetIdString();
    /// Adds the mode's verbs to the view's context menu.
    virtual void AddPopupVerbs(TVerbs& /*verbs*/) {}
    /// Runs a verb that AddPopupVerbs added.
    virtual void ExecutePopupVerb(const TVerbIds& /*ids*/) {}
    /// Sees every event of the view's window first; handled stops the view's
    /// own processing. The base leaves handled false.
    virtual void WndProc(QEvent* event, bool& handled);
    /// The view's window was made anew.
    virtual void RecreateWindow() {}
    /// The base leaves handled false.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool& handled);
    /// mousePos in screen pixels; down: turned towards the user.
    virtual void MouseWheel(TShiftState shift, TPoint mousePos, bool down, bool& handled);
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    /// The base: Escape selects the view's default mode.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyUp(int& /*key*/, TShiftState /*shift*/) {}
    virtual void KeyPress(char32_t& /*key*/) {}
    /// Around the view's context menu; handled suppresses it.
    virtual void BeforeMenuPopup(int x, int y, TBarPopupMenu* popupMenu,
                                 TBarContainerItem* localItems, bool& handled);
    virtual void AfterMenuPopup() {}
    /// Steps of a rubber-band track (flat coordinates).
    virtual void DoTracking(TFlatPoint& /*previousPos*/, TFlatPoint& /*currentPos*/) {}
    virtual void DoTrackedPos(TFlatPoint& /*pos*/, bool& /*continueTracking*/) {}
    /// The view's scale, origin or scale ratio changed.
    virtual void Navigate() {}
    virtual void BeforeContentDraw() {}
    virtual void AfterContentDraw() {}
    /// Around the drawing of one document layer (an opaque handle).
    virtual void BeforeLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                                 TCoordinateTransformator& /*transformator*/)
    {
    }
    virtual void AfterLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                                TCoordinateTransformator& /*transformator*/)
    {
    }
    virtual void BeforePaint() {}
    virtual void AfterPaint() {}

    // ---- convenience: one output of GetModeDefinition each
    std::string GetModeCaption();
    std::string GetModeDescription();
    std::string GetModeHint();
    TImageIndex GetModeImageIndex();
    bool GetModeEnabled();
    TShortCut GetModeShortCut();
    /// True when the handler is its view's active mode.
    bool IsActive() const;
    /// True when GetSubModeGroupNumber() > 0.
    bool HasSubModes();
    /// Draws the owner-drawn sample of a sub-mode as the glyph (16 x 16, or
    /// 32 x 32 when large) of a bar item, fuchsia made transparent; without an
    /// owner-drawn sample the glyph is cleared and the answer is false.
    bool MakeSubModeGlyph(int subModeGroup, int subModeIndex, TBarItem& barItem, bool large);
    /// Rebuilds items from the mode's popup verbs; a click runs
    /// ExecutePopupVerb with the verb's ids.
    void FillUpPopupItems(TBarContainerItem& items);

    /// The automation twins (not owned; told when the handler goes).
    TTwinSlot& ComSlot() { return FCom; }
    /// True when the view made the handler itself on first selection.
    bool Internal() const { return FInternal; }
    void SetInternal(bool value) { FInternal = value; }

    /// The map view that owns the handler; null for a handler made only to be asked.
    TModeContainer* Container() const { return FContainer; }
    /// The data given at creation (not owned).
    void* Data() const { return FData; }
    /// The group of the current sub-mode.
    int32_t SubModeGroup() const { return FSubModeGroup; }
    /// Makes group the group of the current sub-mode.
    void SetSubModeGroup(int32_t group) { FSubModeGroup = group; }
    /// The index of the current sub-mode in its group.
    int32_t SubModeIndex() const { return FSubModeIndex; }
    /// Makes index the index of the current sub-mode in its group.
    void SetSubModeIndex(int32_t index) { FSubModeIndex = index; }

private:
    TModeContainer* FContainer;
    void* FData;
    int32_t FSubModeGroup = 0;
    int32_t FSubModeIndex = 0;
    const TContainerModeClass* FClass;
    TTwinSlot FCom;
    bool FInternal = false;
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
    /// The class selected by SelectDefaultMode (null: none).
    virtual const TContainerModeClass* DefaultMode() const = 0;
    /// Selects the default mode unless it is active already; with
    /// forceDefaultSubMode the mode then selects its default sub-mode.
    virtual void SelectDefaultMode(bool forceDefaultSubMode) = 0;
    /// Repaints the view (after a popup verb ran).
    virtual void RefreshView() {}
};

} // namespace ovl
