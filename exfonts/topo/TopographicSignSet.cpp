/*
 * Serves one sign font as a catalogue: groups of signs, each sign known by a code that packs its
 * group and item. Group names are read from the font on first demand and cached, while sign names
 * and counts are asked of the font each time. The tree, the property rows, the string list and the
 * text export are all built from these queries. A short list of recently used signs is loaded from
 * the registry at construction and written back at each addition. When neither font name opens,
 * the handle stays NoExFont and the group list stays empty.
 */
#include "exfonts/topo/TopographicSignSet.h"

#include "base/ProductFacts.h"
#include "controls/inspector/Properties.h"
#include "controls/trees/TreeView.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/topo/PropertyLabelWithSub.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "platform/io/FileStream.h"
#include "platform/registry/RegIniFile.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ovl {

namespace {

// Indexed by the numeric value of TExFontType, so the rows must keep the order of that
// enumeration, and a new type needs a row here before ExFontTypeFacts is asked about it.
constexpr TExFontTypeFacts FontTypeFacts[] = {
    {"Trelvanex Topographic Symbols", "Zovavizerere Vaderi", "Symbols", 36},
    {"Trelvanex Topographic Lines", "Zivizeridavo Zodur", "Lines", 37},
    {"Trelvanex Topographic Fills", "Zevozuvuride Vazedaro", "Fills", 38},
};

// The key is the same for every font type; the lists are kept apart by the value name,
// LastUsedValue, of each type.
std::string LastUsedKeyName()
{
    return CurrentProduct::RegistryBranch() + LastUsedSignsKey;
}

// A sign code carried as the data pointer of a tree node.
void* CodeAsData(TTopoSignCode Code)
{
    // The pointer value is the code itself: nothing is allocated, so it must not be dereferenced
    // or freed, only cast back to a number.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(Code));
}

} // namespace

const TExFontTypeFacts& ExFontTypeFacts(TExFontType Type)
{
    return FontTypeFacts[static_cast<int>(Type)];
}

TTopographicSignSet::TTopographicSignSet(ExFontManager& Manager, TExFontType AExFontType)
    : FManager(Manager), FExFontType(AExFontType)
{
    // Relies on FExFontType, which the initialiser list has already set, but not on the font, so
    // the list is loaded even when no font opens.
    ReadLastUsed();
    const TExFontTypeFacts& Facts = ExFontTypeFacts(FExFontType);
    FExFont = FManager.GetExFontHandle(Facts.FontName, 0, 0);
    if (FExFont == NoExFont)
        FExFont = FManager.GetExFontHandle(Facts.FallbackFontName, 0, 0);
}

void TTopographicSignSet::ReadLastUsed()
{
    // The settings are a convenience: a hive that cannot be read leaves the
    // list as far as it got.
    try {
        TRegIniFile Reg(LastUsedKeyName());
        const char* Name = ExFontTypeFacts(FExFontType).LastUsedValue;
        const int Size = Reg.GetDataSize(Name);
        if (Size <= 0)
            return;
        std::vector<std::uint8_t> Data(static_cast<std::size_t>(Size));
        // A read that returns fewer bytes than announced is dropped before the list is touched.
        if (Reg.ReadBinaryData(Name, Data.data(), Size) != Size)
            return;
        // Four bytes make one code and a trailing remainder is ignored: 10 bytes give 2 codes, if
        // the maximum allows that many.
        const int Count = std::min(Size / 4, MaxLastUsedSigns);
        FLastUsedCodes.resize(static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i) {
            const std::uint8_t* P = &Data[static_cast<std::size_t>(i) * 4];
            // The low byte comes first whatever the machine's byte order: 02 01 00 00 reads as
            // 0x102. WriteLastUsed must keep the same order.
            FLastUsedCodes[static_cast<std::size_t>(i)] =
                TTopoSignCode(P[0]) | (TTopoSignCode(P[1]) << 8) | (TTopoSignCode(P[2]) << 16) |
                (TTopoSignCode(P[3]) << 24);
        }
    } catch (const std::exception&) {
        // Swallowed: the last used signs are a convenience; an unreadable list starts empty.
    }
}

