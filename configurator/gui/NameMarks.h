#pragma once
// Names with combining marks ("Мо́ст", a stress mark over a Cyrillic letter)
// drawn with every mark visible. Qt's shaping places a mark that a face
// anchors by a point of the letter's outline (DejaVu Sans does so for every
// letter without a precomposed form) mirrored about the baseline: above the
// line, where the field or the row clips it away. Text of alphabets that need
// no shaping is drawn unshaped, each mark where the face draws it over the
// letter before it; text that needs shaping (Arabic, Persian, Indic, joiners)
// is shaped as before.

#include <QFont>
#include <QString>

class QAbstractItemView;
class QLineEdit;

namespace ovl {

/// `font` as it draws `text` with every mark visible: unshaped when the text
/// has a combining mark and no character that needs shaping; else `font`.
QFont FontShowingMarks(const QFont& font, const QString& text);

/// Keeps the marks of what `edit` shows visible as its text changes, in the
/// font it has now (set the form's font first).
void KeepMarksVisible(QLineEdit& edit);

/// Draws the rows of `view` with their marks visible; the view owns the
/// delegate it gets.
void KeepMarksVisible(QAbstractItemView& view);

} // namespace ovl
