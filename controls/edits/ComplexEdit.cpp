/*
 * Extends a QLineEdit with a button, arrows, a postfix area, a popup or preset list, an edit mask
 * and a multi-line face. A text change passes through OnTextChanged to Change, which reports it
 * and arms the modify timer; CommitModify later checks the value and reports it if it differs from
 * the last committed text. Three flags steer this path: FUpdating silences program changes,
 * FStepping holds reports back during a step, and FModifying stops nested commits. DropDown
 * borrows or creates the popup control, and CloseUp gives it back through ReleasePopupControl.
 */
#include "controls/edits/ComplexEdit.h"

#include "controls/edits/ComplexEditParts.h"
#include "controls/edits/EditKeys.h"
#include "controls/edits/EditLayout.h"
#include "controls/trees/ComboList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/ValueScope.h"
#include "platform/ui/PopupWindow.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>

namespace ovl {

namespace {

// Screen pixels per inch, as the 96-dpi sizes scale by.
int ScreenPixelsPerInch(const QWidget* w)
{
    // Falls back to the primary screen, and to 96 when there is no screen at all, so callers can
    // scale by the result without a check.
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? int(s->logicalDotsPerInchY()) : 96;
}

// The character a key types, for the key-press stage: Escape, Backspace and
// printable characters; 0 for keys that type nothing.
char32_t CharOfKey(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    default:
        break;
    }
    // Ctrl and Alt combinations count as typing nothing, so KeyPress is not asked about them; they
    // are left to KeyDown and to Qt.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString text = e->text();
    if (text.isEmpty())
        return 0;
    const char32_t c = text.toUcs4().value(0);
    return c >= 32 ? c : 0;
}

// Qt's blank of the edit masks: a blank that a slot accepts (a "0" in a
// digit slot) would be taken for an empty slot by Qt's own editing.
constexpr char32_t QtMaskBlank = ' ';

} // namespace

// ---------------------------------------------------------------------------
// The edit

TCustomComplexEdit::TCustomComplexEdit(QWidget* parent) : QLineEdit(parent)
{
    // Typing, pasting and setText all arrive through this signal, so FUpdating has to be set
    // before a text change that should stay silent.
    connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
    AdjustHeight();
}

TCustomComplexEdit::~TCustomComplexEdit()
{
    // The order matters: an owner's control goes back to its parent before the popup window is
    // deleted, while a temporary one stays inside and dies with the window. A waiting change is
    // then committed and the timer dropped, so that it holds no pointer to a dead edit. Virtual
    // calls made here no longer reach a subclass; one that relies on its overrides has to flush in
    // its own destructor, as TPicketEdit does.
    ReleasePopupControl(true);
    FlushPendingModify();
    TModifyTimer::Drop(this);
    if (FPopupWindow)
        delete FPopupWindow.data();
    qApp->removeEventFilter(this);
}

std::string TCustomComplexEdit::Text() const
{
    if (FEditMask.IsEmpty())
        return text().toStdString();
    // QLineEdit::text() drops blanks, which would shift the mask's fields;
    // Qt shows empty slots as spaces, the mask reads them as its blank.
    std::u32string shown = displayText().toStdU32String();
    const std::vector<TMaskPosition>& positions = FEditMask.Positions();
    // Literal positions are skipped, so a space that belongs to the mask itself is kept and just
    // the empty slots get the mask's blank.
    for (std::size_t i = 0; i < shown.size() && i < positions.size(); ++i)
        if (positions[i].Kind != mckLiteral && shown[i] == QtMaskBlank)
            shown[i] = FEditMask.BlankChar();
    return QString::fromStdU32String(shown).toStdString();
}

std::string TCustomComplexEdit::SavedText() const
{
    return FEditMask.Saved(Text());
}

void TCustomComplexEdit::SetEditMask(const std::string& value)
{
    // Read before the mask is replaced, because Text() interprets the shown characters by the
    // current mask. The text is then fitted to the new mask with reports silenced.
    const std::string text = Text();
    FEditMask = TEditMask(value, static_cast<unsigned char>(FFormatSettings.TimeSeparator),
                          static_cast<unsigned char>(FFormatSettings.DateSeparator));
    const TValueScope<bool> updating(FUpdating, true);
    setInputMask(ToQString(FEditMask.ToInputMask(QtMaskBlank)));
    setText(ToQString(FEditMask.Apply(text)));
    update();
}

void TCustomComplexEdit::SetText(const std::string& value)
{
    SetTextSilently(value);
    // Makes the new text the committed one, so a later commit without a further edit reports
    // nothing.
    FModifyLast = GetModifyText();
}

void TCustomComplexEdit::SetTextSilently(const std::string& value)
{
    // FModifyLast is left alone here, unlike in SetText, so the next commit still sees a
    // difference and reports it.
    const TValueScope<bool> updating(FUpdating, true);
    setText(ToQString(FEditMask.Apply(value)));
    update();
}