void TTopographicSignSet::WriteLastUsed() const
{
    try {
        std::vector<std::uint8_t> Data;
        Data.reserve(FLastUsedCodes.size() * 4);
        for (TTopoSignCode Code : FLastUsedCodes)
            for (int Shift = 0; Shift < 32; Shift += 8)
                Data.push_back(static_cast<std::uint8_t>(Code >> Shift));
        TRegIniFile Reg(LastUsedKeyName());
        Reg.WriteBinaryData(ExFontTypeFacts(FExFontType).LastUsedValue, Data.data(),
                            static_cast<int>(Data.size()));
    } catch (const std::exception&) {
        // Swallowed: losing the list of last used signs must not fail the caller.
    }
}

// Answers from the cached names once they exist, otherwise from the font's caps, where
// SymbolNumber is one less than the count: 4 means 5 groups. Without a font the result is 0.
int TTopographicSignSet::GroupCount() const
{
    if (!FGroups.empty() || FExFont == NoExFont)
        return static_cast<int>(FGroups.size());
    TExFontCaps Caps;
    FManager.GetExFontCapsByHandle(FExFont, Caps);
    return Caps.SymbolNumber + 1;
}

// Fills the cache on the first call that has a font and returns a reference to the member, not a
// copy. The names are gathered in a local vector first, because GroupCount looks at FGroups to
// decide where its answer comes from.
const std::vector<std::string>& TTopographicSignSet::Groups() const
{
    if (FGroups.empty() && FExFont != NoExFont) {
        const int Count = GroupCount();
        std::vector<std::string> Names(static_cast<std::size_t>(std::max(Count, 0)));
        // Only the group part of the code matters here, so item 0 is a filler. A name that cannot
        // be read stays empty, which keeps each index equal to its group number.
        for (int g = 0; g < Count; ++g)
            GetSignGroup(MakeTopoSignCode(g, 0), Names[static_cast<std::size_t>(g)]);
        FGroups = std::move(Names);
    }
    return FGroups;
}

bool TTopographicSignSet::GetSignGroupAndName(TTopoSignCode Sign, std::string& GroupName,
                                              std::string& SignName) const
{
    // The font's queries answer a missing item with empty names: a code
    // outside the catalogue has no names to give.
    if (Sign == NoTopoSign || TopoSignItem(Sign) >= GetSignCount(TopoSignGroup(Sign)))
        return false;
    // If the second query throws, GroupName has already been overwritten, so callers must go by
    // the result and not by the strings.
    try {
        GroupName = GetExSymbolDescription(FManager, FExFont, TopoSignGroup(Sign));
        SignName = GetExSymbolStateName(FManager, FExFont, TopoSignGroup(Sign), TopoSignItem(Sign));
    } catch (const std::exception&) {
        // A font that cannot be read names nothing; the caller shows no name.
        return false;
    }
    return true;
}

// Leaves Description alone when the sign has no names. An empty Format selects
// SSignDescriptionFormat; the group name is the first argument and the sign name the second.
bool TTopographicSignSet::GetSignDescription(TTopoSignCode Sign, std::string& Description,
                                             const std::string& Format) const
{
    std::string GroupName;
    std::string SignName;
    if (!GetSignGroupAndName(Sign, GroupName, SignName))
        return false;
    // The qualification is needed because the parameter Format hides the function of that name.
    Description =
        ovl::Format(Format.empty() ? SSignDescriptionFormat : Format, GroupName, SignName);
    return true;
}

std::string TTopographicSignSet::GetSignName(TTopoSignCode Sign) const
{
    std::string GroupName;
    std::string SignName;
    return GetSignGroupAndName(Sign, GroupName, SignName) ? SignName : std::string();
}

// Unlike GetSignGroupAndName, this does not check the item, so it also names a group that has no
// signs.
bool TTopographicSignSet::GetSignGroup(TTopoSignCode Sign, std::string& GroupName) const
{
    if (Sign == NoTopoSign)
        return false;
    try {
        GroupName = GetExSymbolDescription(FManager, FExFont, TopoSignGroup(Sign));
    } catch (const std::exception&) {
        // As above: no name from a font that cannot be read.
        return false;
    }
    return true;
}

