/*
 * Holds a font item as scales of parallel states, together with the header fields they share. A
 * record read from a stream may stay packed as raw bytes; the first method that needs the contents
 * decodes it under a lock and swaps the decoded form in through Assign. Until then the scale list
 * is empty, so code that touches it must unpack first. Edits act on every scale, which keeps state
 * numbers aligned, and the first scale supplies the state count for writing. Writing hands packed
 * bytes back unchanged and otherwise produces the current version.
 */
#include "exfonts/fonts/CustomExFontItem.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureStream.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/fonts/ItemRecordScan.h"
#include "exfonts/fonts/ReplayStream.h"
#include "exfonts/fonts/StateFactory.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <stdexcept>

namespace ovl {

namespace {

const char* const SItemObjectName = "ExFontItem";
const char* const STooManyScales = "Количество массштабов символа не должно превышать 255";
const char* const STooManyStates = "Количество состояний символа не должно превышать 255";
const char* const SScaleMissingStates =
    "В масштабе символа меньше состояний, чем в первом масштабе";
const char* const SItemRecordCut = "Ошибка чтения записи знака: запись обрезана";
const char* const SItemRecordError = "Ошибка чтения записи знака: %s";
const char* const SItemColorNames = "имена цветов";
const char* const SItemContactNames = "имена точек привязки";
const char* const SItemDescription = "имя знака";
const char* const SItemScaleCount = "число масштабов";

/// Item versions that change the record.
constexpr std::int32_t FirstNamesVersion = 2;
constexpr std::int32_t FirstMapScaleVersion = 3;
constexpr std::int32_t FirstWideRadiusVersion = 6;
constexpr std::int32_t FirstScalesVersion = 11;
/// The bytes of a scale before its states: its Double value.
constexpr std::int64_t ScaleHeaderSize = 8;

// The types for which AddNew and AddNewScale make states; for other types AddNew does nothing and
// Empty answers true.
bool HasStateClass(std::int32_t ExFontType)
{
    return ExFontType == ExFontTypeSymbols || ExFontType == ExFontTypeLines ||
           ExFontType == ExFontTypeFills;
}

/// Walks text placeholders (text figures without a fixed text) counting the
/// distinct numbers met; numbers outside 0 to 255 count at each occurrence.
class TextWalk {
public:
    /// `Wanted` is the index of the placeholder whose number is sought, or -1.
    explicit TextWalk(int Wanted = -1) : FWanted(Wanted) {}

    // May be called for several lists in turn; the numbers seen and the count carry over from one
    // to the next.
    void Visit(const TFigures& Figures)
    {
        for (int i = 0; i < Figures.Count(); ++i) {
            const auto* text = dynamic_cast<const TRectangleTextFigure*>(&Figures.Item(i));
            if (text && text->FixText().empty())
                Meet(text->Number());
        }
    }
    int Count() const { return FCount; }
    std::int32_t Found() const { return FFound; }

private:
    // Numbers 3, 3, 300, 300, 5 give a count of 4: the second 3 is skipped, while 300 lies outside
    // the bit set and counts twice. Index 3 then finds 5.
    void Meet(std::int32_t Number)
    {
        const bool remembered = Number >= 0 && Number < static_cast<int>(FSeen.size());
        if (remembered) {
            if (FSeen.test(static_cast<std::size_t>(Number)))
                return;
            FSeen.set(static_cast<std::size_t>(Number));
        }
        // Compared before the count grows, so indexes start at 0; with -1 it never matches and
        // Found stays 0.
        if (FCount == FWanted)
            FFound = Number;
        ++FCount;
    }

