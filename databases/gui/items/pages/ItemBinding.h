#pragma once
// One setting of a browser item bound to the widget of the item dialog that
// edits it. Each page keeps a table of these: it fills its widgets from the
// item through the table and writes a widget's value back through it when
// the user changes one, so a setting is named once, not once to load and once
// to apply.

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ovl {

class TBrowserItem;
class TFloatEdit;
class TIntegerEdit;

/// A widget with the item's getter and setter of the value it shows.
class TItemBinding {
public:
    using TLoad = std::function<void(const TBrowserItem&)>;
    using TApply = std::function<void(TBrowserItem&)>;
    using TWatch = std::function<void(std::function<void()>)>;

    /// Load shows an item's value in the widget, Apply writes the widget's
    /// value into an item, Watch hands the widget a call for each change.
    TItemBinding(TLoad Load, TApply Apply, TWatch Watch);

    /// Shows Item's value in the widget.
    void Load(const TBrowserItem& Item) const { FLoad(Item); }
    /// Writes the widget's value into Item.
    void Apply(TBrowserItem& Item) const { FApply(Item); }
    /// Calls Changed after each change of the widget's value (one call per
    /// widget: a later one replaces it where the widget keeps one).
    void Watch(std::function<void()> Changed) const { FWatch(std::move(Changed)); }

private:
    TLoad FLoad;
    TApply FApply;
    TWatch FWatch;
};

/// A line edit of a text setting.
TItemBinding BindText(QLineEdit& Edit, std::function<std::string(const TBrowserItem&)> Get,
                      std::function<void(TBrowserItem&, const std::string&)> Set);
/// A check box of a Boolean setting.
TItemBinding BindCheck(QCheckBox& Check, std::function<bool(const TBrowserItem&)> Get,
                       std::function<void(TBrowserItem&, bool)> Set);
/// A number edit of an integer setting.
TItemBinding BindInteger(TIntegerEdit& Edit, std::function<int(const TBrowserItem&)> Get,
                         std::function<void(TBrowserItem&, int)> Set);
/// A number edit of a floating setting.
TItemBinding BindFloat(TFloatEdit& Edit, std::function<double(const TBrowserItem&)> Get,
                       std::function<void(TBrowserItem&, double)> Set);
/// A memo of a ";"-separated list setting, one value a line.
TItemBinding BindSemicolonList(QPlainTextEdit& Memo,
                               std::function<std::string(const TBrowserItem&)> Get,
                               std::function<void(TBrowserItem&, const std::string&)> Set);
/// A drop-down list whose index is an ordinal setting (no choice: 0).
TItemBinding BindOrdinal(QComboBox& Combo, std::function<int(const TBrowserItem&)> Get,
                         std::function<void(TBrowserItem&, int)> Set);

/// A drop-down list of the ordinals of the enumeration TEnum, as Get gives
/// and Set takes them.
template <class TEnum, class TGet, class TSet>
TItemBinding BindChoice(QComboBox& Combo, TGet Get, TSet Set)
{
    return BindOrdinal(
        Combo, [Get](const TBrowserItem& Item) { return int(std::invoke(Get, Item)); },
        [Set](TBrowserItem& Item, int Ordinal) { std::invoke(Set, Item, TEnum(Ordinal)); });
}

/// The lines of a memo; none for an empty one.
std::vector<std::string> ItemMemoLines(const QPlainTextEdit& Memo);
/// Shows Lines in Memo, one a line.
void SetItemMemoLines(QPlainTextEdit& Memo, const std::vector<std::string>& Lines);

} // namespace ovl
