#pragma once
// The page "Изображение": how a picture sits in its control.

#include "databases/gui/items/pages/ItemPage.h"

class QCheckBox;

namespace ovl {

/// The image page of the item dialog.
class TImageItemPage : public TItemPage {
public:
    /// The page editing the item of settings, built inside parent.
    TImageItemPage(TItemSettings& settings, QWidget* parent);

    /// "По центру".
    QCheckBox& CheckCenterImage() const { return *FCheckCenterImage; }
    /// "Растягивать".
    QCheckBox& CheckStretchImage() const { return *FCheckStretchImage; }
    /// "Автоматическая прорисовка", shared with the rich-text page.
    QCheckBox& CheckAutoDrawImage() const { return *FCheckAutoDrawImage; }

protected:
    /// Shows automatic drawing.
    void ShowSharedSettings() override;

private:
    QCheckBox* FCheckCenterImage;
    QCheckBox* FCheckStretchImage;
    QCheckBox* FCheckAutoDrawImage;
};

} // namespace ovl