int TTopographicSignSet::GetSignCount(int Group) const
{
    return GetExSymbolStateCount(FManager, FExFont, Group);
}

// The position in the result is the sign's item number, which callers use to rebuild codes. A
// negative count is raised to 0, since casting it to size_t would ask for a huge vector.
std::vector<std::string> TTopographicSignSet::GetSignNames(int Group) const
{
    std::vector<std::string> Names(static_cast<std::size_t>(std::max(GetSignCount(Group), 0)));
    for (std::size_t s = 0; s < Names.size(); ++s)
        Names[s] = GetExSymbolStateName(FManager, FExFont, Group, static_cast<int>(s));
    return Names;
}

// Appends to Strings without clearing it. The object slot holds a sign code and not a real object,
// so it must not be used or freed as one.
void TTopographicSignSet::FillStrings(TStrings& Strings, int GroupIndex) const
{
    const std::vector<std::string> Names = GetSignNames(GroupIndex);
    for (std::size_t s = 0; s < Names.size(); ++s) {
        const TTopoSignCode Code = MakeTopoSignCode(GroupIndex, static_cast<int>(s));
        Strings.AddObject(Names[s], static_cast<TObject*>(CodeAsData(Code)));
    }
}

// Moves Sign to the front and saves the list at once. Erasing the old entry first keeps codes
// unique: adding C to A, B, C gives C, A, B. When the list is over its maximum, the entry used
// longest ago drops off the end.
void TTopographicSignSet::AddLastUsed(TTopoSignCode Sign)
{
    if (Sign == NoTopoSign)
        return;
    auto Found = std::find(FLastUsedCodes.begin(), FLastUsedCodes.end(), Sign);
    if (Found != FLastUsedCodes.end())
        FLastUsedCodes.erase(Found);
    FLastUsedCodes.insert(FLastUsedCodes.begin(), Sign);
    if (FLastUsedCodes.size() > static_cast<std::size_t>(MaxLastUsedSigns))
        FLastUsedCodes.resize(MaxLastUsedSigns);
    WriteLastUsed();
}

// Replaces the tree's content with the optional "no sign" node, the recent signs, then the groups
// with their signs. The first node matching SelectSign wins, so a recently used sign is selected
// near the top and not inside its group.
void TTopographicSignSet::BuildTreeView(TCustomTreeView& TreeView, TTopoSignCode SelectSign,
                                        bool AddNone) const
{
    TTreeNodes& Items = TreeView.Items();
    const int SignImage = ExFontTypeFacts(FExFontType).SignImage;
    TTreeNode* Chosen = nullptr;
    auto AddNode = [&](TTreeNode* Parent, const std::string& Text, TTopoSignCode Code, int Image) {
        TTreeNode* Node = Items.AddChild(Parent, Text);
        Node->SetData(CodeAsData(Code));
        Node->SetImageIndex(Image);
        Node->SetSelectedIndex(Image);
        return Node;
    };
    {
        Items.BeginUpdate();
        // Ends the update even if a font query throws halfway through the filling.
        const TScopeExit endUpdate([&Items] { Items.EndUpdate(); });
        Items.Clear();
        if (AddNone) {
            TTreeNode* Node = AddNode(nullptr, SNoSignNode, NoTopoSign, NoSignImage);
            if (SelectSign == NoTopoSign)
                Chosen = Node;
        }
        for (TTopoSignCode Code : FLastUsedCodes) {
            std::string Description;
            // A remembered code that this font cannot name gets no node, but it stays in the
            // stored list.
            if (!GetSignDescription(Code, Description))
                continue;
            TTreeNode* Node = AddNode(nullptr, Description, Code, SignImage);
            if (!Chosen && Code == SelectSign)
                Chosen = Node;
        }
        const std::vector<std::string>& Names = Groups();
        for (int g = 0; g < GroupCount(); ++g) {
            const std::string GroupName =
                g < static_cast<int>(Names.size()) ? Names[static_cast<std::size_t>(g)] : "";
            // Group nodes carry NoTopoSign, the same data as the "no sign" node, so a reader of
            // the data gets no sign from a group.
            TTreeNode* GroupNode = AddNode(nullptr, GroupName, NoTopoSign, SignGroupImage);
            const std::vector<std::string> Signs = GetSignNames(g);
            for (std::size_t s = 0; s < Signs.size(); ++s) {
                const TTopoSignCode Code = MakeTopoSignCode(g, static_cast<int>(s));
                TTreeNode* Node = AddNode(GroupNode, Signs[s], Code, SignImage);
                if (!Chosen && Code == SelectSign)
                    Chosen = Node;
            }
            GroupNode->SetExpanded(false);
        }
        TreeView.SetSelected(Chosen);
    }
    // The inner block has closed by now, so EndUpdate has run before the tree is scrolled.
    if (Chosen)
        TreeView.SetTopItem(Chosen);
}

