/*
 * Frames each refill between BeforeRebuild and AfterRebuild, where descendants keep and restore
 * the selection, and sends the user's choice through UserChange.
 */
#include "databases/gui/selectors/LinkedComponentSelector.h"

namespace ovl {

TLinkedComponentSelector::TLinkedComponentSelector(QWidget* parent) : TAutoSizeComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) { UserChange(); });
}

void TLinkedComponentSelector::Rebuild()
{
    if (NoRebuild())
        return;
    // Must run while the old items exist, as the selection is read from them.
    BeforeRebuild();
    RebuildList();
    AfterRebuild();
}

void TLinkedComponentSelector::SetNoneText(const std::string& value)
{
    if (value == NoneText())
        return;
    BeforeRebuild();
    TAutoSizeComboBox::SetNoneText(value);
    AfterRebuild();
}

void TLinkedComponentSelector::UserChange()
{
    if (OnChange)
        OnChange();
}

} // namespace ovl
