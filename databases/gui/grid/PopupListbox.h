#pragma once
// The pick list the extended grid's editor drops down: a popup that never
// takes the focus, searched by the characters typed into the editor.

#include "databases/gui/grid/MillisecondClock.h"
#include "platform/ui/PopupWindow.h"

#include <QString>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QListWidget;

namespace ovl {

/// A list in a popup window; keys reach it from the editor (KeyPress).
class TPopupListbox : public TPopupWindow {
public:
    explicit TPopupListbox(QWidget* parent = nullptr);

    /// The lines.
    QListWidget& List() const { return *FList; }
    /// Handles a key the editor passes on: Backspace and Escape clear the
    /// search; characters from space to U+044F search the lines by prefix
    /// (a pause of more than 2000 ms starts a new search; 32 characters at
    /// most); the row keys move. True when handled.
    bool KeyPress(QKeyEvent& event);
    /// The text searched so far.
    const QString& SearchText() const { return FSearchText; }
    /// The clock of the search's pause (tests replace it).
    void SetClock(TMillisecondClock value) { FClock = std::move(value); }
    /// Height of `rows` lines plus 4 pixels.
    int HeightForRows(int rows) const;

    /// Releasing the mouse inside the list: the editor closes it accepting.
    std::function<void()> OnMouseAccept;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search(QChar c);

    QListWidget* FList;
    QString FSearchText;
    int64_t FSearchTickCount = 0;
    TMillisecondClock FClock = SteadyMilliseconds;
};

} // namespace ovl
