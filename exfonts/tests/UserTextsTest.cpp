// The texts users see (undo captions, object names of version errors, combo
// captions, catalogue texts), each beside the constant that carries it, so
// that a changed letter fails here and not only in a review of a screen.

#include "exfonts/topo/CustomTopoStyle.h"
#include "exfonts/topo/TopoArrowStyle.h"
#include "exfonts/topo/TopoDimensionStyle.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoFontStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSignStyle.h"
#include "exfonts/topo/TopoSymbolStyle.h"
#include "exfonts/topo/TopoTextStyle.h"
#include "exfonts/topo/TopographicSignSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::user_texts_test {
namespace {

// Constant points at the string the program uses, while Expected is a second copy typed into this
// test. The two share no source, so a change on either side alone makes them differ.
struct TText {
    const char* Constant;
    // Being a std::string makes the comparison work on characters; two plain char pointers would
    // be compared by address.
    std::string Expected;
};

// The comparison is exact, so letter case, punctuation and similar letters count. For example,
// SUndoFontStrikeOut is spelt with "ё" and SUndoFontUnderline with "е", and exchanging either
// letter for the other fails.
TEST(UserTextsTest, ConstantsHoldTheirTexts)
{
    // Nothing ties this table to the headers: a new constant is checked only once it gets a row
    // here. Texts with format marks, such as SExportGroupLine, are compared unformatted, so %s and
    // %d must stand in the same places and order.
    const std::vector<TText> Texts = {
        {SInvalidTopoStyleAssign, "Некорректный вызов TCustomTopoStyle.Assign"},
        {SUndoSignKindFill, "Изменение вида знаков заливки"},
        {SUndoSignColor, "Изменение цвета условного знака"},
        {SUndoSignText, "Изменение настраиваемой строки условного знака"},
        {SBadSignTextIndex, "Недопустимый номер текстовой надписи"},
        {SPreviewRow, "Предварительный просмотр"},
        {SUndoSymbolSign, "Изменение вида условного знака"},
        {SUndoSymbolRotation, "Изменение поворота условного знака"},
        {SUndoSymbolScale, "Изменение масштаба условного знака"},
        {SUndoSymbolKind, "Изменение способа отрисовки узла"},
        {SUndoSymbolStyle, "Изменение параметров отрисовки узла"},
        {SSymbolStyleObjectName, "стиль отображения символов"},
        {SUndoFontName, "Изменение имени шрифта"},
        {SUndoFontCharset, "Изменение набора символов шрифта"},
        {SUndoFontSize, "Изменение размера шрифта"},
        {SUndoFontColor, "Изменение цвета шрифта"},
        {SUndoFontStyle, "Изменение стилей шрифта"},
        {SUndoFontBold, "Изменение стиля жирности шрифта"},
        {SUndoFontItalic, "Изменение стиля наклона шрифта"},
        {SUndoFontUnderline, "Изменение стиля подчеркивания шрифта"},
        {SUndoFontStrikeOut, "Изменение стиля зачёркивания шрифта"},
        {SUndoFontOutline, "Изменение стиля отрисовки текста контуром"},
        {SUndoFontParameters, "Изменение параметров шрифта"},
        {SFontStyleObjectName, "стиль шрифта"},
        {SUndoLineKind, "Изменение способа отрисовки линии"},
        {SUndoLineWidth, "Изменение толщины линии"},
        {SUndoLineScale, "Изменение масштаба линейных знаков"},
        {SUndoLineBySegments, "Изменение стиля отрисовки линии отрезками"},
        {SUndoLineReverse, "Изменение стиля обратной отрисовки линии"},
        {SUndoLineSign, "Изменение вида линейных знаков"},
        {SUndoLineStyle, "Изменение параметров отрисовки линии"},
        {SLineStyleObjectName, "стиль отображения линий"},
        {SUndoFillKind, "Изменение способа заливки"},
        {SUndoFillBackColor, "Изменение цвета фона заливки"},
        {SUndoFillScale, "Изменение масштаба знаков заливки"},
        {SUndoFillOffset, "Изменение смещения заливки"},
        {SUndoFillOffsetX, "Изменение смещения заливки по горизонтали"},
        {SUndoFillOffsetY, "Изменение смещения заливки по вертикали"},
        {SUndoFillStyle, "Изменение параметров заливки"},
        {SFillStyleObjectName, "стиль отображения заливок"},
        {SUndoArrowLineWidth, "Изменение толщины стрелки"},
        {SUndoArrowLineColor, "Изменение цвета стрелки"},
        {SUndoArrowNotchKind, "Изменение типа окончания стрелки"},
        {SUndoArrowNotchSize, "Изменение размера окончания стрелки"},
        {SArrowStyleDescription, "Не доделано"},
        {SUndoJogLineShow, "Изменение отображения зигзага разрыва"},
        {SUndoJogLinePosition, "Изменение положения зигзага разрыва"},
        {SUndoJogLineFactor, "Изменение масштаба зигзага разрыва"},
        {SUndoLeadersShow, "Изменение видимости линии выноски"},
        {SUndoTextRotation, "Изменение угла поворота текста"},
        {SUndoTextSkew, "Изменение угла наклона текста"},
        {SUndoTextRatioXY, "Изменение масштаба текста по вертикали"},
        {SUndoTextMirrored, "Изменение зеркальности текста"},
        {SUndoTextOffset, "Изменение смещения текста"},
        {SUndoTextOffsetX, "Изменение смещения текста по горизонтали"},
        {SUndoTextOffsetY, "Изменение смещения текста по вертикали"},
        {SUndoTextBackColor, "Изменение цвета фона под текстом"},
        // The wrong case ending is the caption users know; kept as it stands.
        {SUndoTextPlacement, "Изменение размещение текста"},
        {SUndoTextTransparent, "Изменение прозрачности фона под текстом"},
        {SUndoTextRegion, "Изменение положения текста"},
        {STextStyleObjectName, "стиль отображения текстов"},
        {SNoSignNode, "(нет)"},
        {SExportGroupLine, "Группа %s (№%d)"},
        {SSignPreviewRow, "Просмотр"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each changed text. The
    // failure message shows the two texts but not the name of the constant. Constant must not be
    // null, since a std::string is built from it.
    for (const TText& Text : Texts)
        EXPECT_EQ(std::string(Text.Constant), Text.Expected);
}

// Position matters here as well as wording: swapping two captions fails although the set of texts
// stays the same. Index 0 must hold the largest size and index 4 the smallest.
TEST(UserTextsTest, PreviewSizesAreNamedFromLargestToSmallest)
{
    const std::vector<std::string> Expected = {"Очень крупно", "Крупно", "Нормально", "Мелко",
                                               "Очень мелко"};
    // ASSERT stops the test on a different count. Without it a shorter caption list would be read
    // past its end, and a longer one would pass with its extra captions unchecked.
    ASSERT_EQ(PreviewScaleCaptions.size(), Expected.size());
    for (std::size_t i = 0; i < Expected.size(); ++i)
        EXPECT_EQ(std::string(PreviewScaleCaptions[i]), Expected[i]) << i;
}

// A caption's position is the number of its kind: TTopoArrowStyle casts the chosen combo item
// straight to TNotchKind and writes that value as a byte. Moving a caption would therefore give
// stored drawings the wrong name for their mark, which this test catches.
TEST(UserTextsTest, NotchKindsAreNamedInTheirStoredOrder)
{
    // Holds the 15 captions that both lists share. The first caption of each list differs and is
    // checked separately, so Marks[0] belongs to kind 1 and Marks[14] to kind 15.
    const std::vector<std::string> Marks = {
        "Стрелка короткая (сплошная)",
        "Стрелка короткая (полусплошная)",
        "Стрелка короткая (только линии)",
        "Стрелка нормальная (сплошная)",
        "Стрелка нормальная (полусплошная)",
        "Стрелка нормальная (только линии)",
        "Стрелка длинная (сплошная)",
        "Стрелка длинная (полусплошная)",
        "Стрелка длинная (только линии)",
        "Кружок (сплошной)",
        "Кружок (с белой заливкой)",
        "Ромбик (сплошной)",
        "Ромбик (с белой заливкой)",
        "Штрих прямой",
        "Штрих обратный",
    };
    const auto& Arrow = ArrowNotchCaptions();
    const auto& Dimension = DimensionNotchCaptions();
    // Expects 15 + 1 = 16 captions. Both functions return the same fixed-size array type, so this
    // one check also keeps the reads from Dimension within bounds.
    ASSERT_EQ(Arrow.size(), Marks.size() + 1);
    EXPECT_EQ(Arrow[0], "Нет окончания");
    EXPECT_EQ(Dimension[0], "Нет засечек");
    // The offset of one steps over the "no mark" caption: i = 0 compares the short solid arrow
    // with entry 1 of both lists. The message prints i + 1, so a failure names the kind's number
    // and not the row in Marks.
    for (std::size_t i = 0; i < Marks.size(); ++i) {
        EXPECT_EQ(Arrow[i + 1], Marks[i]) << i + 1;
        EXPECT_EQ(Dimension[i + 1], Marks[i]) << i + 1;
    }
}

} // namespace
} // namespace ovl::test::user_texts_test
