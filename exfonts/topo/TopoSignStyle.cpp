/*
 * Keeps the look of one sign of a topographic sign font (packed code, four colours, texts, size)
 * and offers it to the inspector, the property stream and the preview. Which colours and texts the
 * sign has is not stored but asked of the font for the current code, and a font that fails to
 * answer counts as having none. Texts lie in FTexts by the font's text number, not by their index,
 * so the sign must be in place before a text is set. Edits go through setters that record undo;
 * loading writes sign and colours straight into the fields. A row's second id carries the colour
 * or text index back to the setter.
 */
#include "exfonts/topo/TopoSignStyle.h"

#include "base/streams/PropertyStream.h"
#include "controls/PictureDrawing.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/topo/TopoStyleStreams.h"
#include "exfonts/topo/TopographicSignSet.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <map>

namespace ovl {

namespace {

// An index outside 0 to 3 is moved to the nearest end, so 7 reads and writes colour 3 instead of
// running past the array.
int ForceColorIndex(int Index)
{
    return std::clamp(Index, 0, 3);
}

// Forces Value into Low..High: first raised to Low, then lowered to High, so
// an empty range (High < Low) gives High.
int ForceInto(int Value, int Low, int High)
{
    // An empty sign group gives High = -1, a range for which std::clamp has no defined result. The
    // -1 returned here makes MakeTopoSignCode give NoTopoSign.
    return std::min(std::max(Value, Low), High);
}

// A click on a preview size: it becomes the kind's current size, and of the
// row's verbs exactly the one at that position carries the check mark.
void PreviewVerbClick(TProperty* Prop, TPropertyVerbProc* Verb)
{
    auto* Preview = dynamic_cast<TTopoSignStyle::TPropertyVerbPreviewProc*>(Verb);
    if (!Preview || !Preview->Current())
        return;
    *Preview->Current() = Preview->PreviewScale();
    if (!Prop)
        return;
    // Position in the menu is compared with the stored size, so the verbs must stay in the order
    // of the sizes, as AddPreviewRow adds them.
    for (int a = 0; a < Prop->ActionCount(); ++a)
        if (auto* Menu = dynamic_cast<TPropertyMenu*>(Prop->Actions(a)))
            for (int v = 0; v < Menu->VerbCount(); ++v)
                Menu->Verbs(v)->SetChecked(v == *Preview->Current());
    Prop->Invalidate();
}

// Passed to AddVerb as the maker of the verb; AddPreviewRow's static_cast relies on it giving this
// type.
std::unique_ptr<TPropertyVerbProc> MakePreviewVerb()
{
    return std::make_unique<TTopoSignStyle::TPropertyVerbPreviewProc>();
}

} // namespace

const TTopoStyleClass TTopoSignStyle::ClassInfo{"TTopoSignStyle", &TCustomTopoStyle::ClassInfo};

void TTopoSignStyle::TPropertyVerbPreviewProc::Assign(const TPropertyVerb& Source)
{
    TPropertyVerbProc::Assign(Source);
    if (const auto* Verb = dynamic_cast<const TPropertyVerbPreviewProc*>(&Source)) {
        FPreviewScale = Verb->FPreviewScale;
        // The pointer is copied, not the number behind it, so a copied verb still changes the same
        // shared preview size.
        FCurrent = Verb->FCurrent;
    }
}

// Copies through Assign, so a field added to the verb has to be copied there or clones lose it.
std::unique_ptr<TPropertyVerb> TTopoSignStyle::TPropertyVerbPreviewProc::Clone() const
{
    auto Copy = std::make_unique<TPropertyVerbPreviewProc>();
    Copy->Assign(*this);
    return Copy;
}

TTopoSignStyle::TTopoSignStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider)
{
}

TTopoSignStyle::~TTopoSignStyle()
{
    // Called while the object is still a TTopoSignStyle: once this body ends, virtual calls no
    // longer reach this class and its fields are destroyed.
    BeforeDestruction();
}

bool TTopoSignStyle::IsColorUsed(int ColorIndex) const
{
    const int Index = ForceColorIndex(ColorIndex);
    try {
        const TTopographicSignSet& Set = GetSignSet();
        const std::uint8_t Used =
            GetExSymbolAdjustColorSet(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(), -1);
        // One bit for each colour: a set of 5 (binary 101) means that colours 0 and 2 are used and
        // 1 and 3 are not.
        return (Used & (1u << Index)) != 0;
    } catch (const std::exception&) {
        // A sign the font cannot answer for uses no colour: it gets no rows.
        return false;
    }
}

