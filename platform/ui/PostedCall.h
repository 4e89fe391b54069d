#pragma once
// Posted calls: work handed to the event queue to run after the current event
// handler has returned, as a posted window message would. A call whose target
// (or guard) is gone by then is dropped.

#include <functional>
#include <memory>

class QObject;

namespace ovl {

/// Lifetime token for objects that are not QObjects (rows, menus): a call
/// posted with Token() is dropped once the guard is destroyed.
class TLifeGuard {
public:
    TLifeGuard() : FAlive(std::make_shared<char>(0)) {}
    TLifeGuard(const TLifeGuard&) : TLifeGuard() {}
    TLifeGuard& operator=(const TLifeGuard&) { return *this; }
    std::weak_ptr<const void> Token() const { return FAlive; }

private:
    std::shared_ptr<char> FAlive;
};

/// Runs call on target's thread after the current handler returns (events
/// already queued run first). Dropped when target is destroyed before then.
void PostCall(QObject* target, std::function<void()> call);

/// The same, also dropped when guard has expired by then.
void PostCall(QObject* target, std::weak_ptr<const void> guard, std::function<void()> call);

} // namespace ovl
