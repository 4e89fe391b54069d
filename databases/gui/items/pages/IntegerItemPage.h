#pragma once
// The page "Целые": an integer's range and display format.

#include "databases/gui/items/pages/NumberItemPage.h"

namespace ovl {

class TIntegerEdit;

/// The integer page of the item dialog.
class TIntegerItemPage : public TNumberItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TIntegerItemPage(TItemSettings& settings, QWidget* parent);

    /// "Минимум".
    TIntegerEdit& EditMinValue() const { return *FEditMinValue; }
    /// "Максимум".
    TIntegerEdit& EditMaxValue() const { return *FEditMaxValue; }

private:
    TIntegerEdit* FEditMinValue;
    TIntegerEdit* FEditMaxValue;
};

} // namespace ovl
