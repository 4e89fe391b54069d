#pragma once
// Components: objects with an owner that frees them and with free
// notification, so that whoever refers to a component hears when it goes.

#include "platform/rtl/Object.h"

#include <string>
#include <vector>

namespace ovl {

/// What Notification reports.
enum TOperation : int { opInsert, opRemove };

/// A named object that may own others. An owner destroys what it owns, last
/// first, when it is destroyed; a component destroyed directly leaves its
/// owner's list. Components that asked for free notification (and the owner)
/// hear Notification(this, opRemove) when it goes: by then its derived parts
/// are gone, so the receiver only compares the pointer with what it holds.
/// Owned components must be made with new. Not copyable.
class TComponent : public TObject {
public:
    /// Joins `AOwner`'s components when given (not owned by the caller then).
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return FName; }
    void SetName(std::string value) { FName = std::move(value); }
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    /// Raises EListError-like Exception outside 0..ComponentCount-1.
    TComponent* Components(int index) const;
    /// The owned component of a name (without regard to case); nullptr when none.
    TComponent* FindComponent(const std::string& name) const;
    /// Takes `component` over from its present owner.
    void InsertComponent(TComponent* component);
    /// Gives `component` up; the caller owns it then.
    void RemoveComponent(TComponent* component);

    /// `component` will hear Notification(this, opRemove) when this goes
    /// (and this when it goes). Asking twice is asking once.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    /// Told of components that join the owner (opInsert) and of components
    /// that go (opRemove). The default tells the owned components in turn.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    void Link(TComponent* component);
    void Unlink(TComponent* component);

    std::string FName;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;   ///< owned
    std::vector<TComponent*> FFreeNotifies; ///< not owned; linked both ways
};

} // namespace ovl