// Writes one line per group, followed by an indented line per sign with its hexadecimal code and
// name. The whole text is built and converted to code page 1251 before the file is created, so a
// failing font query leaves an existing file untouched.
void TTopographicSignSet::ExportToTextFile(const std::string& FileName) const
{
    std::string Text;
    const std::vector<std::string>& Names = Groups();
    for (int g = 0; g < static_cast<int>(Names.size()); ++g) {
        Text += Format(SExportGroupLine, Names[static_cast<std::size_t>(g)], g) + "\r\n";
        const std::vector<std::string> Signs = GetSignNames(g);
        for (std::size_t s = 0; s < Signs.size(); ++s) {
            char Code[16];
            std::snprintf(Code, sizeof Code, "%X",
                          static_cast<unsigned>(MakeTopoSignCode(g, static_cast<int>(s))));
            Text += "  " + std::string(Code) + " " + Signs[s] + "\r\n";
        }
    }
    const std::string Bytes = Utf8ToCp1251(Text);
    TFileStream File(FileName, fmCreate);
    File.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
}

// Adds one row for each group in which some sign name contains the search text, ignoring case; a
// blank search shows every group. A matching group hands over all its sign names together with the
// search text, not just the names that matched.
void TTopographicSignSet::PrepareTree(TProperties& Properties, const std::string& NameSubstring,
                                      const TPropertyPaintEvent& PreviewPainter) const
{
    std::string Search = NameSubstring;
    // Counts control characters such as tabs as blanks. The unsigned type matters: as signed
    // chars, the bytes of Cyrillic letters would be negative and would be trimmed too.
    const auto Blank = [](unsigned char c) { return c <= ' '; };
    while (!Search.empty() && Blank(static_cast<unsigned char>(Search.back())))
        Search.pop_back();
    Search.erase(Search.begin(), std::find_if_not(Search.begin(), Search.end(), Blank));
    Search = AnsiUpperCase(Search);
    const std::vector<std::string>& Names = Groups();
    for (int g = 0; g < static_cast<int>(Names.size()); ++g) {
        std::vector<std::string> Signs = GetSignNames(g);
        const bool Shown =
            Search.empty() || std::any_of(Signs.begin(), Signs.end(), [&](const std::string& N) {
                return AnsiUpperCase(N).find(Search) != std::string::npos;
            });
        if (!Shown)
            continue;
        auto* Row = Properties.AddOf<TPropertyLabelWithSub>(
            nullptr, Names[static_cast<std::size_t>(g)], {TopoPropertyId(tpiTreeGroup), g}, -1);
        Row->SetImageIndex(SignGroupImage);
        // Signs is moved away here, so nothing after this may use it.
        Row->Setup(*this, Search, PreviewPainter, g, std::move(Signs));
    }
}

// Picks entry 2 up to 1:1000, entry 1 above that and below 1:5000, and entry 0 from 1:5000 on. An
// entry the symbol lacks falls back to 0, not to the nearest one: at 1:500 a symbol with two
// entries gets 0, not 1.
std::uint8_t TTopographicSignSet::SelectScaleIndex(TTopoSignCode Sign, double BaseScale) const
{
    std::uint8_t Index = 2;
    if (BaseScale > 1000)
        Index = BaseScale < 5000 ? 1 : 0;
    if (Index >= GetExSymbolScaleCount(FManager, FExFont, TopoSignGroup(Sign)))
        Index = 0;
    return Index;
}

} // namespace ovl