    int FWanted;
    std::bitset<256> FSeen;
    int FCount = 0;
    std::int32_t FFound = 0;
};

} // namespace

TCustomExFontItem::TCustomExFontItem()
{
    // Other methods take FScalesList.front() without a check, so an unpacked item must have at
    // least one scale from the start.
    FScalesList.push_back(std::make_unique<TExFontItemScales>());
}

TCustomExFontItem::~TCustomExFontItem() = default;

std::int16_t TCustomExFontItem::CapsRadius()
{
    Unpack();
    // A negative radius stands for one not yet calculated. The result is kept in FCaps, so later
    // calls return it without measuring the states again.
    if (FCaps.Radius < 0) {
        FCaps.Radius = static_cast<std::int16_t>(
            std::clamp(CalcRadius(), 0, int{std::numeric_limits<std::int16_t>::max()}));
    }
    return FCaps.Radius;
}

void TCustomExFontItem::LoadFromStream(TStream& S, std::int32_t ExFontType)
{
    // The scan decides whether the record can be kept as bytes. It consumes S as it goes, so the
    // bytes it took are needed again if the record has to be decoded now.
    ItemRecordScan scan(S);
    bool keep = false;
    try {
        keep = scan.Run(ExFontType);
    } catch (const EReadError&) {
        throw EExFontReadError(SItemRecordCut);
    }
    if (keep) {
        // Assign clears both FRecord and FPacked, so it must run before they are set. The flag is
        // raised last, when the bytes and the font type that decoding needs are in place.
        Assign({});
        FRecord = scan.RecordBytes();
        FRecordFontType = ExFontType;
        FPacked.store(true, std::memory_order_release);
        return;
    }
    // The reader starts over on what the scan took, so that the record is
    // read, or refused, as it always was.
    ReplayStream replay(scan.Bytes(), S);
    TDecoded record = ReadRecord(replay, ExFontType);
    // Bytes the scan took from S but the reader left unused would be lost to whatever is read from
    // S next.
    if (replay.Position() < static_cast<std::int64_t>(scan.Bytes().size()))
        throw std::logic_error("font item: the scan took bytes beyond the record");
    // Reached only after the whole record was read, so a refused record leaves the item's own
    // fields as they were.
    Assign(std::move(record));
}

// Collects everything in a local TDecoded and sets no field of the item, which lets both
// LoadFromStream and UnpackRecord decide when the result takes effect.
TCustomExFontItem::TDecoded TCustomExFontItem::ReadRecord(TStream& S, std::int32_t ExFontType)
{
    std::int32_t version = 0;
    TDecoded record;
    try {
        ReadStreamVersion(S, version, CurrentItemVersion, SItemObjectName);
        record.Header = LoadHeader(S, version);
        record.Scales = LoadScales(S, version, ExFontType, record.Header.Caps.StateNumber);
    } catch (const EExFontReadError& e) {
        throw e.Within(Format(SItemRecordError, e.Detail()));
    } catch (const EVersionMismatch&) {
        // Passed on unchanged, so that an unsuitable version is not reported as a cut record by
        // the handler below.
        throw;
    } catch (const EReadError&) {
        throw EExFontReadError(SItemRecordCut);
    }
    return record;
}

// Replaces the whole decoded state and frees the packed bytes. FPacked is cleared last with
// release order: a thread that sees false through an acquiring load also sees the fields written
// before it.
void TCustomExFontItem::Assign(TDecoded&& Record)
{
    FCaps = Record.Header.Caps;
    FDescription = std::move(Record.Header.Description);
    FColorNames = std::move(Record.Header.ColorNames);
    FContactNames = std::move(Record.Header.ContactNames);
    FMapScaleLinked = Record.Header.MapScaleLinked;
    FRullerPos = Record.Header.RullerPos;
    FMapScaleRatio = Record.Header.MapScaleRatio;
    FScalesList = std::move(Record.Scales);
    FRecord = {};
    FPacked.store(false, std::memory_order_release);
}

void TCustomExFontItem::UnpackRecord() const
{
    const std::lock_guard<std::mutex> lock(FUnpackLock);
    // Relaxed order is enough here, since the mutex already orders this thread after the one that
    // decoded.
    if (!FPacked.load(std::memory_order_relaxed))
        return; // another thread decoded it while this one waited
    // The decoded form is a cache of the record: looking at a const item
    // fills it. The item itself is never made const.
    auto& self = const_cast<TCustomExFontItem&>(*this);
    TBytesStream s(self.FRecord);
    TDecoded record;
    try {
        record = self.ReadRecord(s, FRecordFontType);
    } catch (const Exception& e) {
        // The scan has already accepted these bytes, so a failure means that scan and reader
        // disagree, not that the input is bad; hence a logic error instead of a read error.
        throw std::logic_error("font item: a record kept as read does not decode: " + e.Message());
    }
    if (s.Position() != s.Size())
        throw std::logic_error("font item: a record kept as read decodes short of its end");
    // Frees FRecord, so it has to wait until decoding from it is complete.
    self.Assign(std::move(record));
}

// Reads the fields in stored order, where a field skipped or added at the wrong version shifts all
// that follow. A version 5 record, for example, has a one-byte radius, both name lists and a ruler
// rectangle of 32-bit integers.
TCustomExFontItem::THeader TCustomExFontItem::LoadHeader(TStream& S, std::int32_t Version)
{
    THeader h;
    h.Caps.Exist = ReadStreamBoolean(S);
    h.Caps.AdjustColors = ReadStreamByte(S);
    h.Caps.StateNumber = ReadStreamByte(S);
    h.Caps.ContactNumber = ReadStreamByte(S);
    h.Caps.Radius =
        Version >= FirstWideRadiusVersion ? ReadFigureInt16(S) : std::int16_t{ReadStreamByte(S)};
    h.Description = ReadFigureString(S, SItemDescription);
    if (Version >= FirstNamesVersion) {
        h.ColorNames = ReadFigureStrings(S, SItemColorNames);
        h.ContactNames = ReadFigureStrings(S, SItemContactNames);
    }
    if (Version >= FirstMapScaleVersion) {
        h.MapScaleLinked = ReadStreamBoolean(S);
        h.RullerPos = ReadFigureRect(S, Version);
        h.MapScaleRatio = ReadStreamDouble(S);
    }
    return h;
}

TCustomExFontItem::TScalesList TCustomExFontItem::LoadScales(TStream& S, std::int32_t Version,
                                                             std::int32_t ExFontType,
                                                             int StateNumber)
{
    TScalesList scales;
    // Records before version 11 have neither a scale count nor a scale value: the states of a
    // single scale follow the header directly, and it gets the value 1.0.
    if (Version < FirstScalesVersion) {
        scales.push_back(LoadScale(S, Version, ExFontType, StateNumber, 1.0));
        return scales;
    }
    const std::int32_t count = ReadStreamInteger(S);
    // A scale without states takes just its 8-byte value, so a count of 3 needs at least 24 bytes
    // left. Checking this first keeps a bad count from reserving memory.
    CheckCountFits(S, count, ScaleHeaderSize, SItemScaleCount);
    scales.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const double value = ReadStreamDouble(S);
        scales.push_back(LoadScale(S, Version, ExFontType, StateNumber, value));
    }
    // An item always has a scale; a record without one keeps the first of a
    // new item.
    if (scales.empty())
        scales.push_back(std::make_unique<TExFontItemScales>());
    return scales;
}

