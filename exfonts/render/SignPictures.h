#pragma once
// Pictures of point signs: a sign drawn again and again at one size, turn and
// colouring (a map of many points of one style) is drawn once into a small
// picture and copied to every later place, instead of its figures being
// transformed, stroked and filled once per place.

#include "exfonts/fonts/ExDrawParams.h"
#include "platform/rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ovl {

class TDeviceContext;
class TFigures;

/// The sign pictures of one thread. A picture is keyed by everything its
/// pixels depend on: each figure's kind, pen, colour and device geometry
/// relative to the insertion point (so a changed font, sign, state, scale
/// entry, size, turn, colour or device scale gives another key and never an
/// old picture), and the context's arc direction and polygon fill mode. A
/// key is remembered on its first draw and gets its picture on the second,
/// so signs drawn once cost no picture. At most MaxCount keys are kept
/// (pictures of at most MaxSide pixels a side, 4 bytes a pixel: 8 MiB in
/// all); the least recently used goes first.
class TSignPictures {
public:
    /// The most keys kept.
    static constexpr std::size_t MaxCount = 128;
    /// The widest and highest picture, pixels; larger signs are drawn
    /// figure by figure.
    static constexpr int MaxSide = 128;

    TSignPictures();
    ~TSignPictures();
    TSignPictures(const TSignPictures&) = delete;
    TSignPictures& operator=(const TSignPictures&) = delete;

    /// Draws the first `Drawn` figures of `Figures` inserted at the logical
    /// point (X, Y) as DrawExFigure would (width override 0, no contact
    /// letter), from a picture. False, with nothing drawn, when the drawing
    /// cannot come from a picture: the context has no 32-bit pixels, draws
    /// with another raster operation than copy or smoothed, a figure is a
    /// character, text, picture or contact, or the sign is larger than
    /// MaxSide; also on the first draw of a key. The caller then draws the
    /// figures itself.
    bool Draw(TDeviceContext& DC, int X, int Y, const TFigures& Figures, int Drawn,
              const TExDrawParams& Params, bool Selected, double DS);
    /// Forgets every key and picture.
    void Clear();
    /// The keys kept, with or without a picture.
    std::size_t Count() const { return FEntries.size(); }
    /// The pixels of the pictures kept, in bytes.
    std::size_t Bytes() const;

private:
    struct TEntry;

    /// Fills FKey and FBox for the figures; false when they are not drawn
    /// from pictures.
    bool MakeKey(const TDeviceContext& DC, const TFigures& Figures, int Drawn,
                 const TExDrawParams& Params, bool Selected, double DS);
    /// Draws the figures into a new picture of the entry.
    void MakePicture(TEntry& E, const TDeviceContext& DC, const TFigures& Figures, int Drawn,
                     const TExDrawParams& Params, bool Selected, double DS) const;
    /// Makes room for one more key.
    void Evict();

    std::vector<std::int32_t> FKey;
    std::vector<COLORREF> FColors; ///< the colours the figures draw in
    TRect FBox;                    ///< the pixels the figures may touch, from the insertion point
    std::unordered_map<std::size_t, std::unique_ptr<TEntry>> FEntries;
    std::uint64_t FClock = 0;
};

} // namespace ovl
