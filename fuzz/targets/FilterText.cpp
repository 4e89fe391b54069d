// Filter texts from untrusted text, as stored documents and automation
// clients hand them over: compiled, and evaluated where no field is named.

#include "fuzz/support/FuzzTarget.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FilterExpression.h"

#include <string>

namespace ovl::fuzz {

void FuzzFilterText(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const TFilterOptions Options = Bytes.TakeByte() & 3;
    const std::string_view Text = Bytes.RestText();
    try {
        const TFilterExpression Expr(Text, Options);
        FuzzCheck(!Expr.Nodes().empty(), "a compiled filter has no nodes");
        try {
            Expr.Accepts();
        } catch (const EDatabaseError&) {
            // Swallowed: a field node: nothing to bind it to here.
        } catch (const EVariantError&) {
            // Swallowed: a text compared with a number it does not read as.
        }
    } catch (const EFilterError& Error) {
        FuzzCheck(Error.Position() >= 1 && size_t(Error.Position()) <= Text.size() + 1,
                  "a filter error names a position outside the text");
    }
}

void SeedFilterText(TFuzzSeeds& Seeds)
{
    const std::pair<char, const char*> Texts[] = {
        {0, "ID = 3 AND (Name = 'Ив*' OR Note IS NULL)"},
        {1, "[Дата заказа] >= '2021-01-01' OR NOT Amount > 10.5"},
        {2, "Note = 'O''Brien' AND -ID MOD 3 = -1"},
        {0, "4294967295 > 2147483647 + 1.5e3 / 2"},
        {0, "'ab' + 'c' <> 'abc' OR 1 MOD 0 IS NOT NULL"},
    };
    int Number = 0;
    for (const auto& [Options, Text] : Texts)
        Seeds.Add("text-" + std::to_string(Number++), std::string{Options} + Text);
}

} // namespace ovl::fuzz
