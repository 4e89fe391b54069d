#pragma once
// The status bar that draws its panels and its simple text itself, as formatted
// or plain text, off-screen and in one copy; panels can size themselves to their
// text or take the width the others leave free.

#include "base/gui/TextLabel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TExStatusBar;

/// How a panel draws its text; the first five are the label styles of the same
/// order; spsOwnerDraw hands the panel to the bar's OnDrawPanel.
enum TExStatusPanelStyle {
    spsFormatted,
    spsFormattedEndEllipsis,
    spsSimple,
    spsSimpleEndEllipsis,
    spsSimplePathEllipsis,
    spsOwnerDraw,
};

/// The frame of a panel.
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

/// One panel of a status bar; owned by the bar's panel collection.
class TExStatusPanel {
public:
    explicit TExStatusPanel(TExStatusBar* bar);

    /// The text, UTF-8 (formatted mark-up for the formatted styles).
    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);
    /// Width in pixels.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel value);

    TExStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TExStatusPanelStyle value);
    /// The width follows the text; switching it on ends FloatSize.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    /// The panel takes the width the others leave; at most one panel of a bar
    /// has it (switching it on ends it elsewhere, and ends AutoSize).
    bool FloatSize() const { return FFloatSize; }
    void SetFloatSize(bool value);
    /// Smallest automatic width in pixels (negative values become 0).
    int MinAutoWidth() const { return FMinAutoWidth; }
    void SetMinAutoWidth(int value);
    /// Step of automatic widening in pixels, 0 for none (negative values become 0).
    int AutoSizeGranularity() const { return FAutoSizeGranularity; }
    void SetAutoSizeGranularity(int value);
    /// The panel's own font; setting it ends ParentFont.
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& font);
    /// Draw with the bar's font; switching it on copies the bar's font.
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    /// True when the font is worth storing: an own font that differs from the bar's.
    bool IsFontStored() const;

    /// The bar that owns the panel.
    TExStatusBar* StatusBar() const { return FStatusBar; }

private:
    friend class TExStatusBar;
    void Changed();

    TExStatusBar* FStatusBar;
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TExStatusPanelStyle FStyle = spsFormattedEndEllipsis;
    bool FAutoSize = false;
    bool FFloatSize = false;
    int FMinAutoWidth = 0;
    int FAutoSizeGranularity = 0;
    TCanvasFont FFont;
    bool FParentFont = true;
};

/// The panels of a bar, in order; owned by the bar.
class TExStatusPanels {
public:
    explicit TExStatusPanels(TExStatusBar* bar) : FStatusBar(bar) {}

    int Count() const { return int(FItems.size()); }
    /// Panel index (0..Count-1).
    TExStatusPanel& Items(int index) const { return *FItems.at(std::size_t(index)); }
    /// Adds a panel at the end and answers it (owned by the collection).
    TExStatusPanel& Add();
    void Delete(int index);
    void Clear();
    /// Changes inside the bracket relayout once, at the end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    TExStatusBar* StatusBar() const { return FStatusBar; }

private:
    friend class TExStatusPanel;
    void Update();

    TExStatusBar* FStatusBar;
    std::vector<std::unique_ptr<TExStatusPanel>> FItems;
    int FUpdateCount = 0;
};

/// The status bar widget.
class TExStatusBar : public QWidget {
public:
    explicit TExStatusBar(QWidget* parent = nullptr);
    ~TExStatusBar() override;

    TExStatusPanels& Panels() { return FPanels; }
    const TExStatusPanels& Panels() const { return FPanels; }

    /// Shows SimpleText over the whole bar instead of the panels.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& text);
    TTextLabelStyle SimpleTextStyle() const { return FSimpleTextStyle; }
    void SetSimpleTextStyle(TTextLabelStyle value);
    /// A size grip at the right end (default on).
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value);
    /// The bar's font (panels with ParentFont draw with it).
    const TCanvasFont& Font() const { return FFont; }
    void SetFont(const TCanvasFont& font);

    /// Draws a panel of style spsOwnerDraw: the panel, the canvas and its rectangle.
    std::function<void(TExStatusPanel& panel, TCanvas& canvas, const TRect& rect)> OnDrawPanel;

    /// The rectangle of panel index as the bar lays it out (the last panel ends
    /// at the bar's right edge).
    TRect PanelRect(int index) const;
    /// Recomputes the widths of auto-size and float panels and repaints; nothing
    /// while the simple text is shown or the bar has no window yet.
    void UpdatePanelWidths();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawExPanel(TCanvas& canvas, TExStatusPanel* panel, const TRect& r);
    bool GripShown() const;

    TExStatusPanels FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
    TTextLabelStyle FSimpleTextStyle = tlsFormattedEndEllipsis;
    bool FSizeGrip = true;
    TCanvasFont FFont;
    bool FUpdating = false;
};

} // namespace ovl
