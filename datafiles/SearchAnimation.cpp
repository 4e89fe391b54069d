/*
 * Shows that a search is running. A timer advances a frame counter and requests a repaint, and
 * painting derives the picture from that counter alone. Frames are cut once, during construction,
 * and must be loaded before the fixed size is taken, since the size is that of the first frame.
 * The timer's running state doubles as the active flag.
 */
#include "datafiles/SearchAnimation.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace ovl {

namespace {

constexpr int kFrameMs = 60;
constexpr int kSide = 32;

// The sheet of frames of the first theme that has one, largest first.
QString FindSheet()
{
    QStringList Themes{QIcon::themeName(), QIcon::fallbackThemeName(), "Tango", "hicolor"};
    // Paths are the outer loop, so a 16x16 sheet under an earlier path wins over a 32x32 one under
    // a later path.
    for (const QString& Path : QIcon::themeSearchPaths())
        for (const QString& Theme : Themes)
            for (const char* Size : {"32x32", "22x22", "16x16"}) {
                const QString Sheet =
                    QString("%1/%2/%3/animations/process-working.png").arg(Path, Theme, Size);
                if (!Theme.isEmpty() && QFileInfo::exists(Sheet))
                    return Sheet;
            }
    return {};
}

} // namespace

TSearchAnimation::TSearchAnimation(QWidget* Parent) : QWidget(Parent), FTimer(new QTimer(this))
{
    setObjectName("AnimateSearch");
    FTimer->setInterval(kFrameMs);
    connect(FTimer, &QTimer::timeout, this, [this] {
        ++FFrame;
        update();
    });
    LoadFrames();
    setFixedSize(sizeHint());
}

void TSearchAnimation::LoadFrames()
{
    const QPixmap Sheet(FindSheet());
    if (Sheet.isNull())
        return;
    // Frames are squares of the sheet's row height, row by row; the first
    // is the rest frame.
    const int Side = Sheet.height() >= Sheet.width() ? Sheet.width() : Sheet.height() / 4;
    // A 256 by 128 sheet gives a side of 32, hence 8 columns, 4 rows and 32 frames. A side of 0
    // would keep the loops below from ever advancing.
    if (Side <= 0)
        return;
    for (int Y = 0; Y + Side <= Sheet.height(); Y += Side)
        for (int X = 0; X + Side <= Sheet.width(); X += Side)
            FFrames.push_back(Sheet.copy(X, Y, Side, Side));
}

void TSearchAnimation::SetActive(bool Value)
{
    if (Value)
        FTimer->start();
    else
        FTimer->stop();
    FFrame = 0;
    update();
}

bool TSearchAnimation::Active() const
{
    return FTimer->isActive();
}

QSize TSearchAnimation::sizeHint() const
{
    return FFrames.empty() ? QSize(kSide, kSide) : FFrames.front().size();
}

void TSearchAnimation::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    if (!FFrames.empty()) {
        const std::size_t Moving = FFrames.size() - 1;
        // With 32 frames, counter 0 shows frame 1, 30 shows frame 31 and 31 wraps to frame 1. The
        // test on Moving avoids a modulo by zero for a single frame.
        const std::size_t Index =
            Active() && Moving > 0 ? 1 + static_cast<std::size_t>(FFrame) % Moving : 0;
        Painter.drawPixmap(0, 0, FFrames[Index]);
        return;
    }
    // Eight dots round a circle, the brightest one turning.
    Painter.setRenderHint(QPainter::Antialiasing);
    const QPointF Centre(width() / 2.0, height() / 2.0);
    const double Radius = std::min(width(), height()) * 0.35;
    for (int I = 0; I < 8; ++I) {
        const double Angle = I * M_PI / 4;
        // Adding 8 keeps the remainder from going negative. At counter 3, dot 3 has age 0 and full
        // opacity, dot 2 has age 7 and opacity 0.23. At rest all dots share age 4, opacity 0.56.
        const int Age = Active() ? (I - FFrame % 8 + 8) % 8 : 4;
        QColor Dot = palette().color(QPalette::WindowText);
        Dot.setAlphaF(1.0 - Age * 0.11);
        Painter.setBrush(Dot);
        Painter.setPen(Qt::NoPen);
        Painter.drawEllipse(Centre + QPointF(Radius * std::cos(Angle), Radius * std::sin(Angle)),
                            2.5, 2.5);
    }
}

} // namespace ovl
