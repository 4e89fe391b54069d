#pragma once
// The TIFF parameters: the depth the raster's kind allows and a compression
// that depth can take.

#include "raster/RasterFileFormats.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace ovl {

class TStorage;

inline constexpr const char* SRasterTiffParameters = "Параметры TIFF";
inline constexpr const char* SRasterTiffDepthGroup = "Битовая глубина";
inline constexpr const char* SRasterTiffCompressionGroup = "Метод сжатия";
inline constexpr const char* SRasterTiffDepth1 = "1 бит (2 цвета)";
inline constexpr const char* SRasterTiffDepth4 = "4 бита (16 цветов)";
inline constexpr const char* SRasterTiffDepth8 = "8 бит (256 цветов)";
inline constexpr const char* SRasterTiffDepth24 = "24 бита (16 млн. цветов)";
inline constexpr const char* SRasterTiffDepth32 = "32 бита (16 млн. цветов)";
inline constexpr const char* SRasterTiffNoCompression = "Без сжатия";

class TRasterParametersTiffForm : public QDialog {
public:
    /// The depth buttons of 1, 4, 8, 24, 32 bits and the compression buttons
    /// none, LZW, RLE, CCITT3, CCITT4, in these orders.
    static constexpr int kDepthCount = 5;
    static constexpr int kCompressionCount = 5;

    /// The form for a raster of kind: its depths enabled, one selected.
    explicit TRasterParametersTiffForm(TRasterKind kind, QWidget* parent = nullptr);

    /// The depth selected (rtcdDefault when none).
    TRasterTiffColorDepth ColorDepth() const;
    /// The compression selected (rtcDefault when none).
    TRasterTiffCompression Compression() const;

    QRadioButton* DepthButton(int index) const { return FDepths[std::size_t(index)]; }
    QRadioButton* CompressionButton(int index) const { return FCompressions[std::size_t(index)]; }

private:
    void EnableForKind(TRasterKind kind);
    /// Enables the compressions the selected depth can take.
    void UpdateCompressions();
    void SaveValues();
    void RestoreValues();

    std::array<QRadioButton*, kDepthCount> FDepths{};
    std::array<QRadioButton*, kCompressionCount> FCompressions{};
    TStorage* FStorage;
};

/// Runs the form for kind through the dialog service; on OK depth and
/// compression get its answers and the result is true.
bool EditTiffParameters(TRasterKind kind, TRasterTiffColorDepth& depth,
                        TRasterTiffCompression& compression);

} // namespace ovl
