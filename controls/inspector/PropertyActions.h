#pragma once
// Actions at the right end of a row's value column (push buttons, icons and
// drop-down menus) and the verbs of a menu, among them the ready-made verbs
// that show a point, a polyline or a direction on the map view.

#include "controls/inspector/Property.h"
#include "records/GeometryTypes.h"
#include "records/PointRecords.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class IContainer;
class TCoordinateTransformator;
class TPropertyVerb;
class TPropertyVerbEvent;
class TPropertyVerbProc;

/// Message of Verbs with a bad index.
inline constexpr const char* SBadPropertyVerbIndex = "Недопустимый номер команды меню в свойстве";
/// Caption of the point flash verbs.
inline constexpr const char* SHighlightPoint = "Подсветить точку";
/// Caption of the direction flash verb.
inline constexpr const char* SHighlightDirection = "Подсветить направление";
/// Image of the flash verbs.
inline constexpr int FlashVerbImageIndex = 389;
/// Length of the direction arrow's shaft and head strokes, device pixels.
inline constexpr double DirectionShaftPixels = 100;
inline constexpr double DirectionHeadPixels = 15;

/// What a button handler is told: its row and the button on the screen.
struct TPropertyButtonClickData {
    TProperty* Prop = nullptr;
    TRect ButtonScreenRect;
};

using TPropertyActionUpdateEvent = std::function<void(TPropertyAction* action)>;
using TVerbClickEvent = std::function<void(TProperty* prop, TPropertyVerbEvent* verb)>;
using TVerbClickProc = void (*)(TProperty* prop, TPropertyVerbProc* verb);
using TPropertyVerbEventClass = std::unique_ptr<TPropertyVerbEvent> (*)();
using TPropertyVerbProcClass = std::unique_ptr<TPropertyVerbProc> (*)();

/// Base of the actions of a row; owned by the row.
class TPropertyAction {
public:
    TPropertyAction() = default;
    virtual ~TPropertyAction() = default;
    TPropertyAction(const TPropertyAction&) = delete;
    TPropertyAction& operator=(const TPropertyAction&) = delete;

    /// Copies the common fields (not the row).
    virtual void Assign(const TPropertyAction& source);
    /// A copy of the same class, without a row.
    virtual std::unique_ptr<TPropertyAction> Clone() const = 0;
    /// Runs FOnUpdate; an exception of it hides the action and goes no further.
    void UpdateAction();
    /// Whether a press on it counts (enabled button with a handler, enabled
    /// menu with verbs; never an icon).
    virtual bool Usable() const { return false; }
    /// Width in pixels on canvas; imageWidth: of the tree's images.
    virtual int Width(TCanvas& canvas, int imageWidth) const = 0;

    /// The row that holds the action (not owned); null until a row adds it.
    TProperty* Prop() const { return FProp; }
    /// Free for the object's use.
    int32_t Id() const { return FId; }
    /// Sets the free id.
    void SetId(int32_t value) { FId = value; }
    /// Whether the action takes presses (an icon only greys).
    bool Enabled() const { return FEnabled; }
    /// Enables or greys the action.
    void SetEnabled(bool value) { FEnabled = value; }
    /// Whether the action is painted and hit.
    bool Visible() const { return FVisible; }
    /// Shows or hides the action.
    void SetVisible(bool value) { FVisible = value; }
    /// Run before each paint and hit test; may change the action.
    const TPropertyActionUpdateEvent& OnUpdate() const { return FOnUpdate; }
    /// Sets the update handler; an empty one runs nothing.
    void SetOnUpdate(TPropertyActionUpdateEvent handler) { FOnUpdate = std::move(handler); }
    /// Left end of the span last painted, tree client pixels.
    int32_t LastDrawLeft() const { return FLastDrawLeft; }
    /// Right end (exclusive) of the span last painted, tree client pixels.
    int32_t LastDrawRight() const { return FLastDrawRight; }

private:
    // The row links itself when it adds the action and records where it painted it.
    friend class TProperty;

    TProperty* FProp = nullptr;
    int32_t FId = 0;
    bool FEnabled = true;
    bool FVisible = true;
    TPropertyActionUpdateEvent FOnUpdate;
    int32_t FLastDrawLeft = 0;
    int32_t FLastDrawRight = 0;
};

/// An image with a hint; never pressed.
class TPropertyIcon : public TPropertyAction {
public:
    void Assign(const TPropertyAction& source) override;
    std::unique_ptr<TPropertyAction> Clone() const override;
    int Width(TCanvas& canvas, int imageWidth) const override { return imageWidth; }

