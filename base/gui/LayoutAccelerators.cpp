/*
 * Lets Alt plus a character press a button or move the focus by its caption, whichever keyboard
 * layout is on. An event filter on the application meets a key first as ShortcutOverride, where it
 * only looks for a target and claims the key, then as KeyPress, where Activate searches again and
 * acts. Both steps use FindTarget on the window of the widget that got the key, so they agree as
 * long as the window does not change between them.
 */
#include "base/gui/LayoutAccelerators.h"

#include "base/gui/TextLabel.h"
#include "base/values/AccelKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace ovl {

namespace {

bool Usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

// The character of a key press: its text, else the key's own character.
char32_t KeyChar(const QKeyEvent& e)
{
    // With Alt held the text may be empty or a control character; then the key code stands in for
    // it.
    const QString text = e.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.toUcs4().value(0);
    // Qt numbers keys without a character from 0x01000000 up (Escape is 0x01000000), so the bound
    // 0x110000 keeps them out and the result is 0, which FindTarget refuses.
    const int key = e.key();
    return key > 0 && key < 0x110000 && QChar::isPrint(static_cast<char32_t>(key))
               ? static_cast<char32_t>(key)
               : 0;
}

} // namespace

TLayoutAccelerators::TLayoutAccelerators(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TLayoutAccelerators::~TLayoutAccelerators() = default;

QWidget* TLayoutAccelerators::FindTarget(QWidget* window, char32_t ch)
{
    if (!window || ch == 0)
        return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren goes down into child dialogs too; comparing window() leaves their controls
        // out.
        if (!Usable(w) || w->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (IsAccelAnyLayout(ch, button->text().toStdString()))
                return button;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label counts only with a buddy, which lets Activate use buddy() unchecked;
            // FocusControl() below is tested for the same reason.
            if (label->buddy() && IsAccelAnyLayout(ch, label->text().toStdString()))
                return label;
        } else if (auto* textLabel = dynamic_cast<TTextLabel*>(w)) {
            if (textLabel->FocusControl() && textLabel->ShowAccelChar() &&
                IsAccelAnyLayout(ch, textLabel->Caption()))
                return textLabel;
        }
    }
    return nullptr;
}

bool TLayoutAccelerators::Activate(QWidget* window, char32_t ch)
{
    QWidget* target = FindTarget(window, ch);
    if (!target)
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setFocus(Qt::ShortcutFocusReason);
        // A slot run by click() may close the window, so the target is not touched afterwards.
        button->click();
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
    } else if (auto* textLabel = dynamic_cast<TTextLabel*>(target)) {
        textLabel->FocusControl()->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

bool TLayoutAccelerators::eventFilter(QObject* watched, QEvent* event)
{
    const bool overrideQuery = event->type() == QEvent::ShortcutOverride;
    // Only events sent to widgets go on, which the cast to QWidget below relies on.
    if ((!overrideQuery && event->type() != QEvent::KeyPress) || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Ctrl rules the key out because AltGr can arrive as Ctrl+Alt, and it types characters.
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier))
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (overrideQuery) {
        // Claim the key so that the platform's own mnemonics, which know one
        // layout only, do not take it first; the key press then activates.
        if (!FindTarget(window, KeyChar(*key)))
            return false;
        key->accept();
        return true;
    }
    return Activate(window, KeyChar(*key));
}

} // namespace ovl
