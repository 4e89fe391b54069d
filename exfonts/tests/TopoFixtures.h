#pragma once
// The sign fonts of the topographic style tests, made in memory with the
// font writer's classes: a point-sign font named as the catalogue looks for
// it, groups of signs that use chosen colours and texts, the topographic
// signs unit started once over them, and an owner that lends an undo
// manager and counts the reports it hears.

#include "base/streams/PropertyStreamBinary.h"
#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "figures/UndoManager.h"
#include "figures/UpdatableObject.h"
#include "platform/rtl/ProgramUnits.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// One sign: its name, the colours its figures use and its text numbers.
struct TSignSpec {
    std::string Name;
    std::vector<int> Colours;
    std::vector<int> Texts;
};

/// One group: its name and signs (no signs: an empty slot).
struct TGroupSpec {
    std::string Name;
    std::vector<TSignSpec> Signs;
};

/// A group item of fontType whose states are the given signs; each colour
/// is a filled circle of radius 20 design units, each text a text figure in
/// its own fixed colour.
inline std::unique_ptr<TExFontItem> MakeSignGroup(std::int32_t fontType, const TGroupSpec& group)
{
    auto item = std::make_unique<TExFontItem>(NoExFont);
    item->SetDescription(group.Name);
    for (std::size_t s = 0; s < group.Signs.size(); ++s) {
        const TSignSpec& sign = group.Signs[s];
        item->AddNew(fontType, sign.Name, static_cast<int>(s));
        if (fontType != ExFontTypeSymbols)
            continue;
        TFigures& figures = static_cast<TSymbol&>(item->GetItems(0, static_cast<int>(s))).Figures();
        for (int colour : sign.Colours) {
            auto circle = NewFigure(fkFillCircle);
            static_cast<TCircleFigure&>(*circle).SetRadius(20);
            circle->SetAdjustColor(static_cast<std::uint8_t>(colour));
            figures.AddFigure(std::move(circle));
        }
        for (int number : sign.Texts) {
            auto text = NewFigure(fkTextInRect);
            static_cast<TRectangleTextFigure&>(*text).SetNumber(number);
            text->SetAdjustColor(FixedAdjustColor);
            figures.AddFigure(std::move(text));
        }
    }
    return item;
}

/// Appends to manager a font of fontType named name with the groups, its
/// items already in memory.
inline TExFont& AddSignFont(ExFontManager& manager, std::int32_t fontType, const std::string& name,
                            const std::vector<TGroupSpec>& groups)
{
    TExFont& font = *manager.AddNew();
    TExFontCaps caps = MakeFont(fontType, name, {})->Caps();
    caps.Flag = 1;
    caps.SymbolNumber = static_cast<std::int32_t>(groups.size()) - 1;
    font.SetCaps(caps);
    font.SetDescription(name);
    for (std::size_t g = 0; g < groups.size(); ++g)
        font.SetItem(static_cast<int>(g),
                     groups[g].Signs.empty() ? nullptr : MakeSignGroup(fontType, groups[g]));
    return font;
}

/// The groups of the point-sign font of the style tests:
/// 0 "Пункты": "Пункт ГГС" (colour 0), "Репер" (colours 0 and 2, texts 5
///   and 2), "Марка" (no figure);
/// 1 "Здания": "Дом" (colour 1, a text without a usable number, -1);
/// 2 an empty slot (a group without signs);
/// 3 "Ориентиры": "Труба", "Мачта" (colour 3, text 0).
inline const std::vector<TGroupSpec>& StyleTestGroups()
{
    static const std::vector<TGroupSpec> groups = {
        {"Пункты", {{"Пункт ГГС", {0}, {}}, {"Репер", {0, 2}, {5, 2}}, {"Марка", {}, {}}}},
        {"Здания", {{"Дом", {1}, {-1}}}},
        {"", {}},
        {"Ориентиры", {{"Труба", {}, {}}, {"Мачта", {3}, {0}}}},
    };
    return groups;
}

/// The groups of the line-sign font of the style tests: 0 "Дороги":
/// "Шоссе", "Тропа"; 1 "Границы": "Граница области". Their line types hold
/// no figures, so the renderer draws them as plain lines.
inline const std::vector<TGroupSpec>& LineTestGroups()
{
    static const std::vector<TGroupSpec> groups = {
        {"Дороги", {{"Шоссе", {}, {}}, {"Тропа", {}, {}}}},
        {"Границы", {{"Граница области", {}, {}}}},
    };
    return groups;
}

/// The groups of the fill-sign font of the style tests: 0 "Растительность":
/// "Лес", "Луг". Their fills hold no figures and keep no back colour of
/// their own.
inline const std::vector<TGroupSpec>& FillTestGroups()
{
    static const std::vector<TGroupSpec> groups = {
        {"Растительность", {{"Лес", {}, {}}, {"Луг", {}, {}}}},
    };
    return groups;
}

/// The fonts of the process's catalogues (the point-sign font of
/// StyleTestGroups, the line-sign font of LineTestGroups, the fill-sign
/// font of FillTestGroups) and the topographic signs unit, started once.
inline ExFontManager& StartTopoSigns()
{
    static ExFontManager manager;
    static TProgramUnits program;
    static const bool started = [] {
        AddSignFont(manager, ExFontTypeSymbols, "Trelvanex Topographic Symbols", StyleTestGroups());
        AddSignFont(manager, ExFontTypeLines, "Trelvanex Topographic Lines", LineTestGroups());
        AddSignFont(manager, ExFontTypeFills, "Trelvanex Topographic Fills", FillTestGroups());
        AddTopoSignsUnit(program, manager);
        program.Initialize();
        return true;
    }();
    (void)started;
    return manager;
}

/// The names of the items of the root of a binary property stream written by
/// Write (in the stream's own order, by name).
inline std::vector<std::string> StoredNames(const std::function<void(TPropertyStream&)>& Write)
{
    TPropertyStreamBinary Stream("");
    Write(Stream);
    std::vector<std::string> Names;
    for (int i = 0; i < Stream.GetCount(); ++i) {
        TPropertyItemType Type{};
        std::string Name;
        Stream.GetItem(i, Type, Name);
        Names.push_back(Name);
    }
    return Names;
}

/// An owner that lends its undo manager and counts the change reports.
class TStyleOwner : public IObjectEvents {
public:
    TUndoManager* GetUndoManager() override { return &Undo; }
    void ObjectChanged(TObject*, std::uint32_t Changes) override
    {
        ++Reports;
        LastChanges = Changes;
    }

    /// The captions of the undo steps recorded so far, oldest first.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> Result;
        for (int i = 0; i < Undo.GetUndoCount(); ++i)
            Result.push_back(Undo.GetUndoCaption(i));
        return Result;
    }

    TUndoManager Undo;
    int Reports = 0;
    std::uint32_t LastChanges = 0;
};

} // namespace ovl::test