void TTopoSignStyle::SetDefaults()
{
    SetSign(FirstTopoSign);
}

std::string TTopoSignStyle::GetDescription() const
{
    return SignName();
}

void TTopoSignStyle::SaveTo(TPropertyStream& Stream, const std::string&) const
{
    // The code is stored as a signed number: $80000000 goes out as -2147483648 and NoTopoSign as
    // -1. The cast in LoadFrom turns them back into the same bits.
    Stream.WriteInteger("Sign", static_cast<std::int32_t>(FSign),
                        static_cast<std::int32_t>(FirstTopoSign));
    Stream.WriteInteger("Color", static_cast<std::int32_t>(FColors[0]), 0);
    // The default of colours 1 to 3 is colour 0, not black. LoadFrom uses the same default, and
    // the two must agree, or a sign in one colour would come back in two.
    for (int i = 1; i < 4; ++i)
        Stream.WriteInteger("Color" + std::to_string(i),
                            static_cast<std::int32_t>(FColors[static_cast<std::size_t>(i)]),
                            static_cast<std::int32_t>(FColors[0]));
    // Texts are stored by index, and only as many as the current sign has; a text kept under a
    // number that this sign does not use is not written.
    const int Count = TextCount();
    Stream.WriteInteger("TextCount", Count, 0);
    for (int i = 0; i < Count; ++i)
        Stream.WriteString("Text" + std::to_string(i), Texts(i), "");
}

void TTopoSignStyle::LoadFrom(TPropertyStream& Stream, const std::string&)
{
    // The sign is read first because TextCount and SetText below ask the font about FSign. Colour
    // 0 likewise comes before the others, which fall back on it.
    FSign = static_cast<TTopoSignCode>(
        Stream.ReadInteger("Sign", static_cast<std::int32_t>(FirstTopoSign)));
    FColors[0] = static_cast<TColor>(Stream.ReadInteger("Color", 0));
    for (int i = 1; i < 4; ++i)
        FColors[static_cast<std::size_t>(i)] = static_cast<TColor>(
            Stream.ReadInteger("Color" + std::to_string(i), static_cast<std::int32_t>(FColors[0])));
    const int Stored = Stream.ReadInteger("TextCount", 0);
    if (Stored <= 0)
        return;
    // The stored count is limited to what the sign has now: with 5 stored and 2 in the font, two
    // are read. SetText would throw for the rest.
    const int Count = std::min(Stored, TextCount());
    for (int i = 0; i < Count; ++i) {
        try {
            SetText(i, Stream.ReadString("Text" + std::to_string(i), ""));
        } catch (const std::exception&) {
            // Swallowed: one damaged text keeps its default and does not cost the others.
        }
    }
}

void TTopoSignStyle::SetSign(TTopoSignCode Value)
{
    SetUndoable(FSign, Value, &TTopoSignStyle::SetSign, &TUndoManager::RememberInteger,
                SignUndoCaption());
}

// Keeps the sign number when the new group has it, else takes the group's last sign: moving from
// sign 12 to a group of 8 signs gives sign 7. A group without signs gives NoTopoSign, and a set
// without groups gives FirstTopoSign.
void TTopoSignStyle::SetSignGroup(int Value)
{
    int Group = 0;
    int Item = 0;
    const TTopographicSignSet& Set = GetSignSet();
    const int Groups = Set.GroupCount();
    if (Groups != 0) {
        Group = ForceInto(Value, 0, Groups - 1);
        Item = ForceInto(SignItem(), 0, Set.GetSignCount(Group) - 1);
    }
    SetSign(MakeTopoSignCode(Group, Item));
}

void TTopoSignStyle::SetSignItem(int Value)
{
    // With no sign chosen the group is -1, and MakeTopoSignCode then gives NoTopoSign whatever
    // Value is; SetSignGroup is the way back to a sign.
    const int Group = SignGroup();
    SetSign(MakeTopoSignCode(Group, ForceInto(Value, 0, GetSignSet().GetSignCount(Group) - 1)));
}

std::string TTopoSignStyle::SignName() const
{
    try {
        return GetSignSet().GetSignName(FSign);
    } catch (const std::exception&) {
        // A catalogue that cannot be read names no sign; the style stays usable.
        return {};
    }
}

int TTopoSignStyle::TextCount() const
{
    try {
        const TTopographicSignSet& Set = GetSignSet();
        return GetExSymbolTextCountEx(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(), 0);
    } catch (const std::exception&) {
        // A sign the font cannot answer for has no texts to edit.
        return 0;
    }
}

