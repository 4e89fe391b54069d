#pragma once
// Plays a left-button drag with the mouse. The press starts the drag's tracking
// loop and returns only when the drag is over, so every later step is queued
// before the press and the loop runs it, in order. Each event is made only when
// its turn comes: mouse events made together would share one event point.

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace ovl::test {

class TDragScript {
public:
    /// w: the widget that takes the press (its pixels are the points given).
    explicit TDragScript(QWidget* w) : FWidget(w) {}

    /// The mouse moves to at with the left button held.
    TDragScript& Move(QPoint at)
    {
        Post(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        return *this;
    }
    /// The left button goes up at at.
    TDragScript& Release(QPoint at)
    {
        Post(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return *this;
    }
    /// A key press and release.
    TDragScript& Key(int key)
    {
        QCoreApplication::postEvent(FWidget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(FWidget,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        return *this;
    }
    /// Runs step at this point of the drag.
    TDragScript& Then(std::function<void()> step)
    {
        QMetaObject::invokeMethod(FWidget, std::move(step), Qt::QueuedConnection);
        return *this;
    }
    /// Presses the left button at at; returns when the press handler has.
    void Press(QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(FWidget->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(FWidget, &e);
    }

private:
    void Post(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* w = FWidget;
        Then([=] {
            QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        });
    }

    QWidget* FWidget;
};

/// The shape of the cursor shown over everything, -1 when none is.
inline int OverrideShape()
{
    const QCursor* c = QApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

} // namespace ovl::test
