#pragma once
// Ownership of the bar and menu objects as their callers expect it: an object
// made with an owner is freed by that owner (the last made first), can be freed
// directly at any time (it then leaves its owner), and an owner can free
// everything it owns while it stays.

#include "platform/rtl/Object.h"

#include <string>
#include <vector>

namespace ovl {

class TBarComponent : public TObject {
public:
    /// Made with owner (which then owns it) or without (the caller owns it).
    explicit TBarComponent(TBarComponent* owner = nullptr);
    /// Frees what it owns and leaves its owner.
    ~TBarComponent() override;
    TBarComponent(const TBarComponent&) = delete;
    TBarComponent& operator=(const TBarComponent&) = delete;

    /// The owner, or null.
    TBarComponent* Owner() const { return FOwner; }
    /// Number of the objects owned.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// Owned object index (0 .. ComponentCount() - 1), in the order they were made.
    TBarComponent* Components(int index) const { return FComponents.at(index); }
    /// Frees every owned object, the last made first.
    void DestroyComponents();

    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }
    /// A number for the caller's own use; 0 initially.
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

private:
    TBarComponent* FOwner;
    std::vector<TBarComponent*> FComponents; // owned
    std::string FName;
    int FTag = 0;
};

} // namespace ovl