int TTopoSignStyle::ColorCount() const
{
    try {
        const TTopographicSignSet& Set = GetSignSet();
        return GetExSymbolAdjustColorCountEx(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(),
                                             0);
    } catch (const std::exception&) {
        // Nor colours to replace.
        return 0;
    }
}

int TTopoSignStyle::TextNumber(int Index) const
{
    try {
        const TTopographicSignSet& Set = GetSignSet();
        // Index stands before the sign here, while the count queries above have no such argument;
        // both are plain numbers, so a swap would compile unnoticed.
        return GetExSymbolTextNumberEx(Set.Manager(), Set.ExFont(), SignGroup(), Index, SignItem(),
                                       0);
    } catch (const std::exception&) {
        // No text number: the text is not kept (see SetText).
        return -1;
    }
}

void TTopoSignStyle::SetColor(TColor Value)
{
    // Each SetColors records its own change; the enclosing update holds the four together under
    // one caption.
    InUpdate(SUndoSignColor, [&] {
        for (int i = 0; i < 4; ++i)
            SetColors(i, Value);
    });
}

TColor TTopoSignStyle::Colors(int Index) const
{
    return FColors[static_cast<std::size_t>(ForceColorIndex(Index))];
}

void TTopoSignStyle::SetColors(int Index, TColor Value)
{
    const auto I = static_cast<std::size_t>(ForceColorIndex(Index));
    // An equal value leaves before anything is recorded, so setting a colour again adds no undo
    // step.
    if (FColors[I] == Value)
        return;
    ChangeRecorded(
        SUndoSignColor,
        [&](TUndoManager& Undo) {
            // The old colour is read here, so this must run before the assignment in the last
            // lambda. Undo goes back through SetColors, with the index already forced into range.
            Undo.RememberColorIndexed(
                static_cast<std::int32_t>(I), FColors[I],
                [this](std::int32_t At, const TColor& Old) { SetColors(At, Old); }, SUndoSignColor);
        },
        [&] { FColors[I] = Value; });
}

std::string TTopoSignStyle::Texts(int Index) const
{
    // Index counts the texts of the current sign, while FTexts is addressed by text number. A
    // number that was never stored lies past the end and reads as an empty text.
    const int N = TextNumber(Index);
    return N >= 0 && N < static_cast<int>(FTexts.size()) ? FTexts[static_cast<std::size_t>(N)]
                                                         : std::string();
}

void TTopoSignStyle::SetText(int Index, const std::string& Value)
{
    // TextCount is 0 when the font cannot answer, so every index is then refused with an
    // exception; LoadFrom catches it for each text.
    if (Index < 0 || Index >= TextCount())
        throw EListError(SBadSignTextIndex);
    if (Texts(Index) == Value)
        return;
    // A text without a number has no place to be kept: nothing changes, so
    // nothing is recorded or reported.
    const int N = TextNumber(Index);
    if (N < 0)
        return;
    ChangeRecorded(
        SUndoSignText,
        [&](TUndoManager& Undo) {
            // Undo keeps the index, not the text number, so SetText resolves it against the sign
            // in force at that moment. A sign change made later has to be undone first for the
            // text to reach its old slot.
            Undo.RememberStringIndexed(
                Index, Texts(Index),
                [this](std::int32_t At, const std::string& Old) { SetText(At, Old); },
                SUndoSignText);
        },
        [&] {
            // Grows only as far as needed: a first text with number 2 makes three slots, and slots
            // 0 and 1 stay empty. It never shrinks, so texts of a sign left behind are still there
            // on return.
            if (static_cast<int>(FTexts.size()) < N + 1)
                FTexts.resize(static_cast<std::size_t>(N) + 1);
            FTexts[static_cast<std::size_t>(N)] = Value;
        });
}

std::string TTopoSignStyle::GetDrawTexts() const
{
    if (FTexts.empty())
        return {};
    try {
        const TTopographicSignSet& Set = GetSignSet();
        // FTexts may still hold texts of an earlier sign; a sign without texts must not be given
        // them.
        if (GetExSymbolTextCountEx(Set.Manager(), Set.ExFont(), SignGroup(), SignItem(), 0) < 1)
            return {};
    } catch (const std::exception&) {
        // A sign the font cannot answer for shows no texts.
        return {};
    }
    // Empty slots are joined too, so the place in the string equals the text number: "A", "" and
    // "B" give A, two separators, B. Skipping the empty one would move B from number 2 to number
    // 1.
    std::string Result = FTexts.front();
    for (std::size_t i = 1; i < FTexts.size(); ++i)
        Result += '\x01' + FTexts[i];
    return Result;
}

