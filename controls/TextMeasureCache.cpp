/*
 * Measures texts in the reference font and keeps the numbers, so that a repeated text costs
 * lookups instead of shaping. Each query goes through Face, which finds or makes the metrics of a
 * face and flags pair; the line queries go on through Line, which finds or adds the entry of one
 * text. A new entry is empty, and Advance and CursorXs each fill their own part of it on first
 * demand.
 */
#include "controls/TextMeasureCache.h"

#include "controls/TextBlocks.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace ovl {

TTextMeasureCache& TTextMeasureCache::ForThread()
{
    thread_local TTextMeasureCache cache;
    return cache;
}

TTextMeasureCache::TFace& TTextMeasureCache::Face(const std::string& face, unsigned flags)
{
    auto key = std::make_pair(face, flags);
    auto it = FFaces.find(key);
    if (it == FFaces.end()) {
        const QFontMetricsF fm(ReferenceTextFont(face, flags));
        TFace made;
        made.Ascent = fm.ascent();
        made.Height = fm.height();
        it = FFaces.emplace(std::move(key), std::move(made)).first;
    }
    return it->second;
}

TTextMeasureCache::TLine& TTextMeasureCache::Line(const std::string& face, unsigned flags,
                                                  const std::string& line)
{
    TFace* f = &Face(face, flags);
    auto it = f->Lines.find(line);
    if (it != f->Lines.end())
        return it->second;
    // The limit counts lines over all faces, so all their line maps are emptied together. The
    // faces themselves stay, which keeps f valid for the emplace below and saves their ascent and
    // height.
    if (FLineCount >= MaxLines) {
        for (auto& [key, each] : FFaces)
            each.Lines.clear();
        FLineCount = 0;
    }
    ++FLineCount;
    return f->Lines.emplace(line, TLine{}).first->second;
}

double TTextMeasureCache::Ascent(const std::string& face, unsigned flags)
{
    return Face(face, flags).Ascent;
}

double TTextMeasureCache::Height(const std::string& face, unsigned flags)
{
    return Face(face, flags).Height;
}

double TTextMeasureCache::Advance(const std::string& face, unsigned flags, const std::string& line)
{
    TLine& l = Line(face, flags, line);
    if (!l.HasAdvance) {
        const QFontMetricsF fm(ReferenceTextFont(face, flags));
        l.Advance = fm.horizontalAdvance(ToQString(line));
        l.HasAdvance = true;
    }
    return l.Advance;
}

const std::vector<double>& TTextMeasureCache::CursorXs(const std::string& face, unsigned flags,
                                                       const std::string& line)
{
    TLine& l = Line(face, flags, line);
    if (!l.HasCursors) {
        // One layout gives the position after every character (kerning included).
        const QString text = ToQString(line);
        QTextLayout layout(text, ReferenceTextFont(face, flags));
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        l.CursorXs.clear();
        // A surrogate pair is stepped over as one character: for a text of the units A, high, low
        // the positions asked are 1 and 3, so two values are stored.
        for (qsizetype i = 0; i < text.size();) {
            i += text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            l.CursorXs.push_back(textLine.cursorToX(int(i)));
        }
        l.HasCursors = true;
    }
    return l.CursorXs;
}

} // namespace ovl
