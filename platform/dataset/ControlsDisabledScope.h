#pragma once
// Keeps a dataset's controls quiet for the length of a scope: a walk over the
// records moves the cursor many times, and the controls see only where it
// ends. However the scope ends the controls come back, so a failed walk does
// not leave a grid frozen.

#include "platform/dataset/DataSet.h"
#include "platform/rtl/ScopeExit.h"

namespace ovl {

/// Disables a dataset's controls when made and enables them when destroyed.
/// The dataset must outlive the scope. As with TScopeExit, a failure of the
/// enabling reaches the caller only when the scope ends normally.
class TControlsDisabledScope {
public:
    /// Disables dataSet's controls until the scope ends.
    [[nodiscard]] explicit TControlsDisabledScope(TDataSet& dataSet) : FEnable(Disable(dataSet)) {}

private:
    struct TEnable {
        TDataSet* DataSet;
        void operator()() const { DataSet->EnableControls(); }
    };
    static TEnable Disable(TDataSet& dataSet)
    {
        dataSet.DisableControls();
        return {&dataSet};
    }

    TScopeExit<TEnable> FEnable;
};

} // namespace ovl
