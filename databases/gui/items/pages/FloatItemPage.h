#pragma once
// The page "Вещественные": a float's range, display format and precision.

#include "databases/gui/items/pages/NumberItemPage.h"

namespace ovl {

class TFloatEdit;
class TIntegerEdit;

/// The float page of the item dialog.
class TFloatItemPage : public TNumberItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TFloatItemPage(TItemSettings& settings, QWidget* parent);

    /// "Минимум".
    TFloatEdit& EditMinValue() const { return *FEditMinValue; }
    /// "Максимум".
    TFloatEdit& EditMaxValue() const { return *FEditMaxValue; }
    /// "Точность (цифр)" (0 or more).
    TIntegerEdit& EditPrecision() const { return *FEditPrecision; }

private:
    TFloatEdit* FEditMinValue;
    TFloatEdit* FEditMaxValue;
    TIntegerEdit* FEditPrecision;
};

} // namespace ovl
