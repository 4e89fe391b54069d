/*
 * Keeps a scale as a number, FScale, beside the text that shows it. Typed text is read only when
 * needed: Scale and the Enter key commit it, while Escape puts the stored scale's text back. New
 * values pass through ApplyScale, which clamps them to the limits, refreshes the text and raises
 * the events.
 */
#include "controls/edits/ScaleEdit.h"

#include <QKeyEvent>

namespace ovl {

TScaleEdit::TScaleEdit(QWidget* parent) : TCustomComplexEdit(parent)
{
    SetText(ScaleToText(FScale));
    SetComboMode(true);
    SetComboDropDownCount(10);
    SetButtonShow(true);
    SetArrowsShow(true);
    SetScaleRow(srSimple100);
}

TScaleEdit::~TScaleEdit()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    FlushPendingModify();
}

double TScaleEdit::Scale()
{
    CommitText();
    return FScale;
}

void TScaleEdit::SetScaleNotify(double value)
{
    ApplyScale(value, true);
}

void TScaleEdit::SetScale(double value)
{
    ApplyScale(value, false);
}

void TScaleEdit::ApplyScale(double value, bool notify)
{
    // NaN fails both comparisons and would slip through: it counts as no scale.
    if (!(value > FMinScale))
        value = FMinScale;
    else if (value >= FMaxScale)
        value = FMaxScale;
    const bool events = notify && Enabled();
    if (value == FScale) {
        if (events && FOnEnterNoChange)
            FOnEnterNoChange(this);
        return;
    }
    // Stored first, because RevertText formats FScale. Handlers then find the text and the number
    // in agreement, so calling Scale from them commits nothing further.
    FScale = value;
    RevertText();
    if (events) {
        if (FOnChange)
            FOnChange(this);
        if (FOnEnter)
            FOnEnter(this);
    }
}

void TScaleEdit::CommitText()
{
    // A text that still shows the stored scale stands for it, even where the
    // ratio shown is rounded: reading it back must not move the scale.
    const std::string text = Text();
    if (text == ScaleToText(FScale))
        return;
    double read = 0;
    if (TextToScale(text, read) && read != FScale)
        SetScaleNotify(read);
}

void TScaleEdit::RevertText()
{
    const std::string shown = ScaleToText(FScale);
    if (Text() != shown)
        SetText(shown);
}

void TScaleEdit::SetMinScale(double value)
{
    if (!(value > 0) || value == FMinScale)
        return;
    FMinScale = value;
    // Applies the new limit to the current scale: with 0.5 stored, a minimum of 1 moves it to 1. A
    // scale already within the limits raises FOnEnterNoChange instead.
    SetScaleNotify(Scale());
}

void TScaleEdit::SetMaxScale(double value)
{
    if (!(value > 0) || value == FMaxScale)
        return;
    FMaxScale = value;
    SetScaleNotify(Scale());
}

void TScaleEdit::SetScaleRow(TScaleRow value)
{
    FScaleRow = value;
    if (value != srCustom)
        SetComboItems(ScaleRowItems(value));
}

void TScaleEdit::SetItems(std::vector<std::string> items)
{
    SetComboItems(std::move(items));
    FScaleRow = srCustom;
}

void TScaleEdit::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    setFrame(value == bsSingle);
    SetAutoSize(AutoSize()); // the height follows the frame
}

void TScaleEdit::UpDown(TUpDownDirection direction)
{
    // Indexed by direction, so the order must follow TUpDownDirection. Neighbours undo each other:
    // 100 * 1.25 = 125, and 125 * 0.8 = 100.
    static constexpr double factors[] = {1.25, 0.8, 2, 0.5, 1 / 0.95, 0.95};
    SetScaleNotify(Scale() * factors[direction]);
}

bool TScaleEdit::IsValidChar(char32_t key)
{
    if (key >= '0' && key <= '9')
        return true;
    switch (key) {
    case '+':
    case ',':
    case '.':
    case ':':
    case 'E':
    case 'e':
        return true;
    default:
        return false;
    }
}

void TScaleEdit::Change()
{
    TCustomComplexEdit::Change();
    if (FOnChange)
        FOnChange(this);
}

bool TScaleEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    // With the list open, both keys are left to the base class. Enter must come without modifiers,
    // while the mask lets Escape match with them.
    if (!IsDroppedDown()) {
        if (key == VK_RETURN && focusPolicy() != Qt::NoFocus && isEnabled())
            CommitText();
        else if ((key & 0xFF) == VK_ESCAPE)
            RevertText();
    }
    return TCustomComplexEdit::KeyDown(e, key);
}

} // namespace ovl
