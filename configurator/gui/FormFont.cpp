/*
 * Sets the face of a form and derives minimum sizes for fields and lists from the font they have
 * at the time of the call. The minimums are computed once and do not follow later changes, so the
 * font must be set, and a list's header shown or hidden, beforehand.
 */
#include "configurator/gui/FormFont.h"

#include "platform/gdi/FontMapping.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace ovl {

namespace {

/// Height of the view's column captions; 0 without them.
int HeaderHeight(const QAbstractItemView& view)
{
    const QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        header = tree->isHeaderHidden() ? nullptr : tree->header();
    else if (auto* table = qobject_cast<const QTableView*>(&view))
        header = table->horizontalHeader()->isHidden() ? nullptr : table->horizontalHeader();
    return header ? header->sizeHint().height() : 0;
}

} // namespace

void SetConfiguratorFont(QWidget& form, const char* face)
{
    QFont font(QString::fromStdString(SubstituteFaceName(face)));
    font.setPixelSize(11);
    form.setFont(font);
}

void SetUsableWidth(QWidget& field, int characters)
{
    const int text = QFontMetrics(field.font()).averageCharWidth() * characters;
    field.setMinimumWidth(text + field.minimumSizeHint().width());
}

int ListRowHeight(const QAbstractItemView& view)
{
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->verticalHeader()->defaultSectionSize();
    // Rows of text and a small icon, with the style's margins.
    const int text = QFontMetrics(view.font()).height() + 4;
    // The first row stands for the rest; its content can make it taller than the text. Without a
    // model or rows the estimate from the font has to do.
    if (view.model() && view.model()->rowCount() > 0)
        return std::max(text, view.sizeHintForRow(0));
    return text;
}

void SetUsableListSize(QAbstractItemView& view, int rows, int characters)
{
    // Room for a horizontal scroll bar: wide columns bring one.
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    const int frame = 2 * view.frameWidth();
    // With 4 rows of 17 px, no header, a bar of 16 px and a frame of 1 px this gives 68 + 16 + 2 =
    // 86 px.
    view.setMinimumHeight(HeaderHeight(view) + rows * ListRowHeight(view) + bar + frame);
    view.setMinimumWidth(QFontMetrics(view.font()).averageCharWidth() * characters + bar + frame);
}

} // namespace ovl
