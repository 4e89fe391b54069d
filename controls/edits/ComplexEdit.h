#pragma once
// The complex edit: a single-line edit with a drop-down button, up/down arrows,
// a popup under it that never takes the focus, stepping in six directions, an
// optional None state, and OnModify, a change notification that fires once per
// committed change (Enter, leaving, a step, the modify timer, a program's set)
// instead of on every keystroke.

#include "controls/edits/ComplexEditTypes.h"
#include "controls/edits/EditMask.h"
#include "platform/rtl/FormatSettings.h"

#include <QLineEdit>
#include <QPointer>

class QPlainTextEdit;

#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TBitmap;
class TCanvas;
class TComboSpeedButton;
class TCustomComplexEdit;
class TEditArrows;
struct TEditKeyContext;
class TPopupListBox;
class TPopupWindow;
class TPostfixControl;
struct TRect;

/// OnModify: a committed change and why.
using TModifyEvent = std::function<void(TCustomComplexEdit* sender, TModifyReason reason)>;
/// OnChange, OnButtonClick: plain notifications.
using TEditNotifyEvent = std::function<void(TCustomComplexEdit* sender)>;
/// OnDropDown: set handled to cancel the drop-down.
using TDropDownEvent = std::function<void(TCustomComplexEdit* sender, bool& handled)>;
/// OnCloseUp: the popup closed; valueSelected when a value was chosen.
using TCloseUpEvent = std::function<void(TCustomComplexEdit* sender, bool valueSelected)>;
/// OnCheckValue: validate and normalise the text.
using TCheckValueEvent = std::function<void(TCustomComplexEdit* sender)>;
/// OnCharValidate: clear valid to reject a typed character.
using TCharValidateEvent =
    std::function<void(TCustomComplexEdit* sender, char32_t key, bool& valid)>;
/// OnUpDown: step the value.
using TUpDownEvent = std::function<void(TCustomComplexEdit* sender, TUpDownDirection direction)>;
/// OnComboDraw: the owner draws list row index into rect (list coordinates).
using TComboDrawEvent = std::function<void(TCustomComplexEdit* sender, TCanvas& canvas, int index,
                                           const TRect& rect, TOwnerDrawState state)>;
/// OnComboMeasure: the owner gives the height of list row index.
using TComboMeasureEvent =
    std::function<void(TCustomComplexEdit* sender, TCanvas& canvas, int index, int& height)>;
/// OnComboSelected: replaces the default choice of list row index.
using TComboSelectedEvent = std::function<void(TCustomComplexEdit* sender, int index)>;
/// OnComboDropDown: may change the pre-selected row (-1 for none).
using TComboDropDownEvent = std::function<void(TCustomComplexEdit* sender, int& selectedIndex)>;

class TCustomComplexEdit : public QLineEdit {
public:
    explicit TCustomComplexEdit(QWidget* parent = nullptr);
    ~TCustomComplexEdit() override;

    /// The edit text (UTF-8); under an edit mask as shown, with literals and
    /// the blank character in empty slots.
    std::string Text() const;
    /// Sets the text as a program does: no OnChange, no OnModify, and the text
    /// counts as committed.
    void SetText(const std::string& value);

    /// Runs the button's action (drops the popup down by default).
    void PressButton() { ButtonClick(); }
    /// True while the popup is shown.
    bool IsDroppedDown() const;
    /// Shows the popup under the edit (a second call closes it).
    virtual void DropDown();
    /// Hides the popup; valueSelected tells OnCloseUp whether a value was chosen.
    virtual void CloseUp(bool valueSelected);
    /// Closes the popup after the current event handler has returned: what
    /// popups call from their own mouse handlers.
    void PostCloseUp();

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    /// The edit's own enabled flag.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    /// Enabled and not read-only: the button, steps and popup act.
    bool CanEdit() const { return FEnabled && !FReadOnly; }

