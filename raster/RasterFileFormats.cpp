/*
 * Answers questions about raster file formats from one static table, Facts. A file name leads to
 * its format through the extension; a format leads through FactsOf to its name, description,
 * written extension and dialog filter, and one without a row gives an empty string. The save
 * filter is joined from the single filters, and the open filter from that. TIFF encoder values
 * come from two switches instead, which RasterEncoderParameters uses.
 */
#include "raster/RasterFileFormats.h"

#include "platform/rtl/TextCase.h"

#include <filesystem>

namespace ovl {

namespace {

struct TFormatFacts {
    TFileFormat Format;
    const char* Name;
    const char* Description;
    const char* Written;
    const char* Filter;
    // Compared whole, in lower case and with the dot; "" matches a name that has no extension.
    std::vector<const char*> Extensions;
};

const std::vector<TFormatFacts>& Facts()
{
    // Built on the first call and kept until the program ends, so the pointers FactsOf hands out
    // stay valid.
    static const std::vector<TFormatFacts> facts = {
        {ffRst, "RST", "Trelvanex Raster", ".rst", SRasterFilterRst, {".rst", ""}},
        {ffBmp, "BMP", "Windows Bitmap", ".bmp", SRasterFilterBmp, {".bmp", ".dib", ".rle"}},
        {ffJpeg,
         "JPEG",
         "JPEG Image File",
         ".jpg",
         SRasterFilterJpeg,
         {".jpg", ".jpeg", ".jpe", ".jfif"}},
        {ffTiff, "TIFF", "Tagged Image File Format", ".tif", SRasterFilterTiff, {".tif", ".tiff"}},
        {ffPng, "PNG", "Portable Network Graphics", ".png", SRasterFilterPng, {".png"}},
        {ffGif, "GIF", "\u0421ompuServe GIF", ".gif", SRasterFilterGif, {".gif"}},
    };
    return facts;
}

const TFormatFacts* FactsOf(TFileFormat format)
{
    for (const TFormatFacts& f : Facts())
        if (f.Format == format)
            return &f;
    return nullptr;
}

} // namespace

TFileFormat RasterFormatOfFileName(const std::string& fileName)
{
    // Lowered first because the table holds lower case: "map.JPG" gives ".jpg" and so ffJpeg.
    const std::string extension =
        AnsiLowerCase(std::filesystem::path(fileName).extension().string());
    for (const TFormatFacts& f : Facts())
        for (const char* e : f.Extensions)
            if (extension == e)
                return f.Format;
    throw ERasterError(SRasterUnsupportedExtension);
}

std::string RasterWrittenExtension(TFileFormat format)
{
    const TFormatFacts* f = FactsOf(format);
    return f ? f->Written : "";
}

std::string RasterNameWithFormat(const std::string& fileName, TFileFormat format)
{
    // Has to return early: the empty extension of ffDefault would make replace_extension strip the
    // one in the name.
    if (format == ffDefault)
        return fileName;
    return std::filesystem::path(fileName).replace_extension(RasterWrittenExtension(format));
}

std::string RasterFormatFilter(TFileFormat format)
{
    const TFormatFacts* f = FactsOf(format);
    return f ? f->Filter : "";
}

std::string RasterSaveFilter()
{
    std::string filter;
    for (const TFileFormat format : kSaveFilterFormats)
        filter += (filter.empty() ? "" : "|") + RasterFormatFilter(format);
    return filter;
}

std::string RasterOpenFilter()
{
    // The mask list is written out by hand, so an extension added to Facts has to be added here
    // too.
    return std::string(SRasterAllRasters) +
           "|*.rst;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png|" +
           RasterSaveFilter();
}

std::string RasterFormatShortName(TFileFormat format)
{
    const TFormatFacts* f = FactsOf(format);
    return f ? f->Name : "";
}

std::string RasterFormatDescription(TFileFormat format)
{
    const TFormatFacts* f = FactsOf(format);
    return f ? f->Description : "";
}

int TiffCompressionValue(TRasterTiffCompression compression)
{
    // A plain cast of the enum would not do: rtcNone has the value 1 there but is encoded as 6.
    switch (compression) {
    case rtcNone:
        return 6;
    case rtcLZW:
        return 2;
    case rtcCCITT3:
        return 3;
    case rtcCCITT4:
        return 4;
    case rtcRle:
        return 5;
    default:
        return 0;
    }
}

int TiffColorDepthValue(TRasterTiffColorDepth depth)
{
    switch (depth) {
    case rtcd1bit:
        return 1;
    case rtcd4bit:
        return 4;
    case rtcd8bit:
        return 8;
    case rtcd24bit:
        return 24;
    case rtcd32bit:
        return 32;
    default:
        return 0;
    }
}

std::vector<TRasterEncoderParameter> RasterEncoderParameters(TFileFormat format, int jpegQuality,
                                                             TRasterTiffCompression compression,
                                                             TRasterTiffColorDepth depth)
{
    std::vector<TRasterEncoderParameter> result;
    if (format == ffJpeg)
        result.push_back({repQuality, jpegQuality});
    if (format == ffTiff) {
        // A default is left out rather than sent as 0: rtcLZW with rtcdDefault yields the single
        // parameter {repCompression, 2}.
        if (compression != rtcDefault)
            result.push_back({repCompression, TiffCompressionValue(compression)});
        if (depth != rtcdDefault)
            result.push_back({repColorDepth, TiffColorDepthValue(depth)});
    }
    return result;
}

} // namespace ovl