void TTopoSignStyle::AddColorRows(TProperties& Properties, std::int32_t Id,
                                  const std::string& Caption, bool Disabled, int ImageBase) const
{
    std::vector<int> Used;
    for (int i = 0; i < 4; ++i)
        if (IsColorUsed(i))
            Used.push_back(i);
    const bool Single = Used.size() == 1;
    for (std::size_t k = 0; k < Used.size(); ++k) {
        // Rows are numbered without gaps, but the second id keeps the true colour index. With
        // colours 0 and 2 used, the rows read №1 and №2 and carry 0 and 2.
        const int Number = static_cast<int>(k) + 1;
        const std::string Name = Single ? Caption : Caption + " №" + std::to_string(Number);
        TProperty* Row = Properties.AddColor(Name, Colors(Used[k]), {Id, Used[k]});
        Row->SetImageIndex(Single ? ImageBase : ImageBase + Number);
        Row->SetDisabled(Disabled);
    }
}

void TTopoSignStyle::AddTextRows(TProperties& Properties, std::int32_t Id,
                                 const std::string& Caption, const std::string& CaptionFormat,
                                 bool Disabled) const
{
    const int Count = TextCount();
    if (Count <= 0)
        return;
    // The rows follow the text numbers; a number given twice keeps the later
    // text, and a text without a number gets no row.
    std::map<int, int> ByNumber;
    for (int i = 0; i < Count; ++i)
        if (const int N = TextNumber(i); N >= 0)
            ByNumber[N] = i;
    int Row = 0;
    for (const auto& Entry : ByNumber) {
        // The map orders the rows by text number while the row keeps the index that SetText
        // expects. Numbers 3 and 1 for texts 0 and 1 put text 1 in the first row and text 0 in the
        // second.
        const int Index = Entry.second;
        const std::string Name = Count == 1 ? Caption : Format(CaptionFormat, Row + 1);
        TProperty* P = Properties.AddText(Name, Texts(Index), {Id, Index});
        P->SetImageIndex(Count == 1 ? 3030 : 3031 + Row);
        P->SetDisabled(Disabled);
        ++Row;
    }
}

void TTopoSignStyle::AddPreviewRow(TProperties& Properties, std::int32_t Id, TTopoPreviewKind Kind,
                                   int RowNumber, const TRowNumberRange& Range)
{
    // The paint callback holds this style by pointer, so the style must outlive the row.
    TPropertyCustom* Row =
        Properties.AddCustom(SPreviewRow, RowNumber, Range,
                             [this](TProperty* Prop, TCanvas& Canvas, const TRect& Rect, unsigned) {
                                 PaintPreview(Canvas, Rect, !Prop->Disabled());
                             },
                             {Id});
    Row->SetImageIndex(PreviewRowImage);
    // A reference to the size kept for the kind, not for the style. The verbs write through its
    // address and PaintEnlargedPreview reads it again, so a choice made on one row holds for the
    // other previews of that kind.
    TPreviewScale& Current = TopoPreviewScale(Kind);
    TPropertyMenu* Menu = Row->AddMenu();
    for (int s = 0; s < static_cast<int>(PreviewScaleCaptions.size()); ++s) {
        auto* Verb = static_cast<TPropertyVerbPreviewProc*>(
            Menu->AddVerb(PreviewScaleCaptions[static_cast<std::size_t>(s)],
                          PreviewScaleFirstImage + s, &PreviewVerbClick, true, &MakePreviewVerb));
        Verb->SetPreviewScale(s, &Current);
        Verb->SetChecked(s == Current);
    }
}

// Returns whether the row was one of these two kinds, not whether a value changed, so false means
// the caller has to try its own ids.
bool TTopoSignStyle::SetColorOrTextProperty(TProperty& Prop, std::int32_t ColorId,
                                            std::int32_t TextId)
{
    if (Prop.Id() == ColorId) {
        SetColors(Prop.Id2(), static_cast<TColor>(Prop.AsInteger()));
        return true;
    }
    if (Prop.Id() == TextId) {
        SetText(Prop.Id2(), Prop.AsString());
        return true;
    }
    return false;
}

void TTopoSignStyle::SetScale(float Value)
{
    // The size is brought into range before it is compared and recorded, so undo never receives a
    // value that the setter would alter.
    SetUndoable(FScale, ForceTopoSignScale(Value), &TTopoSignStyle::SetScale,
                &TUndoManager::RememberSingle, ScaleUndoCaption());
}

// Sets the size without undo or notice, unlike SetScale.
void TTopoSignStyle::StoreScale(double Value)
{
    FScale = StoredTopoSignScale(Value);
}

