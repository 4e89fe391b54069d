#pragma once
// In-place editing of a text that is drawn rotated on a view: an invisible
// edit takes the keys while the text, its selection and a caret are drawn on
// the view's canvas. EditRotatedText runs its own event loop until the user
// confirms (Enter, a double click outside the text) or cancels (Escape, a
// click outside, a focus loss, scrolling, a window closing or deactivating,
// a change of the view).

#include "base/values/Colors.h"
#include "controls/TextPlacement.h"
#include "platform/rtl/Types.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <QLineEdit>

#include <array>
#include <functional>
#include <string>

namespace ovl {

class TCanvas;

/// How an in-place edit ended.
enum TEndEdit { eeNone, eeOk, eeCancel };

/// The invisible edit behind EditRotatedText. Positions are the container's
/// pixels (Y down); rotation in radians counter-clockwise.
class TRotatedEdit : public QLineEdit {
public:
    /// Draws on canvas (not owned), which paints container's face.
    TRotatedEdit(QWidget* container, TCanvas& canvas);
    ~TRotatedEdit() override;

    QWidget* Container = nullptr;
    TCanvas* Canvas = nullptr;
    TSurfacePoint Pos;       ///< start of the text on its baseline
    TSurfacePoint CenterPos; ///< the anchor the text is placed by
    TEndEdit EndEdit = eeNone;
    COLORREF BkColor = 0;
    TPoint CaretPos;      ///< X: the caret's distance along the baseline
    double FontSize = 12; ///< pixels
    double Rotation = 0;
    double Skew = 0;
    double RatioXY = 1;
    std::string OldText;
    TSurfacePoint OldPos;
    TPointTextPlacement TextPlacement = ptpLeftBottom;

    /// The corners of the drawn text (of text at start): baseline start,
    /// baseline end, then the top end and top start.
    std::array<TSurfacePoint, 4> GetTextQuad() const;
    std::array<TSurfacePoint, 4> TextQuadOf(const std::string& text, TSurfacePoint start) const;
    /// Whether a container point lies on the text (points with a negative
    /// coordinate count as inside).
    bool IsPointInText(QPoint p) const;
    /// Erases the text drawn last and draws the current one with its selection.
    void Redraw();
    /// A line across the text's height at CaretPos.X along the baseline.
    void DrawCaret();
    /// The caret goes to the edit's cursor.
    void SnapCaretToSelection();
    /// Puts the cursor at the character nearest to a container point.
    void CaretFromMouse(QPoint p);
    /// Places the text by the anchor, redraws it and the caret.
    void Change();
    /// The baseline advance of the first n characters of the text.
    double AdvanceOf(int n) const;
    /// Runs hook (may be empty) as the edit's destruction begins.
    void SetGoneHook(std::function<void()> hook) { FGoneHook = std::move(hook); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> FGoneHook;
};

/// Ends a running EditRotatedText on container as cancelled, once the events
/// queued before it are handled (what the view posts when it must drop the edit).
void PostRotatedTextEditCancel(QWidget* container);

/// Edits text drawn at point (the anchor, container pixels) on canvas, which
/// draws container's face. beginHook gets key and its answer goes to endHook;
/// refresh (or a repaint of the container) runs at the end; a change of
/// getViewRect's answer (the view's visible flat extent) cancels. bkColor -1 is the container's
/// colour. True, with text replaced, when the user confirmed.
bool EditRotatedText(QWidget* container, TCanvas& canvas, TSurfacePoint point, int key,
                     double ratioXY, double skew, const std::function<int(int key)>& beginHook,
                     const std::function<void(int answer)>& endHook,
                     const std::function<void()>& refresh,
                     const std::function<TFlatRect()>& getViewRect, TColor bkColor,
                     TPointTextPlacement placement, double rotation, double fontSize,
                     std::string& text);

} // namespace ovl