void TCustomComplexEdit::WithUpdating(const std::function<void()>& action)
{
    // Text changes made inside action still reach the multi-line face, but neither OnChange nor
    // the modify timer runs for them.
    const TValueScope<bool> updating(FUpdating, true);
    action();
}

void TCustomComplexEdit::SetTextNotify(const std::string& value)
{
    // FUpdating is not set here, so a changed text runs Change as typing would; the commit itself
    // is left to the timer or a later event.
    setText(ToQString(FEditMask.Apply(value)));
    update();
}

void TCustomComplexEdit::OnTextChanged()
{
    // The face is refreshed before the FUpdating test, since silent changes have to show too. The
    // comparison spares the face a setPlainText that would reset its caret and undo history, and
    // FSyncingFace keeps the face's own signal from writing back.
    if (FMultilineFace && !FSyncingFace && FMultilineFace->toPlainText() != text()) {
        const TValueScope<bool> syncing(FSyncingFace, true);
        FMultilineFace->setPlainText(text());
    }
    if (FUpdating)
        return;
    Change();
}

void TCustomComplexEdit::SyncTextFromFace()
{
    if (FSyncingFace)
        return;
    // With the flag set, OnTextChanged does not copy the text back into the face the user is
    // typing in.
    const TValueScope<bool> syncing(FSyncingFace, true);
    setText(FMultilineFace->toPlainText()); // a user change: OnChange and the timer run
}

void TCustomComplexEdit::Change()
{
    // The timer is armed even while FStepping mutes the handler.
    DoChange();
    RestartModifyTimer();
}

void TCustomComplexEdit::DoChange()
{
    // Muted during a step: StepWrapper calls this itself once the step is complete, so several
    // text changes inside one step give one report.
    if (FOnChange && !FStepping)
        FOnChange(this);
}

void TCustomComplexEdit::DoModify(TModifyReason reason)
{
    if (FOnModify && !FStepping)
        FOnModify(this, reason);
}

void TCustomComplexEdit::RestartModifyTimer()
{
    TModifyTimer::Arm(this, FModifyTimeout);
}

void TCustomComplexEdit::FlushPendingModify()
{
    // One timer serves all edits, so it is flushed just when the waiting change belongs to this
    // edit; another edit's pending change is not touched.
    TModifyTimer* timer = TModifyTimer::Current();
    if (timer && timer->Edit() == this)
        TModifyTimer::Flush();
}

void TCustomComplexEdit::CommitModify(TModifyReason reason)
{
    // CheckValue or the handler may move the focus or set text and so lead back here; the nested
    // call returns at once.
    if (FModifying)
        return;
    const TValueScope<bool> modifying(FModifying, true);
    // The check runs first because it may rewrite the text, and the comparison has to see the
    // final form.
    CheckValue();
    std::string text = GetModifyText();
    if (text != FModifyLast) {
        // Stored before the handler runs, so FModifyLast is already current inside it. If the text
        // goes from 5 to 7, the first commit reports 7 and a second one finds no difference.
        FModifyLast = std::move(text);
        DoModify(reason);
    }
}

void TCustomComplexEdit::SetModifyTimeout(int value)
{
    FModifyTimeout = std::clamp(value, 0, 1000000);
}

// --- None

bool TCustomComplexEdit::GetNone() const
{
    // None is an empty text in an edit that allows it; the same empty text without FAllowNone is
    // not None.
    return FAllowNone && text().isEmpty();
}

void TCustomComplexEdit::SetNone(bool value)
{
    // Setting None has no effect unless FAllowNone is on.
    if (value) {
        if (FAllowNone)
            SetText(std::string());
    } else if (GetNone()) {
        // Switching FAllowNone off runs CheckValue while an empty text is no longer allowed, which
        // gives the check the chance to put a value in; then None is allowed again.
        SetAllowNone(false);
        SetAllowNone(true);
    }
}

void TCustomComplexEdit::SetAllowNone(bool value)
{
    if (FAllowNone == value)
        return;
    // Set before CheckValue, so that the check and GetNone already follow the new rule.
    FAllowNone = value;
    if (!value)
        CheckValue();
    update();
}

// --- Properties that change the look

void TCustomComplexEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
    setReadOnly(value);
    if (FMultilineFace)
        FMultilineFace->setReadOnly(value);
    RefreshButtons();
}

void TCustomComplexEdit::SetMultiline(bool value)
{
    if (value == FMultiline)
        return;
    FMultiline = value;
    ApplyMultiline();
}

void TCustomComplexEdit::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    ApplyMultiline();
}

void TCustomComplexEdit::SetWordWrap(bool value)
{
    FWordWrap = value;
    ApplyMultiline();
}

