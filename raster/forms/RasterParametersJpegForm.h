#pragma once
// The JPEG parameters: the quality of the whole picture.

#include <QDialog>

namespace ovl {

class TRasterQualityBox;
class TStorage;

inline constexpr const char* SRasterJpegParameters = "Параметры JPEG";

class TRasterParametersJpegForm : public QDialog {
public:
    /// The form; the quality comes from the stored settings (75 at first).
    explicit TRasterParametersJpegForm(QWidget* parent = nullptr);

    /// The quality typed.
    int Quality() const;
    TRasterQualityBox* QualityBox() const { return FQuality; }

private:
    void SaveValues();
    void RestoreValues();

    TRasterQualityBox* FQuality;
    TStorage* FStorage;
};

/// Runs the form through the dialog service; on OK quality gets its answer
/// and the result is true.
bool EditJpegParameters(int& quality);

} // namespace ovl
