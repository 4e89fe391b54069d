#pragma once
// Label text: formatted or system text drawing chosen by a style, and the label
// control that draws its caption that way, sizes itself to it and shows the
// whole text as a hint when it does not fit.

#include "base/gui/FormattedText.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QShortcut;

namespace ovl {

/// How a label draws its text: formatted (optionally cut with "…"), or plain
/// through the system text drawing (optionally with an end or path ellipsis).
enum TTextLabelStyle {
    tlsFormatted,
    tlsFormattedEndEllipsis,
    tlsSimple,
    tlsSimpleEndEllipsis,
    tlsSimplePathEllipsis,
};

/// Size of the text as DrawLabelText draws it in rect: formatted styles through
/// MeasureFormattedText with the canvas font; plain styles through the system
/// text drawing (width + 2). False, with size unchanged, when measuring failed.
bool MeasureLabelText(std::string_view text, TTextLabelStyle style, TCanvas& canvas,
                      const TRect& rect, TAlignment alignment, bool showAccelChar,
                      int topIndexOffset, int bottomIndexOffset, TSize& size);

/// Draws the text in rect by style with the canvas font; fills rect with the
/// canvas brush colour first unless transparent. A disabled plain text is drawn
/// embossed (button highlight offset by one pixel, button shadow in place).
void DrawLabelText(std::string_view text, TTextLabelStyle style, TCanvas& canvas, const TRect& rect,
                   TAlignment alignment, bool enabled, bool showAccelChar, int topIndexOffset,
                   int bottomIndexOffset, bool transparent);

/// True when key is the accelerator of caption: the character after the first
/// "&" that is not part of "&&", compared without regard to letter case.
bool IsAccel(char32_t key, std::string_view caption);

/// A label that draws formatted text. It never takes the focus; its accelerator
/// and clicks pass the focus to FocusControl.
class TTextLabel : public QWidget {
public:
    /// A label of 65 x 17 pixels; owned by parent when given.
    explicit TTextLabel(QWidget* parent = nullptr);
    ~TTextLabel() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    /// Bounds follow the measured text (default true).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    /// The hint shows the plain text when it does not fit (default true).
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value);
    TTextLabelStyle Style() const { return FStyle; }
    void SetStyle(TTextLabelStyle value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    /// The control that gets the focus on the accelerator and on a click; not
    /// owned, forgotten when destroyed.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* control);
    /// Pixels a raised run stands above normal text (default 2).
    int TopIndexOffset() const { return FTopIndexOffset; }
    void SetTopIndexOffset(int value);
    /// Pixels a lowered run stands below normal text (default 2).
    int BottomIndexOffset() const { return FBottomIndexOffset; }
    void SetBottomIndexOffset(int value);
    /// No background painted (default true).
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    /// Background colour when not transparent (default clBtnFace).
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    /// The font of the caption.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& font);
    /// The hint (tool tip) as plain UTF-8.
    std::string Hint() const;

    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

    /// Handles an accelerator key: when it is the caption's, the label is enabled
    /// and shows accelerators, the focus control takes the focus. True when handled.
    bool DialogChar(char32_t key);
    /// Measures the caption and applies the size or the hint; stays pending while
    /// the label has no parent window yet (done at the next paint).
    void AdjustBounds();

    /// The measured caption with AutoSize, so that layouts give the label its
    /// text's room; the current size otherwise.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Changed(bool adjust, bool repaint);
    /// Measures the caption in the label's font; false when it cannot be measured.
    bool MeasureCaption(TSize& size) const;
    void UpdateShortcut();

    std::string FCaption;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FAutoHint = true;
    TTextLabelStyle FStyle = tlsFormattedEndEllipsis;
    bool FShowAccelChar = true;
    QPointer<QWidget> FFocusControl;
    int FTopIndexOffset = 2;
    int FBottomIndexOffset = 2;
    bool FTransparent = true;
    TColor FColor;
    TCanvasFont FFont;
    bool FAdjustPending = false;
    bool FAdjusting = false;
    bool FPressed = false;
    QShortcut* FShortcut = nullptr; ///< owned by the label (Qt child)
};

} // namespace ovl
