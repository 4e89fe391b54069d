/*
 * Pushes the override cursor on the first step and pops it on destruction, so a wait without steps
 * leaves the cursor alone.
 */
#include "configurator/gui/ResponsiveWait.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

namespace ovl {

TResponsiveWait::~TResponsiveWait()
{
    if (FCursorShown)
        QApplication::restoreOverrideCursor();
}

void TResponsiveWait::Step()
{
    if (!FCursorShown) {
        FCursorShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ovl
