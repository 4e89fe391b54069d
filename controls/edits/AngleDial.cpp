/*
 * Draws the round dial and runs the drop-down panel around it. The dial keeps no angle of its own:
 * each paint reads angle, origin and range from the edit that owns the panel, and each mouse pick
 * is written back to that edit, which normalises and commits it. Presets take the same way back,
 * and both they and the end of a drag ask the edit to close the popup. PaintDial depends only on
 * the state it is given, so it can draw into any image without a widget.
 */
#include "controls/edits/AngleDial.h"

#include "base/values/Colors.h"
#include "controls/SoftPixels.h"
#include "controls/edits/AngleEdit.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* DialFontFamily = "MS Sans Serif";

struct TDialLabel {
    int Value;
    bool Main; // red, larger
};

// Labels to write round the dial for a range. arUnlimited and ar0_360 leave the switch and share
// the full circle, which runs on to 315 instead of using negative angles.
std::vector<TDialLabel> DialLabels(TAngleRange range)
{
    switch (range) {
    case ar0_90:
        return {{0, true}, {90, true}, {45, false}};
    case ar0_180:
        return {{0, true}, {90, true}, {180, true}, {45, false}, {135, false}};
    case ar30_30:
        return {{0, true}, {30, true}, {-30, true}};
    case ar45_45:
        return {{0, true}, {45, true}, {-45, true}};
    case ar60_60:
        return {{0, true}, {60, true}, {-60, true}, {45, false}, {-45, false}};
    case ar90_90:
        return {{0, true}, {90, true}, {-90, true}, {45, false}, {-45, false}};
    case ar45_90:
        return {{0, true}, {90, true}, {-45, true}};
    case ar180_180:
        return {{0, true},   {90, true},   {-90, true},  {180, true},
                {45, false}, {-45, false}, {135, false}, {-135, false}};
    case ar89_89:
        return {{0, true}, {89, true}, {-89, true}, {45, false}, {-45, false}};
    case ar1_270:
        return {{1, true},   {90, true},   {180, true}, {270, true},
                {45, false}, {135, false}, {225, false}};
    case ar1_179:
        return {{1, true}, {90, true}, {179, true}, {45, false}, {135, false}};
    case arUnlimited:
    case ar0_360:
        break;
    }
    return {{0, true},   {90, true},   {180, true},  {270, true},
            {45, false}, {135, false}, {225, false}, {315, false}};
}

} // namespace

void TPopupSpeedButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Returning without the base call leaves the event accepted, so Qt does not hand it on to the
    // parent widget.
    if (e->button() == Qt::RightButton)
        return;
    QToolButton::mouseReleaseEvent(e);
}

void TPopupLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        QLabel::mouseReleaseEvent(e);
}

// --- The dial

