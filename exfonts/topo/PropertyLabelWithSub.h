#pragma once
// The inspector row of one group of a sign catalogue's tree: collapsed at
// first, it makes the rows of its signs (those whose names contain the
// search text) when it is first expanded.

#include "controls/inspector/PropertyLabelRows.h"

#include <string>
#include <vector>

namespace ovl {

class TTopographicSignSet;

/// A group row of TTopographicSignSet::PrepareTree.
class TPropertyLabelWithSub : public TPropertyLabel {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyLabel::TPropertyLabel;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// Binds the row to group SignGroup of SignSet (not owned; must outlive
    /// the row) with its sign names, the upper-case search text (empty: all
    /// signs) and the painter of the preview rows (empty: none), and leaves
    /// it collapsed until the user expands it.
    void Setup(const TTopographicSignSet& SignSet, const std::string& NameSubstring,
               const TPropertyPaintEvent& PreviewPainter, int SignGroup,
               std::vector<std::string> Names);

    int SignGroup() const { return FSignGroup; }
    const std::string& NameSubstring() const { return FNameSubstring; }

private:
    /// Adds the sign rows (and their preview rows) below this row.
    void AddSignRows();

    const TTopographicSignSet* FSignSet = nullptr;
    std::string FNameSubstring;
    TPropertyPaintEvent FPreviewPainter;
    int FSignGroup = 0;
    std::vector<std::string> FNames;
};

} // namespace ovl
