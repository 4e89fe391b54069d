/*
 * Gives document components nested updates that form one undo step, by passing the shared bracket
 * functions callbacks bound to the component. The manager is asked for only when an outermost
 * level opens or closes.
 */
#include "figures/UpdatableComponent.h"

#include "figures/UpdateBracket.h"

namespace ovl {

TCustomUpdatableComponent::~TCustomUpdatableComponent() = default;

void TCustomUpdatableComponent::BeginUpdate(const std::string& UndoCaption)
{
    BeginUpdateLevel([this] { return GetUndoManager(); }, FUpdateFlags, UndoCaption,
                     [this] { ResetChanges(); }, [this] { RestoreEndUpdate(); });
}

void TCustomUpdatableComponent::EndUpdate()
{
    EndUpdateLevel([this] { return GetUndoManager(); }, FUpdateFlags,
                   [this] { RestoreBeginUpdate(); },
                   [this] {
                       // EndChanges runs first, so what it still alters is there when Changed
                       // reports.
                       EndChanges();
                       NotifyChanges();
                   });
}

void TCustomUpdatableComponent::NotifyChanges()
{
    if (!FDestroying)
        Changed();
}

} // namespace ovl