TAngleSelector::TAngleSelector(QWidget* panel) : QWidget(panel)
{
    // Tells Qt not to erase the background first; paintEvent must therefore cover the whole
    // widget, which its full-size image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The cast is unchecked: a selector must be a direct child of a TAnglePanel, although the
// constructor accepts any QWidget.
TAngleEdit* TAngleSelector::Edit() const
{
    auto* panel = static_cast<TAnglePanel*>(parentWidget());
    return panel->Edit();
}

void TAngleSelector::PaintDial(QImage& image, const TDialState& state)
{
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor window = ColorToRGB(clWindow);
    // TColor holds red in its lowest byte, then green, then blue.
    image.fill(QColor(window & 0xFF, (window >> 8) & 0xFF, (window >> 16) & 0xFF));
    const double cx = image.width() / 2;
    const double cy = image.height() / 2;
    // The 13 px margin leaves room for the labels. The panel's dial of 114 x 79 has its centre at
    // (57, 39) and so a radius of 26.
    const double r = std::min(int(cx), int(cy)) - 13;
    // The needle is r - 6 long, so with a smaller radius nothing would be left of it; the image
    // then shows only the background.
    if (r <= 6)
        return;

    // Turns an angle into a unit vector on the screen. A direction of 0 gives (0, -1), which is up
    // because y grows downwards, and 90 gives (1, 0), to the right.
    auto unit = [&](double a) {
        const double d = DialDirection(a, state.Origin) * std::numbers::pi / 180;
        return std::pair<double, double>(std::sin(d), -std::cos(d));
    };
    const auto [nx, ny] = unit(state.Angle);
    const TTickSpan ticks = DialTickSpan(state.Range);

    // Only the square that encloses the rim is visited, cut to the image so that no pixel outside
    // it is touched.
    const int x0 = std::max(0, int(cx - r - 2)), x1 = std::min(image.width() - 1, int(cx + r + 2));
    const int y0 = std::max(0, int(cy - r - 2)), y1 = std::min(image.height() - 1, int(cy + r + 2));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distances are taken from the pixel's middle and serve as coverage for smooth edges.
            // With r = 26 the rim is full from 26 to 27 and fades to nothing at 25 and 28. The
            // other shapes pass values beyond 0 to 1 and rely on BlendPixel to limit them.
            const double d = std::hypot(px - cx, py - cy);
            // Rim.
            if (d >= r - 1 && d <= r + 2)
                BlendPixel(image, x, y, shadow, d < r ? d - r + 1 : d <= r + 1 ? 1 : r + 2 - d);
            // Centre disc.
            BlendPixel(image, x, y, shadow, 5 - d);
            // Blending order matters: the black hub and needle go over the grey disc, which alone
            // remains when there is no angle.
            if (!state.None) {
                BlendPixel(image, x, y, clBlack, 3 - d);
                const double needle =
                    SegmentDistance(px, py, cx, cy, cx + nx * (r - 6), cy + ny * (r - 6));
                BlendPixel(image, x, y, clBlack, 2 - needle);
            }
            for (int i = ticks.First; i <= ticks.Last; ++i) {
                const auto [tx, ty] = unit(i * 15.0);
                // Odd steps such as 15 and 45 degrees get the shorter tick. The test is != 0
                // because the remainder of a negative odd i is -1.
                const double inner = (i % 2 != 0) ? r - 1 : r - 3;
                const double t = SegmentDistance(px, py, cx + tx * inner, cy + ty * inner,
                                                 cx + tx * (r + 1), cy + ty * (r + 1));
                BlendPixel(image, x, y, clBlack, 1 - t);
            }
        }

    QPainter painter(&image);
    for (const TDialLabel& label : DialLabels(state.Range)) {
        QFont font(DialFontFamily);
        font.setPointSize(label.Main ? 7 : 6);
        painter.setFont(font);
        painter.setPen(label.Main ? Qt::red : Qt::blue);
        const QString text = QString::number(label.Value) + QString::fromUtf8(SAngleDegreeSign);
        // Labels go through the same mapping as the needle, so they follow the origin. Half the
        // text's width counts at the sides and half its height at top and bottom: with r = 26, a
        // 20 x 10 text is centred 39 px out at the right but 34 px out at the top.
        const auto [lx, ly] = unit(label.Value);
        const QFontMetrics metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        // Just outside the rim, whatever the side the label sits on.
        const double reach =
            r + 3 + std::fabs(lx) * size.width() / 2 + std::fabs(ly) * size.height() / 2;
        const QPointF centre(cx + lx * reach, cy + ly * reach);
        painter.drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                         Qt::AlignCenter, text);
    }
}

void TAngleSelector::paintEvent(QPaintEvent*)
{
    // The image is painted in memory and copied in one go, so the pixel loop is never seen half
    // done.
    QImage image(size(), QImage::Format_RGB32);
    TAngleEdit* edit = Edit();
    TDialState state;
    state.Angle = edit->Angle();
    state.None = edit->GetNone();
    state.Origin = edit->Origin();
    state.Range = edit->Range();
    PaintDial(image, state);
    QPainter(this).drawImage(0, 0, image);
}

