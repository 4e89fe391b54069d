#pragma once
// The placing of the item dialog's controls, which every page shares: the
// controls sit left of the example panel, which takes the right of a page,
// in one column or two halves, at the heights the pages give.

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ovl {

class TFloatEdit;
class TIntegerEdit;

/// The left edge of a page's controls, in pixels.
inline constexpr int ItemLeft = 8;
/// The width of the column of controls, in pixels.
inline constexpr int ItemWidth = 384;
/// The width of a half of the column, in pixels.
inline constexpr int ItemHalfWidth = 186;
/// The left edge of the right half of the column, in pixels.
inline constexpr int ItemRightHalf = ItemLeft + ItemWidth - ItemHalfWidth;
/// The height of a one-line edit or list, in pixels.
inline constexpr int ItemEditHeight = 21;

/// A label of Text (UTF-8, "&" marks the key) at X, Y sized to its text;
/// Buddy (may be nullptr) takes the focus on its key. Parent owns it.
QLabel* ItemLabel(QWidget* Parent, const char* Text, int X, int Y, QWidget* Buddy = nullptr);
/// A check box of Text across the column at height Y.
QCheckBox* ItemCheck(QWidget* Parent, const char* Text, int Y);
/// A button of Text at X, Y, Width pixels wide.
QPushButton* ItemButton(QWidget* Parent, const char* Text, int X, int Y, int Width);
/// A memo without line wrapping at X, Y of Width by Height pixels.
QPlainTextEdit* ItemMemo(QWidget* Parent, int X, int Y, int Width, int Height);
/// A line edit at X, Y, Width pixels wide.
QLineEdit* ItemEdit(QWidget* Parent, int X, int Y, int Width);
/// An integer edit at X, Y, Width pixels wide taking Min up to INT_MAX.
TIntegerEdit* ItemInteger(QWidget* Parent, int X, int Y, int Width, int Min);
/// A float edit at X, Y, Width pixels wide taking any finite value.
TFloatEdit* ItemFloat(QWidget* Parent, int X, int Y, int Width);
/// Places Widget as a one-line control at X, Y, Width pixels wide; Widget.
QWidget* ItemPlace(QWidget* Widget, int X, int Y, int Width);
/// A drop-down list at X, Y, Width pixels wide of the Count Captions.
QComboBox* ItemList(QWidget* Parent, int X, int Y, int Width, const char* const* Captions,
                    int Count);
/// Enables or disables Edit, showing it in the window colour while enabled
/// and in the button face while not.
void ShowItemEnabled(QWidget& Edit, bool Enabled);

/// Places Widget as ItemPlace does, keeping its type.
template <class T> T* ItemPlaced(T* Widget, int X, int Y, int Width)
{
    ItemPlace(Widget, X, Y, Width);
    return Widget;
}

} // namespace ovl
