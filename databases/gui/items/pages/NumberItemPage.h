#pragma once
// The base of the integer and float pages, which share the range check and
// the display format: both show one setting of the item, kept equal on the
// two pages through the item's settings.

#include "databases/gui/items/pages/ItemPage.h"

class QCheckBox;
class QLineEdit;

namespace ovl {

/// A page of a number's range and display format.
class TNumberItemPage : public TItemPage {
public:
    /// "Проверять диапазон значений".
    QCheckBox& CheckRange() const { return *FCheckRange; }
    /// "Формат отображения".
    QLineEdit& EditDisplayFormat() const { return *FEditDisplayFormat; }

protected:
    /// The page editing the item of settings inside parent, with the range check built;
    /// the page builds its range edits next, then calls AddDisplayFormat.
    TNumberItemPage(TItemSettings& settings, QWidget* parent);
    /// Builds the display format's edit below the range edits.
    void AddDisplayFormat();
    /// Shows the range check and the display format.
    void ShowSharedSettings() override;

private:
    QCheckBox* FCheckRange;
    QLineEdit* FEditDisplayFormat = nullptr;
};

} // namespace ovl
