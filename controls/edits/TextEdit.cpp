/*
 * Implements two edits that hand their behaviour to optional event handlers: without one, a
 * character is accepted, the button calls DropDown, and a check or a step does nothing. TTextEdit
 * adds a None flag that swaps the displayed text for a placeholder.
 */
#include "controls/edits/TextEdit.h"

namespace ovl {

TTextEdit::TTextEdit(QWidget* parent) : TCustomTextEdit(parent)
{
    SetArrowsShow(false);
    SetButtonShow(false);
    connect(this, &QLineEdit::textChanged, this, [this] { FNone = false; });
}

TTextEdit::~TTextEdit()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    FlushPendingModify();
}

void TTextEdit::SetNone(bool value)
{
    // The text is emptied before the flag is set, since a textChanged raised after that would
    // clear the flag again.
    if (value)
        SetText(std::string());
    FNone = value;
    update();
}

void TTextEdit::SetNoneText(const std::string& value)
{
    FNoneText = value;
    if (FNone)
        update();
}

std::string TTextEdit::GetDisplayValue() const
{
    return FNone ? FNoneText : Text();
}

void TTextEdit::CheckValue()
{
    if (FOnCheckValue)
        FOnCheckValue(this);
}

bool TTextEdit::IsValidChar(char32_t key)
{
    bool valid = true;
    if (FOnCharValidate)
        FOnCharValidate(this, key, valid);
    return valid;
}

void TTextEdit::ButtonClick()
{
    if (FOnButtonClick)
        FOnButtonClick(this);
    else
        DropDown();
}

TComplexEdit::~TComplexEdit()
{
    FlushPendingModify();
}

void TComplexEdit::CheckValue()
{
    if (FOnCheckValue)
        FOnCheckValue(this);
}

bool TComplexEdit::IsValidChar(char32_t key)
{
    bool valid = true;
    if (FOnCharValidate)
        FOnCharValidate(this, key, valid);
    return valid;
}

void TComplexEdit::ButtonClick()
{
    if (FOnButtonClick)
        FOnButtonClick(this);
    else
        DropDown();
}

void TComplexEdit::UpDown(TUpDownDirection direction)
{
    if (FOnUpDown)
        FOnUpDown(this, direction);
}

} // namespace ovl
