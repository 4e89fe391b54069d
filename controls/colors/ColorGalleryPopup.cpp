/*
 * Shows the colour gallery as a popup and hands the user's pick to a caller that waits in a nested
 * event loop. Exec lays out, places and shows the window; a mouse release passes an action to
 * Choose, which stores it and hides the window; hiding ends the loop, and Exec then runs the
 * action. Painting, hovering and clicking share the rectangles made by Relayout, so groups, items
 * and entries must not be added or removed until the next layout. DropDownStandardColors turns the
 * pick into a colour, which ShowBarColorPopup gives to a selector.
 */
#include "controls/colors/ColorGalleryPopup.h"

#include "base/gui/ImageList.h"
#include "controls/colors/ColorDialog.h"
#include "controls/colors/ColorSelector.h"
#include "platform/ui/PopupWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace ovl {

namespace {

constexpr int Margin = 4;
constexpr int PopupImageSide = 13;
constexpr int EntryHeight = 22;
constexpr int SeparatorHeight = 5;
// Every palette row holds the twelve hues side by side.
constexpr int HuesPerRow = 12;
constexpr int SmallImageOtherColors = 31;
constexpr int SmallImageNone = 16;

// Guards DropDownStandardColors against being entered again, since its nested event loop goes on
// delivering events that could call it.
thread_local bool StandardDropDownOpen = false;

const QColor HotFrame(242, 148, 54);
const QColor SelectedFrame(225, 80, 20);

} // namespace

