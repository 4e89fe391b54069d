#pragma once
// The Qt fonts of the logical fonts a device context draws and measures with.
// Building a QFont from a logical font (and measuring it, for cell heights and
// widths) costs more than drawing a short text, and a map draws thousands of
// texts in a handful of fonts.

#include "platform/gdi/GdiObjects.h"

#include <QFont>
#include <QFontMetrics>

#include <cstddef>
#include <vector>

namespace ovl {

/// A logical font made into a Qt font, with its integer metrics.
struct TCachedFont {
    TLogFont Key;         ///< the logical font it was made from
    QFont Font;           ///< ToQFont(Key)
    QFontMetrics Metrics; ///< metrics of Font
};

/// The fonts most recently asked for, each made once. Not shared between
/// threads; a device context owns one.
class TFontCache {
public:
    /// Fonts kept at most; the one asked for least recently goes first.
    static constexpr std::size_t Capacity = 16;

    /// The Qt font of `font`: exactly ToQFont(font), and its metrics. The
    /// reference stays valid until the next call.
    const TCachedFont& Get(const TLogFont& font);
    /// Fonts kept now (0 to Capacity).
    std::size_t Count() const { return FEntries.size(); }

private:
    std::vector<TCachedFont> FEntries; ///< most recently used first
};

} // namespace ovl
