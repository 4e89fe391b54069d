#pragma once
// A control that shows one image of an image list, centred or at its top-left
// corner, greyed or faded when disabled; dialogs place it beside radio buttons
// and check boxes as an icon.

#include <QWidget>

namespace ovl {

class TDeviceContext;
class TImageList;

/// How a disabled image is drawn: in grey, or faded to half opacity.
enum TDisableDrawMode { ddmGray, ddmFade };

class TImageListBox : public QWidget {
public:
    /// Not a tab stop; 32 x 32 pixels; AutoSize and Center on.
    explicit TImageListBox(QWidget* parent = nullptr);
    ~TImageListBox() override;

    /// The image list (not owned; the box hears of its destruction and
    /// forgets it).
    const TImageList* Images() const { return FImages; }
    /// Takes the list, moving the registration for its destruction from the
    /// old list, and, with AutoSize, its image size.
    void SetImages(const TImageList* images);
    /// The image shown; -1 for none (values below -1 become -1).
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    TDisableDrawMode DisableMode() const { return FDisableMode; }
    void SetDisableMode(TDisableDrawMode value);
    /// The size follows the list's image size (default true).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    /// Center is stored with a form only when AutoSize is off and Center is false.
    bool IsCenterStored() const { return !FAutoSize && !FCenter; }

    /// Told that images is going away: the control forgets it and repaints.
    void Notification(const TImageList* images);
    /// With AutoSize and a list, takes the list's image size; repaints.
    void AdjustSize();
    /// Draws background and image on dc (what paintEvent does).
    void PaintTo(TDeviceContext& dc);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    const TImageList* FImages = nullptr;
    int FImageIndex = -1;
    bool FCenter = true;
    TDisableDrawMode FDisableMode = ddmGray;
    bool FAutoSize = true;
};

} // namespace ovl
