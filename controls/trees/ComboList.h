#pragma once
// The list of presets that a complex edit drops down: rows filtered and
// rewritten by the kind of edit, sized to fit, the row equal to the text
// pre-selected. The list never takes the focus; the edit keeps it and sends
// the navigation keys on.

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TCustomComplexEdit;

/// Size of the dropped-down list.
struct TComboListGeometry {
    int Rows = 0;           ///< rows visible at once
    int Width = 0;          ///< pixels
    int Height = 0;         ///< pixels, Rows * row height + 2 for the border
    bool ScrollBar = false; ///< more rows than visible

    friend bool operator==(const TComboListGeometry&, const TComboListGeometry&) = default;
};

/// The list's size for rowCount rows of rowHeight pixels whose content is
/// contentWidth wide, dropDownCount rows asked for (0: 10, or 8 when scrolling),
/// at least as wide as the edit.
TComboListGeometry ComboListGeometry(int rowCount, int dropDownCount, int contentWidth,
                                     int rowHeight, int editWidth, int scrollBarWidth);

/// The presets as rows: empty presets and those convert refuses are left out,
/// the others take the text convert gives them.
std::vector<std::string>
ComboRows(const std::vector<std::string>& items,
          const std::function<bool(const std::string& item, std::string& row)>& convert);

/// Index of the first row equal to text, ignoring letter case; -1 when none.
int PreselectedComboRow(const std::vector<std::string>& rows, const std::string& text);

/// The row text as it goes into the edit: without the character U+0001.
std::string ComboRowValue(const std::string& row);

/// The dropped-down list of a complex edit, made at each drop-down and freed
/// at close-up. The pointer selects the row under it; releasing the left button
/// chooses it.
class TPopupListBox : public QListWidget {
public:
    explicit TPopupListBox(TCustomComplexEdit* edit);
    TCustomComplexEdit* Edit() const { return FEdit; }
    /// Fills the list with rows of height rowHeight (owner-drawn rows: the
    /// owner's measure when it has one).
    void SetRows(const std::vector<std::string>& rows, int rowHeight, bool ownerDrawn);
    /// Moves the top row by delta rows.
    void ScrollRows(int delta);
    /// Selects the row under pos (viewport coordinates); nothing outside the rows.
    void HotTrack(const QPoint& pos);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    TCustomComplexEdit* FEdit;
};

} // namespace ovl
