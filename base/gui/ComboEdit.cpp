/*
 * Extends Qt's combo box with a None state, owner-drawn items, a popup width fitted to the texts
 * and a tooltip for text that doesn't fit. Qt's signals for a new selection or edited text lead to
 * Change, which ends the None state, refreshes the hint and then calls OnChange. FSettingNone
 * keeps SetNone from being taken for such a change. Style, enabled state, font and size each
 * affect the derived placeholder, colours or hint, so their handlers recompute them.
 * TAutoSizeComboBox is a separate, simpler box that refills its list through FillItems.
 */
#include "base/gui/ComboEdit.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace ovl {

namespace {

const char* const DefaultNoneText = "(нет)";

bool IsOwnerDraw(TComboBoxStyle style)
{
    return style == csOwnerDrawFixed || style == csOwnerDrawVariable;
}

// System colours such as clWindow are not RGB values themselves, so ColorToRGB has to resolve them
// before Qt gets them.
QColor ToQ(TColor color)
{
    return ToQColor(COLORREF(ColorToRGB(color)));
}

// Draws an owner-drawn item through a canvas on an image of the item's size.
void DrawOwnerItem(const TCustomComboEdit& combo, QPainter& painter, int index, const QRect& rect,
                   TOwnerDrawState state)
{
    // An image of empty size is null and can't be painted on.
    if (rect.isEmpty())
        return;
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    // The background is filled beforehand, so a handler that draws only text still shows the right
    // selection colour.
    image.fill(state & odSelected ? combo.palette().color(QPalette::Highlight)
                                  : combo.palette().color(QPalette::Base));
    {
        // The canvas and its device context live in an inner block so that they are finished with
        // the image before it is drawn below.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        // The handler gets a rectangle starting at 0, 0 on the image, not the item's position in
        // the list or field.
        combo.OnDrawItem(index, canvas, QRect(QPoint(0, 0), rect.size()), state);
    }
    painter.drawImage(rect.topLeft(), image);
}

} // namespace

// Paints and measures the popup's items. It is a child of the combo box, so Qt deletes it with the
// box and FCombo stays valid for its whole life.
class TCustomComboEdit::TItemDelegate : public QStyledItemDelegate {
public:
    explicit TItemDelegate(TCustomComboEdit* combo) : QStyledItemDelegate(combo), FCombo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Without an owner-drawn style or a handler the items look as Qt draws them.
        if (!IsOwnerDraw(FCombo->FStyle) || !FCombo->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        DrawOwnerItem(*FCombo, *painter, index.row(), option.rect, state);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the variable style asks for a height per item. The handler receives Qt's height as
        // a starting value, and a negative answer becomes 0.
        if (FCombo->FStyle == csOwnerDrawVariable && FCombo->OnMeasureItem) {
            int height = size.height();
            FCombo->OnMeasureItem(index.row(), height);
            size.setHeight(std::max(0, height));
        }
        return size;
    }

private:
    TCustomComboEdit* FCombo;
};

TCustomComboEdit::TCustomComboEdit(QWidget* parent) : QComboBox(parent), FNoneText(DefaultNoneText)
{
    SetStyle(csDropDown);
    setItemDelegate(new TItemDelegate(this));
    // Losing the selection, index -1, is not reported as a change, and neither is a reset made by
    // SetNone.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FSettingNone && index >= 0)
            Change();
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // a selection sets the text too; it counts once, as the selection
        const bool fromSelection = currentIndex() >= 0 && itemText(currentIndex()) == text;
        if (!FSettingNone && !fromSelection)
            Change();
    });
    UpdateColors();
}

TCustomComboEdit::~TCustomComboEdit() = default;

// May be called at any time; placeholder and hint are derived from the style and are recomputed at
// the end.
void TCustomComboEdit::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    const bool editable = style == csDropDown || style == csSimple;
    // Each switch to editable creates a new line edit, so its frame and connection are set up here
    // again. With the mode unchanged the existing one is kept, which avoids connecting twice.
    if (editable != isEditable()) {
        setEditable(editable);
        if (editable) {
            lineEdit()->setFrame(false);
            connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) {
                // typing ends the None state even when the text stays empty
                if (FNone)
                    Change();
            });
        }
    }
    UpdatePlaceholder();
    UpdateHint();
    update();
}

TColor TCustomComboEdit::Color() const
{
    return isEnabled() ? clWindow : clBtnFace;
}

