/*
 * Sizes, fills and drives the list that a complex edit drops down. The free functions work on
 * plain values: ComboRows turns presets into rows, ComboListGeometry sizes the list for them,
 * PreselectedComboRow finds the row to start on and ComboRowValue gives back the text for the
 * edit. TPopupListBox shows the rows, and for owner-drawn ones a delegate passes painting and
 * measuring on to the edit's callbacks. Pointer movement changes the current row, and releasing
 * the left button hands control back through the edit's SelectFromComboList.
 */
#include "controls/trees/ComboList.h"

#include "controls/edits/ComplexEdit.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace ovl {

TComboListGeometry ComboListGeometry(int rowCount, int dropDownCount, int contentWidth,
                                     int rowHeight, int editWidth, int scrollBarWidth)
{
    TComboListGeometry g;
    int width = contentWidth;
    const int asked = dropDownCount > 0 ? dropDownCount : 10;
    // With no count given, 10 is the limit before scrolling starts: 10 rows are all shown, while
    // 11 rows show 8 and scroll. A given count is used unchanged, so 5 asked of 11 rows shows 5.
    if (asked < rowCount) {
        g.Rows = dropDownCount > 0 ? asked : asked - 2;
        g.ScrollBar = true;
        width += scrollBarWidth;
    } else {
        g.Rows = rowCount;
    }
    // The scroll bar is added to the content before the comparison, so a wide edit absorbs it:
    // content 100, bar 17 and edit 150 give 150.
    g.Width = std::max(width, editWidth);
    // The 2 pixels are the one-pixel frame above and below, set in the TPopupListBox constructor;
    // 8 rows of 16 make 130.
    g.Height = g.Rows * rowHeight + 2;
    return g;
}

std::vector<std::string>
ComboRows(const std::vector<std::string>& items,
          const std::function<bool(const std::string& item, std::string& row)>& convert)
{
    std::vector<std::string> rows;
    rows.reserve(items.size());
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        // Each preset starts with an empty row text. Since refused presets leave no gap, a row's
        // index can differ from its preset's index.
        std::string row;
        if (convert(item, row))
            rows.push_back(std::move(row));
    }
    return rows;
}

int PreselectedComboRow(const std::vector<std::string>& rows, const std::string& text)
{
    const QString wanted = ToQString(text);
    // With rows that differ just in case, the first one wins.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (QString::compare(ToQString(rows[i]), wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::string ComboRowValue(const std::string& row)
{
    std::string value = row;
    value.erase(std::remove(value.begin(), value.end(), '\x01'), value.end());
    return value;
}

namespace {

// Rows drawn by the edit's owner through a canvas on an image of the row.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TPopupListBox* list, int rowHeight)
        : QStyledItemDelegate(list), FList(list), FRowHeight(rowHeight)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        TCustomComplexEdit* edit = FList->Edit();
        if (!edit->OnComboDraw())
            return;
        // An empty row has nothing to draw, and an image of that size could not be painted on.
        const QRect r = option.rect;
        if (r.width() <= 0 || r.height() <= 0)
            return;
        QImage image(r.size(), QImage::Format_RGB32);
        // Filled before the callback runs, so a handler that draws just text still gets the row's
        // background.
        image.fill(option.state & QStyle::State_Selected ? option.palette.highlight().color()
                                                         : option.palette.base().color());
        {
            // The canvas and its device end with this block, before the finished image is copied
            // to the painter.
            TPainterDC dc(image);
            TCanvas canvas(&dc);
            const bool selected = option.state & QStyle::State_Selected;
            canvas.Brush().SetColor(FromQColor(selected ? option.palette.highlight().color()
                                                        : option.palette.base().color()));
            canvas.Font().SetColor(FromQColor(selected ? option.palette.highlightedText().color()
                                                       : option.palette.text().color()));
            edit->OnComboDraw()(edit, canvas, index.row(), Rect(0, 0, r.width(), r.height()),
                                selected ? (odSelected | odFocused) : 0);
        }
        painter->drawImage(r.topLeft(), image);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int height = FRowHeight;
        TCustomComplexEdit* edit = FList->Edit();
        if (edit->OnComboMeasure()) {
            // The one-pixel image serves merely to give the handler a canvas to measure text on.
            QImage scratch(1, 1, QImage::Format_RGB32);
            TPainterDC dc(scratch);
            TCanvas canvas(&dc);
            edit->OnComboMeasure()(edit, canvas, index.row(), height);
        }
        return QSize(option.rect.width(), std::max(0, height));
    }

private:
    TPopupListBox* FList;
    int FRowHeight;
};

} // namespace

TPopupListBox::TPopupListBox(TCustomComplexEdit* edit) : QListWidget(edit), FEdit(edit)
{
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Without tracking, Qt sends move events just while a button is held, and the selection would
    // not follow the pointer.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the vertical scroll bar count rows instead of pixels, which ScrollRows relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSpacing(0);
    setFont(edit->font());
}

void TPopupListBox::SetRows(const std::vector<std::string>& rows, int rowHeight, bool ownerDrawn)
{
    clear();
    if (ownerDrawn) {
        setItemDelegate(new TOwnerDrawDelegate(this, rowHeight));
        // Uniform sizes let Qt measure one row and use it for the rest, which would be wrong once
        // a handler can give rows different heights.
        setUniformItemSizes(!FEdit->OnComboMeasure());
    } else {
        setUniformItemSizes(true);
    }
    for (const std::string& row : rows) {
        auto* item = new QListWidgetItem(ToQString(row), this);
        if (!ownerDrawn)
            item->setSizeHint(QSize(0, rowHeight));
    }
}

void TPopupListBox::ScrollRows(int delta)
{
    // The scroll bar limits the value to its range, so a large delta stops at the first or last
    // position.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + delta);
}

void TPopupListBox::HotTrack(const QPoint& pos)
{
    if (!viewport()->rect().contains(pos))
        return; // rows scrolled out of sight are not under the pointer
    const QModelIndex index = indexAt(pos);
    if (index.isValid())
        setCurrentRow(index.row());
}

void TPopupListBox::keyPressEvent(QKeyEvent* e)
{
    // As in a list box, left and right move like up and down.
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        QKeyEvent moved(e->type(), e->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                        e->modifiers(), e->text());
        QListWidget::keyPressEvent(&moved);
        return;
    }
    QListWidget::keyPressEvent(e);
    // The row is tested first because an empty list has no current item to ask.
    if (currentRow() >= 0 && !currentItem()->isSelected())
        currentItem()->setSelected(true);
}

void TPopupListBox::mouseMoveEvent(QMouseEvent* e)
{
    HotTrack(e->position().toPoint());
}

void TPopupListBox::mousePressEvent(QMouseEvent* e)
{
    // A press can come without a move before it, so the row is picked here as well.
    if (e->button() == Qt::LeftButton)
        HotTrack(e->position().toPoint());
}

void TPopupListBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !viewport()->rect().contains(e->position().toPoint()))
        return;
    // Choosing can close the list, and closing frees it, so this call stays last.
    FEdit->SelectFromComboList();
}

// The second press of a double click arrives here and is dropped; the release after it still
// reaches mouseReleaseEvent.
void TPopupListBox::mouseDoubleClickEvent(QMouseEvent*) {}

void TPopupListBox::focusInEvent(QFocusEvent*) {}

} // namespace ovl
