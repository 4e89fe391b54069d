#pragma once
// The quality controls the RST and JPEG parameter forms share: a label, a
// track bar of 0..100 with "Низкое", "Среднее", "Высокое" under it, and an
// integer edit that follows the bar and is followed by it.

#include <QWidget>

class QLabel;
class QSlider;

namespace ovl {

class TIntegerEdit;

inline constexpr const char* SRasterQuality = "Качество:";
inline constexpr const char* SRasterQualityLow = "Низкое";
inline constexpr const char* SRasterQualityMiddle = "Среднее";
inline constexpr const char* SRasterQualityHigh = "Высокое";

class TRasterQualityBox : public QWidget {
public:
    /// The controls at quality 75.
    explicit TRasterQualityBox(QWidget* parent);

    /// The edit's value.
    int Quality() const;
    /// Sets the edit and the bar.
    void SetQuality(int value);
    /// Enables or disables every control of the box.
    void EnableControls(bool enabled);

    QSlider* TrackBar() const { return FTrackBar; }
    TIntegerEdit* EditQuality() const { return FEditQuality; }

private:
    QLabel* FLabel;
    QSlider* FTrackBar;
    QLabel* FLow;
    QLabel* FMiddle;
    QLabel* FHigh;
    TIntegerEdit* FEditQuality;
    bool FFollowing = false;
};

} // namespace ovl