// A multi-line edit types into a text area over its own text: the edit keeps
// the text (and so every rule of the single-line edit), the area shows it.
void TCustomComplexEdit::ApplyMultiline()
{
    // Back to a single line: the focus proxy is removed before its widget is deleted, and
    // AdjustHeight can pin the height again because FMultiline is already false.
    if (!FMultiline) {
        if (FMultilineFace) {
            setFocusProxy(nullptr);
            delete FMultilineFace;
            FMultilineFace = nullptr;
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            AdjustHeight();
            ArrangeControls();
        }
        return;
    }
    // The area is created once; later calls skip this block and refresh the settings below it. It
    // is filled before textChanged is connected, so the initial text does not come back as a user
    // change.
    if (!FMultilineFace) {
        FMultilineFace = new QPlainTextEdit(this);
        FMultilineFace->setFrameShape(QFrame::NoFrame);
        FMultilineFace->setTabChangesFocus(true);
        FMultilineFace->setPlainText(text());
        FMultilineFace->installEventFilter(this);
        connect(FMultilineFace, &QPlainTextEdit::textChanged, this, [this] { SyncTextFromFace(); });
        // From here on, focus given to the edit goes to the area, which is why FaceEvent has to
        // keep FFocused up to date.
        setFocusProxy(FMultilineFace);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // AdjustHeight fixed both the minimum and the maximum height; both must be released for
        // the area to grow.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        FMultilineFace->show();
    }
    // Reapplied on each call, since the setters for scroll bars, word wrap and alignment rely on
    // this method to pass their values on to the area.
    FMultilineFace->setReadOnly(FReadOnly);
    FMultilineFace->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
    const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    FMultilineFace->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    FMultilineFace->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    QTextOption option = FMultilineFace->document()->defaultTextOption();
    option.setAlignment(FAlignment == taRightJustify ? Qt::AlignRight
                        : FAlignment == taCenter     ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
    FMultilineFace->document()->setDefaultTextOption(option);
    ArrangeControls();
}

void TCustomComplexEdit::SetEnabled(bool value)
{
    // A call made during a silent update is dropped, not postponed.
    if (FUpdating)
        return;
    FEnabled = value;
    setEnabled(value);
    RefreshButtons();
    ArrangeControls();
}

void TCustomComplexEdit::SetButtonShow(bool value)
{
    FButtonShow = value;
    ArrangeControls();
}

void TCustomComplexEdit::SetButtonWidth(int value)
{
    // Negative widths become 0.
    FButtonWidth = std::max(0, value);
    ArrangeControls();
}

void TCustomComplexEdit::SetArrowsShow(bool value)
{
    FArrowsShow = value;
    ArrangeControls();
}

void TCustomComplexEdit::SetArrowsWidth(int value)
{
    FArrowsWidth = std::max(0, value);
    ArrangeControls();
}

void TCustomComplexEdit::SetButtonBitmap(const TBitmap& bitmap)
{
    // The button is created even while it is not shown, so that it can hold the icon;
    // ArrangeControls decides whether it is visible.
    CreateButton();
    QPixmap pixmap = QPixmap::fromImage(bitmap.ToImage());
    if (!pixmap.isNull()) {
        // Pixels of the bitmap's transparent colour are masked out. A null bitmap takes the other
        // branch and brings the plain down arrow back.
        const QColor transparent = ToQColor(bitmap.TransparentColor());
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
        FButton->setArrowType(Qt::NoArrow);
        FButton->setIcon(QIcon(pixmap));
        FButton->setIconSize(pixmap.size());
    } else {
        FButton->setIcon(QIcon());
        FButton->setArrowType(Qt::DownArrow);
    }
    ArrangeControls();
}

void TCustomComplexEdit::SetButtonHint(const std::string& value)
{
    FButtonHint = value;
    // An empty hint creates no button but does clear the tool tip of an existing one. CreateButton
    // applies the stored hint as well.
    if (!value.empty())
        CreateButton();
    if (FButton)
        FButton->setToolTip(ToQString(value));
}

void TCustomComplexEdit::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Qt::Alignment a = Qt::AlignLeft;
    if (value == taRightJustify)
        a = Qt::AlignRight;
    else if (value == taCenter)
        a = Qt::AlignHCenter;
    setAlignment(a | Qt::AlignVCenter);
    // The text area has its own alignment, so it has to be told separately.
    ApplyMultiline();
    update();
}

