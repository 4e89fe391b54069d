/*
 * Shows a list of lines in a popup and finds lines by what is typed. Keys arrive through KeyPress,
 * since the list takes no focus, and either move the current row or extend a search text that
 * Search matches against the lines. A mouse release is caught by an event filter and reported
 * through OnMouseAccept. The outcome is simply the list's current row, which the owner reads.
 */
#include "databases/gui/grid/PopupListbox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace ovl {

namespace {

/// A search pause longer than this starts a new search (milliseconds).
constexpr int64_t SearchPauseMs = 2000;
/// The longest search text.
constexpr int SearchTextLimit = 32;
/// The last character that searches (Cyrillic small ya).
constexpr char16_t LastSearchChar = u'\u044F';

} // namespace

TPopupListbox::TPopupListbox(QWidget* parent) : TPopupWindow(parent), FList(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(FList);
    // The list is as high as its lines ask, however few.
    FList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    FList->setFocusPolicy(Qt::NoFocus);
    // HeightForRows measures the first line only and relies on all being equally high.
    FList->setUniformItemSizes(true);
    // An item view gets its mouse events on the viewport, so the filter has to sit there and not
    // on the list.
    FList->viewport()->installEventFilter(this);
}

int TPopupListbox::HeightForRows(int rows) const
{
    // An empty list has no line to measure, so the font's height stands in. Five rows of 16 pixels
    // give 5 * 16 + 4 = 84.
    const int line = FList->count() > 0 ? FList->sizeHintForRow(0) : FList->fontMetrics().height();
    return rows * line + 4;
}

bool TPopupListbox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && OnMouseAccept) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (FList->viewport()->rect().contains(mouse->position().toPoint())) {
            const QListWidgetItem* item = FList->itemAt(mouse->position().toPoint());
            // The line under the mouse becomes current before the callback, which reads the
            // current row. A release below the last line keeps the row as it was.
            if (item)
                FList->setCurrentItem(const_cast<QListWidgetItem*>(item));
            OnMouseAccept();
            return true;
        }
    }
    return TPopupWindow::eventFilter(watched, event);
}

void TPopupListbox::Search(QChar c)
{
    const int64_t now = FClock();
    if (now - FSearchTickCount > SearchPauseMs)
        FSearchText.clear();
    // Set at each key, so the pause counts from the last one: keys at 0, 1500 and 3000 ms build
    // one text, and a key at 5001 starts anew.
    FSearchTickCount = now;
    if (FSearchText.size() < SearchTextLimit)
        FSearchText += c;
    // The first line with the prefix wins. Without a match the row stays, and the text keeps the
    // new character until it is cleared or the pause passes.
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->text().startsWith(FSearchText, Qt::CaseInsensitive)) {
            FList->setCurrentRow(i);
            return;
        }
}

bool TPopupListbox::KeyPress(QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        // Backspace drops the whole search text, not just its last character; the current row does
        // not move.
        FSearchText.clear();
        return true;
    case Qt::Key_Up:
        FList->setCurrentRow(std::max(FList->currentRow() - 1, 0));
        return true;
    case Qt::Key_Down:
        FList->setCurrentRow(std::min(FList->currentRow() + 1, FList->count() - 1));
        return true;
    case Qt::Key_Home:
        FList->setCurrentRow(0);
        return true;
    case Qt::Key_End:
        FList->setCurrentRow(FList->count() - 1);
        return true;
    default:
        break;
    }
    const QString text = event.text();
    // Keys that give no single character, such as function keys, and control characters below the
    // space are left unhandled.
    if (text.size() == 1 && text.at(0).unicode() >= u' ' &&
        text.at(0).unicode() <= LastSearchChar) {
        Search(text.at(0));
        return true;
    }
    return false;
}

} // namespace ovl
