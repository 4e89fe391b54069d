#pragma once
// A group box whose caption is drawn by the label-text routines, so that it can
// carry formatted text (sub- and superscripts) and end ellipses, with the etched
// or themed frame of a group box.

#include "base/gui/TextLabel.h"

#include <QWidget>

#include <string>

namespace ovl {

/// Where the caption and the frame of a group panel go (client pixels).
struct TGroupPanelLayout {
    TRect CaptionRect; ///< empty (with the line height) when there is no caption
    int FrameTop = 0;  ///< top edge of the frame
};

class TGroupPanel : public QWidget {
public:
    /// Style tlsFormattedEndEllipsis, both index offsets 2.
    explicit TGroupPanel(QWidget* parent = nullptr);
    ~TGroupPanel() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    TTextLabelStyle Style() const { return FStyle; }
    /// Stores a changed style and repaints.
    virtual void SetStyle(TTextLabelStyle value);
    /// Pixels superscripts rise (default 2).
    int TopIndexOffset() const { return FTopIndexOffset; }
    void SetTopIndexOffset(int value);
    /// Pixels subscripts sink (default 2).
    int BottomIndexOffset() const { return FBottomIndexOffset; }
    void SetBottomIndexOffset(int value);
    /// Top of the frame in client pixels; 0 or less puts it at the middle of the
    /// caption's line (the default).
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value);
    /// The caption's font.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& font);
    /// Draws the themed one-line frame (default) instead of the etched one.
    bool Themed() const { return FThemed; }
    void SetThemed(bool value);
    /// Whether themes were on at the last paint.
    bool LastThemes() const { return FLastThemes; }

    /// Caption rectangle and frame top for the current caption, font and size.
    TGroupPanelLayout Layout() const;
    /// The same from the measured caption (captionSize, unused without a caption)
    /// and the height of one line of text, for a client width.
    static TGroupPanelLayout ComputeLayout(bool hasCaption, TSize captionSize, int lineHeight,
                                           int clientWidth, bool rightToLeft, int topMargin);

    /// Draws the panel (frame and caption) on canvas; what paintEvent runs.
    void PaintTo(TCanvas& canvas);

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    std::string FCaption;
    int FTopMargin = 0;
    bool FLastThemes = false;
    TTextLabelStyle FStyle = tlsFormattedEndEllipsis;
    int FTopIndexOffset = 2;
    int FBottomIndexOffset = 2;
    TCanvasFont FFont;
    bool FThemed = true;
};

} // namespace ovl