void TCustomComplexEdit::SetAutoSize(bool value)
{
    FAutoSize = value;
    if (value) {
        AdjustHeight();
    } else {
        // Undoes the fixed height, leaving the layout or the caller free to size the edit.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void TCustomComplexEdit::AdjustHeight()
{
    if (!FAutoSize || FMultiline)
        return;
    // 21 pixels at 96 dpi, 4 fewer without a frame. Multiplying before dividing keeps the scale in
    // whole numbers: at 144 dpi 144 * 21 / 96 gives 31, or 27 without a frame.
    setFixedHeight(ScreenPixelsPerInch(this) * 21 / 96 - (hasFrame() ? 0 : 4));
}

void TCustomComplexEdit::SetFormatSettings(const TFormatSettings& value)
{
    FFormatSettings = value; // the text follows at the next check; the face at once
    update();
}

int TCustomComplexEdit::PostfixWidth() const
{
    return FPostfixControl ? FPostfixControl->width() : 0;
}

void TCustomComplexEdit::SetPostfixWidth(int value)
{
    value = std::max(0, value);
    // With no postfix area the current width reads as 0, so asking for 0 or less creates nothing.
    if (value == PostfixWidth())
        return;
    if (!FPostfixControl) {
        FPostfixControl = new TPostfixControl(this);
        // A starting size; the width is replaced just below and the rest of the geometry by
        // ArrangeControls.
        FPostfixControl->resize(10, 17);
        FPostfixControl->show();
    }
    FPostfixControl->resize(value, FPostfixControl->height());
    ArrangeControls();
}

QWidget* TCustomComplexEdit::PostfixControl() const
{
    return FPostfixControl;
}

void TCustomComplexEdit::SetPopupControl(QWidget* control)
{
    if (FPopupControl == control)
        return;
    // Closed before the pointer is replaced, because ReleasePopupControl needs the old control to
    // return or destroy it. The new control belongs to the caller, hence FPopupTemporal is false.
    if (IsDroppedDown())
        CloseUp(false);
    FPopupControl = control;
    FPopupTemporal = false;
}

void TCustomComplexEdit::RefreshButtons()
{
    // The button needs just CanEdit, the arrows also FEditorEnabled: an edit closed to typing can
    // still be changed through its button. ButtonClickWrapper and StepWrapper apply the same two
    // conditions.
    if (FButton)
        FButton->setEnabled(CanEdit());
    if (FUpDown)
        FUpDown->setEnabled(CanEdit() && FEditorEnabled);
}

void TCustomComplexEdit::CreateButton()
{
    // Created on first use and then kept, so calling this again is harmless. It starts hidden
    // until ArrangeControls places it.
    if (FButton)
        return;
    FButton = new TComboSpeedButton(this);
    FButton->hide();
    FButton->setToolTip(ToQString(FButtonHint));
    RefreshButtons();
}

void TCustomComplexEdit::CreateArrows()
{
    if (FUpDown)
        return;
    FUpDown = new TEditArrows(this);
    FUpDown->hide();
    RefreshButtons();
}

void TCustomComplexEdit::ArrangeControls()
{
    // The layout is computed for the area inside the frame, so place adds the frame width back to
    // get edit coordinates.
    const int frame =
        hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    TEditLayoutInput in;
    in.InnerWidth = width() - 2 * frame;
    in.InnerHeight = height() - 2 * frame;
    in.HasBorder = hasFrame();
    in.ButtonShow = FButtonShow;
    in.ButtonWidth = FButtonWidth;
    in.ArrowsShow = FArrowsShow;
    in.ArrowsWidth = FArrowsWidth;
    in.PostfixWidth = PostfixWidth();
    const TEditLayout layout = ArrangeEditControls(in);

    auto place = [frame](QWidget* w, const TRect& r) {
        w->setGeometry(r.Left + frame, r.Top + frame, r.Width(), r.Height());
        w->show();
    };
    if (FButtonShow) {
        CreateButton();
        place(FButton, layout.Button);
    } else if (FButton) {
        FButton->hide();
    }
    if (FArrowsShow) {
        CreateArrows();
        place(FUpDown, layout.Arrows);
    } else if (FUpDown) {
        FUpDown->hide();
    }
    if (FPostfixControl)
        place(FPostfixControl, layout.Postfix);
    // The margins keep typed text, and the face drawn by PaintFace, clear of the button, arrows
    // and postfix area.
    setTextMargins(layout.LeftMargin, 0, layout.RightMargin, 0);
    if (FMultilineFace)
        FMultilineFace->setGeometry(
            rect().adjusted(frame + layout.LeftMargin, frame, -frame - layout.RightMargin, -frame));
}

void TCustomComplexEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    ArrangeControls();
}

void TCustomComplexEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange)
        RefreshButtons();
    else if (e->type() == QEvent::FontChange)
        AdjustHeight();
}

// --- Painting

std::string TCustomComplexEdit::GetDisplayValue() const
{
    return Text();
}

void TCustomComplexEdit::PaintPrefix(TCanvas& canvas, const TRect& rect)
{
    canvas.Brush().SetColor(FromQColor(palette().color(QPalette::Base)));
    canvas.FillRect(rect);
}

void TCustomComplexEdit::PaintPostfix(TCanvas& canvas, const TRect& rect)
{
    PaintPrefix(canvas, rect);
}