    /// The tip shown over the icon.
    const std::string& Hint() const { return FHint; }
    /// Sets the tip.
    void SetHint(std::string value) { FHint = std::move(value); }
    /// Image of the tree's list; -1 for none.
    int ImageIndex() const { return FImageIndex; }
    /// Sets the image.
    void SetImageIndex(int value) { FImageIndex = value; }

private:
    std::string FHint;
    int FImageIndex = -1;
};

/// A push button with a caption and/or an image.
class TPropertyButton : public TPropertyAction {
public:
    void Assign(const TPropertyAction& source) override;
    std::unique_ptr<TPropertyAction> Clone() const override;
    bool Usable() const override { return Enabled() && bool(FOnClick); }
    int Width(TCanvas& canvas, int imageWidth) const override;

    /// The tip shown over the button.
    const std::string& Hint() const { return FHint; }
    /// Sets the tip.
    void SetHint(std::string value) { FHint = std::move(value); }
    /// Text on the button; may be empty.
    const std::string& Caption() const { return FCaption; }
    /// Sets the text on the button.
    void SetCaption(std::string value) { FCaption = std::move(value); }
    /// Image of the tree's list; -1 for none.
    int ImageIndex() const { return FImageIndex; }
    /// Sets the image.
    void SetImageIndex(int value) { FImageIndex = value; }
    /// Run on a press; an empty one greys the button.
    const TButtonClickEvent& OnClick() const { return FOnClick; }
    /// Sets the press handler.
    void SetOnClick(TButtonClickEvent handler) { FOnClick = std::move(handler); }

private:
    std::string FHint;
    std::string FCaption;
    int FImageIndex = -1;
    TButtonClickEvent FOnClick;
};

/// A drop-down menu button holding verbs.
class TPropertyMenu : public TPropertyAction {
public:
    TPropertyMenu();
    ~TPropertyMenu() override;
    void Assign(const TPropertyAction& source) override;
    std::unique_ptr<TPropertyAction> Clone() const override;
    bool Usable() const override { return Enabled() && !FVerbs.empty(); }
    int Width(TCanvas& canvas, int imageWidth) const override;

    int VerbCount() const { return int(FVerbs.size()); }
    /// Raises Exception(SBadPropertyVerbIndex) outside 0..VerbCount-1.
    TPropertyVerb* Verbs(int index) const;
    /// A verb with caption "-" and image -1.
    TPropertyVerb* AddSeparator();
    TPropertyVerbEvent* AddVerb(const std::string& caption, int imageIndex,
                                const TVerbClickEvent& onClick, bool enabled = true,
                                TPropertyVerbEventClass verbClass = nullptr);
    TPropertyVerbProc* AddVerb(const std::string& caption, int imageIndex, TVerbClickProc onClick,
                               bool enabled = true, TPropertyVerbProcClass verbClass = nullptr);
    /// Highlights point (when defined) and flashes polyline (two points or
    /// more) in mode.
    TPropertyVerb* AddVerbFlash(const std::string& caption, int imageIndex,
                                const TModelPoint& point, std::span<const TModelPoint> polyline,
                                IContainer* container, TFlashPointsMode mode);
    TPropertyVerb* AddVerbFlash(const std::string& caption, const TModelPoint& point,
                                std::span<const TModelPoint> polyline, IContainer* container,
                                TFlashPointsMode mode);
    TPropertyVerb* AddVerbFlash(const TModelPoint& point, std::span<const TModelPoint> polyline,
                                IContainer* container, TFlashPointsMode mode);
    /// Highlights the model point of the row's view point (point rows only).
    TPropertyVerb* AddVerbPointFlash(const std::string& caption, int imageIndex,
                                     IContainer* container);
    TPropertyVerb* AddVerbPointFlash(const std::string& caption, IContainer* container);
    TPropertyVerb* AddVerbPointFlash(IContainer* container);
    /// Flashes an arrow from point in direction (radians counter-clockwise
    /// from +X in the model).
    TPropertyVerb* AddVerbDirectionFlash(const TModelPoint& point, double direction,
                                         IContainer* container);
    /// Shows the verbs as a modal pop-up menu left-aligned at at (screen
    /// pixels) beside buttonRect without covering it; a chosen verb runs
    /// after the menu closed, unless the menu is freed meanwhile.
    void ShowMenu(const TPoint& at, const TRect& buttonRect);
    /// Runs verb index for the row (what a chosen menu item posts).
    void RunVerb(int index);
    /// Token that expires with the menu.
    std::weak_ptr<const void> LifeToken() const { return FLife.Token(); }
    /// Whether the button has its narrow form (11 pixels wide without an image).
    bool Narrow() const { return FNarrow; }
    /// Chooses the narrow form.
    void SetNarrow(bool value) { FNarrow = value; }

private:
    TPropertyVerb* Append(std::unique_ptr<TPropertyVerb> verb);
    bool FNarrow = false;
    std::vector<std::unique_ptr<TPropertyVerb>> FVerbs;
    TLifeGuard FLife;
};

