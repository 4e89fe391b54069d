/*
 * Turns a text and DT_* flags into positioned lines: it strips accelerator marks, splits the text,
 * expands tabs, wraps words, shortens lines that are too wide, and then aligns them. The
 * accelerator is carried along as an index, first into the whole text, then as line and column,
 * and last as a column of the final piece, where it becomes an underline. Nothing is clipped, so
 * without an ellipsis flag lines may reach beyond the rectangle.
 */
#include "platform/gdi/TextLayout.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetrics>
#include <QStringList>

namespace ovl {

namespace {

constexpr int kTabChars = 8;

// Removes accelerator marks: "&&" gives "&", "&x" gives x and remembers the first.
QString StripPrefix(const QString& text, int& accelerator)
{
    accelerator = -1;
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // The text A&&B &C becomes A&B C with accelerator 4, an index into the stripped text. A
        // lone & at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && accelerator < 0)
                accelerator = int(out.size());
        }
        out += text[i];
    }
    return out;
}

QString ExpandTabs(const QString& line)
{
    QString out;
    for (QChar c : line) {
        if (c == u'\t') {
            // Pads to the next multiple of eight: after two characters a tab gives 6 spaces, at
            // column 8 a full 8.
            int n = kTabChars - int(out.size()) % kTabChars;
            out += QString(n, u' ');
        } else {
            out += c;
        }
    }
    return out;
}

QStringList BreakWords(const QString& line, const QFontMetrics& m, int width)
{
    QStringList out;
    QString current;
    const QStringList words = line.split(u' ');
    for (const QString& word : words) {
        QString candidate = current.isEmpty() ? word : current + u' ' + word;
        // The first word of a line is taken even when it is wider than width, so a long word
        // stands alone and is not cut.
        if (!current.isEmpty() && m.horizontalAdvance(candidate) > width) {
            out << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    out << current;
    return out;
}

} // namespace

TTextLayout LayoutText(const QFont& font, std::string_view text, const TRect& rect, unsigned format)
{
    QFontMetrics m(font);
    const int lineHeight = m.ascent() + m.descent();
    const int width = rect.Width();
    QString all = ToQString(text);
    int accelerator = -1;
    if (!(format & DT_NOPREFIX))
        all = StripPrefix(all, accelerator);

    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString one = all;
        // Each break character becomes exactly one space, so the accelerator index stays valid.
        one.replace(u'\r', u' ').replace(u'\n', u' ');
        lines << one;
    } else {
        all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        lines = all.split(u'\n');
    }

    // Accelerator position: (line, column) in the split text.
    int accLine = -1, accCol = -1;
    if (accelerator >= 0) {
        int pos = accelerator;
        for (int i = 0; i < lines.size(); ++i) {
            if (pos < lines[i].size()) {
                accLine = i;
                accCol = pos;
                break;
            }
            // The extra one stands for the line break: with one character on the first line, index
            // 2 becomes 0 on the second.
            pos -= int(lines[i].size()) + 1;
        }
    }

    QStringList finalLines;
    QList<int> accCols;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (format & DT_EXPANDTABS)
            line = ExpandTabs(line);
        QStringList pieces = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && width > 0
                                 ? BreakWords(line, m, width)
                                 : QStringList{line};
        int offset = 0;
        for (QString piece : pieces) {
            int col = -1;
            if (i == accLine && accCol >= offset && accCol < offset + piece.size())
                col = accCol - offset;
            // The extra one is the space dropped at the break: when "one two" is wrapped, the
            // second piece starts at offset 4.
            offset += int(piece.size()) + 1;
            if (m.horizontalAdvance(piece) > width && width >= 0) {
                if (format & DT_END_ELLIPSIS)
                    piece = m.elidedText(piece, Qt::ElideRight, width);
                else if (format & DT_PATH_ELLIPSIS)
                    piece = m.elidedText(piece, Qt::ElideMiddle, width);
                // After DT_END_ELLIPSIS the last character is the ellipsis, so an accelerator
                // there or further on has nothing left to underline.
                if (col >= piece.size() - 1)
                    col = -1;
            }
            finalLines << piece;
            accCols << col;
        }
    }

    TTextLayout layout;
    layout.Height = lineHeight * int(finalLines.size());
    int top = rect.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.Top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.Bottom - lineHeight;
    }
    for (int i = 0; i < finalLines.size(); ++i) {
        const QString& s = finalLines[i];
        int w = m.horizontalAdvance(s);
        layout.Width = std::max(layout.Width, w);
        TTextLine line;
        line.Text = FromQString(s);
        line.Y = top + i * lineHeight;
        if (format & DT_CENTER)
            line.X = rect.Left + (width - w) / 2;
        else if (format & DT_RIGHT)
            line.X = rect.Right - w;
        else
            line.X = rect.Left;
        if (accCols[i] >= 0) {
            line.UnderlineX = line.X + m.horizontalAdvance(s.left(accCols[i]));
            line.UnderlineY = line.Y + m.ascent() + 1;
            line.UnderlineWidth = m.horizontalAdvance(s.mid(accCols[i], 1));
        }
        layout.Lines.push_back(std::move(line));
    }
    return layout;
}

} // namespace ovl
