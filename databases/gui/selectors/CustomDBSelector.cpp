/*
 * Stores an object pointer and a key with each combo item, and restores the selection by that key
 * once the list has been refilled. A rebuild reads the key first, then selects it again and hands
 * it on, and only then lets auto-selection fill an empty choice.
 */
#include "databases/gui/selectors/CustomDBSelector.h"

#include "platform/qt/QtString.h"

#include <QSignalBlocker>

namespace ovl {

namespace {

constexpr int SelectorObjectRole = Qt::UserRole;
constexpr int SelectorKeyRole = Qt::UserRole + 1;

} // namespace

TCustomDBSelector::TCustomDBSelector(QWidget* parent) : TLinkedComponentSelector(parent) {}

void TCustomDBSelector::AddObjectItem(const std::string& text, void* object, const QVariant& key)
{
    addItem(ToQString(text));
    setItemData(count() - 1, QVariant::fromValue(object), SelectorObjectRole);
    setItemData(count() - 1, key, SelectorKeyRole);
}

void* TCustomDBSelector::SelectedObject() const
{
    const int index = currentIndex();
    if (index < 0)
        return nullptr;
    return itemData(index, SelectorObjectRole).value<void*>();
}

QVariant TCustomDBSelector::SelectedKey() const
{
    const int index = currentIndex();
    return index < 0 ? QVariant() : itemData(index, SelectorKeyRole);
}

void TCustomDBSelector::SelectKey(const QVariant& key)
{
    int found = -1;
    if (key.isValid())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i, SelectorKeyRole) == key)
                found = i;
    if (found < 0 && !NoneText().empty() && count() > 0)
        found = 0;
    // Listeners on the combo's own signals are not told of a choice made by code.
    const QSignalBlocker blocker(this);
    setCurrentIndex(found);
}

void TCustomDBSelector::BeforeRebuild()
{
    FKeptKey = SelectedKey();
}

void TCustomDBSelector::AfterRebuild()
{
    SelectAndHandOn(FKeptKey);
    RunAutoSelect();
}

void TCustomDBSelector::RunAutoSelect()
{
    // The none item counts as a selection, so a list resting on index 0 after SelectKey is left
    // alone.
    if (!FAutoSelect || currentIndex() >= 0)
        return;
    const int first = NoneText().empty() ? 0 : 1;
    if (first >= count())
        return;
    {
        // The blocker ends with this block, so OnAutoSelected runs with signals on again.
        const QSignalBlocker blocker(this);
        setCurrentIndex(first);
    }
    if (OnAutoSelected)
        OnAutoSelected();
}

} // namespace ovl
