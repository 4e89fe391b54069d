#pragma once
// Alt + letter accelerators of buttons and labels that work in the Russian
// and the US keyboard layout alike: a caption with the hot key "О" also
// answers Alt+J, the key at the same place.

#include <QObject>

class QWidget;

namespace ovl {

/// Watches the key presses of the running application. On Alt + a
/// character (without Ctrl) it looks through the visible, enabled buttons
/// and labels of the window that has the key and activates the first whose
/// caption's hot key matches by IsAccelAnyLayout: a button is clicked, a
/// label gives the focus to its buddy (or its focus control).
class TLayoutAccelerators : public QObject {
public:
    explicit TLayoutAccelerators(QObject* parent = nullptr);
    ~TLayoutAccelerators() override;

    /// The first usable button or label of `window` whose accelerator `ch`
    /// triggers, or nullptr.
    static QWidget* FindTarget(QWidget* window, char32_t ch);
    /// Activates FindTarget(window, ch); false when there is none.
    static bool Activate(QWidget* window, char32_t ch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ovl