void TCustomComplexEdit::paintEvent(QPaintEvent* e)
{
    if (FMultilineFace) {
        // The text area shows the text; an empty unfocused edit shows its
        // display value (None's text) there in grey.
        QPainter p(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
        const QString placeholder =
            text().isEmpty() && !hasFocus() ? ToQString(GetDisplayValue()) : QString();
        if (FMultilineFace->placeholderText() != placeholder)
            FMultilineFace->setPlaceholderText(placeholder);
        return;
    }
    // Qt draws the text, caret and selection while a value is being edited. An unfocused edit, or
    // one that is None even with the focus, shows its display value through PaintFace.
    if (hasFocus() && !GetNone()) {
        QLineEdit::paintEvent(e);
        return;
    }
    PaintFace();
}

// The face of an edit that shows its display value rather than its text.
void TCustomComplexEdit::PaintFace()
{
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);

    const bool none = GetNone();
    QString shown = ToQString(GetDisplayValue());
    // This face bypasses Qt's own echo handling, so it must hide the text itself: one bullet per
    // character in the password modes, nothing at all with NoEcho.
    if (echoMode() == QLineEdit::Password || echoMode() == QLineEdit::PasswordEchoOnEdit)
        shown = QString(shown.size(), QChar(0x25CF));
    else if (echoMode() == QLineEdit::NoEcho)
        shown.clear();

    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .adjusted(textMargins().left() + 2, textMargins().top(),
                                     -textMargins().right() - 2, -textMargins().bottom());
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    // None is drawn in the disabled text colour even while the edit is enabled.
    p.setPen(none ? palette().color(QPalette::Disabled, QPalette::Text)
                  : palette().color(group, QPalette::Text));
    p.setFont(font());
    p.setClipRect(area);
    p.drawText(area, int(alignment() | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// --- Keyboard

TEditKeyContext TCustomComplexEdit::KeyContext() const
{
    // A snapshot for MapEditKey, taken anew for each key because the popup and the editable state
    // can change between two presses.
    TEditKeyContext context;
    context.PopupWithControl = IsDroppedDown() && FPopupControl;
    context.CanEdit = CanEdit();
    context.EditorEnabled = FEditorEnabled;
    context.Multiline = FMultiline;
    context.ButtonKey = FButtonKey;
    return context;
}

// Keys the edit acts on are claimed before the window's shortcuts see them;
// Enter and Escape only while the edit has a use for them.
bool TCustomComplexEdit::ClaimsShortcut(const QKeyEvent* e) const
{
    const TShortCut shortCut = ShortCutOfKey(e->key(), e->modifiers());
    const TShortCut vk = shortCut & 0xFF;
    // Uses the same mapping as KeyDown, so a key is claimed exactly when that mapping gives it an
    // action; Enter and Escape are added by hand because KeyDown and KeyPress treat them outside
    // the mapping.
    return MapEditKey(shortCut, KeyContext()).Kind != ekNone ||
           (vk == VK_RETURN && (FModifyByReturn != mbrNone || IsDroppedDown() ||
                                (FMultiline && (shortCut & scCtrl)))) ||
           (vk == VK_ESCAPE && IsDroppedDown());
}

bool TCustomComplexEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && ClaimsShortcut(static_cast<QKeyEvent*>(e))) {
        // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of
        // triggering a shortcut.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void TCustomComplexEdit::keyPressEvent(QKeyEvent* e)
{
    if (!HandleKey(e))
        QLineEdit::keyPressEvent(e);
}

// The edit's own part of a key press; false leaves the key to the text
// control. A key the edit ignored goes on to the form as a dialog key.
bool TCustomComplexEdit::HandleKey(QKeyEvent* e)
{
    // Accepted up front; KeyDown and KeyPress may call ignore() and still return true, which means
    // the edit is done with the key but the form should get it.
    e->accept();
    const TShortCut key = ShortCutOfKey(e->key(), e->modifiers());
    // Ctrl+Enter inserts a line break in the multi-line form, leaving plain Enter free for the
    // commit. It is swallowed even when the edit cannot be changed.
    if (FMultilineFace && (key & 0xFF) == VK_RETURN && (key & scCtrl)) {
        if (CanEdit() && FEditorEnabled)
            FMultilineFace->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    if (KeyDown(e, key))
        return true;
    const char32_t ch = CharOfKey(e);
    if (ch != 0 && KeyPress(e, ch))
        return true;
    // Printable characters are swallowed when the edit cannot be changed.
    if (ch >= 32 && !CanEdit())
        return true;
    // Cut and paste would alter the text without passing KeyPress, so they are stopped here; copy
    // still reaches the text control.
    return (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)) &&
           !(CanEdit() && FEditorEnabled);
}

// Events of the multi-line text area that are the edit's own; true when the
// edit took the event.
bool TCustomComplexEdit::FaceEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        if (ClaimsShortcut(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        // False means ordinary typing, which the text area then processes itself.
        if (!HandleKey(key))
            return false;
        // A dialog key goes on to the form from the edit's parent, not
        // through the edit a second time.
        if (!key->isAccepted() && parentWidget()) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(parentWidget(), &copy);
        }
        // Accepted in the end so that the area's key press does not travel up to the edit, its
        // parent, and get handled twice.
        key->accept();
        return true;
    }
    case QEvent::FocusIn:
        // The focus sits on the area, so the edit's own focusInEvent does not run for it. False is
        // returned so that the area still handles its focus.
        FFocused = true;
        update();
        return false;
    case QEvent::FocusOut:
        LeaveFocus(static_cast<QFocusEvent*>(e)->reason());
        update();
        return false;
    default:
        return false;
    }
}

bool TCustomComplexEdit::KeyDown(QKeyEvent* e, TShortCut key)
{
    const TEditKeyAction action = MapEditKey(key, KeyContext());
    switch (action.Kind) {
    case ekToPopup: {
        // The popup control has no focus of its own (DropDown sets NoFocus), so its keys arrive at
        // the edit and are passed on as a copy.
        QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
        QApplication::sendEvent(FPopupControl, &copy);
        return true;
    }
    case ekButton:
        ButtonClickWrapper();
        return true;
    case ekStep:
        StepWrapper(action.Direction);
        return true;
    case ekJump:
        JumpToValue(action.JumpKind);
        return true;
    case ekSwallow:
        return true;
    case ekNone:
        break;
    }

    // Of the keys without a mapped action, just Enter is handled here; the rest go on to KeyPress.
    if ((key & 0xFF) != VK_RETURN)
        return false;
    if (ComboList() && FComboMode && !FComboItems.empty()) {
        // A row chosen with Enter: the choice is the whole effect; the form's
        // default button is not pressed as well.
        SelectFromComboList();
        return true;
    }
    // With mbrNone, or with an open popup other than the preset list, Enter commits nothing and
    // goes to the form.
    if (FModifyByReturn == mbrNone || IsDroppedDown()) {
        e->ignore(); // on to the form as a dialog key
        return true;
    }
    CommitModify(mrEnter);
    // The commit comes first, so the form's default button finds the value already reported.
    if (FModifyByReturn == mbrEnableDialogEnter)
        e->ignore();
    return true;
}

bool TCustomComplexEdit::KeyPress(QKeyEvent* e, char32_t key)
{
    // Escape closes an open popup and stops there; with none open it goes to the form, where it
    // can cancel a dialog. False tells OnCloseUp that nothing was chosen.
    if (key == 27) {
        if (IsDroppedDown())
            CloseUp(false);
        else
            e->ignore(); // on to the form as a dialog key
        return true;
    }
    if (key == 8 && !FEditorEnabled)
        return true;
    // Returning true drops the character: the editor is closed to typing or IsValidChar refuses
    // it.
    if (key >= 32 && (!FEditorEnabled || !IsValidChar(key)))
        return true;
    return false;
}

void TCustomComplexEdit::wheelEvent(QWheelEvent* e)
{
    int delta = e->angleDelta().y();
    if (delta == 0)
        delta = e->angleDelta().x(); // Shift turns the wheel sideways on some systems
    // An open preset list takes the wheel before the value does: it moves by one row per event,
    // and the highlight is set again because a different row now lies under the pointer.
    if (TPopupListBox* list = ComboList()) {
        list->ScrollRows(delta > 0 ? -1 : 1);
        list->HotTrack(list->viewport()->mapFromGlobal(e->globalPosition().toPoint()));
        e->ignore();
        return;
    }
    // The wheel also steps with the pointer up to 30 pixels beside or 50 pixels above or below the
    // edit.
    const QRect near = rect().adjusted(-30, -50, 30, 50);
    if (delta != 0 && CanEdit() && FEditorEnabled && near.contains(e->position().toPoint())) {
        const Qt::KeyboardModifiers m = e->modifiers();
        StepWrapper(StepDirection(delta > 0, m & Qt::ControlModifier, m & Qt::ShiftModifier, true));
        e->accept();
        return;
    }
    QLineEdit::wheelEvent(e);
}

void TCustomComplexEdit::StepWrapper(TUpDownDirection direction)
{
    if (!CanEdit() || !FEditorEnabled)
        return;
    // Compared through GetModifyText, the same text that CommitModify compares, so a step that
    // leaves it as it was reports nothing.
    const std::string before = GetModifyText();
    {
        // The inner scope has to end before DoChange below, which would otherwise be muted as
        // well.
        const TValueScope<bool> stepping(FStepping, true);
        UpDown(direction);
    }
    if (GetModifyText() != before) {
        DoChange();
        // Without FModifyByUpDown the step is reported as a change here but not yet committed.
        if (FModifyByUpDown)
            CommitModify(mrUpDown);
    }
}

void TCustomComplexEdit::ButtonClickWrapper()
{
    if (!CanEdit())
        return;
    // The focus is taken unless the edit or one of its children has it, so that a later move away
    // brings the exit commit.
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    const std::string before = Text();
    ButtonClick();
    // Covers a button that changes the text directly. One that merely opens a popup leaves the
    // text equal, and the choice is reported when it is made.
    if (Text() != before) {
        DoChange();
        if (FModifyByUpDown)
            CommitModify(mrUpDown);
    }
}

void TCustomComplexEdit::ArrowClick(bool up, bool ctrl, bool shift)
{
    if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    // Closed before the step, so that the popup's closing check does not run over the stepped
    // value.
    CloseUp(false);
    StepWrapper(StepDirection(up, ctrl, shift, false));
}

// --- Focus

void TCustomComplexEdit::focusInEvent(QFocusEvent* e)
{
    FFocused = true;
    QLineEdit::focusInEvent(e);
    update();
}

bool TCustomComplexEdit::KeepsPopupOpen(QWidget* focused) const
{
    if (!focused)
        return false;
    // An edit in another edit's postfix area belongs to that edit.
    const QWidget* owner = this;
    // For an edit inside a postfix area the test is made on the outer edit, so moving between that
    // edit and its inner fields does not close the popup.
    if (auto* postfix = dynamic_cast<const TPostfixControl*>(parentWidget()))
        owner = postfix->Edit();
    return focused == owner || owner->isAncestorOf(focused);
}

void TCustomComplexEdit::focusOutEvent(QFocusEvent* e)
{
    LeaveFocus(e->reason());
    QLineEdit::focusOutEvent(e);
    update();
}

void TCustomComplexEdit::LeaveFocus(Qt::FocusReason reason)
{
    // The commit checks the value; the popup closes on the focus change itself.
    QWidget* now = QApplication::focusWidget();
    // Focus moving to a child, such as a field in the postfix area or the multi-line face, is not
    // an exit and commits nothing.
    const bool inside = now && (now == this || isAncestorOf(now));
    // Leaving the window is no exit: the edit keeps its place in the form.
    const bool windowChange =
        reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!inside && !windowChange)
        CommitModify(mrExit);
    // Cleared in each case, also when no exit commit was made.
    FFocused = false;
}

