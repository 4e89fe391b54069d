#pragma once
// The chained selectors of database objects: each item carries its object
// and the object's id, so that a list filled again finds the same object by
// id even when its name or its place changed.

#include "databases/gui/selectors/LinkedComponentSelector.h"

#include <QVariant>

#include <string>

namespace ovl {

/// The base of the interface, database and dataset selectors.
class TCustomDBSelector : public TLinkedComponentSelector {
public:
    explicit TCustomDBSelector(QWidget* parent = nullptr);

    /// With nothing selected after a rebuild, the first real item is chosen
    /// (not handed on; OnAutoSelected raised). True after construction.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

protected:
    /// Appends an item showing text for object, keyed by key.
    void AddObjectItem(const std::string& text, void* object, const QVariant& key);
    /// The object of the selected item; nullptr for none or the none item.
    void* SelectedObject() const;
    /// The key of the selected item; invalid for none or the none item.
    QVariant SelectedKey() const;
    /// Selects the first item keyed by key; when none is, the none item
    /// (with NoneText) or nothing.
    void SelectKey(const QVariant& key);
    /// Selects the item of key and hands the selection on down the chain.
    virtual void SelectAndHandOn(const QVariant& key) = 0;

    void BeforeRebuild() override;
    void AfterRebuild() override;

private:
    /// The first real item when nothing is selected (AutoSelect).
    void RunAutoSelect();

    bool FAutoSelect = true;
    QVariant FKeptKey;
};

} // namespace ovl