TColor TCustomComboEdit::FontColor() const
{
    return isEnabled() ? clWindowText : clGrayText;
}

void TCustomComboEdit::UpdateColors()
{
    QPalette p = palette();
    // Color() already reflects the enabled state, so the same colours go into all three groups.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, ToQ(Color()));
        p.setColor(group, QPalette::Text, ToQ(FontColor()));
        p.setColor(group, QPalette::ButtonText, ToQ(FontColor()));
    }
    setPalette(p);
}

void TCustomComboEdit::SetDroppedWidth(int width)
{
    FDroppedWidth = std::max(0, width);
    // A fixed width and the automatic one exclude each other. Setting 0 removes the fixed width
    // without touching the automatic flag.
    if (FDroppedWidth > 0)
        FAutoDroppedWidth = false;
}

void TCustomComboEdit::SetAutoDroppedWidth(bool value)
{
    FAutoDroppedWidth = value;
    if (value)
        FDroppedWidth = 0;
}

// In automatic mode the widest text decides: 120 pixels give 127 with the margin, and 143 if a
// scroll bar of 16 is needed. A result below 5, such as a fixed width of 0, means the width of the
// control itself.
int TCustomComboEdit::DropDownWidth() const
{
    int w = FDroppedWidth;
    if (FAutoDroppedWidth && (FStyle == csDropDown || FStyle == csDropDownList)) {
        const QFontMetrics metrics(font());
        w = 0;
        for (int i = 0; i < count(); ++i)
            w = std::max(w, metrics.horizontalAdvance(itemText(i)));
        w += 7;
        if (count() > maxVisibleItems())
            w += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    return w < 5 ? width() : w;
}

void TCustomComboEdit::showPopup()
{
    // The popup frame is the list's parent; its minimum width is the list's width.
    QWidget* frame = view()->parentWidget();
    // Worked out at each opening, as items and font may have changed since the last one, and
    // before the base class shows the frame.
    if (frame)
        frame->setMinimumWidth(DropDownWidth());
    QComboBox::showPopup();
}

void TCustomComboEdit::SetAutoHint(bool value)
{
    // Leaving early matters when the hint is already off, because going on would erase a tooltip
    // that was set directly.
    if (value == FAutoHint)
        return;
    FAutoHint = value;
    if (value)
        UpdateHint();
    else
        setToolTip(QString());
}

void TCustomComboEdit::SetAutoHintFormat(const std::string& value)
{
    FAutoHintFormat = value;
    UpdateHint();
}

void TCustomComboEdit::SetAutoHintSimple(const std::string& value)
{
    FAutoHintSimple = value;
    UpdateHint();
}

std::string TCustomComboEdit::Hint() const
{
    return FromQString(toolTip());
}

// Starts from the simple hint and brings in the text only if it is too wide for the field. With
// the simple hint "Layer" and the text "Long name" the tooltip is "Layer" with "(Long name)" on a
// second line; a format, if set, takes precedence over that.
void TCustomComboEdit::UpdateHint()
{
    if (!FAutoHint)
        return;
    std::string hint = FAutoHintSimple;
    const bool hasList = FStyle == csDropDown || FStyle == csDropDownList;
    if (isEnabled() && hasList) {
        std::string s = Text();
        if (s.empty() && currentIndex() >= 0)
            s = FromQString(itemText(currentIndex()));
        if (!s.empty()) {
            // A drop-down 150 pixels wide with a scroll bar extent of 17 leaves 150 + 1 - 17 - 7 =
            // 127, so a text of 130 counts as cut off. A drop-down list has one pixel less.
            const int room = width() + (FStyle == csDropDown ? 1 : 0) -
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 7;
            if (room < QFontMetrics(font()).horizontalAdvance(ToQString(s))) {
                if (!FAutoHintFormat.empty()) {
                    try {
                        hint = Format(FAutoHintFormat, s);
                    } catch (const Exception&) {
                        hint = s; // a format without a fitting "%s" still shows the text
                    }
                } else if (!FAutoHintSimple.empty()) {
                    hint = FAutoHintSimple + "\n(" + s + ")";
                } else {
                    hint = s;
                }
            }
        }
    }
    const QString text = ToQString(hint);
    if (text != toolTip()) {
        // A tooltip now on screen still shows the old text, so it is hidden.
        setToolTip(text);
        if (QToolTip::isVisible())
            QToolTip::hideText();
    }
}

void TCustomComboEdit::SetNone(bool value)
{
    if (value) {
        // Without this flag, clearing the index and text would reach Change, which ends the None
        // state and calls OnChange.
        FSettingNone = true;
        setCurrentIndex(-1);
        if (isEditable())
            clearEditText();
        FSettingNone = false;
    }
    // The selection is cleared even if None was already set, but the placeholder changes only with
    // the flag. Passing false restores no earlier selection.
    if (value != FNone) {
        FNone = value;
        UpdatePlaceholder();
    }
    update();
}

void TCustomComboEdit::SetNoneText(const std::string& value)
{
    if (value == FNoneText)
        return;
    FNoneText = value;
    if (FNone) {
        UpdatePlaceholder();
        update();
    }
}

void TCustomComboEdit::UpdatePlaceholder()
{
    const QString text = FNone && (FStyle == csDropDown || FStyle == csDropDownList)
                             ? ToQString(FNoneText)
                             : QString();
    // The box shows its own placeholder when it isn't editable, and the line edit shows its copy
    // when it is. Outside the None state both are emptied.
    setPlaceholderText(text);
    if (isEditable())
        lineEdit()->setPlaceholderText(text);
}

std::string TCustomComboEdit::Text() const
{
    return FromQString(currentText());
}

void TCustomComboEdit::SetText(const std::string& text)
{
    if (isEditable()) {
        setEditText(ToQString(text));
    } else {
        // Text that isn't in the list gives index -1 and so clears the selection; OnChange is not
        // called then.
        setCurrentIndex(findText(ToQString(text)));
    }
}

void TCustomComboEdit::AddItem(const std::string& text)
{
    addItem(ToQString(text));
}

// The None flag and the hint are brought up to date before OnChange runs, so a handler that asks
// for them sees the new state.
void TCustomComboEdit::Change()
{
    if (FNone) {
        FNone = false;
        UpdatePlaceholder();
        update();
    }
    UpdateHint();
    if (OnChange)
        OnChange();
}

void TCustomComboEdit::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // The colours depend on isEnabled(). Setting the palette raises another change event,
        // which ends in the default branch and so doesn't loop.
        UpdateColors();
        if (isEditable())
            lineEdit()->deselect();
        UpdateHint();
        break;
    case QEvent::FontChange:
        UpdateHint();
        break;
    default:
        break;
    }
}

