// The browser item interfaces keep the type library's identifiers and
// member order: a client that binds by position finds each member where it
// always was.

#include "platform/rtl/Guid.h"
#include "typelibs/documents/BrowserItemIntf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace browser_item_order_test {

/// The ids of names in the table of I; a failure for a name it lacks.
template <class I> std::vector<TDispID> IdsOf(const std::vector<std::string>& names)
{
    std::vector<TDispID> ids;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // Looks the name up in the interface's own table, the same one that late-bound clients
        // depend on.
        const ComResult<TDispID> id = I::DispatchTable().IDOfName(name);
        EXPECT_TRUE(id.Succeeded()) << name;
        // A missing name still adds an entry, -1, so the later ids keep their places and the
        // comparison points at the right member.
        ids.push_back(id.ValueOr(-1));
    }
    return ids;
}

/// The ids 1 .. n.
std::vector<TDispID> FirstIds(std::size_t n)
{
    std::vector<TDispID> ids;
    // Counts from 1, not 0: for n = 3 the result is 1, 2, 3.
    for (std::size_t i = 1; i <= n; ++i)
        ids.push_back(static_cast<TDispID>(i));
    return ids;
}

// The place in this list is the expected id: EditProperties is 1, FieldName 2, and so on to
// BinaryCtrlCharAsDots at 63. A new member may not be put between these, as every id after it
// would shift.
const std::vector<std::string> ItemMembers{
    "EditProperties",    "FieldName",        "FieldView",
    "DisplayName",       "DefaultValue",     "Required",
    "ReadOnly",          "Visible",          "ColumnName",
    "ControlWidth",      "ControlHeight",    "ColumnWidth",
    "FontName",          "FontSize",         "FontColor",
    "FontStyle",         "FontCharset",      "ButtonText",
    "Alignment",         "EditMask",         "DisplayFormat",
    "EditFormat",        "RangeCheck",       "MaxIntValue",
    "MinIntValue",       "MaxFloatValue",    "MinFloatValue",
    "Precision",         "DateTimeStyle",    "TimeView",
    "ValueChecked",      "ValueUnchecked",   "ComboInterfaceID",
    "ComboDatabaseID",   "ComboDatasetID",   "ComboField",
    "ComboItems",        "RadioInterfaceID", "RadioDatabaseID",
    "RadioDatasetID",    "RadioItemsField",  "RadioValuesField",
    "RadioItems",        "RadioValues",      "LookupInterfaceID",
    "LookupDatabaseID",  "LookupDatasetID",  "LookupKeyField",
    "LookupListField",   "LookupParams",     "DropDownAlign",
    "DropDownWidth",     "ImageCenter",      "ImageStretch",
    "AutoDisplay",       "MemoScrollBars",   "MemoWordWrap",
    "RtfPlainText",      "RtfHideScrollers", "BinaryBytePerRow",
    "BinaryShowAddress", "BinaryShowAsText", "BinaryCtrlCharAsDots",
};

} // namespace browser_item_order_test

using namespace browser_item_order_test;

TEST(BrowserItemInterfaces, MembersComeInTheTypeLibrarysOrder)
{
    // Each row keeps a pointer to its own IdsOf instance, which lets one loop check four unrelated
    // interface types.
    const struct {
        const char* Interface;
        std::vector<std::string> Names;
        std::vector<TDispID> (*Ids)(const std::vector<std::string>&);
        int Count;
    } cases[] = {
        {"IBrowserItem", ItemMembers, &IdsOf<IBrowserItem>, IBrowserItem::DispatchTable().Count()},
        {"IBrowserItems",
         {"Add", "MakeDefault", "AddDialog", "Count", "Item", "EditProperties", "FindByFieldName",
          "FindByDisplayName", "CalcFields"},
         &IdsOf<IBrowserItems>,
         IBrowserItems::DispatchTable().Count()},
        {"ICalcField",
         {"EditProperties", "FieldName", "DataType", "Expression", "FieldSize"},
         &IdsOf<ICalcField>,
         ICalcField::DispatchTable().Count()},
        {"ICalcFields",
         {"Count", "Item", "Clear", "Add", "Delete"},
         &IdsOf<ICalcFields>,
         ICalcFields::DispatchTable().Count()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Interface);
        // For ICalcFields the names must give Count 1, Item 2, Clear 3, Add 4 and Delete 5.
        // Swapping two members in the table changes the ids and fails here.
        EXPECT_EQ(c.Ids(c.Names), FirstIds(c.Names.size()));
        // The comparison above looks only at the listed names, so a member appended at the end
        // would pass it; the table's size catches that.
        EXPECT_EQ(c.Count, static_cast<int>(c.Names.size())) << "no member beyond these";
    }
}

TEST(BrowserItemInterfaces, IdentifiersAreTheTypeLibrarys)
{
    // Clients ask for an interface by its IID, so a changed value would make QueryInterface fail
    // for programs built against the type library. The full text is compared, braces and capital
    // letters included.
    EXPECT_EQ(GUIDToString(IBrowserItem::IID), "{6007000A-170B-11D7-A13A-0050BF5A903A}");
    EXPECT_EQ(GUIDToString(IBrowserItems::IID), "{6007000C-170B-11D7-A13A-0050BF5A903A}");
    EXPECT_EQ(GUIDToString(ICalcField::IID), "{6007000E-170B-11D7-A13A-0050BF5A903A}");
    EXPECT_EQ(GUIDToString(ICalcFields::IID), "{60070010-170B-11D7-A13A-0050BF5A903A}");
}

} // namespace ovl::test
