/*
 * An event filter on the application notes activity and starts a zero-interval timer, whose
 * timeout runs the update handlers once for the whole burst. Quiet timers, receiver and type
 * pairs, and quiet types are consulted in the filter, so their events schedule nothing. All state
 * sits in TImpl, which is at once the filter, the owner of the timer and the context of its
 * connection, so destroying it ends all three.
 */
#include "platform/ui/IdleService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace ovl {

namespace {

// Events that end idleness: user input, posted calls and ticks of the
// application's timers. Paints, layouts and Qt's own housekeeping do not.
bool EndsIdle(QObject* receiver, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::MetaCall:
        return true;
    case QEvent::Timer:
        // Ticks from QObject::startTimer reach the object that started them, so they count only if
        // that object is itself a QTimer.
        return qobject_cast<QTimer*>(receiver) != nullptr;
    default:
        return false;
    }
}

} // namespace

struct TIdleService::TImpl : QObject {
    // QPointer turns null when its timer is destroyed, so a new object at the same address does
    // not inherit the quiet mark.
    std::vector<QPointer<QTimer>> Quiet;
    std::vector<std::pair<QPointer<QObject>, int>> QuietPairs;
    std::vector<int> QuietTypes;
    // Ordered by id, and ids only grow, which is what makes handlers run in the order they were
    // added.
    std::map<int, std::function<void()>> Handlers;
    int NextId = 1;
    int Passes = 0;
    bool Pending = false;
    QTimer Idle;

    bool IsQuiet(const QObject* timer) const
    {
        // The null test keeps entries of destroyed timers from matching a null argument.
        return std::any_of(Quiet.begin(), Quiet.end(),
                           [timer](const QPointer<QTimer>& t) { return t && t == timer; });
    }

    bool IsQuietEvent(const QObject* receiver, int type) const
    {
        if (type == QEvent::Timer && IsQuiet(receiver))
            return true;
        if (std::find(QuietTypes.begin(), QuietTypes.end(), type) != QuietTypes.end())
            return true;
        return std::any_of(QuietPairs.begin(), QuietPairs.end(), [&](const auto& p) {
            return p.first && p.first == receiver && p.second == type;
        });
    }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        // The service's own timer is a QTimer as well; without this test each pass would schedule
        // the next one and the application would never be idle.
        if (receiver == &Idle || !EndsIdle(receiver, e))
            return false;
        if (IsQuietEvent(receiver, int(e->type())))
            return false;
        Pending = true;
        // A running timer is left alone, so ten key presses handled before it fires give one pass.
        // The filter returns false on every path, so events still reach their receivers.
        if (!Idle.isActive())
            Idle.start();
        return false;
    }
};

TIdleService::TIdleService(QCoreApplication* app) : FImpl(std::make_unique<TImpl>())
{
    if (!app)
        app = QCoreApplication::instance();
    // A zero timer fires once the events queued now have been handled.
    FImpl->Idle.setSingleShot(true);
    FImpl->Idle.setInterval(0);
    QObject::connect(&FImpl->Idle, &QTimer::timeout, FImpl.get(), [this] {
        if (FImpl->Pending) {
            // Cleared before the pass, so activity seen while handlers run, for example in a
            // nested event loop, marks a new pass instead of being lost.
            FImpl->Pending = false;
            RunUpdatePass();
        }
    });
    // With no application there is nothing to watch, and passes run only through direct calls of
    // RunUpdatePass.
    if (app)
        app->installEventFilter(FImpl.get());
}

TIdleService::~TIdleService() = default;

void TIdleService::RegisterQuietTimer(QTimer* timer)
{
    if (timer && !FImpl->IsQuiet(timer))
        FImpl->Quiet.emplace_back(timer);
}

void TIdleService::UnregisterQuietTimer(QTimer* timer)
{
    // Entries whose timer has been destroyed are swept out here too.
    std::erase_if(FImpl->Quiet, [timer](const QPointer<QTimer>& t) { return t == timer || !t; });
}

bool TIdleService::IsQuietTimer(const QTimer* timer) const
{
    return FImpl->IsQuiet(timer);
}

void TIdleService::AddQuietMessage(QObject* receiver, int eventType)
{
    // A pair that is already quiet by its type or as a registered timer's tick is not stored.
    if (receiver && !FImpl->IsQuietEvent(receiver, eventType))
        FImpl->QuietPairs.emplace_back(receiver, eventType);
}

void TIdleService::RemoveQuietMessage(QObject* receiver, int eventType)
{
    std::erase_if(FImpl->QuietPairs, [&](const auto& p) {
        return !p.first || (p.first == receiver && p.second == eventType);
    });
}

void TIdleService::AddQuietMessageId(int eventType)
{
    if (std::find(FImpl->QuietTypes.begin(), FImpl->QuietTypes.end(), eventType) ==
        FImpl->QuietTypes.end())
        FImpl->QuietTypes.push_back(eventType);
}

bool TIdleService::IsQuietMessage(const QObject* receiver, int eventType) const
{
    return FImpl->IsQuietEvent(receiver, eventType);
}

int TIdleService::AddUpdateHandler(std::function<void()> handler)
{
    int id = FImpl->NextId++;
    FImpl->Handlers.emplace(id, std::move(handler));
    return id;
}

void TIdleService::RemoveUpdateHandler(int id)
{
    FImpl->Handlers.erase(id);
}

void TIdleService::RunUpdatePass()
{
    // Counted before the handlers run, so a handler reading the count sees its own pass included;
    // a pass without handlers counts too.
    ++FImpl->Passes;
    // A handler may remove handlers: walk a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& [id, h] : FImpl->Handlers)
        ids.push_back(id);
    for (int id : ids) {
        // Looked up again because an earlier handler may have removed it: with ids 1, 2 and 3, if
        // 1 removes 2, then 1 and 3 run. Handlers added during the pass are not in the snapshot
        // and wait for the next one.
        auto it = FImpl->Handlers.find(id);
        if (it != FImpl->Handlers.end() && it->second)
            it->second();
    }
}

int TIdleService::UpdatePassCount() const
{
    return FImpl->Passes;
}

} // namespace ovl
