#pragma once
// Document components with the update protocol of the updatable objects, but
// without notification locks and without a modification check.

#include "figures/UndoTypes.h"
#include "figures/UpdatableObject.h"
#include "figures/UpdateBracket.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <string>

namespace ovl {

class TUndoManager;

/// Base of the document components. FUpdateFlags packs the update nesting
/// count (bits 0-15) and the finish mode (bits 30-31).
class TCustomUpdatableComponent : public TObject, public virtual IUndoableObject {
public:
    TCustomUpdatableComponent() = default;
    ~TCustomUpdatableComponent() override;
    TCustomUpdatableComponent(const TCustomUpdatableComponent&) = delete;
    TCustomUpdatableComponent& operator=(const TCustomUpdatableComponent&) = delete;

    /// Opens an update level; the outermost resets the changes and names the
    /// undo step UndoCaption. EUndoException STooManyBeginUpdate at 65535
    /// open levels.
    void BeginUpdate(const std::string& UndoCaption);
    /// Closes the innermost level; the outermost closes the undo level with
    /// the chosen finish mode, then runs EndChanges and NotifyChanges.
    /// EUndoException SEndUpdateWithoutBeginUpdate without an open level.
    void EndUpdate();
    /// Asks the closing outermost EndUpdate to undo the changes at once; wins
    /// over AbortAfterUpdated.
    void RollbackAfterUpdated() { FUpdateFlags |= RollbackBit; }
    /// Asks the closing outermost EndUpdate to record no undo step.
    void AbortAfterUpdated() { FUpdateFlags |= AbortBit; }
    /// True while an update is open.
    bool IsUpdating() const { return GetUpdateCount() != 0; }
    /// Open update levels, 0 to 65535.
    int GetUpdateCount() const { return UpdateCountOf(FUpdateFlags); }
    /// Marks the component as being destroyed: nothing is reported from now.
    void BeforeDestruction() { FDestroying = true; }
    /// True once BeforeDestruction ran.
    bool IsDestroying() const { return FDestroying; }

protected:
    /// Runs at the end of an outermost update (base: nothing).
    virtual void EndChanges() {}
    /// Reports the collected changes (base: nothing).
    virtual void Changed() {}
    /// Forgets the collected changes (base: nothing).
    virtual void ResetChanges() {}

    void SetUpdateCount(int Value) { SetUpdateCountOf(FUpdateFlags, Value); }
    /// Changed, unless the component is being destroyed.
    void NotifyChanges();
    void RestoreBeginUpdate() { BeginUpdate(std::string()); }
    void RestoreEndUpdate() { EndUpdate(); }

    std::uint32_t FUpdateFlags = 0;

private:
    bool FDestroying = false;
};

} // namespace ovl