/// A menu command; a caption "-" makes a separator. Made with every field
/// zero: disabled, unchecked, tag 0, image 0.
class TPropertyVerb {
public:
    TPropertyVerb() = default;
    virtual ~TPropertyVerb() = default;
    TPropertyVerb(const TPropertyVerb&) = delete;
    TPropertyVerb& operator=(const TPropertyVerb&) = delete;

    virtual void Assign(const TPropertyVerb& source);
    virtual std::unique_ptr<TPropertyVerb> Clone() const;
    /// Whether the verb has a click handler.
    virtual bool HasHandler() const { return false; }
    /// Runs the handler for prop.
    virtual void Click(TProperty* prop) {}

    /// Menu text; "-" makes a separator.
    const std::string& Caption() const { return FCaption; }
    /// Sets the menu text.
    void SetCaption(std::string value) { FCaption = std::move(value); }
    /// Image of the tree's list; -1 for none.
    int ImageIndex() const { return FImageIndex; }
    /// Sets the image.
    void SetImageIndex(int value) { FImageIndex = value; }
    /// Whether the item can be chosen (a verb without a handler never can).
    bool Enabled() const { return FEnabled; }
    /// Enables or disables the item.
    void SetEnabled(bool value) { FEnabled = value; }
    /// Whether the item shows a check mark.
    bool Checked() const { return FChecked; }
    /// Sets the check mark.
    void SetChecked(bool value) { FChecked = value; }
    /// Free for the object's use.
    int32_t Tag() const { return FTag; }
    /// Sets the free tag.
    void SetTag(int32_t value) { FTag = value; }

private:
    std::string FCaption;
    int FImageIndex = 0;
    bool FEnabled = false;
    bool FChecked = false;
    int32_t FTag = 0;
};

/// A verb that runs a method.
class TPropertyVerbEvent : public TPropertyVerb {
public:
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;
    bool HasHandler() const override { return bool(FOnClick); }
    void Click(TProperty* prop) override;
    /// The method run on a click.
    const TVerbClickEvent& OnClick() const { return FOnClick; }
    /// Sets the method run on a click; an empty one disables the verb.
    void SetOnClick(TVerbClickEvent handler) { FOnClick = std::move(handler); }

private:
    TVerbClickEvent FOnClick;
};

/// A verb that runs a plain procedure.
class TPropertyVerbProc : public TPropertyVerb {
public:
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;
    bool HasHandler() const override { return FOnClick != nullptr; }
    void Click(TProperty* prop) override;
    /// The procedure run on a click.
    TVerbClickProc OnClick() const { return FOnClick; }
    /// Sets the procedure run on a click; null disables the verb.
    void SetOnClick(TVerbClickProc handler) { FOnClick = handler; }

private:
    TVerbClickProc FOnClick = nullptr;
};

/// A procedure verb that knows the map view (not owned; must outlive it).
class TPropertyVerbContainerProc : public TPropertyVerbProc {
public:
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;
    /// The map view the verb shows on (not owned); null for none.
    IContainer* Container() const { return FContainer; }
    /// Sets the map view (not owned; must outlive the verb).
    void SetContainer(IContainer* container) { FContainer = container; }

private:
    IContainer* FContainer = nullptr;
};

/// Highlights Point and flashes Polyline.
class TPropertyVerbModelPointProc : public TPropertyVerbContainerProc {
public:
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;

    TModelPoint Point = UndefinedModelPoint;
    std::vector<TModelPoint> Polyline;
    TFlashPointsMode FlashMode = fpmPoints;
};

/// Flashes an arrow from Point in Direction.
class TPropertyVerbDirectionProc : public TPropertyVerbContainerProc {
public:
    void Assign(const TPropertyVerb& source) override;
    std::unique_ptr<TPropertyVerb> Clone() const override;

    TModelPoint Point = UndefinedModelPoint;
    /// Radians counter-clockwise from +X in model coordinates.
    double Direction = 0;
};

/// The click procedure of model-point verbs: passes exceptions on.
void FlashModelPointVerb(TProperty* prop, TPropertyVerbProc* verb);
/// The click procedure of point-row verbs.
void FlashPointRowVerb(TProperty* prop, TPropertyVerbProc* verb);
/// The click procedure of direction verbs: swallows exceptions.
void FlashDirectionVerb(TProperty* prop, TPropertyVerbProc* verb);

/// The four device points of a direction arrow: start, tip and the two head
/// ends, 100 and 15 device pixels long whatever the model units.
struct TDirectionArrow {
    TPoint P0, P1, P2, P3;
};
TDirectionArrow DirectionArrow(TCoordinateTransformator& transformator, const TModelPoint& point,
                               double direction);

} // namespace ovl
