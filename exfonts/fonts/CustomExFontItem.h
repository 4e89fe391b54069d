#pragma once
// A font item: the scales and states of one point symbol, line type or
// fill, with its record form.

#include "exfonts/figures/FigureTypes.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/fonts/ExFontItemCaps.h"
#include "exfonts/fonts/ExFontItemScales.h"
#include "platform/automation/TwinSlot.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class ExFontManager;
class TStream;

/// The most scales, and the most states per scale, an item holds: the
/// record keeps the state count in one byte.
inline constexpr int MaxItemScales = 255;
inline constexpr int MaxItemStates = 255;

/// One item of a font: one or more scales, each with the same number of
/// states. Owns its scales, which own their states.
///
/// An item read from a record of the current version that writes back to the
/// same bytes keeps the bytes alone until anything of it is asked for; then
/// it is decoded from them, once (the first caller of any thread does it;
/// the others wait). Until then writing it is one copy of the bytes and
/// freeing it frees one block.
class TCustomExFontItem {
public:
    /// No name, radius 80, no colour or contact names, map scale ratio 1,
    /// one scale (1) without states.
    TCustomExFontItem();
    virtual ~TCustomExFontItem();
    TCustomExFontItem(const TCustomExFontItem&) = delete;
    TCustomExFontItem& operator=(const TCustomExFontItem&) = delete;

    /// The stored summary; SaveToStream brings Exist and StateNumber up to
    /// date, GetColorsSet AdjustColors.
    const TExFontItemCaps& Caps() const
    {
        Unpack();
        return FCaps;
    }
    void SetCaps(const TExFontItemCaps& Value)
    {
        Unpack();
        FCaps = Value;
    }
    /// Whether the item may be edited: the edit lock of its font, which
    /// Manager lists (it may ask for the password, or show its refusal box).
    /// An item outside every font is nobody's to lock: true.
    virtual bool CheckCanModify(ExFontManager& Manager) const;
    /// Caps().Radius, recomputed through CalcRadius first when negative.
    std::int16_t CapsRadius();
    /// The item's name (UTF-8).
    const std::string& Description() const
    {
        Unpack();
        return FDescription;
    }
    void SetDescription(std::string Value)
    {
        Unpack();
        FDescription = std::move(Value);
    }
    /// Names of the replaceable colours by index (UTF-8).
    const std::vector<std::string>& ColorNames() const
    {
        Unpack();
        return FColorNames;
    }
    void SetColorNames(std::vector<std::string> Value)
    {
        Unpack();
        FColorNames = std::move(Value);
    }
    /// Names of the contact points by index (UTF-8).
    const std::vector<std::string>& ContactNames() const
    {
        Unpack();
        return FContactNames;
    }
    void SetContactNames(std::vector<std::string> Value)
    {
        Unpack();
        FContactNames = std::move(Value);
    }
    /// Derive the drawing scale from MapScaleRatio when the caller asks.
    bool MapScaleLinked() const
    {
        Unpack();
        return FMapScaleLinked;
    }
    void SetMapScaleLinked(bool Value)
    {
        Unpack();
        FMapScaleLinked = Value;
    }
    /// The ruler position in design units, kept with the item.
    const TSingleRect& RullerPos() const
    {
        Unpack();
        return FRullerPos;
    }
    void SetRullerPos(const TSingleRect& Value)
    {
        Unpack();
        FRullerPos = Value;
    }
    /// Default 1.
    double MapScaleRatio() const
    {
        Unpack();
        return FMapScaleRatio;
    }
    void SetMapScaleRatio(double Value)
    {
        Unpack();
        FMapScaleRatio = Value;
    }

    /// The number of scales, 1 or more.
    int ScaleCount() const
    {
        Unpack();
        return static_cast<int>(FScalesList.size());
    }
    /// Scale `Index`, 0 to ScaleCount() - 1 (checked).
    TExFontItemScales& GetScalesList(int Index) const
    {
        Unpack();
        return *FScalesList.at(Index);
    }
    /// State `ItemIndex` of scale `ScaleIndex` (both checked).
    TCustomSymbol& GetItems(int ScaleIndex, int ItemIndex) const
    {
        return GetScalesList(ScaleIndex).Item(ItemIndex);
    }

