#include "documents/composition/CompositionComponent.h"

#include "base/DebugError.h"

#include <algorithm>

namespace ovl {

TCompositionComponent::TCompositionComponent(ICompositionComponentEvents* ownerEvents)
    : FOwnerEvents(ownerEvents)
{
}

TCompositionComponent::~TCompositionComponent()
{
    if (FObservers.empty())
        return;
    // A destructor must not throw: the error is logged whatever the mode.
    try {
        DebugErrorFmt(SObserversLeft, {ClassName(), int(FObservers.size())}, false);
    } catch (...) {
        // Swallowed: the report itself failed; a destructor can do no more.
    }
}

void TCompositionComponent::AddChanges(TCompositionChanges changes)
{
    FChanges += changes;
    // Changes added while the component reports (ProcessChanges may add
    // some) travel with that report.
    if (!IsUpdating() && !FReporting)
        NotifyChanges();
}

void TCompositionComponent::Advise(const TCompositionComponentChangedEvent& observer)
{
    if (observer.Code == nullptr)
        return;
    if (std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end())
        return;
    FObservers.push_back(observer);
}

void TCompositionComponent::Unadvise(const TCompositionComponentChangedEvent& observer)
{
    const auto found = std::find(FObservers.begin(), FObservers.end(), observer);
    if (found != FObservers.end())
        FObservers.erase(found);
}

TUndoManager* TCompositionComponent::GetUndoManager()
{
    return FOwnerEvents != nullptr ? FOwnerEvents->GetUndoManager() : nullptr;
}

void TCompositionComponent::ObjectChanged(TObject* /*Sender*/, std::uint32_t /*Changes*/)
{
    AddChanges({ccObject});
}

void TCompositionComponent::ProcessChanges(TCompositionChanges& /*changes*/) {}

void TCompositionComponent::Changed()
{
    if (FChanges.Empty())
        return;
    struct TClearAtEnd {
        TCompositionComponent& Self;
        ~TClearAtEnd()
        {
            Self.FChanges = {};
            Self.FReporting = false;
        }
    } clear{*this};
    FReporting = true;
    ProcessChanges(FChanges);
    if (FChanges.Empty())
        return;
    const auto changes = FChanges;
    if (FOwnerEvents != nullptr)
        FOwnerEvents->ComponentChanged(this, changes);
    TellObservers(changes);
}

void TCompositionComponent::TellObservers(TCompositionChanges changes)
{
    // An observer may unadvise itself or others while being told: walk a copy.
    const auto observers = FObservers;
    for (const auto& observer : observers) {
        try {
            observer.Code(observer.Data, this, changes);
        } catch (...) {
            // Swallowed: one failing observer must not keep the others uninformed.
        }
    }
}

} // namespace ovl