std::unique_ptr<TExFontItemScales> TCustomExFontItem::LoadScale(TStream& S, std::int32_t Version,
                                                                std::int32_t ExFontType,
                                                                int StateNumber, double Scale)
{
    auto scale = std::make_unique<TExFontItemScales>(Scale);
    // Scales store no state count of their own; the one byte in the header applies to each of
    // them.
    for (int i = 0; i < StateNumber; ++i)
        scale->Add(LoadStateFromStream(this, S, Version, ExFontType));
    return scale;
}

void TCustomExFontItem::SaveToStream(TStream& S)
{
    {
        // A thread drawing the item may be decoding it meanwhile, and frees
        // the record when it is done.
        const std::lock_guard<std::mutex> lock(FUnpackLock);
        // The lock is held through the write because Assign, called by a decoding thread, frees
        // FRecord. The bytes go out in the version they were read in, not converted to the current
        // one.
        if (FPacked.load(std::memory_order_relaxed)) {
            S.WriteBuffer(FRecord.data(), static_cast<std::int64_t>(FRecord.size()));
            return;
        }
    }
    const TExFontItemScales& first = *FScalesList.front();
    // Refused before a byte is written: the record could not be read back.
    if (first.Count() > MaxItemStates)
        throw Exception(STooManyStates);
    // Each scale is written with as many states as the first one has, so a shorter scale would
    // make Item(i) run past its end.
    for (const auto& scale : FScalesList) {
        if (scale->Count() < first.Count())
            throw Exception(SScaleMissingStates);
    }
    // The header repeats what the scale list says, so both fields are refreshed before they are
    // written; the loader relies on StateNumber to find where each scale ends.
    FCaps.Exist = first.Count() > 0;
    FCaps.StateNumber = static_cast<std::uint8_t>(first.Count());
    WriteStreamVersion(S, CurrentItemVersion);
    WriteStreamBoolean(S, FCaps.Exist);
    WriteStreamByte(S, FCaps.AdjustColors);
    WriteStreamByte(S, FCaps.StateNumber);
    WriteStreamByte(S, FCaps.ContactNumber);
    // Written as it stands, even below 0; an item that loads such a value calculates the radius
    // when CapsRadius is asked.
    WriteFigureInt16(S, FCaps.Radius);
    WriteStreamString(S, FDescription);
    WriteFigureStrings(S, FColorNames);
    WriteFigureStrings(S, FContactNames);
    WriteStreamBoolean(S, FMapScaleLinked);
    WriteStreamSingle(S, FRullerPos.Left);
    WriteStreamSingle(S, FRullerPos.Top);
    WriteStreamSingle(S, FRullerPos.Right);
    WriteStreamSingle(S, FRullerPos.Bottom);
    WriteStreamDouble(S, FMapScaleRatio);
    WriteStreamInteger(S, ScaleCount());
    for (const auto& scale : FScalesList) {
        WriteStreamDouble(S, scale->Scale());
        for (int i = 0; i < FCaps.StateNumber; ++i)
            scale->Item(i).SaveToStream(S);
    }
}

