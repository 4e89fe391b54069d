#pragma once
// Browser items and their links in the old compact form, with a few
// telling values, for tests of the readers.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/tests/OldWriter.h"

#include <cstdint>
#include <string_view>

namespace ovl::test {

// A link of the old compact form.
inline OldWriter OldLink(std::int32_t Version, std::string_view Condition, std::int32_t DatasetId)
{
    OldWriter W;
    W.Int(Version).Str(Condition);
    if (Version >= 2)
        W.Guid(0).Int(0);
    W.Int(DatasetId).Str("MASTER_ID");
    if (Version >= 3)
        W.Str("X > 0");
    W.Int(0).Str("").Str("");
    return W;
}

// An item of the old compact form in Version with a few telling values.
inline OldWriter OldBrowserItem(std::int32_t Version, std::string_view FieldName, TFieldView View)
{
    OldWriter W;
    W.Int(Version).Str(FieldName).Byte(View).Str("Caption").Str("").Str("0");
    W.Bool(true).Bool(false).Bool(true);
    if (Version >= 2)
        W.Str("Go");
    if (Version >= 3)
        W.Int(42);
    W.Int(200).Int(100).Int(60);
    W.Raw(OldLink(1, "", 7).Bytes()).Int(2);
    W.Raw(OldLink(2, "A = 1", 8).Bytes()).Raw(OldLink(3, "A = 2", 9).Bytes());
    W.Str("Courier").Int(10).Int(255).Byte(2).Byte(204).Byte(1);
    W.Str("").Str("0.00").Str("");
    W.Bool(true).Bool(true).Bool(true).Int(100).Int(-5).Bool(false);
    W.Double(9.5).Double(-1.5).Int(6).Str("dropped").Byte(2);
    W.Str("Да;Yes").Str("Нет");
    W.Guid(0).Int(0).Int(3).Str("KIND").Strs({"b", "a"});
    W.Guid(9).Int(4).Int(0).Str("").Str("").Int(0).Strs({"One"}).Strs({"1", "2"});
    W.Guid(0).Int(-1).Int(5).Str("ID").Str("NAME;CODE").Str("");
    W.Byte(1).Int(120);
    W.Bool(false).Bool(true).Bool(false).Byte(1).Bool(true).Bool(true).Bool(false);
    W.Int(8).Byte(3).Byte(1).Byte(5);
    return W;
}

} // namespace ovl::test