    bool ButtonShow() const { return FButtonShow; }
    void SetButtonShow(bool value);
    /// Pixels; 16 by default.
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    /// Extra shortcut of the button (Alt+Down by default; F4 always works).
    TShortCut ButtonKey() const { return FButtonKey; }
    virtual void SetButtonKey(TShortCut value) { FButtonKey = value; }
    /// Glyph of the button (copied); its transparent colour is left out.
    void SetButtonBitmap(const TBitmap& bitmap);
    std::string ButtonHint() const { return FButtonHint; }
    void SetButtonHint(const std::string& value);
    bool ArrowsShow() const { return FArrowsShow; }
    void SetArrowsShow(bool value);
    /// Pixels; 16 by default.
    int ArrowsWidth() const { return FArrowsWidth; }
    void SetArrowsWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    /// Typing allowed; when off only steps, the button and the popup change the text.
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    /// Height follows the font: pixels per inch * 21 / 96 (4 less without a frame).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    TModifyByReturn ModifyByReturn() const { return FModifyByReturn; }
    void SetModifyByReturn(TModifyByReturn value) { FModifyByReturn = value; }
    /// Milliseconds after the last change at which it is committed; 0: no timer.
    /// Clamped to 0..1000000.
    int ModifyTimeout() const { return FModifyTimeout; }
    void SetModifyTimeout(int value);
    /// Steps, the button and the popup commit at once with mrUpDown.
    bool ModifyByUpDown() const { return FModifyByUpDown; }
    virtual void SetModifyByUpDown(bool value) { FModifyByUpDown = value; }

    /// The None state (no value) is allowed.
    bool AllowNone() const { return FAllowNone; }
    virtual void SetAllowNone(bool value);
    /// The edit shows no value.
    virtual bool GetNone() const;
    virtual void SetNone(bool value);

    /// Several lines of text: an inner text area (MultilineFace) takes the
    /// typing, Ctrl+Enter starts a new line (Enter still commits or goes to
    /// the form, as ModifyByReturn says), the steps by key are off, and the
    /// edit keeps the height it is given instead of the automatic one.
    bool Multiline() const { return FMultiline; }
    void SetMultiline(bool value);
    /// Scroll bars of a multi-line edit, shown always (none: the text still
    /// scrolls with the caret).
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    /// Long lines of a multi-line edit wrap at its right edge.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    /// The inner text area of a multi-line edit (owned by the edit; nullptr
    /// while it is single-line).
    QPlainTextEdit* MultilineFace() const { return FMultilineFace; }

    /// Edit mask in the masked-edit syntax (see TEditMask); empty for free
    /// text. The fields keep fixed positions: typing overwrites a slot and
    /// skips the literals, deleting blanks a slot. The current text is laid
    /// out on the new mask.
    const std::string& EditMask() const { return FEditMask.Mask(); }
    void SetEditMask(const std::string& value);
    /// The text as saved: Text() without the mask's literals when the mask
    /// does not save them, empty slots trimmed (Text() itself without a mask).
    std::string SavedText() const;

