// The texts the raster code shows its users, each beside the constant or the
// function that produces it: a changed letter, space or line break is caught
// here rather than by a user reading a message box.

#include "raster/PictureRoutines.h"
#include "raster/Raster.h"
#include "raster/RasterFileFormats.h"
#include "raster/RasterInformation.h"
#include "raster/RasterKinds.h"
#include "raster/RasterPictureWriter.h"
#include "raster/forms/RasterFormButtons.h"
#include "raster/forms/RasterParametersJpegForm.h"
#include "raster/forms/RasterParametersRstForm.h"
#include "raster/forms/RasterParametersTiffForm.h"
#include "raster/forms/RasterQualityBox.h"
#include "raster/rst/RstCellCodec.h"
#include "raster/rst/RstReader.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

// Pairs a text as the raster code holds it with the wording typed out by hand. Both are borrowed
// pointers to constant text, so the struct owns nothing.
struct TTextCase {
    const char* Actual;
    const char* Expected;
};

// The constants are read directly, with no raster or form created, so the check covers the wording
// and not the moment at which a message appears.
TEST(RasterTexts, MessagesAndCaptionsStandAsWritten)
{
    // Placeholders are compared as raw text: SRasterTooBig has to keep %s, %d and %d in that
    // order, since such arguments go by position. The lone \r marks are line breaks within a
    // message, and the two blanks before the closing question of SRasterTooBig are part of its
    // wording. Neighbouring literals are joined with nothing between them, so a split line needs
    // its space inside the quotes.
    const TTextCase cases[] = {
        // errors of cells, levels and files
        {SRasterBadDataFormat, "Неверный формат данных"},
        {SRasterDataAccess, "Ошибка доступа к данным растра"},
        {SRasterTooLarge, "Файл не может быть открыт. Возможно он слишком велик"},
        {SRasterLevelBuild, "Внутренняя ошибка при построении упрощенных ячеек растра"},
        {SRasterCellWrite, "Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен"},
        {SRasterBadFormat, "Неверный формат растра"},
        {SRasterNotDrawable, "Неверный формат растра для отрисовки"},
        {SRasterSaveInternal, "Внутренняя ошибка сохранения растра"},
        {SRasterCellDamaged, "Данные ячейки растра повреждены и не могут быть загружены"},
        {SRasterCellSave, "Ошибка сохранения ячейки растра"},
        {SRstDamaged, "Файл растра имеет неверный формат или поврежден"},
        {SRstBadFileSize, "Файл растра имеет неверный формат или поврежден\r(размер файла в "
                          "заголовке не соответствует действительности)"},
        {SRstBadRasterSize,
         "Файл растра имеет неверный формат или поврежден\r(неверный размер растра)"},
        {SRstBadLayerSize,
         "Файл растра имеет неверный формат или поврежден\r(неверный размер слоя растра)"},
        {SRstBadLayerScale,
         "Файл растра имеет неверный формат или поврежден\r(неверный масштаб слоя растра)"},
        // saving
        {SRasterEmptySave, "Растр пуст. Сохранение невозможно"},
        {SRasterNoFileName, "Сохранение невозможно, т.к. предыдущее имя файла не задано"},
        {SRasterSavingAs, "Сохранение растра в формате %s..."},
        {SRasterSaveFailed, "Ошибка сохранения растра"},
        {SRasterTooLargeToSave, "Файл не может быть сохранен. Растр слишком велик"},
        {SRasterUnsupportedExtension, "Неподдерживаемое расширение файла"},
        {SRasterTooBig,
         "Файл %s имеет слишком большие размеры (%d x %d),\rчто может существенно сказаться "
         "на производительности работы.\r\rДля ускорения работы рекомендуется преобразовать "
         "файл в\rформат Trelvanex Raster (расширение .rst).  Преобразовать?"},
        {SRasterUseCreateNewWidth, "Используйте метод CreateNew для задания ширины нового растра"},
        {SRasterUseCreateNewHeight, "Используйте метод CreateNew для задания высоты нового растра"},
        // picture routines
        {SUnknownPictureExtension, "Неизвестное расширение файла картинки (.%s)"},
        {SPictureLoading, "Загрузка растра..."},
        // filters
        {SRasterFilterRst, "Trelvanex Raster (*.rst)|*.rst"},
        {SRasterFilterBmp, "Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle"},
        {SRasterFilterJpeg,
         "JPEG Image File (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif"},
        {SRasterFilterTiff, "Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff"},
        {SRasterFilterPng, "Portable Network Graphics (*.png)|*.png"},
        // The first letter is the Cyrillic capital Es.
        {SRasterFilterGif, "\xD0\xA1ompuServe GIF (*.gif)|*.gif"},
        {SRasterAllRasters, "Все поддерживаемые растры"},
        // parameter forms
        {SRasterFormOk, "OK"},
        {SRasterFormCancel, "Отмена"},
        {SRasterQuality, "Качество:"},
        {SRasterQualityLow, "Низкое"},
        {SRasterQualityMiddle, "Среднее"},
        {SRasterQualityHigh, "Высокое"},
        {SRasterRstParameters, "Параметры RST"},
        {SRasterLossless, "Сжатие без потерь"},
        {SRasterJpegParameters, "Параметры JPEG"},
        {SRasterTiffParameters, "Параметры TIFF"},
        {SRasterTiffDepthGroup, "Битовая глубина"},
        {SRasterTiffCompressionGroup, "Метод сжатия"},
        {SRasterTiffDepth1, "1 бит (2 цвета)"},
        {SRasterTiffDepth4, "4 бита (16 цветов)"},
        {SRasterTiffDepth8, "8 бит (256 цветов)"},
        {SRasterTiffDepth24, "24 бита (16 млн. цветов)"},
        {SRasterTiffDepth32, "32 бита (16 млн. цветов)"},
        {SRasterTiffNoCompression, "Без сжатия"},
    };
    // Actual is wrapped in std::string so that characters are compared; EXPECT_EQ on two const
    // char pointers would compare their addresses instead.
    for (const TTextCase& c : cases)
        EXPECT_EQ(std::string(c.Actual), c.Expected);
}

