#pragma once
// Picture files as GDAL reads them (its C API, files in /vsimem/), for the
// codecs' tests to compare ours with pixel by pixel.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <gtest/gtest.h>

#include <cpl_vsi.h>
#include <cstdint>
#include <cstdlib>
#include <gdal.h>
#include <memory>
#include <string>
#include <vector>

namespace ovl::gdal_pictures {

using Bytes = std::vector<std::uint8_t>;

/// What the bands of a file hold.
enum TPeerColour {
    pcGray,           ///< one gray band
    pcPalette,        ///< one band of indices into a colour table
    pcRgb,            ///< red, green, blue
    pcGrayAlpha,      ///< gray and unassociated alpha
    pcRgba,           ///< red, green, blue and unassociated alpha
    pcRgbaAssociated, ///< red, green, blue premultiplied by the alpha that follows
};

/// The bands a file of colour has.
inline int BandCount(TPeerColour colour)
{
    switch (colour) {
    case pcGray:
    case pcPalette:
        return 1;
    case pcGrayAlpha:
        return 2;
    case pcRgb:
        return 3;
    default:
        return 4;
    }
}

/// A file as GDAL reads it: every band's values, their colours.
struct TPeerPicture {
    int Width = 0;
    int Height = 0;
    int Bits = 8; ///< significant bits of a value
    std::vector<std::vector<std::uint16_t>> Bands;
    std::vector<GDALColorInterp> Interpretations;
    std::vector<std::uint32_t> Table; ///< 0xAARRGGBB entries, empty without a table
    /// Each band's no-data value (a PNG's colour key, a GIF's transparent
    /// index), -1 where it has none.
    std::vector<double> NoData;
};

struct TDatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using TDataset = std::unique_ptr<void, TDatasetCloser>;

/// The file named (a /vsimem/ one) as GDAL reads it; fails the test when
/// GDAL cannot open it.
inline TPeerPicture ReadWithGdal(const std::string& name)
{
    TPeerPicture peer;
    const TDataset dataset(GDALOpen(name.c_str(), GA_ReadOnly));
    EXPECT_TRUE(dataset) << "GDAL cannot open " << name;
    if (!dataset)
        return peer;
    peer.Width = GDALGetRasterXSize(dataset.get());
    peer.Height = GDALGetRasterYSize(dataset.get());
    for (int b = 1; b <= GDALGetRasterCount(dataset.get()); ++b) {
        GDALRasterBandH band = GDALGetRasterBand(dataset.get(), b);
        std::vector<std::uint16_t> values(std::size_t(peer.Width) * std::size_t(peer.Height));
        EXPECT_EQ(GDALRasterIO(band, GF_Read, 0, 0, peer.Width, peer.Height, values.data(),
                               peer.Width, peer.Height, GDT_UInt16, 0, 0),
                  CE_None);
        peer.Bands.push_back(std::move(values));
        peer.Interpretations.push_back(GDALGetRasterColorInterpretation(band));
        int hasNoData = FALSE;
        const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
        peer.NoData.push_back(hasNoData ? noData : -1);
        if (b == 1) {
            peer.Bits = GDALGetRasterDataType(band) == GDT_UInt16 ? 16 : 8;
            if (const char* nbits = GDALGetMetadataItem(band, "NBITS", "IMAGE_STRUCTURE"))
                peer.Bits = std::atoi(nbits);
            if (GDALColorTableH table = GDALGetRasterColorTable(band))
                for (int i = 0; i < GDALGetColorEntryCount(table); ++i) {
                    const GDALColorEntry* e = GDALGetColorEntry(table, i);
                    peer.Table.push_back(std::uint32_t(e->c4) << 24 | std::uint32_t(e->c1) << 16 |
                                         std::uint32_t(e->c2) << 8 | std::uint32_t(e->c3));
                }
        }
    }
    return peer;
}

/// A value of bits scaled to 8 bits: 16 bits by their high byte, as ours
/// reads them, fewer to the whole range.
inline unsigned Level(unsigned value, int bits)
{
    if (bits == 16)
        return value >> 8;
    if (bits == 8)
        return value;
    return value * 255 / ((1u << bits) - 1);
}

/// The 0xAARRGGBB colour of pixel x, y as GDAL reads the file.
inline std::uint32_t PeerPixel(const TPeerPicture& peer, int x, int y)
{
    const std::size_t at = std::size_t(y) * std::size_t(peer.Width) + std::size_t(x);
    std::uint32_t rgb = 0;
    if (!peer.Table.empty()) {
        const unsigned index = peer.Bands[0][at];
        if (index >= peer.Table.size())
            return 0;
        rgb = peer.Table[index] & 0xFFFFFF;
    } else if (peer.Interpretations[0] == GCI_RedBand && peer.Bands.size() >= 3) {
        for (int b = 0; b < 3; ++b)
            rgb = rgb << 8 | Level(peer.Bands[std::size_t(b)][at], peer.Bits);
    } else {
        rgb = Level(peer.Bands[0][at], peer.Bits) * 0x010101u;
    }
    std::uint32_t alpha = 0xFF;
    for (std::size_t b = 1; b < peer.Bands.size(); ++b)
        if (peer.Interpretations[b] == GCI_AlphaBand)
            alpha = Level(peer.Bands[b][at], peer.Bits);
    if (!peer.Table.empty())
        alpha = peer.Table[peer.Bands[0][at]] >> 24;
    // A colour key: the pixel is clear where every band holds its value.
    bool keyed = !peer.NoData.empty();
    for (std::size_t b = 0; b < peer.Bands.size(); ++b)
        keyed = keyed && peer.NoData[b] == peer.Bands[b][at];
    if (keyed)
        alpha = 0;
    return alpha << 24 | rgb;
}

/// The bytes of a /vsimem/ file.
inline Bytes MemoryFile(const std::string& name)
{
    vsi_l_offset length = 0;
    const GByte* data = VSIGetMemFileBuffer(name.c_str(), &length, FALSE);
    return data ? Bytes(data, data + length) : Bytes();
}

/// Bytes as the /vsimem/ file name, for GDAL to read (they must outlive it).
inline void ShareWithGdal(const std::string& name, const Bytes& bytes)
{
    VSILFILE* handle =
        VSIFileFromMemBuffer(name.c_str(), const_cast<GByte*>(bytes.data()), bytes.size(), FALSE);
    ASSERT_TRUE(handle);
    VSIFCloseL(handle);
}

} // namespace ovl::gdal_pictures
