/*
 * Creates the controls of a page at fixed pixel positions instead of through a Qt layout. Each new
 * widget becomes a child of the given parent, so the pages can keep plain pointers to it. Captions
 * arrive as UTF-8, and one-line edits and lists share ItemEditHeight.
 */
#include "databases/gui/items/pages/ItemPageLayout.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cfloat>
#include <climits>

namespace ovl {

QLabel* ItemLabel(QWidget* Parent, const char* Text, int X, int Y, QWidget* Buddy)
{
    auto* Label = new QLabel(QString::fromUtf8(Text), Parent);
    Label->move(X, Y);
    // No layout sizes the label, so it takes the size of its text here.
    Label->adjustSize();
    // The buddy has to exist already, so callers create a control before its label.
    if (Buddy != nullptr)
        Label->setBuddy(Buddy);
    return Label;
}

QCheckBox* ItemCheck(QWidget* Parent, const char* Text, int Y)
{
    auto* Check = new QCheckBox(QString::fromUtf8(Text), Parent);
    Check->setGeometry(ItemLeft, Y, ItemWidth, 19);
    return Check;
}

QPushButton* ItemButton(QWidget* Parent, const char* Text, int X, int Y, int Width)
{
    auto* Button = new QPushButton(QString::fromUtf8(Text), Parent);
    Button->setGeometry(X, Y, Width, 25);
    return Button;
}

QPlainTextEdit* ItemMemo(QWidget* Parent, int X, int Y, int Width, int Height)
{
    auto* Memo = new QPlainTextEdit(Parent);
    Memo->setGeometry(X, Y, Width, Height);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return Memo;
}

QLineEdit* ItemEdit(QWidget* Parent, int X, int Y, int Width)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    return Edit;
}

TIntegerEdit* ItemInteger(QWidget* Parent, int X, int Y, int Width, int Min)
{
    auto* Edit = new TIntegerEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    Edit->SetMinValue(Min);
    Edit->SetMaxValue(INT_MAX);
    return Edit;
}

TFloatEdit* ItemFloat(QWidget* Parent, int X, int Y, int Width)
{
    auto* Edit = new TFloatEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    Edit->SetMinValue(-DBL_MAX);
    Edit->SetMaxValue(DBL_MAX);
    return Edit;
}

QWidget* ItemPlace(QWidget* Widget, int X, int Y, int Width)
{
    Widget->setGeometry(X, Y, Width, ItemEditHeight);
    return Widget;
}

QComboBox* ItemList(QWidget* Parent, int X, int Y, int Width, const char* const* Captions,
                    int Count)
{
    auto* Combo = new QComboBox(Parent);
    Combo->setGeometry(X, Y, Width, ItemEditHeight);
    // Entries go in by array order, so a caption's index is the ordinal that BindOrdinal works
    // with. Captions must hold at least Count entries.
    for (int I = 0; I < Count; ++I)
        Combo->addItem(QString::fromUtf8(Captions[I]));
    return Combo;
}

void ShowItemEnabled(QWidget& Edit, bool Enabled)
{
    Edit.setEnabled(Enabled);
    QPalette Colors = Edit.palette();
    // The colour comes from the application's default palette and not from the edit's own, whose
    // Base is overwritten here; otherwise the button face set on disabling could not be turned
    // back. Setting it without a colour group covers the disabled state as well.
    Colors.setColor(QPalette::Base, QPalette().color(Enabled ? QPalette::Base : QPalette::Button));
    Edit.setPalette(Colors);
}

} // namespace ovl
