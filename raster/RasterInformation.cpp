/*
 * Builds the texts that describe a raster's levels, and opens the window for them.
 * RasterLevelsText walks the layers from 0 upwards and appends one block for each, taking the
 * depth and coding names from the lookup functions above it. The lookups index tables by enum
 * ordinal and check the bounds, so a number that is no kind or coding still yields a text.
 */
#include "raster/RasterInformation.h"

#include "base/values/ByteFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "raster/Raster.h"
#include "raster/RasterFileFormats.h"
#include "raster/forms/RasterInformationForm.h"

#include <QApplication>

#include <cmath>
#include <cstdio>

namespace ovl {

namespace {

/// printf into a string (short texts only).
template <typename... TArgs> std::string Printed(const char* format, TArgs... args)
{
    // Longer output is cut to 255 bytes and a terminator. The arguments go through C varargs, so a
    // std::string must not be passed for %s.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

std::string RasterDepthText(TRasterKind kind)
{
    // Entries follow the order of TRasterKind, so a new kind needs its text at the same position:
    // rtBitmap24bppRGB is ordinal 9 and finds the 24-bit text.
    static constexpr const char* Texts[] = {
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
    };
    const int index = int(kind);
    return index >= 0 && index < int(std::size(Texts)) ? Texts[index] : "(неизвестно)";
}

std::string CompressionMethodName(TCompressionMethod method)
{
    // Indexed by the ordinal of TCompressionMethod, from cmNone at 0 to cmZlib at 7.
    static constexpr const char* Names[] = {
        "Без сжатия",       "TIFF (CCITT4)",    "TIFF (LZW)", "GIF",
        "Jpeg (Grayscale)", "Jpeg (TrueColor)", "PNG",        "Zlib",
    };
    const int index = int(method);
    return index >= 0 && index < int(std::size(Names)) ? Names[index] : "";
}

std::string RasterFormatName(TFileFormat format)
{
    const std::string description = RasterFormatDescription(format);
    // A format without a description is shown as the raster's own format.
    return description.empty() ? "Trelvanex raster (*.rst)" : description;
}

std::string RasterLevelsText(const TRaster& raster)
{
    std::string text = Printed("Количество слоёв: %d", raster.LayerCount());
    for (int i = 0; i < raster.LayerCount(); ++i) {
        // The sizes are floating point, as a coarser level need not be a whole number of pixels;
        // level 0 shows two decimals.
        const TRasterLayer& level = raster.Layer(i);
        text += "\n\n" + Printed("Слой № %d", i);
        // The finer sizes below level 0 are rounded: whole pixels are drawn.
        text += i == 0 ? Printed("\n  %s: %.2f x %.2f", "Размер", double(level.Width()),
                                 double(level.Height()))
                       : Printed("\n  %s: %d x %d", "Размер", int(std::nearbyint(level.Width())),
                                 int(std::nearbyint(level.Height())));
        text += "\n  Битовая глубина: " + RasterDepthText(level.DataKind());
        text += Printed("\n  %s: %d", "Масштаб", level.Scale());
        text += Printed("\n  %s: %d x %d = %d", "Число ячеек", level.CellCountX(),
                        level.CellCountY(), level.CellCount());
        text += Printed("\n  %s: %d x %d", "Размер ячеек", level.CellWidth(), level.CellHeight());
        text += "\n  Затраты памяти в ячейках: " +
                FormatByteSize(1, level.CellMemory(), FormatSettingsInvariant());
        text += "\n  Способ сжатия ячеек: " + CompressionMethodName(level.CompressionMethod());
    }
    return text;
}

void ShowRasterInformation(const TRaster& raster)
{
    // exec() runs its own event loop and returns when the window closes, so raster must stay alive
    // until then.
    TRasterInformationForm form(raster, QApplication::activeWindow());
    form.exec();
}

} // namespace ovl
