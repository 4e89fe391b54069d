#include "platform/ui/PostedCall.h"

#include <QMetaObject>
#include <QObject>

namespace ovl {

void PostCall(QObject* target, std::function<void()> call)
{
    if (!target || !call)
        return;
    // Queued invocation with target as context: Qt discards the pending call
    // together with the target's other posted events when it is deleted.
    QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
}

void PostCall(QObject* target, std::weak_ptr<const void> guard, std::function<void()> call)
{
    if (!call)
        return;
    PostCall(target, [guard = std::move(guard), call = std::move(call)] {
        if (!guard.expired())
            call();
    });
}

} // namespace ovl
