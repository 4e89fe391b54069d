#include "exfonts/figures/Figures.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/FigureStream.h"
#include "exfonts/fonts/CustomSymbol.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <iterator>

namespace ovl {

namespace {

const char* const SFigureListCut = "Ошибка чтения списка фигур: запись обрезана";
const char* const SFigureListError = "Ошибка чтения списка фигур: фигура %d из %d: %s";
const char* const SFigureListCount = "Ошибка чтения списка фигур: число фигур";

/// The first block of a list's pool holds this many bytes a figure (the
/// larger figure classes), for at most MaxPoolHintFigures figures: a count
/// that lies within the bytes left still allocates no more up front.
constexpr std::size_t PoolBytesPerFigure = 96;
constexpr std::int32_t MaxPoolHintFigures = 1024;

/// The fewest bytes a figure record of item version `Version` takes: its
/// header alone, as the records of unknown kinds are.
std::int64_t MinFigureRecordSize(std::int32_t Version)
{
    return Version >= FirstSinglePenWidthVersion ? 10 : 7;
}

bool IsLineKind(TFigureKind Kind)
{
    return Kind == fkPoint || Kind == fkLine || Kind == fkPolyline || Kind == fkRectangle ||
           Kind == fkContact;
}

} // namespace

void TFigures::LoadFromStream(TStream& S, std::int32_t Version)
{
    bool onlyLines = false;
    std::int32_t count = 0;
    try {
        onlyLines = ReadStreamByte(S) != 0;
        count = ReadStreamInteger(S);
    } catch (const EReadError&) {
        throw EExFontReadError(SFigureListCut);
    }
    CheckCountFits(S, count, MinFigureRecordSize(Version), SFigureListCount);

    // Read into a list and a pool of our own first, so that a bad record
    // leaves this list as it was and keeps none of its memory.
    auto pool = std::make_unique<std::pmr::monotonic_buffer_resource>(
        static_cast<std::size_t>(std::min(count, MaxPoolHintFigures)) * PoolBytesPerFigure);
    std::vector<TPooledFigure> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        try {
            read.push_back(LoadFigureFromStream(S, Version, *pool));
        } catch (const EExFontReadError& e) {
            throw e.Within(Format(SFigureListError, i + 1, count, e.Detail()));
        }
    }
    if (count > 0)
        FPools.push_back(std::move(pool));
    if (FItems.empty())
        FItems = std::move(read);
    else
        FItems.insert(FItems.end(), std::make_move_iterator(read.begin()),
                      std::make_move_iterator(read.end()));
    FOnlyLines = onlyLines;
}

void TFigures::SaveToStream(TStream& S)
{
    WriteStreamByte(S, FOnlyLines ? 1 : 0);
    WriteStreamInteger(S, Count());
    for (const auto& figure : FItems)
        figure->SaveToStream(S);
}

int TFigures::AddFigure(std::unique_ptr<TExFontFigure> Figure)
{
    TPooledFigure figure(Figure.release());
    const int index = Count() - GetContactNumber();
    FItems.insert(FItems.begin() + index, std::move(figure));
    CheckOnlyLines();
    return index;
}

int TFigures::AppendFigure(std::unique_ptr<TExFontFigure> Figure)
{
    TPooledFigure figure(Figure.release());
    FItems.push_back(std::move(figure));
    return Count() - 1;
}

void TFigures::MoveFigure(int FromIndex, int ToIndex)
{
    (void)FItems.at(static_cast<std::size_t>(FromIndex));
    (void)FItems.at(static_cast<std::size_t>(ToIndex));
    const auto From = FItems.begin() + FromIndex;
    const auto To = FItems.begin() + ToIndex;
    if (From < To)
        std::rotate(From, From + 1, To + 1);
    else if (To < From)
        std::rotate(To, From, From + 1);
}

void TFigures::DeleteFigure(const TExFontFigure* Figure)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [Figure](const auto& item) { return item.get() == Figure; });
    if (it != FItems.end())
        FItems.erase(it);
}

void TFigures::Clear()
{
    FItems.clear();
    FPools.clear();
}

int TFigures::GetContactNumber() const
{
    const auto firstOther = std::find_if(FItems.rbegin(), FItems.rend(), [](const auto& item) {
        return item->FigureKind() != fkContact;
    });
    return static_cast<int>(std::distance(FItems.rbegin(), firstOther));
}

void TFigures::GetColorsSet(TFigureColorSet& Colors) const
{
    for (const auto& figure : FItems) {
        const TFigureKind kind = figure->FigureKind();
        // Figures of unknown kinds are pictures too, and never drawn.
        const bool picture = kind == fkBitmap || kind > MaxKnownFigureKind;
        if (picture || kind == fkContact || figure->AdjustColor() >= Colors.size())
            continue;
        Colors.set(figure->AdjustColor());
    }
}

void TFigures::CheckOnlyLines()
{
    FOnlyLines = std::all_of(FItems.begin(), FItems.end(),
                             [](const auto& item) { return IsLineKind(item->FigureKind()); });
}

bool TFigures::CheckCanModify(ExFontManager& Manager) const
{
    return FCustomSymbol != nullptr && FCustomSymbol->CheckCanModify(Manager);
}

} // namespace ovl
