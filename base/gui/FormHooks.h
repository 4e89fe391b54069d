#pragma once
// Hooks of the application's forms: quiet timers that do not drive the idle
// update pass, a replaceable wait for the next event, and centring of modal
// dialogs on the window that was active when they were opened, kept on the
// screen.

#include "platform/rtl/Types.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

namespace ovl {

class TIdleService;

/// Top-left corner of a window of `size` centred on `reference` (division
/// toward zero), then pushed inside `screen`: left first off the right edge,
/// then right off the left edge; the same vertically.
TPoint CenteredPosition(const TRect& reference, TSize size, const TRect& screen);

/// Moves top-level `form` to the centre of `owner`'s window frame (the screen
/// when there is none), kept inside the usable area of the owner's screen.
void CenterOnWindow(QWidget& form, const QWidget* owner);

/// The hooks of one application. Modal dialogs shown while it lives are
/// centred on their modal owner unless they were placed explicitly.
class TFormHooks : public QObject {
public:
    /// Works with `idle`, the application's idle service (not owned; must
    /// outlive the hooks), and watches the running application's windows.
    explicit TFormHooks(TIdleService& idle);
    ~TFormHooks() override;

    /// Ticks of `timer` no longer end idleness; nothing for nullptr.
    void RegisterQuietTimer(QTimer* timer);
    void UnregisterQuietTimer(QTimer* timer);
    bool IsQuietTimer(const QTimer* timer) const;

    /// Replaces the wait for the next event (an empty function restores it).
    void SetWaitHook(std::function<int()> hook) { FWaitHook = std::move(hook); }
    /// Calls the wait hook, or waits for and handles the next events.
    int DoWaitMessage();

    /// The window that was active when the current modal form was shown.
    QWidget* ModalOwnerWindow() const { return FModalOwner; }
    void SetModalOwnerWindow(QWidget* window) { FModalOwner = window; }
    /// Left and top of a window of width x height centred on the modal
    /// owner, else on the active window, else on the screen; kept on the
    /// screen.
    void CenterOnModalOwner(int width, int height, int& left, int& top) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TIdleService& FIdle;
    std::function<int()> FWaitHook;
    QPointer<QWidget> FModalOwner;
};

} // namespace ovl
