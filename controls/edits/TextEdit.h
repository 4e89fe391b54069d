#pragma once
// The text edits: a text field with an optional None state shown as a
// placeholder, and a general edit whose stepping, checking, character filter
// and button are left to event handlers.

#include "controls/edits/ComplexEdit.h"

namespace ovl {

/// Placeholder of a text edit in the None state.
inline constexpr const char* STextEditNone = "(нет)";

/// Base of the text edits.
class TCustomTextEdit : public TCustomComplexEdit {
public:
    explicit TCustomTextEdit(QWidget* parent = nullptr) : TCustomComplexEdit(parent) {}
};

/// A text field. Arrows and button are hidden by default; None is its own
/// flag (independent of AllowNone), cleared by any change of the text.
class TTextEdit : public TCustomTextEdit {
public:
    explicit TTextEdit(QWidget* parent = nullptr);
    ~TTextEdit() override;

    bool GetNone() const override { return FNone; }
    /// True empties the text silently; any later change of the text clears it.
    void SetNone(bool value) override;
    /// Shown in grey while None; "(нет)" by default.
    const std::string& NoneText() const { return FNoneText; }
    void SetNoneText(const std::string& value);
    std::string GetDisplayValue() const override;

    void SetOnButtonClick(TEditNotifyEvent handler) { FOnButtonClick = std::move(handler); }
    void SetOnCharValidate(TCharValidateEvent handler) { FOnCharValidate = std::move(handler); }
    void SetOnCheckValue(TCheckValueEvent handler) { FOnCheckValue = std::move(handler); }

protected:
    void CheckValue() override;
    bool IsValidChar(char32_t key) override;
    void ButtonClick() override;

private:
    TEditNotifyEvent FOnButtonClick;
    TCharValidateEvent FOnCharValidate;
    TCheckValueEvent FOnCheckValue;
    bool FNone = false;
    std::string FNoneText = STextEditNone;
};

/// Base of the edits with arrows (shown by default).
class TCustomUpDownEdit : public TCustomTextEdit {
public:
    explicit TCustomUpDownEdit(QWidget* parent = nullptr) : TCustomTextEdit(parent) {}
};

/// A general edit: OnUpDown steps, OnCheckValue checks, OnCharValidate
/// filters characters, OnButtonClick (else the popup control) acts for the button.
class TComplexEdit : public TCustomUpDownEdit {
public:
    explicit TComplexEdit(QWidget* parent = nullptr) : TCustomUpDownEdit(parent) {}
    ~TComplexEdit() override;

    void SetOnButtonClick(TEditNotifyEvent handler) { FOnButtonClick = std::move(handler); }
    void SetOnCharValidate(TCharValidateEvent handler) { FOnCharValidate = std::move(handler); }
    void SetOnCheckValue(TCheckValueEvent handler) { FOnCheckValue = std::move(handler); }
    void SetOnUpDown(TUpDownEvent handler) { FOnUpDown = std::move(handler); }

protected:
    void CheckValue() override;
    bool IsValidChar(char32_t key) override;
    void ButtonClick() override;
    void UpDown(TUpDownDirection direction) override;

private:
    TEditNotifyEvent FOnButtonClick;
    TCharValidateEvent FOnCharValidate;
    TCheckValueEvent FOnCheckValue;
    TUpDownEvent FOnUpDown;
};

} // namespace ovl
