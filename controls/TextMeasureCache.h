#pragma once
// Measurements of texts in the reference font, kept per thread. Measuring a
// text shapes it, which costs more than drawing a short one, and a map
// measures the same few texts (sign letters, numbers, names) over and over.
// Only numbers are kept, so nothing of Qt outlives the application.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovl {

/// Metrics of the reference font of a face and style flags (tff* of
/// TextBlocks.h), and the advances of the lines measured in it. Every value
/// is what the QFontMetricsF or QTextLayout of ReferenceTextFont answers.
class TTextMeasureCache {
public:
    /// Lines kept at most over all faces; beyond, the cache starts afresh.
    static constexpr std::size_t MaxLines = 4096;

    /// The cache of the calling thread.
    static TTextMeasureCache& ForThread();

    /// Ascent of the reference font (reference pixels).
    double Ascent(const std::string& face, unsigned flags);
    /// Line height of the reference font (QFontMetricsF::height).
    double Height(const std::string& face, unsigned flags);
    /// Advance width of one line (QFontMetricsF::horizontalAdvance).
    double Advance(const std::string& face, unsigned flags, const std::string& line);
    /// The x of the cursor after each character of a line of one layout
    /// (QTextLine::cursorToX), one per UTF-16 position that ends a code point;
    /// the reference stays valid until the next call.
    const std::vector<double>& CursorXs(const std::string& face, unsigned flags,
                                        const std::string& line);

private:
    struct TLine {
        bool HasAdvance = false;
        double Advance = 0;
        bool HasCursors = false;
        std::vector<double> CursorXs;
    };
    struct TFace {
        double Ascent = 0;
        double Height = 0;
        std::unordered_map<std::string, TLine> Lines;
    };
    TFace& Face(const std::string& face, unsigned flags);
    TLine& Line(const std::string& face, unsigned flags, const std::string& line);

    std::map<std::pair<std::string, unsigned>, TFace> FFaces;
    std::size_t FLineCount = 0;
};

} // namespace ovl