TColorGalleryPopup::TColorGalleryPopup(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    setMouseTracking(true);
    // DropDownStandardColors keeps the popup on the stack, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TColorGalleryPopup::Relayout()
{
    const QFontMetrics fm(font());
    const int headerHeight = fm.height() + 6;
    // FillColorGallery asks for 11 columns, which would wrap each row of twelve hues; the larger
    // number wins, and the 11 greys still fit on one line.
    const int columns = std::max(Gallery.ColumnCount, HuesPerRow);
    int y = Margin;
    int width = 0;
    FItemRects.assign(Gallery.Groups.size(), {});
    FHeaderTops.assign(Gallery.Groups.size(), -1);
    for (size_t g = 0; g < Gallery.Groups.size(); ++g) {
        const TColorGalleryGroup& group = Gallery.Groups[g];
        if (g > 0)
            y += Gallery.SpaceBetweenGroups;
        if (!group.Header.empty()) {
            FHeaderTops[g] = y;
            y += headerHeight + 2;
        }
        const int pitchX = PopupImageSide + 2 + group.SpaceBetweenItemsHorizontally;
        // A spacing of -1 gives a pitch of 12 for images 13 high, so adjoining rows share one
        // pixel line.
        const int pitchY = PopupImageSide + group.SpaceBetweenItemsVertically;
        const int rows = (int(group.Items.size()) + columns - 1) / columns;
        // A lone row keeps its vertical spacing as room above and below.
        const int pad = rows == 1 ? std::max(0, group.SpaceBetweenItemsVertically - 1) / 2 : 0;
        y += pad;
        for (size_t i = 0; i < group.Items.size(); ++i) {
            const int col = int(i) % columns;
            const int row = int(i) / columns;
            const QRect r(Margin + 2 + col * pitchX, y + row * pitchY, PopupImageSide,
                          PopupImageSide);
            FItemRects[g].push_back(r);
            width = std::max(width, r.right() + 1 + Margin + 2);
        }
        // The base row has spacing 13, so pad is (13 - 1) / 2 = 6 and the row takes 6 + 13 + 6 + 2
        // = 27 pixels. An empty group adds no height here.
        y += rows > 0 ? (rows - 1) * pitchY + PopupImageSide + pad + 2 : 0;
    }
    // Hidden entries keep a null rectangle, so indices still match Entries and the width pass
    // below can skip them by their zero height.
    FEntryRects.assign(Entries.size(), QRect());
    y += 2;
    for (size_t e = 0; e < Entries.size(); ++e) {
        if (!Entries[e].Visible)
            continue;
        if (Entries[e].BeginGroup)
            y += SeparatorHeight;
        FEntryRects[e] = QRect(1, y, 0, EntryHeight);
        width = std::max(
            width, 28 + fm.horizontalAdvance(QString::fromStdString(Entries[e].Caption)) + 12);
        y += EntryHeight;
    }
    // Entries get their width last, because any later caption may still widen the popup.
    for (QRect& r : FEntryRects)
        if (r.height() > 0)
            r.setWidth(width - 2);
    resize(width, y + 2);
    update();
}

QRect TColorGalleryPopup::ItemRect(int group, int item) const
{
    return FItemRects.at(size_t(group)).at(size_t(item));
}

QRect TColorGalleryPopup::EntryRect(int entry) const
{
    return FEntryRects.at(size_t(entry));
}

// Returns true once an item or entry was picked, even if its action then changed nothing, as when
// the colour dialog is cancelled.
bool TColorGalleryPopup::Exec(const QRect& rect)
{
    FChosen = nullptr;
    Relayout();
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    // No screen is found when the centre of rect lies outside them all.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // Right and bottom are passed as left + width and top + height, because QRect::right() and
    // bottom() are one less.
    const TPoint at = PlacePopup(
        {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
        {width(), height()},
        {avail.left(), avail.top(), avail.left() + avail.width(), avail.top() + avail.height()});
    move(at.X, at.Y);
    QEventLoop loop;
    FOnClose = [&loop] { loop.quit(); };
    show();
    // If the popup was hidden again during show(), quit() came before exec() and had no effect;
    // entering the loop would then wait for a close that has already happened.
    if (isVisible())
        loop.exec();
    FOnClose = nullptr;
    // The action runs after the popup has gone, so it can open a modal dialog of its own. It is
    // moved to a local first, leaving FChosen empty for the next run.
    const std::function<void()> chosen = std::move(FChosen);
    FChosen = nullptr;
    if (chosen)
        chosen();
    return bool(chosen);
}

void TColorGalleryPopup::Choose(std::function<void()> chosen)
{
    FChosen = std::move(chosen);
    hide();
}

void TColorGalleryPopup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    TImageList& images = GetColorGalleryImages();
    for (size_t g = 0; g < Gallery.Groups.size(); ++g) {
        const TColorGalleryGroup& group = Gallery.Groups[g];
        if (FHeaderTops[g] >= 0) {
            const QRect band(1, FHeaderTops[g], width() - 2, fm.height() + 6);
            p.fillRect(band, pal.color(QPalette::Button));
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(band.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromStdString(group.Header));
            p.setFont(font());
        }
        for (size_t i = 0; i < group.Items.size(); ++i)
            p.drawImage(FItemRects[g][i].topLeft(), images.Image(group.Items[i].ImageIndex));
    }
    // Marks go over the images, which may overlap their neighbours' frames.
    for (size_t g = 0; g < Gallery.Groups.size(); ++g)
        for (size_t i = 0; i < Gallery.Groups[g].Items.size(); ++i) {
            // The hot frame takes precedence over the selected one when an item is both.
            const bool hot = int(g) == FHotGroup && int(i) == FHotItem;
            if (!hot && !Gallery.Groups[g].Items[i].Selected)
                continue;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(hot ? HotFrame : SelectedFrame, 2));
            p.drawRect(QRectF(FItemRects[g][i]).adjusted(-1, -1, 1, 1));
        }
    TImageList& small = GetSmallImages();
    for (size_t e = 0; e < Entries.size(); ++e) {
        const QRect r = FEntryRects[e];
        if (!Entries[e].Visible)
            continue;
        if (Entries[e].BeginGroup) {
            p.setPen(pal.color(QPalette::Mid));
            // Runs through the middle of the 5 pixel gap that Relayout left above the entry: 5 / 2
            // + 1 = 3 pixels above its top.
            p.drawLine(28, r.top() - SeparatorHeight / 2 - 1, width() - 4,
                       r.top() - SeparatorHeight / 2 - 1);
        }
        if (int(e) == FHotEntry)
            p.fillRect(r, pal.color(QPalette::Highlight));
        if (Entries[e].ImageIndex >= 0)
            p.drawImage(6, r.top() + (r.height() - 16) / 2, small.Image(Entries[e].ImageIndex));
        p.setPen(pal.color(int(e) == FHotEntry ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(r.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(Entries[e].Caption));
    }
}

void TColorGalleryPopup::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // Everything is reset first, so moving onto a header or a gap clears the highlight and the
    // tooltip.
    FHotGroup = FHotItem = FHotEntry = -1;
    for (size_t g = 0; g < FItemRects.size(); ++g)
        for (size_t i = 0; i < FItemRects[g].size(); ++i)
            if (FItemRects[g][i].contains(pt)) {
                FHotGroup = int(g);
                FHotItem = int(i);
            }
    for (size_t k = 0; k < FEntryRects.size(); ++k)
        if (Entries[k].Visible && FEntryRects[k].contains(pt))
            FHotEntry = int(k);
    if (FHotItem >= 0)
        setToolTip(QString::fromStdString(
            Gallery.Groups[size_t(FHotGroup)].Items[size_t(FHotItem)].Caption));
    else
        setToolTip(QString());
    update();
}

void TColorGalleryPopup::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // An open popup also receives clicks made outside it; these close it with nothing chosen. A
    // release inside that hits neither an item nor an entry leaves it open.
    if (!rect().contains(pt)) {
        hide();
        return;
    }
    for (size_t g = 0; g < FItemRects.size(); ++g)
        for (size_t i = 0; i < FItemRects[g].size(); ++i)
            if (FItemRects[g][i].contains(pt)) {
                const TColor tag = Gallery.Groups[g].Items[i].Tag;
                // The lambda runs later, from Exec, so it holds the colour by value; this is still
                // alive then.
                Choose([this, tag] {
                    if (OnItemClick)
                        OnItemClick(tag);
                });
                return;
            }
    for (size_t k = 0; k < FEntryRects.size(); ++k)
        if (Entries[k].Visible && FEntryRects[k].contains(pt)) {
            const std::function<void()> action = Entries[k].OnClick;
            Choose([action] {
                if (action)
                    action();
            });
            return;
        }
}

