#pragma once
// The list of properties a form keeps: entries "Component.Property", each
// bound to the form's component of that name, and their store and load
// passes through a TPropsStorage.

#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

class QWidget;

namespace ovl {

class TPropsStorage;

/// Entries "component name.property name" with the component each is bound
/// to. An entry is valid when it holds a point and both trimmed sides are
/// non-empty. A bound component that is destroyed leaves its entry unbound.
class TStoredProps {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    /// Text of entry `index`.
    const std::string& Strings(int index) const { return FEntries.at(index).Text; }
    /// The component entry `index` is bound to, or nullptr.
    QObject* Component(int index) const { return FEntries.at(index).Component; }
    /// Appends an unbound entry (bound by UpdateStoredProps).
    void Add(const std::string& text) { FEntries.push_back({text, nullptr}); }
    /// Appends an entry bound to `component`.
    void Add(const std::string& text, QObject* component) { FEntries.push_back({text, component}); }
    void Delete(int index) { FEntries.erase(FEntries.begin() + index); }
    void Clear() { FEntries.clear(); }
    void SetEntry(int index, const std::string& text, QObject* component)
    {
        FEntries.at(index) = {text, component};
    }

private:
    struct TEntry {
        std::string Text;
        QPointer<QObject> Component;
    };
    std::vector<TEntry> FEntries;
};

/// Splits a valid entry into its trimmed component and property names;
/// false for an invalid entry.
bool SplitStoredProp(const std::string& entry, std::string& component, std::string& property);

/// Walks the list from its last entry to its first. fromForm: binds each
/// valid entry to the form's component of that name and deletes entries
/// naming none, and invalid ones. Else: rewrites each bound entry with its
/// component's current name and deletes unbound and invalid entries.
void UpdateStoredProps(QWidget* form, TStoredProps& list, bool fromForm);

/// Stores every entry's property under "component name_" + property name
/// through `storage`. A failing entry does not stop the others; the first
/// failure is raised after the pass.
void StoreObjectsProps(TPropsStorage& storage, QWidget* form, TStoredProps& list);
/// Loads every entry's property back; failures keep the property as it was.
void LoadObjectsProps(TPropsStorage& storage, QWidget* form, TStoredProps& list);

} // namespace ovl