    /// Replaces the content of the item by an item record of any version up
    /// to 15, its states of the class for `ExFontType`. Raises
    /// EVersionMismatch for a newer version and EExFontReadError naming the
    /// record for a cut record or a count its bytes cannot hold; the item is
    /// then left as it was. A record the item may keep as it stands is
    /// kept, and decoded on first use.
    void LoadFromStream(TStream& S, std::int32_t ExFontType);
    /// Writes the record of version 15 (the bytes read, for an item kept as
    /// read and untouched since): the caps with Exist and StateNumber
    /// brought up to date, the names and map fields, then every scale with
    /// as many states as scale 0 has. Raises Exception, writing nothing, when
    /// scale 0 holds more than 255 states or another scale fewer than it.
    void SaveToStream(TStream& S);

    /// Inserts a new empty state named `ADescription` at `Index` (0 to the
    /// state count) in every scale, for font types 1, 2 and 4; nothing for
    /// other types. Raises Exception when the item already has 255 states,
    /// EListError for an index out of range; nothing changes then.
    void AddNew(std::int32_t ExFontType, const std::string& ADescription, int Index);
    /// Frees state `Index` in every scale. Raises EListError outside the
    /// states; nothing changes then.
    void Delete(int Index);
    /// Appends a scale of value `AScale` with as many new empty states as
    /// scale 0 has (none for a type other than 1, 2 and 4). Raises Exception
    /// when the item already has 255 scales.
    TExFontItemScales& AddNewScale(std::int32_t ExFontType, double AScale);
    /// Frees scale `Index` with its states while another scale remains;
    /// nothing for the last one. Raises EListError outside the scales.
    void DeleteScale(int Index);

    /// True unless a state of a font of type 1, 2 or 4 holds a figure.
    bool Empty(std::int32_t ExFontType) const;
    /// Recomputes the radius of every state; the largest, 0 without states.
    int CalcRadius();
    /// Sets Caps().AdjustColors to the colours every state uses.
    void GetColorsSet();
    /// The number of distinct text placeholders over all states.
    int GetTextCount(std::int32_t ExFontType) const;
    /// The number of the `Index`-th distinct placeholder met over all
    /// states, from 0; 0 when there is none.
    std::int32_t GetTextNumber(std::int32_t ExFontType, int Index) const;
    /// GetTextCount over state `StateIndex` of scale `ScaleIndex` alone.
    int GetTextCount(std::int32_t ExFontType, int StateIndex, int ScaleIndex) const;
    /// GetTextNumber over state `StateIndex` of scale `ScaleIndex` alone.
    std::int32_t GetTextNumber(std::int32_t ExFontType, int Index, int StateIndex,
                               int ScaleIndex) const;

    /// The item's automation twins (not owned); told when the item goes.
    TTwinSlot& ComSlot() { return FCom; }

private:
    using TScalesList = std::vector<std::unique_ptr<TExFontItemScales>>;

    /// The fields before the scales.
    struct THeader {
        TExFontItemCaps Caps;
        std::string Description;
        std::vector<std::string> ColorNames;
        std::vector<std::string> ContactNames;
        bool MapScaleLinked = false;
        TSingleRect RullerPos;
        double MapScaleRatio = 1.0;
    };

    /// A whole record read apart, so that a bad one leaves the item as it
    /// was.
    struct TDecoded {
        THeader Header;
        TScalesList Scales;
    };

    /// Decodes the record kept as read, when there is one. Every member
    /// that looks at the fields or scales calls it first.
    void Unpack() const
    {
        if (FPacked.load(std::memory_order_acquire))
            UnpackRecord();
    }
    void UnpackRecord() const;
    /// Reads a whole record of any version, raising as LoadFromStream.
    TDecoded ReadRecord(TStream& S, std::int32_t ExFontType);
    /// Takes the fields and scales of `Record`.
    void Assign(TDecoded&& Record);
    static THeader LoadHeader(TStream& S, std::int32_t Version);
    TScalesList LoadScales(TStream& S, std::int32_t Version, std::int32_t ExFontType,
                           int StateNumber);
    std::unique_ptr<TExFontItemScales> LoadScale(TStream& S, std::int32_t Version,
                                                 std::int32_t ExFontType, int StateNumber,
                                                 double Scale);

    TScalesList FScalesList;
    TExFontItemCaps FCaps;
    std::string FDescription;
    std::vector<std::string> FColorNames;
    std::vector<std::string> FContactNames;
    bool FMapScaleLinked = false;
    TSingleRect FRullerPos;
    double FMapScaleRatio = 1.0;
    TTwinSlot FCom;
    /// The record kept as read while FPacked, with the font type its states
    /// are read for; the fields and scales above are empty until then.
    std::vector<std::uint8_t> FRecord;
    std::int32_t FRecordFontType = 0;
    mutable std::atomic<bool> FPacked{false};
    mutable std::mutex FUnpackLock;
};

} // namespace ovl
