#pragma once
// Synthetic input for the widget tests: keys, typed text, clicks and focus on
// an offscreen form that is the active window.

#include <QEvent>
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QWidget;

namespace ovl::test {

/// Delivers what is pending: posted events, timers due, deferred deletes.
void Drain();

/// Runs the event loop until done() or the limit (milliseconds) passes;
/// answers done().
bool WaitUntil(const std::function<bool()>& done, int limitMs = 5000);

/// A key press (and release) sent as the keyboard would; answers whether the
/// press was accepted by someone.
bool Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString());

/// Types each character of text.
void Type(QWidget* w, const QString& text);

/// One mouse event of `type` at `at` (w's pixels) with `button`.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton);

/// A left click (press and release) at `at` (w's pixels).
void Click(QWidget* w, QPoint at);

/// Makes form the active window and gives w the focus.
void Activate(QWidget* form, QWidget* w);

} // namespace ovl::test
