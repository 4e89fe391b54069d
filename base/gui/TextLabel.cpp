/*
 * Measures and draws label text by style, and runs the label widget on top of that. Setters that
 * affect the look or the size store their value and call Changed, which re-measures, repaints or
 * does both. Measuring ends in AdjustBounds, which either resizes the widget or decides its tool
 * tip. Measuring and painting take the same style, font and offsets, so the size matches what is
 * drawn. The caption, the accelerator flag and the focus control together decide the shortcut, so
 * their setters also call UpdateShortcut.
 */
#include "base/gui/TextLabel.h"

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

#include <climits>

namespace ovl {

namespace {

// Left alignment and tlsSimple add no flag. Centred tlsSimpleEndEllipsis text without accelerators
// gives DT_EXPANDTABS | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS.
unsigned PlainFormat(TTextLabelStyle style, TAlignment alignment, bool showAccelChar)
{
    unsigned format = DT_EXPANDTABS;
    if (alignment == taRightJustify)
        format |= DT_RIGHT;
    else if (alignment == taCenter)
        format |= DT_CENTER;
    // Without DT_NOPREFIX an "&" is taken as the accelerator mark and not drawn itself.
    if (!showAccelChar)
        format |= DT_NOPREFIX;
    if (style == tlsSimpleEndEllipsis)
        format |= DT_END_ELLIPSIS;
    else if (style == tlsSimplePathEllipsis)
        format |= DT_PATH_ELLIPSIS;
    return format;
}

bool IsFormatted(TTextLabelStyle style)
{
    return style == tlsFormatted || style == tlsFormattedEndEllipsis;
}

} // namespace

bool MeasureLabelText(std::string_view text, TTextLabelStyle style, TCanvas& canvas,
                      const TRect& rect, TAlignment alignment, bool showAccelChar,
                      int topIndexOffset, int bottomIndexOffset, TSize& size)
{
    try {
        if (IsFormatted(style)) {
            size = MeasureFormattedText(canvas, text, showAccelChar, nullptr, topIndexOffset,
                                        bottomIndexOffset);
        } else {
            // DT_CALCRECT makes the call write the measured bounds into its rectangle instead of
            // drawing, hence the copy.
            TRect r = rect;
            canvas.TextRectFormatted(r, text,
                                     PlainFormat(style, alignment, showAccelChar) | DT_CALCRECT);
            size = {r.Width() + 2, r.Height()};
        }
        return true;
    } catch (...) {
        return false;
    }
}

void DrawLabelText(std::string_view text, TTextLabelStyle style, TCanvas& canvas, const TRect& rect,
                   TAlignment alignment, bool enabled, bool showAccelChar, int topIndexOffset,
                   int bottomIndexOffset, bool transparent)
{
    if (!transparent)
        canvas.FillRect(rect);
    const TBrushStyle brushStyle = canvas.Brush().Style();
    // A clear brush keeps the text from painting a background of its own. The fill above has to
    // come first, while the brush is still as the caller set it.
    canvas.Brush().SetStyle(bsClear);
    if (IsFormatted(style)) {
        DrawFormattedText(canvas, text, rect, alignment, style == tlsFormattedEndEllipsis, enabled,
                          showAccelChar, nullptr, topIndexOffset, bottomIndexOffset);
    } else {
        const unsigned format = PlainFormat(style, alignment, showAccelChar);
        TRect r = rect;
        if (enabled) {
            canvas.TextRectFormatted(r, text, format);
        } else {
            const COLORREF fontColor = canvas.Font().Color();
            // The highlight copy goes first so that the shadow copy covers it and leaves a light
            // edge at the right and bottom. A rect of {10, 10, 60, 27} is first drawn at {11, 11,
            // 61, 28}.
            r = {rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
            canvas.Font().SetColor(COLORREF(ColorToRGB(clBtnHighlight)));
            canvas.TextRectFormatted(r, text, format);
            r = rect;
            canvas.Font().SetColor(COLORREF(ColorToRGB(clBtnShadow)));
            canvas.TextRectFormatted(r, text, format);
            canvas.Font().SetColor(fontColor);
        }
    }
    canvas.Brush().SetStyle(brushStyle);
}

bool IsAccel(char32_t key, std::string_view caption)
{
    std::size_t pos = 0;
    while (pos < caption.size()) {
        char32_t c;
        NextUtf8CodePoint(caption, pos, c);
        // An "&" that ends the caption marks nothing; pos has reached the end, so the loop stops
        // as well.
        if (c != U'&' || pos >= caption.size())
            continue;
        char32_t next;
        NextUtf8CodePoint(caption, pos, next);
        // Both characters of the pair are consumed by now, so the second cannot start an
        // accelerator: in "A && &B" the pair is passed over and B is found.
        if (next == U'&')
            continue;
        return AnsiUpperChar(next) == AnsiUpperChar(key);
    }
    return false;
}

TTextLabel::TTextLabel(QWidget* parent) : QWidget(parent), FColor(clBtnFace)
{
    setFocusPolicy(Qt::NoFocus);
    resize(65, 17);
}

TTextLabel::~TTextLabel() = default;

void TTextLabel::Changed(bool adjust, bool repaint)
{
    if (adjust) {
        AdjustBounds();
        // Makes a parent layout ask for sizeHint again; otherwise it would keep the room given for
        // the old text.
        updateGeometry();
    }
    if (repaint)
        update();
}

void TTextLabel::SetCaption(const std::string& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    // Reads FCaption, so it must follow the assignment.
    UpdateShortcut();
    Changed(true, true);
}

void TTextLabel::SetAlignment(TAlignment value)
{
    if (value != FAlignment) {
        FAlignment = value;
        Changed(false, true);
    }
}

void TTextLabel::SetAutoSize(bool value)
{
    if (value != FAutoSize) {
        FAutoSize = value;
        Changed(true, false);
    }
}

void TTextLabel::SetAutoHint(bool value)
{
    if (value != FAutoHint) {
        FAutoHint = value;
        Changed(true, false);
    }
}

void TTextLabel::SetStyle(TTextLabelStyle value)
{
    if (value != FStyle) {
        FStyle = value;
        Changed(true, true);
    }
}

void TTextLabel::SetShowAccelChar(bool value)
{
    if (value != FShowAccelChar) {
        FShowAccelChar = value;
        UpdateShortcut();
        Changed(true, true);
    }
}

void TTextLabel::SetFocusControl(QWidget* control)
{
    FFocusControl = control;
    UpdateShortcut();
}

void TTextLabel::SetTopIndexOffset(int value)
{
    if (value != FTopIndexOffset) {
        FTopIndexOffset = value;
        Changed(true, true);
    }
}

void TTextLabel::SetBottomIndexOffset(int value)
{
    if (value != FBottomIndexOffset) {
        FBottomIndexOffset = value;
        Changed(true, true);
    }
}

void TTextLabel::SetTransparent(bool value)
{
    if (value != FTransparent) {
        FTransparent = value;
        Changed(false, true);
    }
}

void TTextLabel::SetColor(TColor value)
{
    if (value != FColor) {
        FColor = value;
        Changed(false, true);
    }
}

void TTextLabel::SetFont(const TCanvasFont& font)
{
    FFont = font;
    Changed(true, true);
}

std::string TTextLabel::Hint() const
{
    return FromQString(toolTip());
}

bool TTextLabel::DialogChar(char32_t key)
{
    if (!FFocusControl || !isEnabled() || !FShowAccelChar ||
        !IsAccel(key, FormattedTextToPlain(FCaption, true)))
        return false;
    // A control that cannot take the focus leaves the key unhandled.
    if (FFocusControl->isEnabled() && FFocusControl->focusPolicy() != Qt::NoFocus) {
        FFocusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

// Keeps a QShortcut only while there is a focus control, accelerators are shown and the caption
// has a mnemonic; "&Open" gives Alt+O. In the other cases the key sequence is empty and the
// shortcut is removed.
void TTextLabel::UpdateShortcut()
{
    const QKeySequence keys =
        FFocusControl && FShowAccelChar
            ? QKeySequence::mnemonic(ToQString(FormattedTextToPlain(FCaption, true)))
            : QKeySequence();
    if (keys.isEmpty()) {
        delete FShortcut;
        FShortcut = nullptr;
        return;
    }
    if (!FShortcut) {
        FShortcut = new QShortcut(this);
        // The caption is read when the shortcut fires, not captured here, so one connection serves
        // later captions too and only the key has to be set again.
        connect(FShortcut, &QShortcut::activated, this, [this] {
            const QString plain = ToQString(FormattedTextToPlain(FCaption, true));
            const qsizetype amp = plain.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < plain.size())
                DialogChar(plain.at(amp + 1).unicode());
        });
    }
    FShortcut->setKey(keys);
}

void TTextLabel::AdjustBounds()
{
    // The resize below can come back here through resizeEvent; the flag ends that recursion.
    if (FAdjusting)
        return;
    QWidget* parent = parentWidget();
    if (!parent || !parent->testAttribute(Qt::WA_WState_Created)) {
        FAdjustPending = true;
        return;
    }
    FAdjusting = true;
    TSize size;
    if (MeasureCaption(size)) {
        if (FAutoSize) {
            resize(size.cx, size.cy);
            // Bounds that follow the text leave nothing for a hint to add. Without AutoHint the
            // tool tip is left alone.
            if (FAutoHint)
                setToolTip(QString());
        } else if (FAutoHint) {
            // Both dimensions must fit: text of 80 x 17 in a label of 65 x 17 puts the whole
            // caption in the tool tip, without markup for formatted styles.
            if (width() >= size.cx && height() >= size.cy)
                setToolTip(QString());
            else
                setToolTip(ToQString(IsFormatted(FStyle) ? FormattedTextToPlain(FCaption, true)
                                                         : FCaption));
        }
    }
    FAdjusting = false;
}

// Measures on a recording device, so no paint event is needed. The unbounded width keeps the
// label's present width from limiting plain text; formatted styles do not use the rectangle.
bool TTextLabel::MeasureCaption(TSize& size) const
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    canvas.Font() = FFont;
    return MeasureLabelText(FCaption, FStyle, canvas, {0, 0, INT_MAX, height()}, FAlignment,
                            FShowAccelChar, FTopIndexOffset, FBottomIndexOffset, size);
}

QSize TTextLabel::sizeHint() const
{
    TSize size;
    if (FAutoSize && MeasureCaption(size))
        return QSize(size.cx, size.cy);
    return QWidget::size();
}

QSize TTextLabel::minimumSizeHint() const
{
    // With AutoSize the minimum equals the hint, so that a layout does not squeeze the label below
    // its text.
    return FAutoSize ? sizeHint() : QWidget::minimumSizeHint();
}

void TTextLabel::paintEvent(QPaintEvent*)
{
    if (FAdjustPending) {
        // Cleared before the call, because AdjustBounds sets it again if the parent is still not
        // ready. The size used for drawing is read afterwards, as the call may change it.
        FAdjustPending = false;
        AdjustBounds();
    }
    TPainterDC dc(*this, TDeviceKind::dkDisplay);
    TCanvas canvas(&dc);
    canvas.Brush().SetColor(COLORREF(ColorToRGB(FColor)));
    canvas.Font() = FFont;
    DrawLabelText(FCaption, FStyle, canvas, {0, 0, width(), height()}, FAlignment, isEnabled(),
                  FShowAccelChar, FTopIndexOffset, FBottomIndexOffset, FTransparent);
}

void TTextLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AdjustBounds();
}

void TTextLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The enabled state alters only the drawing, not the measured size; a new parent may allow the
    // measuring that was put off.
    if (event->type() == QEvent::EnabledChange)
        update();
    else if (event->type() == QEvent::ParentChange)
        AdjustBounds();
}

void TTextLabel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (OnMouseEnter)
        OnMouseEnter();
}

void TTextLabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

void TTextLabel::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a click needs the left button both down and
    // up.
    FPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TTextLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing outside the label after dragging off it is no click.
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    if (!click)
        return;
    // The handler runs before the focus moves, so a focus control it changes or disables is judged
    // by its new state.
    if (OnClick)
        OnClick();
    if (FFocusControl && isEnabled() && FFocusControl->isEnabled() &&
        FFocusControl->focusPolicy() != Qt::NoFocus)
        FFocusControl->setFocus(Qt::MouseFocusReason);
}

} // namespace ovl