void TAngleSelector::Pick(QPointF at)
{
    // The centre uses the same integer halves as PaintDial, so the picked direction agrees with
    // the drawn needle.
    const double angle = DialPickAngle(at.x() - width() / 2, at.y() - height() / 2,
                                       Edit()->Origin(), Edit()->Range());
    Edit()->SetAngleNotify(angle);
    // Paints at once rather than queueing an update, so the needle keeps up with a drag.
    repaint();
}

void TAngleSelector::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FPicking = true;
    Pick(e->position());
}

void TAngleSelector::mouseMoveEvent(QMouseEvent* e)
{
    if (FPicking)
        Pick(e->position());
}

void TAngleSelector::mouseReleaseEvent(QMouseEvent* e)
{
    // Closes the popup only if the left press began on the dial; other releases leave it open.
    if (e->button() != Qt::LeftButton || !FPicking)
        return;
    FPicking = false;
    Edit()->PostCloseUp();
}

// --- The panel

TAnglePanel::TAnglePanel(TAngleEdit* edit) : QWidget(edit), FEdit(edit)
{
    constexpr int m = 1; // the plain look's frame
    resize(130, 149);
    FSelector = new TAngleSelector(this);
    FSelector->setGeometry(8, 35, 114, 79);
    // The presets are read once, here, so a later change of the edit's range does not reach an
    // existing panel.
    const std::array<int, 4> presets = AnglePresets(edit->Range());
    for (int i = 0; i < 4; ++i) {
        auto* button = new TPopupSpeedButton(this);
        button->setText(QString::number(presets[i]) + QString::fromUtf8(SAngleDegreeSign));
        // Four 30 px cells, each button 1 px inside its cell: the left edges are 6, 36, 66 and 96,
        // and the last ends at 124 of the 130 px.
        button->setGeometry(m + 5 + 30 * i, m + 5, 30 - 2 * m, 25 - 2 * m);
        button->setProperty("angle", presets[i]);
        // Clicking a button must not take the keyboard focus away from the edit.
        button->setFocusPolicy(Qt::NoFocus);
        const int angle = presets[i];
        connect(button, &QToolButton::clicked, this, [this, angle] {
            FEdit->SetAngleNotify(angle);
            FEdit->PostCloseUp();
        });
        FPresets[i] = button;
    }
    // The float calculator in force opens on the angle; a different result
    // becomes the angle (nothing when no calculator is in force).
    FCalculator = new TPopupSpeedButton(this);
    FCalculator->setText(QString::fromUtf8(SAnglePanelCalculator));
    FCalculator->setGeometry(m + 5, m + 119, 120 - 2 * m, 25 - 2 * m);
    FCalculator->setFocusPolicy(Qt::NoFocus);
    connect(FCalculator, &QToolButton::clicked, this, [this] { FEdit->MoreCalculator(); });
    // An explicitly hidden child stays hidden when its parent is shown, so the panel waits for the
    // drop-down.
    hide();
}

void TAnglePanel::paintEvent(QPaintEvent*)
{
    // The plain look: raised strips around the dial, the window colour behind it.
    QPainter painter(this);
    const QRect dial = FSelector->geometry();
    const QBrush face = palette().button();
    const QRect above(0, 0, width(), dial.top());
    // QRect::bottom() is the last row inside, hence the + 1 and - 1. For the dial at (8, 35) the
    // strips are 35 px high above and below and 8 px wide at the sides.
    const QRect below(0, dial.bottom() + 1, width(), height() - dial.bottom() - 1);
    const QRect left(0, dial.top(), dial.left(), dial.height());
    const QRect right(dial.right() + 1, dial.top(), width() - dial.right() - 1, dial.height());
    for (const QRect& r : {above, below, left, right})
        qDrawShadePanel(&painter, r, palette(), false, 1, &face);
    painter.fillRect(dial, palette().color(QPalette::Base));
}

void TAnglePanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        QWidget::mouseReleaseEvent(e);
}

} // namespace ovl
