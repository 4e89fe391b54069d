#include "configurator/gui/ResponsiveRead.h"

#include "configurator/core/LockWait.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>

namespace ovl {

namespace {

// The wait cursor from the first step that had to wait to the read's end.
class TWaitCursor {
public:
    TWaitCursor() = default;
    ~TWaitCursor()
    {
        if (FShown)
            QApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    void Show()
    {
        if (FShown)
            return;
        FShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

private:
    bool FShown = false;
};

} // namespace

void ReadResponsively(TADOConnection& connection, int waitMs, const std::function<void()>& read)
{
    TWaitCursor cursor;
    ReadWithinLockWait(
        connection, read,
        [&cursor] {
            cursor.Show();
            // Input is held back: a click now would start a second
            // action on the connection this read is using.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        waitMs);
}

} // namespace ovl