TEST(RasterTexts, DepthTextOfEveryKind)
{
    // The index is the number of the TRasterKind, so the array has to follow the order of the
    // enumeration: index 9 is the 24-bit kind, the same 9 that RST headers carry. A kind inserted
    // in the middle would shift the later texts against their numbers and fail here. The last
    // entry, 17, is the text for an unknown kind; an RST file that names kind 17 is refused.
    const char* const expected[] = {
        "1 бит (палитра из 2 цветов)",
        "4 бита (палитра из 16 цветов)",
        "8 бит (палитра из 256 цветов)",
        "1 бит (черный и белый цвета)",
        "4 бита (16 оттенков серого)",
        "8 бит (256 оттенков серого)",
        "16 бит (32 тыс. цветов и бит прозрачности)",
        "15 бит (32 тыс. цветов)",
        "16 бит (65 тыс. цветов)",
        "24 бита (16 млн. цветов)",
        "32 бита (16 млн. цветов)",
        "32 бита (16 млн. цветов и альфа-канал)",
        "8 бит (целочисленные данные)",
        "16 бит (целочисленные данные)",
        "32 бита (целочисленные данные)",
        "32 бита (вещественные данные)",
        "64 бита (вещественные данные)",
        "(неизвестно)",
    };
    // The cast keeps the comparison between signed numbers, as std::size returns an unsigned one.
    for (int kind = 0; kind < int(std::size(expected)); ++kind)
        EXPECT_EQ(RasterDepthText(TRasterKind(kind)), expected[kind]) << kind;
}

TEST(RasterTexts, FormatNamesOfTheInformationWindow)
{
    // ffDefault is a case apart: it gives a lower-case "raster" and the file pattern, where ffRst
    // gives the plain name. The GIF name begins with the bytes of the Cyrillic capital Es, as its
    // filter does, so a Latin C would not match.
    const std::pair<TFileFormat, const char*> cases[] = {
        {ffRst, "Trelvanex Raster"},
        {ffBmp, "Windows Bitmap"},
        {ffJpeg, "JPEG Image File"},
        {ffTiff, "Tagged Image File Format"},
        {ffPng, "Portable Network Graphics"},
        {ffGif, "\xD0\xA1ompuServe GIF"},
        {ffDefault, "Trelvanex raster (*.rst)"},
    };
    // The format's number goes into the failure text, since the names of ffRst and ffDefault are
    // easily taken for each other.
    for (const auto& [format, name] : cases)
        EXPECT_EQ(RasterFormatName(format), name) << int(format);
}

TEST(RasterTexts, CompressionNamesOfTheInformationWindow)
{
    // Listed by the number of the TCompressionMethod, from 0 to 7. RST levels store the same
    // number as a 32-bit integer, so a new order would change how existing files are read and not
    // just these names. A file that stores 8 is refused.
    const char* const expected[] = {"Без сжатия",       "TIFF (CCITT4)",    "TIFF (LZW)", "GIF",
                                    "Jpeg (Grayscale)", "Jpeg (TrueColor)", "PNG",        "Zlib"};
    for (int method = 0; method < int(std::size(expected)); ++method)
        EXPECT_EQ(CompressionMethodName(TCompressionMethod(method)), expected[method]) << method;
}

} // namespace
} // namespace ovl::test