// --- Popup

bool TCustomComplexEdit::IsDroppedDown() const
{
    // The window outlives a close and is reused, so its visibility, not its existence, tells
    // whether the popup is open.
    return FPopupWindow && FPopupWindow->isVisible();
}

TPopupListBox* TCustomComplexEdit::ComboList() const
{
    // Null unless the popup is open and holds a preset list, so callers use the result as the test
    // for that state as well.
    if (!IsDroppedDown())
        return nullptr;
    return dynamic_cast<TPopupListBox*>(FPopupControl.data());
}

void TCustomComplexEdit::DropDown()
{
    QToolTip::hideText();
    // A control set by the owner is used as it is. Otherwise presets come first and
    // CreatePopupControl second, and the result is marked temporary so that closing destroys it.
    if (!FPopupControl) {
        QWidget* made = nullptr;
        if (FComboMode && !FComboItems.empty())
            made = CreateComboList();
        else
            made = CreatePopupControl();
        FPopupControl = made;
        FPopupTemporal = made != nullptr;
    }
    if (!FPopupControl || !CanEdit()) {
        CloseUp(false);
        return;
    }
    // The window is made once. Finding it visible means that this is a second press of the button.
    if (!FPopupWindow) {
        FPopupWindow = new TPopupWindow(this);
        FPopupWindow->hide();
    } else if (FPopupWindow->isVisible()) {
        CloseUp(false); // the button toggles
        return;
    }
    bool handled = false;
    if (FOnDropDown)
        FOnDropDown(this, handled);
    // The handler has taken over the drop-down, so the control is released and no window is shown.
    if (handled) {
        ReleasePopupControl(false);
        return;
    }

    QWidget* control = FPopupControl;
    // Remembered before the reparenting below, so that ReleasePopupControl can put the owner's
    // control back.
    if (!FPopupTemporal)
        FPopupControlParent = control->parentWidget();
    control->setParent(FPopupWindow);
    control->move(0, 0);
    // Keeps the keyboard focus in the edit; otherwise opening the popup could look like leaving
    // it.
    control->setFocusPolicy(Qt::NoFocus);
    control->show();

    const QSize size = control->size();
    const int frame = hasFrame() ? 2 : 0;
    const QPoint origin = mapToGlobal(QPoint(frame, frame));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const TPoint at = DropDownPosition({origin.x(), origin.y()}, height(), hasFrame(),
                                       {size.width(), size.height()}, FromQRect(area));
    FPopupWindow->setMinimumWidth(control->minimumWidth());
    FPopupWindow->resize(size);
    FPopupWindow->move(at.X, at.Y);
    if (FPopupTemporal)
        PopupControlShown(control);
    // Installed on the application because a press that should cancel the popup lands on some
    // other widget. CloseUp removes it again.
    qApp->installEventFilter(this);
    // The popup stays while the focus is on the edit or inside it (also an edit
    // in its postfix area, and from there on to the outer edit), and closes
    // when it goes anywhere else, from wherever inside it left. Closed from
    // the queue: the focus also changes while windows are being destroyed.
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this] {
        PostCall(this, [this] {
            if (IsDroppedDown() && !KeepsPopupOpen(QApplication::focusWidget())) {
                CheckValue();
                CloseUp(false);
            }
        });
    });
    FPopupWindow->show();
}

