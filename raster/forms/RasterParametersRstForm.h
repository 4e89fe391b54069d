#pragma once
// The RST parameters: lossless cells, or JPEG cells of a quality.

#include <QDialog>

class QCheckBox;

namespace ovl {

class TRasterQualityBox;
class TStorage;

inline constexpr const char* SRasterRstParameters = "Параметры RST";
inline constexpr const char* SRasterLossless = "Сжатие без потерь";

class TRasterParametersRstForm : public QDialog {
public:
    /// The form with "Сжатие без потерь" ticked; the quality comes from the
    /// stored settings (75 at first).
    explicit TRasterParametersRstForm(QWidget* parent = nullptr);

    /// -1 when lossless is ticked, else the quality typed.
    int Quality() const;

    QCheckBox* CheckBoxLossless() const { return FLossless; }
    TRasterQualityBox* QualityBox() const { return FQuality; }

private:
    void SaveValues();
    void RestoreValues();

    QCheckBox* FLossless;
    TRasterQualityBox* FQuality;
    TStorage* FStorage;
};

/// Runs the form through the dialog service; on OK quality gets its answer
/// and the result is true.
bool EditRstParameters(int& quality);

} // namespace ovl
