#include "databases/automation/ComponentOwner.h"

#include "databases/automation/CustomComponentTwin.h"
#include "platform/dataset/Field.h"
#include "platform/rtl/ProgramUnits.h"

#include <algorithm>
#include <memory>

namespace ovl {

namespace {

constexpr const char* SComponentOwnerUnit = "ComponentOwner";

// The program's registry as its unit keeps it: twins are made by automation
// members that know nothing of the program, so they find it through the
// running program. Filled and emptied only by the unit, on the GUI thread.
struct TComponentOwnerSlot {
    std::unique_ptr<TComponentOwner> Owner;
};

} // namespace

TComponentOwner::~TComponentOwner()
{
    // Twins outlive the registry when clients still hold them: they are
    // detached and answer neutral values from now on.
    while (!FItems.empty()) {
        TCCustomComponent* twin = FItems.back();
        FItems.pop_back();
        const TComponentRef component = twin->Component();
        if (TComponent* c = component.Component())
            RemoveFreeNotification(c);
        else if (TField* f = component.Field())
            f->RemoveFreeNotification(this);
        twin->Detach();
    }
}

TComponentOwner* TComponentOwner::Instance()
{
    const auto* slot = TProgramUnits::FindRunning<TComponentOwnerSlot>();
    return slot ? slot->Owner.get() : nullptr;
}

void TComponentOwner::Add(TCCustomComponent& twin, TComponentRef component)
{
    if (TComponent* c = component.Component())
        c->FreeNotification(this);
    else if (TField* f = component.Field())
        f->FreeNotification(this);
    FItems.push_back(&twin);
}

void TComponentOwner::Remove(TCCustomComponent& twin, TComponentRef component)
{
    std::erase(FItems, &twin);
    if (!component || Find(component))
        return;
    if (TComponent* c = component.Component())
        RemoveFreeNotification(c);
    else if (TField* f = component.Field())
        f->RemoveFreeNotification(this);
}

TCCustomComponent* TComponentOwner::Find(TComponentRef component) const
{
    const void* identity = component.Identity();
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Component().Identity() == identity)
            return *it;
    return nullptr;
}

void TComponentOwner::FieldFreed(TField& field) noexcept
{
    DetachTwinsOf(&field);
}

void TComponentOwner::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        DetachTwinsOf(AComponent);
}

void TComponentOwner::DetachTwinsOf(const void* identity) noexcept
{
    // From the last to the first; a detached twin leaves the list, as it
    // is listed only while attached.
    for (std::size_t i = FItems.size(); i-- > 0;) {
        if (i < FItems.size() && FItems[i]->Component().Identity() == identity) {
            TCCustomComponent* twin = FItems[i];
            FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
            twin->Detach();
        }
    }
}

void AddComponentOwnerUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(
        SComponentOwnerUnit,
        [&Program] {
            Program.Object<TComponentOwnerSlot>().Owner = std::make_unique<TComponentOwner>();
        },
        [&Program] {
            if (auto* slot = Program.FindObject<TComponentOwnerSlot>())
                slot->Owner.reset();
        });
}

} // namespace ovl