void TCustomComplexEdit::CloseUp(bool valueSelected)
{
    QToolTip::hideText();
    // A closed popup makes this a no-op without OnCloseUp, so callers need not test first.
    if (!IsDroppedDown())
        return;
    // The filter and the focus watch go first, so that neither reacts to the focus and window
    // changes of the closing itself.
    qApp->removeEventFilter(this);
    disconnect(FFocusWatch);
    ReleasePopupControl(false);
    FPopupWindow->hide();
    // Checked before OnCloseUp, so the handler reads a checked value.
    CheckValue();
    if (FOnCloseUp)
        FOnCloseUp(this, valueSelected);
}

// Takes the control out of the popup: a control made for the drop-down is
// destroyed, the owner's goes back where it came from.
void TCustomComplexEdit::ReleasePopupControl(bool destroying)
{
    QWidget* control = FPopupControl;
    if (!control)
        return;
    if (!FPopupTemporal) {
        // Skipped when the control has already been moved out of the popup. FPopupControl keeps
        // pointing to it, so the next DropDown shows the same control.
        if (control->parentWidget() == FPopupWindow.data()) {
            control->hide();
            control->setParent(FPopupControlParent);
        }
        return;
    }
    // Cleared at once although the widget lives a little longer; the next DropDown then builds a
    // fresh control.
    FPopupControl = nullptr;
    FPopupTemporal = false;
    if (destroying)
        return; // goes with the popup window, a child of the edit
    control->hide();
    // Destroyed later: the control may be inside its own event handler now.
    control->setParent(this);
    if (dynamic_cast<TPopupListBox*>(control))
        control->deleteLater();
    else
        DestroyPopupControl(control);
}

