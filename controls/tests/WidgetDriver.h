#pragma once
// Synthetic input for the widget tests: keys, typed text, clicks and focus on
// an offscreen form that is the active window.

#include "controls/ComplexEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {

inline void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Runs the event loop until done() or the limit passes; answers done().
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

/// A key press (and release) sent as the keyboard would; answers whether the
/// press was accepted by someone.
inline bool Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    const bool accepted = QApplication::sendEvent(w, &press) && press.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    return accepted;
}

/// Types each character of text.
inline void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isDigit()    ? Qt::Key_0 + (c.unicode() - '0')
                        : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                       : int(c.unicode());
        Key(w, key, Qt::NoModifier, QString(c));
    }
}

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

/// Makes form the active window and gives w the focus.
inline void Activate(QWidget* form, QWidget* w)
{
    form->show();
    QApplication::setActiveWindow(form);
    w->setFocus(Qt::OtherFocusReason);
    Drain();
}

/// Records OnModify: reasons and the text at each.
struct TModifyLog {
    std::vector<std::pair<TModifyReason, std::string>> Events;
    int Depth = 0;
    int MaxDepth = 0;

    void Attach(TCustomComplexEdit* edit)
    {
        edit->SetOnModify([this](TCustomComplexEdit* sender, TModifyReason reason) {
            ++Depth;
            MaxDepth = std::max(MaxDepth, Depth);
            Events.emplace_back(reason, sender->Text());
            --Depth;
        });
    }
};

using TEvents = std::vector<std::pair<TModifyReason, std::string>>;

} // namespace ovl::test