void TCustomExFontItem::AddNew(std::int32_t ExFontType, const std::string& ADescription, int Index)
{
    if (!HasStateClass(ExFontType))
        return;
    Unpack();
    const int count = FScalesList.front()->Count();
    // The record keeps the state count in one byte: a 256th state would be
    // lost on writing.
    if (count >= MaxItemStates)
        throw Exception(STooManyStates);
    // Index may equal count, which appends. This and the limit are checked before the first
    // insertion, so a refused call changes no scale.
    if (Index < 0 || Index > count)
        throw EListError(Format(SListIndexError, Index));
    for (auto it = FScalesList.rbegin(); it != FScalesList.rend(); ++it) {
        // Every scale gets a state object of its own at the same index, so one state number means
        // the same state at all scales.
        auto state = NewState(ExFontType, this);
        state->SetStateDescription(ADescription);
        (*it)->Insert(Index, std::move(state));
    }
    FCaps.StateNumber = static_cast<std::uint8_t>(count + 1);
}

void TCustomExFontItem::Delete(int Index)
{
    Unpack();
    const int count = FScalesList.front()->Count();
    // Unlike in AddNew, Index equal to count is refused. An accepted index also implies count is
    // at least 1, so count - 1 below cannot go negative.
    if (Index < 0 || Index >= count)
        throw EListError(Format(SListIndexError, Index));
    for (const auto& scale : FScalesList)
        scale->Delete(Index);
    FCaps.StateNumber = static_cast<std::uint8_t>(count - 1);
}

void TCustomExFontItem::DeleteScale(int Index)
{
    Unpack();
    if (Index < 0 || Index >= ScaleCount())
        throw EListError(Format(SListIndexError, Index));
    // The last remaining scale is kept without an error, since the item must never be without one.
    if (ScaleCount() > 1)
        FScalesList.erase(FScalesList.begin() + Index);
}

