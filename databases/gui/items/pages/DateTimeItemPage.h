#pragma once
// The page "Дата/время": what part of a moment shows, and how finely.

#include "databases/gui/items/pages/ItemPage.h"

class QComboBox;
class QLabel;

namespace ovl {

/// The date and time page of the item dialog.
class TDateTimeItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TDateTimeItemPage(TItemSettings& settings, QWidget* parent);

    /// "Вид значения": date and time, time, date.
    QComboBox& ComboDateTimeStyle() const { return *FComboDateTimeStyle; }
    /// The caption of the time's precision.
    QLabel& LabelTimeView() const { return *FLabelTimeView; }
    /// "Точность времени" (disabled for a date alone).
    QComboBox& ComboBoxTimeView() const { return *FComboBoxTimeView; }

protected:
    /// Shows the style, and the time's precision enabled when a time shows.
    void LoadPage() override;

private:
    void ShowTimeViewEnabled();

    QComboBox* FComboDateTimeStyle;
    QLabel* FLabelTimeView;
    QComboBox* FComboBoxTimeView;
};

} // namespace ovl
