#pragma once
// The small companions of the complex edit: its drop-down button, its arrows,
// the postfix area and the modify timer. Each belongs to one edit.

#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace ovl {

class TCustomComplexEdit;

/// The drop-down button: a glyph when one is assigned, else a drop-down arrow.
/// Never takes the focus from its edit.
class TComboSpeedButton : public QToolButton {
public:
    explicit TComboSpeedButton(TCustomComplexEdit* edit);

private:
    TCustomComplexEdit* FEdit;
};

/// The up and down arrows, one above the other. A click steps the edit with
/// the modifier keys of that click.
class TEditArrows : public QWidget {
public:
    explicit TEditArrows(TCustomComplexEdit* edit);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TCustomComplexEdit* FEdit;
    QToolButton* FUp;
    QToolButton* FDown;
    Qt::KeyboardModifiers FClickModifiers; // of the press that started the click
};

/// The area left of the arrows whose painting the edit does (PaintPostfix).
class TPostfixControl : public QWidget {
public:
    explicit TPostfixControl(TCustomComplexEdit* edit);
    TCustomComplexEdit* Edit() const { return FEdit; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TCustomComplexEdit* FEdit;
};

/// The deferred commit of one edit. At most one runs on a thread: arming it
/// for another edit first commits the pending change of the previous one.
class TModifyTimer : public QTimer {
public:
    /// A single-shot timer of edit's ModifyTimeout, child of edit.
    explicit TModifyTimer(TCustomComplexEdit* edit);
    TCustomComplexEdit* Edit() const { return FEdit; }
    /// The timer ran out: commit the edit with mrTimeout.
    void Modify();

    /// The running timer of this thread, if any.
    static TModifyTimer* Current();
    /// Ends the current timer; when it was still running its edit commits now,
    /// as its expiry would.
    static void Flush();
    /// Arms the timer for edit: the same edit's timer restarts; another edit's
    /// pending change is committed first.
    static void Arm(TCustomComplexEdit* edit, int milliseconds);
    /// Forgets edit's timer without committing.
    static void Drop(TCustomComplexEdit* edit);

private:
    TCustomComplexEdit* FEdit;
};

} // namespace ovl