void TCustomComplexEdit::DestroyPopupControl(QWidget* control)
{
    control->deleteLater();
}

void TCustomComplexEdit::PostCloseUp()
{
    // Closing from the event queue lets a popup control ask for it from inside its own event
    // handler.
    PostCall(this, [this] { CloseUp(false); });
}

bool TCustomComplexEdit::IsPartOfEdit(QObject* object) const
{
    // Follows QObject parents across window borders, where QWidget::isAncestorOf stops, so widgets
    // in the popup window or in a window owned by it count as part of the edit.
    for (QObject* o = object; o; o = o->parent()) {
        if (o == this || o == FPopupWindow.data() || (FPopupControl && o == FPopupControl.data()))
            return true;
    }
    return false;
}

bool TCustomComplexEdit::eventFilter(QObject* watched, QEvent* e)
{
    // Two filters meet here: the one on the multi-line face and the one DropDown puts on the whole
    // application.
    if (FMultilineFace && watched == FMultilineFace)
        return FaceEvent(e) || QLineEdit::eventFilter(watched, e);
    // A press anywhere else cancels the popup, as a cancel-mode notice would.
    if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        !IsPartOfEdit(watched) && IsDroppedDown())
        CloseUp(false);
    // The press that closed the popup is not consumed, so it still acts on the widget it hit.
    return QLineEdit::eventFilter(watched, e);
}

// --- Presets

bool TCustomComplexEdit::ComboItemToRow(const std::string& item, std::string& row) const
{
    row = item;
    return true;
}

TPopupListBox* TCustomComplexEdit::CreateComboList()
{
    auto* list = new TPopupListBox(this);
    list->hide();
    const bool ownerDrawn = static_cast<bool>(FOnComboDraw);
    std::vector<std::string> rows;
    // Owner-drawn lists keep the items as they are and take row height and width from the
    // properties; text lists convert each item to a row and measure the widest one, plus 5 pixels.
    if (ownerDrawn) {
        rows = FComboItems;
    } else {
        rows = ComboRows(FComboItems, [this](const std::string& item, std::string& row) {
            return ComboItemToRow(item, row);
        });
    }
    const int rowHeight = ownerDrawn ? FComboItemHeight : list->fontMetrics().height();
    list->SetRows(rows, rowHeight, ownerDrawn);

    int contentWidth = 0;
    if (ownerDrawn) {
        contentWidth = FComboDropDownWidth;
    } else if (!rows.empty()) {
        for (const std::string& row : rows)
            contentWidth =
                std::max(contentWidth, list->fontMetrics().horizontalAdvance(ToQString(row)));
        contentWidth += 5;
    }
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const TComboListGeometry g = ComboListGeometry(
        int(rows.size()), FComboDropDownCount, contentWidth, rowHeight, width(), scrollBarWidth);
    list->resize(g.Width, g.Height);

    // Starts from the row that matches the current text; the handler runs before the index is
    // checked, and an index outside the list leaves no row selected.
    int selected = PreselectedComboRow(rows, Text());
    if (FOnComboDropDown)
        FOnComboDropDown(this, selected);
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected);
        list->scrollToItem(list->item(selected), QAbstractItemView::PositionAtTop);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    return list;
}

void TCustomComplexEdit::ComboSelect(TPopupListBox* list)
{
    const int index = list ? list->currentRow() : -1;
    // A handler replaces the default entirely and also receives -1 when no row is chosen. Without
    // one, -1 leaves the text unchanged and a valid row is set as if typed.
    if (FOnComboSelected) {
        FOnComboSelected(this, index);
        return;
    }
    if (index >= 0)
        SetTextNotify(ComboRowValue(list->item(index)->text().toStdString()));
}

void TCustomComplexEdit::SelectFromComboList()
{
    TPopupListBox* list = ComboList();
    if (!list)
        return;
    // The row is read first because CloseUp releases the list. The commit comes last, after the
    // closing check, and reports mrEnter.
    ComboSelect(list);
    CloseUp(true);
    CommitModify(mrEnter);
}

} // namespace ovl
