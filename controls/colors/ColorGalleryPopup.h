#pragma once
// The drop-down of the colour gallery: the groups as a grid of colour images
// with their headers and selection marks, and menu entries below ("Другие
// цвета...", and "Нет" when no colour is allowed). Also the standard colour
// drop-down that every colour selector shows.

#include "controls/colors/ColorGallery.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TColorSelector;

/// The popup: a Qt popup window (closes on a click outside or Escape).
class TColorGalleryPopup : public QWidget {
public:
    explicit TColorGalleryPopup(QWidget* parent = nullptr);

    /// The groups shown (filled by FillColorGallery).
    TColorGallery Gallery;
    /// One menu entry below the gallery.
    struct TEntry {
        std::string Caption;
        int ImageIndex = -1; ///< small image index, -1 for none
        bool Visible = true;
        bool BeginGroup = false;
        std::function<void()> OnClick;
    };
    std::vector<TEntry> Entries;
    /// Called with the item's colour when an item was clicked.
    std::function<void(TColor)> OnItemClick;

    /// Lays the popup out for its groups and entries.
    void Relayout();
    /// Shows the popup below (or above) screen rectangle rect, never covering it,
    /// and returns when it has closed; then runs what was clicked (OnItemClick
    /// or the entry's OnClick), so that a dialog it opens finds the popup gone.
    /// True when an item or an entry was clicked.
    bool Exec(const QRect& rect);
    /// The item rectangle of group g, item i, in popup coordinates.
    QRect ItemRect(int group, int item) const;
    /// The rectangle of entry e (invisible entries have an empty one).
    QRect EntryRect(int entry) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    /// Chooses what runs once the popup has closed, and closes it.
    void Choose(std::function<void()> chosen);

    std::vector<std::vector<QRect>> FItemRects;
    std::vector<int> FHeaderTops;
    std::vector<QRect> FEntryRects;
    int FHotGroup = -1;
    int FHotItem = -1;
    int FHotEntry = -1;
    std::function<void()> FChosen;
    std::function<void()> FOnClose;
};

/// Drops the standard colour gallery down under screen rectangle rect with color
/// selected; on a choice stores it in color and answers true. Answers false at
/// once while another such drop-down is open.
bool DropDownStandardColors(TColor& color, bool allowNone, const QRect& rect);

/// What a colour selector does instead of its own grid: the standard drop-down
/// under the selector, its choice becoming the selector's colour.
void ShowBarColorPopup(TColorSelector* selector);

} // namespace ovl
