#pragma once
// The information window of a raster: its file, format and description on
// one page, the structure of its levels on the other.

#include <QDialog>

namespace ovl {

class TRaster;

class TRasterInformationForm : public QDialog {
public:
    /// The window about raster (read once, not kept), owned by parent when
    /// given.
    explicit TRasterInformationForm(const TRaster& raster, QWidget* parent = nullptr);
};

} // namespace ovl
