#pragma once
// The buttons every raster parameter form ends with.

class QBoxLayout;
class QDialog;

namespace ovl {

inline constexpr const char* SRasterFormOk = "OK";
inline constexpr const char* SRasterFormCancel = "Отмена";

/// Adds "OK" (default, accepts) and "Отмена" (rejects) to the right of a row
/// at the end of layout.
void AddRasterFormButtons(QDialog& form, QBoxLayout& layout);

} // namespace ovl
