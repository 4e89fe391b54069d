/*
 * Saves and loads listed component properties through a TPropsStorage. UpdateStoredProps must
 * first run with fromForm true to bind entries to live components. The store and load passes then
 * share one loop, which refreshes names, drops unbound entries and hands each property to the
 * storage.
 */
#include "base/gui/StoredProps.h"

#include "base/gui/QObjectReflection.h"
#include "base/streams/PropsStorage.h"

#include <QWidget>

#include <exception>
#include <map>

namespace ovl {

namespace {

std::string Trim(std::string_view s)
{
    // The unsigned cast keeps UTF-8 bytes above 0x7F, which a signed char would make negative and
    // trim as blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

template <class Action>
void ForEachEntry(TPropsStorage& storage, QWidget* form, TStoredProps& list, const Action& action)
{
    UpdateStoredProps(form, list, false);
    TQObjectClassCache classes;
    std::map<QObject*, std::unique_ptr<TPropInfoList>> props;
    for (int i = 0; i < list.Count(); ++i) {
        QObject* c = list.Component(i);
        // Entries on the same component share one property list.
        auto& slot = props[c];
        if (!slot)
            slot = std::make_unique<TPropInfoList>(classes.Reflect(c), tkStoredKinds);
    }
    std::exception_ptr first;
    for (int i = 0; i < list.Count(); ++i) {
        std::string component, property;
        // A component whose name is now empty gives ".Caption" after the refresh, so its entry is
        // skipped here.
        if (!SplitStoredProp(list.Strings(i), component, property))
            continue;
        QObject* c = list.Component(i);
        storage.SetObject(classes.Reflect(c));
        storage.SetPrefix(component + "_");
        try {
            action(props[c]->Find(property));
        } catch (...) {
            // Later failures are dropped; the first is rethrown once every entry has had its turn.
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace

bool SplitStoredProp(const std::string& entry, std::string& component, std::string& property)
{
    // The first point splits, so " Edit1 . Font.Size" gives "Edit1" and "Font.Size".
    const std::size_t dot = entry.find('.');
    if (dot == std::string::npos)
        return false;
    component = Trim(std::string_view(entry).substr(0, dot));
    property = Trim(std::string_view(entry).substr(dot + 1));
    return !component.empty() && !property.empty();
}

void UpdateStoredProps(QWidget* form, TStoredProps& list, bool fromForm)
{
    // Going backwards keeps the indexes still to visit valid after a Delete.
    for (int i = list.Count() - 1; i >= 0; --i) {
        std::string component, property;
        if (!SplitStoredProp(list.Strings(i), component, property)) {
            list.Delete(i);
            continue;
        }
        if (fromForm) {
            QObject* found =
                form ? form->findChild<QObject*>(QString::fromStdString(component)) : nullptr;
            if (found)
                list.SetEntry(i, list.Strings(i), found);
            else
                list.Delete(i);
        } else if (QObject* bound = list.Component(i)) {
            // The binding, not the text, identifies the component, so a renamed one keeps its
            // entry under the new name.
            list.SetEntry(i, bound->objectName().toStdString() + "." + property, bound);
        } else {
            list.Delete(i);
        }
    }
}

void StoreObjectsProps(TPropsStorage& storage, QWidget* form, TStoredProps& list)
{
    ForEachEntry(storage, form, list, [&](const TPropInfo* p) { storage.StoreAnyProperty(p); });
}

void LoadObjectsProps(TPropsStorage& storage, QWidget* form, TStoredProps& list)
{
    ForEachEntry(storage, form, list, [&](const TPropInfo* p) { storage.LoadAnyProperty(p); });
}

} // namespace ovl
