#pragma once
// The scale edit: a map scale typed as a ratio ("1:25000"), picked from a row
// of round scales or stepped by fixed factors, kept within limits.

#include "controls/edits/ComplexEdit.h"
#include "controls/edits/ScaleText.h"
#include "controls/trees/Selector.h"

#include <functional>

namespace ovl {

class TScaleEdit;

/// OnEnter, OnEnterNoChange, OnChange of the scale edit.
using TScaleEditEvent = std::function<void(TScaleEdit* sender)>;

/// Edits a positive scale (1:25000 is 0.00004, 2:1 is 2). The text is read
/// into the scale only when it is committed: on Enter, before a step, and when
/// the scale is read; Escape reverts the text to the scale.
class TScaleEdit : public TCustomComplexEdit {
public:
    explicit TScaleEdit(QWidget* parent = nullptr);
    ~TScaleEdit() override;

    /// The scale, after committing a text the user changed.
    double Scale();
    /// Sets the scale (clamped to the limits) and reports it: OnChange and
    /// OnEnter when it changed, OnEnterNoChange when it did not.
    void SetScaleNotify(double value);
    /// Sets the scale (clamped) and its text without events.
    void SetScale(double value);

    /// Lowest scale (above 0; 1e-33 by default); setting it re-clamps the scale.
    double MinScale() const { return FMinScale; }
    void SetMinScale(double value);
    /// Highest scale (above 0; 1e33 by default); setting it re-clamps the scale.
    double MaxScale() const { return FMaxScale; }
    void SetMaxScale(double value);

    /// The round scales offered in the list (srSimple100 by default).
    TScaleRow ScaleRow() const { return FScaleRow; }
    /// Stores the row and, unless srCustom, replaces the list with its scales.
    void SetScaleRow(TScaleRow value);
    /// The list rows.
    const std::vector<std::string>& Items() const { return ComboItems(); }
    /// Takes the rows as they are and makes the row srCustom.
    void SetItems(std::vector<std::string> items);

    /// bsNone draws no frame.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    /// Kept for forms that set it; the list sizes itself by rows anyway.
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool value) { FIntegralHeight = value; }

    /// A new scale was entered.
    void SetOnEnter(TScaleEditEvent handler) { FOnEnter = std::move(handler); }
    /// The scale entered equals the current one.
    void SetOnEnterNoChange(TScaleEditEvent handler) { FOnEnterNoChange = std::move(handler); }
    /// The text or the scale changed (takes the place of the edit's OnChange).
    void SetOnChange(TScaleEditEvent handler) { FOnChange = std::move(handler); }

    /// Reads the text into the scale when it stands for another scale than
    /// the one shown last.
    void CommitText();
    /// Shows the stored scale's text again.
    void RevertText();

protected:
    void UpDown(TUpDownDirection direction) override;
    bool IsValidChar(char32_t key) override;
    void Change() override;
    bool KeyDown(QKeyEvent* e, TShortCut key) override;

private:
    void ApplyScale(double value, bool notify);

    double FScale = 1;
    double FMinScale = 1e-33;
    double FMaxScale = 1e33;
    TScaleEditEvent FOnEnter;
    TScaleEditEvent FOnEnterNoChange;
    TScaleEditEvent FOnChange;
    TBorderStyle FBorderStyle = bsSingle;
    bool FIntegralHeight = true;
    TScaleRow FScaleRow = srSimple100;
};

} // namespace ovl
