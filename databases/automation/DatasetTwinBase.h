#pragma once
// What every twin of a dataset shares, whatever interface it answers: the
// twin class that the registry checks a dataset's twin against.

#include "databases/automation/ComponentTwin.h"
#include "platform/dataset/DataSet.h"

#include <utility>

namespace ovl {

/// A twin of a dataset component.
class TCDatasetBase : public TCComponent {
public:
    /// The wrapped dataset, nullptr once detached.
    TDataSet* Dataset() const { return static_cast<TDataSet*>(Component().Component()); }

protected:
    explicit TCDatasetBase(TDataSet* ADataset) : TCComponent(TComponentRef(ADataset)) {}

    /// fn(dataset) as an automation result; `neutral` once detached.
    template <class R, class F> ComResult<R> Call(R neutral, F&& fn) const noexcept
    {
        return SafeCall([&]() -> R {
            TDataSet* d = Dataset();
            return d ? R(fn(*d)) : std::move(neutral);
        });
    }
    /// fn(dataset) as an automation result; nothing once detached.
    template <class F> ComResult<void> Do(F&& fn) const noexcept
    {
        return SafeCall([&] {
            if (TDataSet* d = Dataset())
                fn(*d);
        });
    }
};

} // namespace ovl
