#pragma once
// The animation a folder search plays: the icon theme's "process-working"
// frames, or a drawn spinner when no installed theme has them.

#include <QPixmap>
#include <QWidget>

#include <vector>

class QTimer;

namespace ovl {

/// A small square widget that plays while active and rests otherwise.
class TSearchAnimation : public QWidget {
public:
    explicit TSearchAnimation(QWidget* Parent = nullptr);

    /// Starts and stops the playing; a stopped animation shows its rest frame.
    void SetActive(bool Value);
    bool Active() const;
    /// Frames taken from the icon theme (0 when drawn).
    int FrameCount() const { return static_cast<int>(FFrames.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void LoadFrames();

    std::vector<QPixmap> FFrames;
    QTimer* FTimer = nullptr;
    int FFrame = 0;
};

} // namespace ovl