    /// Separators of the number texts the edit reads and writes (and of its presets).
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& value);

    /// Width of the postfix area left of the arrows (created on first need;
    /// negative counts as 0).
    int PostfixWidth() const;
    void SetPostfixWidth(int value);
    /// The control in the postfix area, if any (owned by the edit).
    QWidget* PostfixControl() const;

    /// The control shown in the popup, when the owner supplies one (not owned;
    /// forgotten when destroyed).
    QWidget* PopupControl() const { return FPopupControl; }
    void SetPopupControl(QWidget* control);

    // Presets.
    bool ComboMode() const { return FComboMode; }
    void SetComboMode(bool value) { FComboMode = value; }
    const std::vector<std::string>& ComboItems() const { return FComboItems; }
    void SetComboItems(std::vector<std::string> items) { FComboItems = std::move(items); }
    /// Rows shown at once; 0 is automatic (10, or 8 with a scroll bar).
    int ComboDropDownCount() const { return FComboDropDownCount; }
    void SetComboDropDownCount(int value) { FComboDropDownCount = value < 0 ? 0 : value; }
    /// Row height of owner-drawn rows.
    int ComboItemHeight() const { return FComboItemHeight; }
    void SetComboItemHeight(int value) { FComboItemHeight = value < 0 ? 0 : value; }
    /// List width of owner-drawn rows.
    int ComboDropDownWidth() const { return FComboDropDownWidth; }
    void SetComboDropDownWidth(int value) { FComboDropDownWidth = value < 0 ? 0 : value; }
    /// The preset as a list row; false drops the preset (number edits drop
    /// unreadable ones and write the rest their own way).
    virtual bool ComboItemToRow(const std::string& item, std::string& row) const;
    /// The list open in the popup, if any.
    TPopupListBox* ComboList() const;

    // Events.
    void SetOnModify(TModifyEvent handler) { FOnModify = std::move(handler); }
    void SetOnChange(TEditNotifyEvent handler) { FOnChange = std::move(handler); }
    void SetOnDropDown(TDropDownEvent handler) { FOnDropDown = std::move(handler); }
    void SetOnCloseUp(TCloseUpEvent handler) { FOnCloseUp = std::move(handler); }
    void SetOnComboDraw(TComboDrawEvent handler) { FOnComboDraw = std::move(handler); }
    void SetOnComboMeasure(TComboMeasureEvent handler) { FOnComboMeasure = std::move(handler); }
    void SetOnComboSelected(TComboSelectedEvent handler) { FOnComboSelected = std::move(handler); }
    void SetOnComboDropDown(TComboDropDownEvent handler) { FOnComboDropDown = std::move(handler); }
    const TComboDrawEvent& OnComboDraw() const { return FOnComboDraw; }
    const TComboMeasureEvent& OnComboMeasure() const { return FOnComboMeasure; }

    /// Chooses the current row of the open list: the choice goes into the
    /// text, the popup closes and the edit commits with mrEnter.
    void SelectFromComboList();

    /// The text painted while the edit is not focused.
    virtual std::string GetDisplayValue() const;

