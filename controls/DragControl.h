#pragma once
// Dragging between controls: a drag object stands for what is dragged and
// chooses the cursor, and the control under the mouse (a TDragControl) is told
// where the drag enters, moves, leaves and drops. A drag runs as a tracking
// loop from the press that starts it to the release that drops it; Escape, or a
// release where no target accepted, cancels it and drops nothing.

#include "platform/rtl/Types.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ovl {

class TDragControl;
class TDragSession;

/// How a control starts dragging: only when asked (BeginDrag), or by itself on
/// a left press.
enum TDragMode { dmManual, dmAutomatic };

/// The step of a drag that a target sees in DragOver.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

/// What the drag layer tells a target: the three DragOver steps (in the order
/// of TDragState), the drop, and the cancel of a drag that was over it.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

/// What is being dragged. The drag layer owns it from the start of the drag to
/// its end.
class TDragObject {
public:
    virtual ~TDragObject();

    /// The cursor index to show with the mouse at (x, y) of the target's
    /// client; accepted tells whether the target under it accepts the drop
    /// (false without a target). crDrag when accepted, else crNoDrop.
    virtual int GetDragCursor(bool accepted, int x, int y);
    /// The control under the mouse that takes drag messages, or nullptr.
    TDragControl* DragTarget() const { return FDragTarget; }
    /// Where the mouse is (screen pixels).
    TPoint DragPos() const { return FDragPos; }

private:
    friend class TDragSession;
    TDragControl* FDragTarget = nullptr;
    TPoint FDragPos;
};

/// A drag object that stands for a control: the control is dragged.
class TDragControlObject : public TDragObject {
public:
    /// control (not owned) must be a widget; Control() answers nullptr once that
    /// widget is gone.
    explicit TDragControlObject(TDragControl* control);
    ~TDragControlObject() override;

    TDragControl* Control() const;
    /// The control's DragCursor when accepted, else crNoDrop.
    int GetDragCursor(bool accepted, int x, int y) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

/// The control drag object that the drag layer makes for a control whose drag
/// started without one; targets see the control itself as the source.
class TDragControlObjectEx : public TDragControlObject {
public:
    using TDragControlObject::TDragControlObject;
};

/// The source of a drag as a target's events see it.
struct TDragSource {
    /// The drag object (never nullptr while a drag runs).
    TDragObject* Object = nullptr;
    /// The control a TDragControlObjectEx stands for; nullptr for other objects.
    TDragControl* Control = nullptr;

    /// The source for object, its control unwrapped from a TDragControlObjectEx.
    static TDragSource Of(TDragObject& object);
};

/// A control that can be dragged and that takes drops: mixed into a widget.
class TDragControl {
public:
    using TDragOverEvent = std::function<void(TDragControl* sender, const TDragSource& source,
                                              int x, int y, TDragState state, bool& accept)>;
    using TDragDropEvent =
        std::function<void(TDragControl* sender, const TDragSource& source, int x, int y)>;
    /// May supply the drag object; one left empty is made by the drag layer.
    using TStartDragEvent =
        std::function<void(TDragControl* sender, std::unique_ptr<TDragObject>& dragObject)>;
    /// target: where it was dropped, nullptr after a cancel (x and y then 0).
    using TEndDragEvent =
        std::function<void(TDragControl* sender, TDragControl* target, int x, int y)>;

    /// widget: this control as a widget (not owned).
    explicit TDragControl(QWidget* widget);
    virtual ~TDragControl();
    TDragControl(const TDragControl&) = delete;
    TDragControl& operator=(const TDragControl&) = delete;

    /// This control as a widget.
    QWidget* DragWidget() const { return FWidget; }
    /// The widget whose pixels the x and y of the drag calls are (the control
    /// itself unless a derived control says otherwise).
    virtual QWidget* DragClient() const { return FWidget; }

    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    /// The cursor index shown while a drag of this control is over a target
    /// that accepts it (crDrag by default).
    int DragCursor() const { return FDragCursor; }
    void SetDragCursor(int value) { FDragCursor = value; }

    /// Drags this control and returns when the drag has ended. immediate: the
    /// drag is on at once; otherwise once the mouse has moved threshold pixels
    /// (Manhattan length; -1: the platform's start distance) from startPos
    /// (screen pixels; by default where the mouse is). Nothing happens while
    /// this control is dragging already.
    void BeginDrag(bool immediate, int threshold = -1, std::optional<TPoint> startPos = {});
    /// A drag of this control is running.
    bool Dragging() const { return FSession != nullptr; }
    /// Where the running drag started (screen pixels); (0, 0) without one.
    TPoint DragStartPos() const;
    /// Ends the running drag of this control: a drop on the target under the
    /// mouse when drop is true and it accepts, else a cancel.
    void EndDrag(bool drop);

    /// Handles a message of the drag layer at screenPos: the DragOver steps
    /// answer whether the target accepts; a drop runs DragDrop and a cancel
    /// DragCanceled, both answering true.
    virtual bool DragMessage(TDragMessage message, TDragObject& object, const TPoint& screenPos);
    /// Accepts only when OnDragOver is set and leaves accept true.
    virtual void DragOver(const TDragSource& source, int x, int y, TDragState state, bool& accept);
    /// Raises OnDragDrop.
    virtual void DragDrop(const TDragSource& source, int x, int y);
    /// A drag that was over this control was cancelled; nothing by default.
    virtual void DragCanceled() {}
    /// Raises OnStartDrag; called as the drag starts.
    virtual void DoStartDrag(std::unique_ptr<TDragObject>& dragObject);
    /// Raises OnEndDrag; called as the drag ends (target nullptr: cancelled).
    virtual void DoEndDrag(TDragControl* target, int x, int y);

    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;

private:
    friend class TDragSession;
    QWidget* FWidget;
    TDragMode FDragMode = dmManual;
    int FDragCursor;
    TDragSession* FSession = nullptr;
};

} // namespace ovl
