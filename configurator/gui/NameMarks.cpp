#include "configurator/gui/NameMarks.h"

#include <QAbstractItemView>
#include <QChar>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace ovl {

namespace {

// Alphabets whose letters stand alone: drawn unshaped they look as shaped,
// but for the kerning of some pairs.
bool NeedsNoShaping(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
    case QChar::Script_Latin:
    case QChar::Script_Cyrillic:
    case QChar::Script_Greek:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
        return true;
    default:
        return false;
    }
}

// The rows of a view drawn each in the font that shows its marks.
class TMarkedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = FontShowingMarks(option->font, option->text);
    }
};

} // namespace

QFont FontShowingMarks(const QFont& font, const QString& text)
{
    bool marked = false;
    for (const char32_t c : text.toUcs4()) {
        // Joiners ask for the shaping of emoji sequences and of the scripts
        // that need them.
        if (c == 0x200C || c == 0x200D || !NeedsNoShaping(QChar::script(c)))
            return font;
        marked = marked || QChar::isMark(c);
    }
    if (!marked)
        return font;
    QFont unshaped = font;
    unshaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return unshaped;
}

void KeepMarksVisible(QLineEdit& edit)
{
    const QFont font = edit.font();
    auto follow = [&edit, font](const QString& text) {
        const QFont wanted = FontShowingMarks(font, text);
        if (edit.font() != wanted)
            edit.setFont(wanted);
    };
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, follow);
    follow(edit.text());
}

void KeepMarksVisible(QAbstractItemView& view)
{
    view.setItemDelegate(new TMarkedRowsDelegate(&view));
}

} // namespace ovl