protected:
    /// Lays out button, arrows and postfix control and sets the text margins.
    virtual void ArrangeControls();
    /// Validates and normalises the text (before every commit, at close-up and
    /// when the focus leaves).
    virtual void CheckValue() {}
    /// Steps the value.
    virtual void UpDown(TUpDownDirection direction) {}
    /// Whether a typed character (code 32 or above) is accepted.
    virtual bool IsValidChar(char32_t key) { return true; }
    /// The button's action.
    virtual void ButtonClick() { DropDown(); }
    /// The text whose change OnModify reports.
    virtual std::string GetModifyText() const { return Text(); }
    /// Raises OnModify.
    virtual void DoModify(TModifyReason reason);
    /// Ctrl+PageUp (0), Ctrl+PageDown (1), Ctrl+Home (2).
    virtual void JumpToValue(int kind) {}
    /// Fills the prefix and postfix areas.
    virtual void PaintPrefix(TCanvas& canvas, const TRect& rect);
    virtual void PaintPostfix(TCanvas& canvas, const TRect& rect);
    /// A control made for one drop-down (nullptr: none); destroyed at close-up.
    virtual QWidget* CreatePopupControl() { return nullptr; }
    virtual void DestroyPopupControl(QWidget* control);
    /// A control made for the drop-down is shown.
    virtual void PopupControlShown(QWidget* control) {}
    /// Puts the chosen row of list into the text (or hands it to OnComboSelected).
    virtual void ComboSelect(TPopupListBox* list);
    /// Every change of the text that a program did not make silently:
    /// OnChange, then the modify timer restarts.
    virtual void Change();
    /// Handles a key-down; true when consumed (e->ignore() then passes it to
    /// the form as a dialog key).
    virtual bool KeyDown(QKeyEvent* e, TShortCut key);
    /// Handles a typed character; true when consumed.
    virtual bool KeyPress(QKeyEvent* e, char32_t key);

    /// Commits: CheckValue, then OnModify with reason when the modification
    /// text differs from the last commit. Never re-enters itself.
    void CommitModify(TModifyReason reason);
    /// Raises OnChange (not while a step runs).
    void DoChange();
    /// Commits now when this edit's modify timer is pending. Destructors of
    /// classes that override the commit's virtual operations call it first.
    void FlushPendingModify();
    /// The text counts as committed.
    void MarkModifyCommitted() { FModifyLast = GetModifyText(); }
    /// A program is setting the text: no change processing.
    bool Updating() const { return FUpdating; }
    /// Runs action as a program's silent change (Updating() is true meanwhile).
    void WithUpdating(const std::function<void()>& action);
    /// Sets the text with change processing off.
    void SetTextSilently(const std::string& value);
    /// Sets the text as a user change (OnChange and the modify timer run).
    void SetTextNotify(const std::string& value);
    /// The popup currently open holds a control made for this drop-down.
    bool PopupTemporal() const { return FPopupTemporal; }

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class TModifyTimer;
    friend class TEditArrows;
    friend class TComboSpeedButton;
    friend class TPostfixControl;

    void OnTextChanged();
    TEditKeyContext KeyContext() const;
    bool ClaimsShortcut(const QKeyEvent* e) const;
    bool HandleKey(QKeyEvent* e);
    void LeaveFocus(Qt::FocusReason reason);
    void ApplyMultiline();
    void SyncTextFromFace();
    bool FaceEvent(QEvent* e);
    void RestartModifyTimer();
    void StepWrapper(TUpDownDirection direction);
    void ButtonClickWrapper();
    void ArrowClick(bool up, bool ctrl, bool shift);
    void RefreshButtons();
    void AdjustHeight();
    void CreateButton();
    void CreateArrows();
    TPopupListBox* CreateComboList();
    void ReleasePopupControl(bool destroying);
    bool KeepsPopupOpen(QWidget* focused) const;
    bool IsPartOfEdit(QObject* object) const;
    void PaintFace();

    bool FReadOnly = false;
    TShortCut FButtonKey = DefaultButtonKey;
    TEditArrows* FUpDown = nullptr;
    bool FEditorEnabled = true;
    bool FArrowsShow = true;
    int FArrowsWidth = 16;
    bool FButtonShow = true;
    int FButtonWidth = 16;
    TComboSpeedButton* FButton = nullptr;
    std::string FButtonHint;
    TAlignment FAlignment = taLeftJustify;
    bool FFocused = false;
    bool FEnabled = true;
    bool FAutoSize = true;
    std::string FModifyLast;
    TModifyByReturn FModifyByReturn = mbrNone;
    int FModifyTimeout = 0;
    bool FModifyByUpDown = false;
    TModifyEvent FOnModify;
    TEditNotifyEvent FOnChange;
    TPostfixControl* FPostfixControl = nullptr;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = false;
    bool FMultiline = false;
    QPlainTextEdit* FMultilineFace = nullptr;
    bool FSyncingFace = false; // the text and the face are being matched
    QPointer<TPopupWindow> FPopupWindow;
    QPointer<QWidget> FPopupControl;
    QPointer<QWidget> FPopupControlParent;
    bool FPopupTemporal = false;
    TDropDownEvent FOnDropDown;
    TCloseUpEvent FOnCloseUp;
    bool FAllowNone = false;
    bool FComboMode = false;
    std::vector<std::string> FComboItems;
    int FComboDropDownCount = 0;
    int FComboItemHeight = 0;
    int FComboDropDownWidth = 0;
    TComboDrawEvent FOnComboDraw;
    TComboMeasureEvent FOnComboMeasure;
    TComboSelectedEvent FOnComboSelected;
    TComboDropDownEvent FOnComboDropDown;
    QMetaObject::Connection FFocusWatch;
    bool FUpdating = false;
    bool FModifying = false; // the commit is running
    bool FStepping = false;  // a step runs with OnChange and OnModify held back
    TFormatSettings FFormatSettings = FormatSettingsInvariant();
    TEditMask FEditMask;
};

} // namespace ovl