void TCustomComboEdit::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // The width decides whether the text fits, so the hint may appear or vanish with a resize.
    UpdateHint();
}

void TCustomComboEdit::paintEvent(QPaintEvent* event)
{
    // With nothing selected there is no item to hand to OnDrawItem, and Qt's own painting also
    // shows the None placeholder.
    if (!IsOwnerDraw(FStyle) || !OnDrawItem || currentIndex() < 0) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are taken out of the option because the handler paints the content of the
    // field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Moves the left edge by 2, the top by 1, the right by 1 and the bottom by -1, so a field of
    // 100 by 20 becomes 99 by 18.
    field = field.adjusted(2, 1, 1, -1);
    // The field is always drawn as selected, with or without focus, so DrawOwnerItem fills it with
    // the highlight colour.
    TOwnerDrawState state = odComboBoxEdit | odSelected;
    if (!isEnabled())
        state |= odDisabled;
    if (hasFocus())
        state |= odFocused;
    DrawOwnerItem(*this, painter, currentIndex(), field, state);
}

TAutoSizeComboBox::TAutoSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void TAutoSizeComboBox::SetNoneText(const std::string& value)
{
    if (value == FNoneText)
        return;
    FNoneText = value;
    // The None text is an item of the list, so changing it requires a rebuild.
    RebuildList();
}

void TAutoSizeComboBox::RebuildList()
{
    // While the base constructor runs, typeid gives this base class, and FillItems of the derived
    // class can't be reached yet. The check also leaves a plain TAutoSizeComboBox as it is.
    if (FNoRebuild || typeid(*this) == typeid(TAutoSizeComboBox))
        return;
    const QString text = currentText();
    {
        // Keeps listeners from seeing the list half filled; signals work again once the block
        // ends.
        const QSignalBlocker blocker(this);
        clear();
        FillItems();
        // Inserted after FillItems, so it comes first whatever that adds, and the items filled in
        // start at index 1.
        if (!FNoneText.empty())
            insertItem(0, ToQString(FNoneText));
    }
    // Clearing the list also lost the typed text, so it is put back from the copy taken before.
    if (isEditable())
        setEditText(text);
}

} // namespace ovl
