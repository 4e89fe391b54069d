#pragma once
// Combo boxes: the combo edit with a None state that shows a placeholder, a
// drop-down list as wide as its widest item, a hint with the whole text when
// it does not fit and colours that follow the enabled state; and a drop-down
// list whose items a descendant rebuilds, with an optional None item first.

#include "base/values/Colors.h"
#include "platform/ui/ControlTypes.h"

#include <QComboBox>

#include <functional>
#include <string>

namespace ovl {

class TCanvas;

/// Styles of a combo box: with an edit (drop-down, simple) or a fixed list,
/// optionally with items drawn by the owner.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

/// States of an item drawn by the owner, as a set of bits.

/// The combo edit. Texts are UTF-8.
class TCustomComboEdit : public QComboBox {
public:
    explicit TCustomComboEdit(QWidget* parent = nullptr);
    ~TCustomComboEdit() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);

    /// The background colour, which follows the enabled state (window or button face).
    TColor Color() const;
    /// The text colour, which follows the enabled state (window text or grey text).
    TColor FontColor() const;

    /// Fixed width of the drop-down list in pixels; 0: automatic or the control's
    /// width. Negative values become 0; a positive width ends AutoDroppedWidth.
    int DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int width);
    /// The list is as wide as its widest item (for the styles with a list).
    bool AutoDroppedWidth() const { return FAutoDroppedWidth; }
    void SetAutoDroppedWidth(bool value);
    /// The width the list opens with: the widest item + 7 (+ a scroll bar when the
    /// items outnumber the drop-down count) with AutoDroppedWidth, else
    /// DroppedWidth; the control's width when that is below 5.
    int DropDownWidth() const;

    /// The hint follows the text: AutoHintSimple while the text fits, the text
    /// itself (through AutoHintFormat, or after AutoHintSimple) when it does not.
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value);
    /// Format of the long hint with one "%s" for the text; empty for none.
    const std::string& AutoHintFormat() const { return FAutoHintFormat; }
    void SetAutoHintFormat(const std::string& value);
    /// The hint while the text fits, and the first line of the long hint.
    const std::string& AutoHintSimple() const { return FAutoHintSimple; }
    void SetAutoHintSimple(const std::string& value);
    /// The current hint (tool tip), UTF-8.
    std::string Hint() const;

    /// True while the control has no value and shows NoneText instead.
    bool None() const { return FNone; }
    /// True clears the text and the selection and shows NoneText.
    void SetNone(bool value);
    /// The placeholder of the None state; "(нет)" by default.
    const std::string& NoneText() const { return FNoneText; }
    void SetNoneText(const std::string& value);

    /// The text in the field (the selected item's for the list styles), UTF-8.
    std::string Text() const;
    void SetText(const std::string& text);
    /// Adds an item (UTF-8).
    void AddItem(const std::string& text);

    /// Called after every change of the value by the user or by code.
    std::function<void()> OnChange;
    /// Draws item index (-1: none) of an owner-draw style in rect.
    std::function<void(int index, TCanvas& canvas, const QRect& rect, TOwnerDrawState state)>
        OnDrawItem;
    /// Height of item index for csOwnerDrawVariable.
    std::function<void(int index, int& height)> OnMeasureItem;

    void showPopup() override;

protected:
    /// A change of the value: ends None, updates the hint, fires OnChange.
    virtual void Change();
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class TItemDelegate;

    void UpdateColors();
    void UpdateHint();
    void UpdatePlaceholder();

    TComboBoxStyle FStyle = csDropDown;
    int FDroppedWidth = 0;
    bool FAutoDroppedWidth = false;
    bool FAutoHint = false;
    std::string FAutoHintFormat;
    std::string FAutoHintSimple;
    bool FNone = false;
    std::string FNoneText;
    bool FSettingNone = false;
};

/// The combo edit as the forms use it.
class TComboEdit : public TCustomComboEdit {
public:
    using TCustomComboEdit::TCustomComboEdit;
};

/// A drop-down list whose items a descendant fills in FillItems; NoneText, when
/// set, comes first after every rebuild.
class TAutoSizeComboBox : public QComboBox {
public:
    explicit TAutoSizeComboBox(QWidget* parent = nullptr);

    /// The item put first after every rebuild; empty for none. A change rebuilds.
    const std::string& NoneText() const { return FNoneText; }
    void SetNoneText(const std::string& value);
    /// While set, RebuildList does nothing.
    bool NoRebuild() const { return FNoRebuild; }
    void SetNoRebuild(bool value) { FNoRebuild = value; }

    /// Refills the items through FillItems and puts NoneText first; the text of
    /// an editable box is kept. Nothing for the base class itself.
    void RebuildList();

protected:
    /// Adds the items (the list is empty when it is called).
    virtual void FillItems() {}

private:
    std::string FNoneText;
    bool FNoRebuild = false;
};

} // namespace ovl