void TColorGalleryPopup::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Escape, an outside click and a choice all end here, which makes it the one place that stops the
// loop. Outside Exec, FOnClose is empty and nothing happens.
void TColorGalleryPopup::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (FOnClose)
        FOnClose();
}

bool DropDownStandardColors(TColor& color, bool allowNone, const QRect& rect)
{
    if (StandardDropDownOpen)
        return false;
    StandardDropDownOpen = true;
    // The destructor lowers the flag on every way out, exceptions included.
    struct TReset {
        ~TReset() { StandardDropDownOpen = false; }
    } reset;

    // Actions work on this copy, which also gives the colour dialog its starting colour; the
    // caller's variable changes only after a real choice.
    TColor stored = color;
    bool chosen = false;
    TColorGalleryPopup popup;
    FillColorGallery(popup.Gallery);
    SelectGalleryColor(popup.Gallery, color);
    popup.Entries = {
        {SOtherColors, SmallImageOtherColors, true, false,
         [&] {
             if (ExecuteColorDialog(stored))
                 chosen = true;
         }},
        {SColorNone, SmallImageNone, allowNone, true,
         [&] {
             stored = clNone;
             chosen = true;
         }},
    };
    popup.OnItemClick = [&](TColor tag) {
        stored = tag;
        chosen = true;
    };
    // The result is ignored in favour of chosen, which stays false when the colour dialog is
    // cancelled. The lambdas refer to locals, which is sound because Exec returns only after
    // running them.
    popup.Exec(rect);
    if (chosen)
        color = stored;
    return chosen;
}

void ShowBarColorPopup(TColorSelector* selector)
{
    // The popup is placed in screen coordinates, so the selector's corner is mapped to global
    // first.
    const QRect rect(selector->mapToGlobal(QPoint(0, 0)), selector->size());
    TColor color = selector->Color();
    if (DropDownStandardColors(color, selector->AllowNone(), rect))
        selector->SetColor(color);
}

} // namespace ovl