TExFontItemScales& TCustomExFontItem::AddNewScale(std::int32_t ExFontType, double AScale)
{
    Unpack();
    if (ScaleCount() >= MaxItemScales)
        throw Exception(STooManyScales);
    auto scale = std::make_unique<TExFontItemScales>(AScale);
    if (HasStateClass(ExFontType)) {
        // The new scale gets as many fresh states as the first has, which SaveToStream demands;
        // their contents are not copied.
        for (int i = 0; i < FScalesList.front()->Count(); ++i)
            scale->Add(NewState(ExFontType, this));
    }
    FScalesList.push_back(std::move(scale));
    // The list holds pointers, so the reference stays valid when further scales are added, until
    // this scale is deleted or the item is loaded anew.
    return *FScalesList.back();
}

bool TCustomExFontItem::Empty(std::int32_t ExFontType) const
{
    // Answered before Unpack, so asking about a type without states does not decode the record.
    if (!HasStateClass(ExFontType))
        return true;
    Unpack();
    for (const auto& scale : FScalesList) {
        for (int i = 0; i < scale->Count(); ++i) {
            if (scale->Item(i).HasFigures())
                return false;
        }
    }
    return true;
}

// Besides returning the largest radius, stores each state's own, limited to 0 to 32767. The result
// itself has no upper limit: a state of 40000 stores 32767 but returns 40000, which CapsRadius
// then limits.
int TCustomExFontItem::CalcRadius()
{
    Unpack();
    int largest = 0;
    for (const auto& scale : FScalesList) {
        for (int i = 0; i < scale->Count(); ++i) {
            TCustomSymbol& state = scale->Item(i);
            const int radius = state.CalcRadius();
            state.SetStateRadius(static_cast<std::int16_t>(
                std::clamp(radius, 0, int{std::numeric_limits<std::int16_t>::max()})));
            largest = std::max(largest, radius);
        }
    }
    return largest;
}

void TCustomExFontItem::GetColorsSet()
{
    Unpack();
    // Starts from an empty set, so colours no longer used drop out of the caps.
    TFigureColorSet colors;
    for (const auto& scale : FScalesList) {
        for (int i = 0; i < scale->Count(); ++i)
            scale->Item(i).GetColorsSet(colors);
    }
    // Bit i stands for colour i: colours 0 and 3 give 1 + 8 = 9. Eight bits always fit the byte.
    FCaps.AdjustColors = static_cast<std::uint8_t>(colors.to_ulong());
}

int TCustomExFontItem::GetTextCount(std::int32_t /*ExFontType*/) const
{
    Unpack();
    // One walk serves all scales and states, so a number from 0 to 255 repeated at another scale
    // counts once.
    TextWalk walk;
    for (const auto& scale : FScalesList) {
        for (int i = 0; i < scale->Count(); ++i)
            walk.Visit(scale->Item(i).TextFigures());
    }
    return walk.Count();
}

std::int32_t TCustomExFontItem::GetTextNumber(std::int32_t /*ExFontType*/, int Index) const
{
    Unpack();
    // Visits in the same order as GetTextCount, so indexes from 0 to that count less one each name
    // a placeholder. Any other index gives 0, which can also be a real text number.
    TextWalk walk(Index);
    for (const auto& scale : FScalesList) {
        for (int i = 0; i < scale->Count(); ++i)
            walk.Visit(scale->Item(i).TextFigures());
    }
    return walk.Found();
}

int TCustomExFontItem::GetTextCount(std::int32_t /*ExFontType*/, int StateIndex,
                                    int ScaleIndex) const
{
    // A fresh walk for one state: a number that other states use as well still counts here, so
    // these counts need not add up to that of the whole item.
    TextWalk walk;
    walk.Visit(GetItems(ScaleIndex, StateIndex).TextFigures());
    return walk.Count();
}

std::int32_t TCustomExFontItem::GetTextNumber(std::int32_t /*ExFontType*/, int Index,
                                              int StateIndex, int ScaleIndex) const
{
    // Index counts within this one state, and so belongs with the GetTextCount that takes the same
    // state and scale.
    TextWalk walk(Index);
    walk.Visit(GetItems(ScaleIndex, StateIndex).TextFigures());
    return walk.Found();
}

bool TCustomExFontItem::CheckCanModify(ExFontManager& /*Manager*/) const
{
    // Sets no condition of its own: the answer does not depend on the manager or on whether the
    // item is packed.
    return true;
}

} // namespace ovl
