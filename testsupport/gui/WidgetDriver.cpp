/*
 * Sends input events straight to a widget, so its handlers have run when the call returns. Typed
 * text is built from single keys and a click from two mouse events. Drain and WaitUntil run the
 * event queue for whatever those handlers post.
 */
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ovl::test {

void Drain()
{
    // A handled event may post another one, so three passes let short chains finish.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletes waiting when no event loop runs, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met in the last pass counts even when time is up.
    return done();
}

bool Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    const bool accepted = QApplication::sendEvent(w, &press) && press.isAccepted();
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    return accepted;
}

void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // '7' gives Key_0 + 7 and 'c' gives Key_A + 2; the case survives only in the text.
        const int key = c.isDigit()    ? Qt::Key_0 + (c.unicode() - '0')
                        : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                       : int(c.unicode());
        Key(w, key, Qt::NoModifier, QString(c));
    }
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    // The held buttons are those after the event: none after a release, while a move reports
    // button as held, which makes it a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint at)
{
    Mouse(w, QEvent::MouseButtonPress, at);
    Mouse(w, QEvent::MouseButtonRelease, at);
}

void Activate(QWidget* form, QWidget* w)
{
    form->show();
    QApplication::setActiveWindow(form);
    w->setFocus(Qt::OtherFocusReason);
    Drain();
}

} // namespace ovl::test