// Makes up to three separate recorded changes and opens no update around them; a caller that wants
// one undo step has to supply it.
void TTopoSignStyle::SetSignLook(TTopoSignCode ASign, TColor AColor, float AScale)
{
    SetSign(ASign);
    SetColor(AColor);
    SetScale(AScale);
}

// Colours go over whether the sign uses them or not, and texts are left alone. Like SetSignLook it
// opens no update of its own.
void TTopoSignStyle::AssignSignLook(const TTopoSignStyle& Source)
{
    for (int i = 0; i < 4; ++i)
        SetColors(i, Source.Colors(i));
    SetSign(Source.Sign());
    SetScale(Source.Scale());
}

void TTopoSignStyle::AddSignChoiceRows(TProperties& Rows, const std::string& ItemCaption,
                                       std::int32_t GroupId, std::int32_t ItemId, int GroupImage,
                                       int ItemImage, bool Locked) const
{
    const TTopographicSignSet& Set = GetSignSet();
    TProperty* Group = Rows.AddIntCombo(SSignGroupRow, SignGroup(), Set.Groups(), {GroupId});
    Group->SetImageIndex(GroupImage);
    Group->SetDisabled(Locked);
    // The names offered belong to the current group, so after a change of group these rows have to
    // be built again.
    TProperty* Item =
        Rows.AddIntCombo(ItemCaption, SignItem(), Set.GetSignNames(SignGroup()), {ItemId});
    Item->SetImageIndex(ItemImage);
    Item->SetDisabled(Locked);
}

void TTopoSignStyle::AddScaleRow(TProperties& Rows, const std::string& Caption, std::int32_t Id,
                                 int Image, bool Locked) const
{
    TProperty* Size = Rows.AddDouble(Caption, FScale, DoubleRange(1, 10000, 1), {Id});
    Size->SetImageIndex(Image);
    Size->SetDisabled(Locked);
}

bool TTopoSignStyle::SetSignChoiceProperty(TProperty& Prop, std::int32_t GroupId,
                                           std::int32_t ItemId, std::int32_t ScaleId)
{
    const std::int32_t Id = Prop.Id();
    if (Id == GroupId)
        SetSignGroup(Prop.AsInteger());
    else if (Id == ItemId)
        SetSignItem(Prop.AsInteger());
    else if (Id == ScaleId)
        // Narrowed within float's range first: a typed 1e300 is a size too
        // large, not a conversion without a defined result.
        SetScale(static_cast<float>(std::clamp(Prop.AsDouble(), -1e9, 1e9)));
    else
        return false;
    return true;
}

void TTopoSignStyle::PaintEnlargedPreview(
    TCanvas& Canvas, const TRect& Rect, bool Enabled, TTopoPreviewKind Kind, double ViewUnits,
    const std::function<void(TCanvas& Big, const TRect& BigRect,
                             TCoordinateTransformator& Transformator)>& Draw)
{
    const int W = Rect.Right - Rect.Left;
    const int H = Rect.Bottom - Rect.Top;
    if (W <= 0 || H <= 0)
        return;
    TBitmap Big(W * 2, H * 2);
    const TRect BigRect{0, 0, W * 2, H * 2};
    // The background is copied in first, so the sign is drawn over what is already there and its
    // edges blend with it when the picture is shrunk.
    Big.Canvas().CopyRect(BigRect, Canvas, Rect);
    const double Size =
        PreviewScaleFactors[static_cast<std::size_t>(std::clamp(TopoPreviewScale(Kind), 0, 4))];
    // The shorter side spans ViewUnits at size factor 1: a Rect of 60 by 40 gives a bitmap of 120
    // by 80, and with ViewUnits 20 the scale is 80 / 20 = 4. The size factor then multiplies this.
    const double E = std::min(BigRect.Right, BigRect.Bottom);
    TPaintTransformator Transformator(BigRect, TFlatPoint{0, 0}, E / ViewUnits * Size, 1, 1,
                                      nullptr);
    Draw(Big.Canvas(), BigRect, Transformator);
    if (Enabled) {
        DrawBitmapInRect(Canvas.Handle(), Rect, Big, 3);
        return;
    }
    // A disabled preview is shrunk into a bitmap of its own first, because the blend takes a
    // picture of the final size. It holds the background too, so at strength 128 of 255 only the
    // sign looks paler.
    TBitmap Small(W, H);
    DrawBitmapInRect(Small.Canvas().Handle(), TRect{0, 0, W, H}, Big, 3);
    AlphaDrawBitmap(Canvas.Handle(), Rect.Left, Rect.Top, Small, 128);
}

} // namespace ovl
