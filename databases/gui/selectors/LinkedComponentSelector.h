#pragma once
// A drop-down list that knows the next list of a chain of selectors (an
// interface, then its databases, their datasets, their fields) and keeps
// its selection by id when its items are filled again.

#include "base/gui/ComboEdit.h"

#include <QPointer>

#include <functional>
#include <string>

namespace ovl {

/// The base of the chained selectors. The user's choice (the combo's own
/// `activated`) runs UserChange, which hands the choice on down the chain
/// and then raises OnChange; a choice made by code raises nothing.
class TLinkedComponentSelector : public TAutoSizeComboBox {
public:
    explicit TLinkedComponentSelector(QWidget* parent = nullptr);

    /// The next selector of the chain (not owned; forgotten when it goes).
    QWidget* LinkComponent() const { return FLinkComponent; }
    void SetLinkComponent(QWidget* value) { FLinkComponent = value; }

    /// Fills the items again and selects what was selected before, by id
    /// (see AfterRebuild); what every setter that changes the source calls.
    void Rebuild();
    /// The first item; a change rebuilds keeping the selection (hides the
    /// base's setter, which would lose it).
    void SetNoneText(const std::string& value);

    /// Raised after the user's choice has been handed on.
    std::function<void()> OnChange;
    /// Raised when the selector chose an item for itself (see
    /// TCustomDBSelector::AutoSelect); nothing is handed on then.
    std::function<void()> OnAutoSelected;

protected:
    /// Runs after every Rebuild: descendants select their remembered item.
    virtual void AfterRebuild() {}
    /// Remembers what is selected before the items go.
    virtual void BeforeRebuild() {}
    /// The user chose an item: descendants hand it on, then call this one.
    virtual void UserChange();

private:
    QPointer<QWidget> FLinkComponent;
};

} // namespace ovl
