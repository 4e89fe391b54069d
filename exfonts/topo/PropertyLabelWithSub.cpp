/*
 * Fills a sign group's row in the inspector on demand. Setup only stores the names, filter and
 * painter and installs a handler; when the row expands, the handler calls AddSignRows, which works
 * from those stored copies.
 */
#include "exfonts/topo/PropertyLabelWithSub.h"

#include "base/gui/FormattedText.h"
#include "controls/inspector/Properties.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "exfonts/topo/TopographicSignSet.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

const TPropertyClassInfo TPropertyLabelWithSub::ClassInfo =
    MakePropertyClass<TPropertyLabelWithSub>("TPropertyLabelWithSub", &TPropertyLabel::ClassInfo);

void TPropertyLabelWithSub::Setup(const TTopographicSignSet& SignSet,
                                  const std::string& NameSubstring,
                                  const TPropertyPaintEvent& PreviewPainter, int SignGroup,
                                  std::vector<std::string> Names)
{
    FSignSet = &SignSet;
    FNameSubstring = NameSubstring;
    FPreviewPainter = PreviewPainter;
    FSignGroup = SignGroup;
    FNames = std::move(Names);
    SetExpanding(
        peCollapsedDefault,
        [](TProperty* Prop, IContainer*) {
            // The cast holds because Setup installs this handler on a row of this very class.
            static_cast<TPropertyLabelWithSub*>(Prop)->AddSignRows();
        },
        nullptr);
}

void TPropertyLabelWithSub::AddSignRows()
{
    TProperties& Rows = *GetSubProperties();
    const std::int32_t SignId = TopoPropertyId(tpiTreeSign);
    for (int i = 0; i < static_cast<int>(FNames.size()); ++i) {
        const std::string& Name = FNames[static_cast<std::size_t>(i)];
        // Only the name is upper-cased here, so the search text must already be upper-case to
        // match.
        if (!FNameSubstring.empty() &&
            AnsiUpperCase(Name).find(FNameSubstring) == std::string::npos)
            continue;
        const std::string Caption =
            FNameSubstring.empty() ? Name : HighlightFoundText(Name, FNameSubstring);
        // The id carries i, the place in the full list: if only the third name matches, its row
        // still gets 2. The last number tells the sign row (0) from its preview (1).
        TPropertyLabel* Row = Rows.AddLabel(Caption, {SignId, FSignGroup, i, 0});
        Row->SetImageIndex(SignNameRowImage);
        Row->SetExpandedDefault(false);
        if (FPreviewPainter) {
            TPropertyCustom* Preview = Row->GetSubProperties()->AddCustom(
                SSignPreviewRow, 3, {1, 10}, FPreviewPainter, {SignId, FSignGroup, i, 1});
            Preview->SetImageIndex(SignPreviewRowImage);
        }
    }
}

} // namespace ovl
