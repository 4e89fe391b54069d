/*
 * Ties a control to a property of a browser item through three functions: one shows the item's
 * value, one writes the control's value to the item, and one reports changes of the control. The
 * Bind functions build these from a getter and a setter, so a page can list its properties instead
 * of handling their signals. The memo helpers convert between a memo's text and its lines.
 */
#include "databases/gui/items/pages/ItemBinding.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "databases/gui/items/SemicolonLines.h"
#include "platform/qt/QtString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace ovl {

// Only stores the functions: nothing is loaded, written or watched until they are called.
TItemBinding::TItemBinding(TLoad Load, TApply Apply, TWatch Watch)
    : FLoad(std::move(Load)), FApply(std::move(Apply)), FWatch(std::move(Watch))
{
}

TItemBinding BindText(QLineEdit& Edit, std::function<std::string(const TBrowserItem&)> Get,
                      std::function<void(TBrowserItem&, const std::string&)> Set)
{
    // The edit is captured by reference and must outlive the binding, while Get and Set are copied
    // into it. setText emits textChanged too, so a load that changes the text also reaches a
    // watcher.
    return {[&Edit, Get](const TBrowserItem& Item) { Edit.setText(ToQString(Get(Item))); },
            [&Edit, Set](TBrowserItem& Item) { Set(Item, FromQString(Edit.text())); },
            [&Edit](std::function<void()> Changed) {
                QObject::connect(&Edit, &QLineEdit::textChanged, &Edit,
                                 [Changed](const QString&) { Changed(); });
            }};
}

TItemBinding BindCheck(QCheckBox& Check, std::function<bool(const TBrowserItem&)> Get,
                       std::function<void(TBrowserItem&, bool)> Set)
{
    return {[&Check, Get](const TBrowserItem& Item) { Check.setChecked(Get(Item)); },
            [&Check, Set](TBrowserItem& Item) { Set(Item, Check.isChecked()); },
            [&Check](std::function<void()> Changed) {
                // With the box itself as context, the connection ends when the box is destroyed.
                QObject::connect(&Check, &QCheckBox::toggled, &Check,
                                 [Changed](bool) { Changed(); });
            }};
}

namespace {

// A number edit of either kind: both show and give their value alike.
template <class TEdit, class T>
TItemBinding BindNumber(TEdit& Edit, std::function<T(const TBrowserItem&)> Get,
                        std::function<void(TBrowserItem&, T)> Set)
{
    return {[&Edit, Get](const TBrowserItem& Item) { Edit.SetValue(Get(Item)); },
            [&Edit, Set](TBrowserItem& Item) { Set(Item, Edit.Value()); },
            [&Edit](std::function<void()> Changed) {
                Edit.SetOnChange([Changed](TCustomComplexEdit*) { Changed(); });
            }};
}

} // namespace

TItemBinding BindInteger(TIntegerEdit& Edit, std::function<int(const TBrowserItem&)> Get,
                         std::function<void(TBrowserItem&, int)> Set)
{
    // T is deduced as int from the function types; BindFloat gets double the same way.
    return BindNumber(Edit, std::move(Get), std::move(Set));
}

TItemBinding BindFloat(TFloatEdit& Edit, std::function<double(const TBrowserItem&)> Get,
                       std::function<void(TBrowserItem&, double)> Set)
{
    return BindNumber(Edit, std::move(Get), std::move(Set));
}

TItemBinding BindSemicolonList(QPlainTextEdit& Memo,
                               std::function<std::string(const TBrowserItem&)> Get,
                               std::function<void(TBrowserItem&, const std::string&)> Set)
{
    return {[&Memo, Get](const TBrowserItem& Item) {
                SetItemMemoLines(Memo, SplitSemicolonList(Get(Item)));
            },
            [&Memo, Set](TBrowserItem& Item) { Set(Item, JoinSemicolonList(ItemMemoLines(Memo))); },
            [&Memo](std::function<void()> Changed) {
                QObject::connect(&Memo, &QPlainTextEdit::textChanged, &Memo, Changed);
            }};
}

// The combo's order must match the numbering of the values, since the index itself is stored. No
// selection, index -1, is written as 0.
TItemBinding BindOrdinal(QComboBox& Combo, std::function<int(const TBrowserItem&)> Get,
                         std::function<void(TBrowserItem&, int)> Set)
{
    return {[&Combo, Get](const TBrowserItem& Item) { Combo.setCurrentIndex(Get(Item)); },
            [&Combo, Set](TBrowserItem& Item) { Set(Item, std::max(0, Combo.currentIndex())); },
            [&Combo](std::function<void()> Changed) {
                QObject::connect(&Combo, &QComboBox::currentIndexChanged, &Combo,
                                 [Changed](int) { Changed(); });
            }};
}

std::vector<std::string> ItemMemoLines(const QPlainTextEdit& Memo)
{
    const QString Text = Memo.toPlainText();
    std::vector<std::string> Lines;
    // Splitting an empty text would give one empty line, so an empty memo is answered with no
    // lines here. Empty lines in other texts are kept: "a" and a line break give "a" and "".
    if (Text.isEmpty())
        return Lines;
    for (const QString& Line : Text.split(QLatin1Char('\n')))
        Lines.push_back(FromQString(Line));
    return Lines;
}

void SetItemMemoLines(QPlainTextEdit& Memo, const std::vector<std::string>& Lines)
{
    QStringList Texts;
    for (const std::string& Line : Lines)
        Texts.push_back(ToQString(Line));
    // Replaces the whole text; an empty list clears the memo, which ItemMemoLines reads back as no
    // lines.
    Memo.setPlainText(Texts.join(QLatin1Char('\n')));
}

} // namespace ovl
