#include "platform/gdi/codecs/GifCodec.h"

#include "platform/gdi/GdiError.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>

namespace ovl {

namespace {

/// The most pixels one byte of LZW codes can give: a 12-bit code stands for
/// at most 4096 of them.
constexpr std::int64_t MaxLzwExpansion = 4096 * 8 / 12 + 1;

/// The file as giflib reads it: Data up to End only, so that once the first
/// image's data are known nothing past them (another frame, the trailer, or
/// bytes after it) is taken as its codes.
struct TGifInput {
    std::span<const std::uint8_t> Data;
    std::size_t Position = 0;
    std::size_t End = Data.size();
};

int ReadGif(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<TGifInput*>(gif->UserData);
    const std::size_t n = std::min(std::size_t(std::max(count, 0)), input->End - input->Position);
    std::memcpy(out, input->Data.data() + input->Position, n);
    input->Position += n;
    return int(n);
}

int WriteGif(GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

struct TGifReadCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

struct TGifWriteCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

void Check(bool condition)
{
    if (!condition)
        throw EGdiError(SGifDamaged);
}

/// Reads the blocks of an extension; the transparent index of a graphic
/// control block goes to transparent (which is left as it is otherwise).
void ReadExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    Check(DGifGetExtension(gif, &code, &block) == GIF_OK);
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
    }
    while (block)
        Check(DGifGetExtensionNext(gif, &block) == GIF_OK);
}

/// Where the sub-blocks of an image's codes that begin at Start end (past
/// their terminator, or at the end of the data when they are cut short), and
/// how many bytes of codes they hold.
struct TImageCodes {
    std::size_t End = 0;
    std::int64_t Bytes = 0;
};

TImageCodes ImageCodesAt(std::span<const std::uint8_t> data, std::size_t start)
{
    TImageCodes codes;
    std::size_t at = start;
    while (at < data.size()) {
        const std::size_t size = data[at++];
        if (size == 0)
            break;
        const std::size_t held = std::min(size, data.size() - at);
        codes.Bytes += std::int64_t(held);
        at += held;
    }
    codes.End = at;
    return codes;
}

/// The row of the picture that line `line` of an image of `height` rows
/// goes to, in the interlaced order.
int InterlacedRow(int line, int height)
{
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : passes) {
        const int rows = (height - pass[0] + pass[1] - 1) / pass[1];
        if (line < rows)
            return pass[0] + line * pass[1];
        line -= std::max(rows, 0);
    }
    return height - 1;
}

} // namespace

bool IsGif(std::span<const std::uint8_t> data)
{
    return data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0;
}

TDecodedPicture DecodeGif(std::span<const std::uint8_t> data)
{
    TGifInput input{data, 0};
    int error = 0;
    std::unique_ptr<GifFileType, TGifReadCloser> gif(DGifOpen(&input, ReadGif, &error));
    Check(gif != nullptr);
    int transparent = NO_TRANSPARENT_COLOR;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    for (;;) {
        Check(DGifGetRecordType(gif.get(), &type) == GIF_OK);
        if (type != EXTENSION_RECORD_TYPE)
            break;
        ReadExtension(gif.get(), transparent);
    }
    Check(type == IMAGE_DESC_RECORD_TYPE);
    Check(DGifGetImageDesc(gif.get()) == GIF_OK);
    const GifImageDesc& desc = gif->Image;
    Check(desc.Width > 0 && desc.Height > 0 && desc.Left >= 0 && desc.Top >= 0 &&
          std::int64_t(desc.Left) + desc.Width <= gif->SWidth &&
          std::int64_t(desc.Top) + desc.Height <= gif->SHeight);
    // The picture is the screen as far as the image reaches: a screen far
    // larger than its image is only background, no pixels worth allocating.
    // Its pixels come from the image's own codes (giflib has read the code
    // size, its sub-blocks follow), each byte of which gives at most
    // MaxLzwExpansion of them; whatever follows them is no part of it.
    const TImageCodes codes = ImageCodesAt(data, input.Position);
    input.End = codes.End;
    const std::int64_t width = std::int64_t(desc.Left) + desc.Width;
    const std::int64_t height = std::int64_t(desc.Top) + desc.Height;
    Check(width * height <= codes.Bytes * MaxLzwExpansion);
    TDecodedPicture picture;
    AllocateDecodedPicture(picture, width, height, 8, SGifDamaged);
    std::fill(picture.Bits.begin(), picture.Bits.end(), std::uint8_t(gif->SBackGroundColor));
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    Check(map != nullptr && map->Colors != nullptr);
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        picture.Palette.push_back(0xFF000000u | std::uint32_t(map->Colors[i].Red) << 16 |
                                  std::uint32_t(map->Colors[i].Green) << 8 | map->Colors[i].Blue);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // The background shows where the image does not reach.
    GifPixelType highest =
        desc.Left > 0 || desc.Top > 0 ? GifPixelType(gif->SBackGroundColor) : GifPixelType(0);
    for (int i = 0; i < desc.Height; ++i) {
        Check(DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_OK);
        const int row = desc.Interlace ? InterlacedRow(i, desc.Height) : i;
        std::memcpy(picture.Row(desc.Top + row) + desc.Left, line.data(), line.size());
        highest = std::max(highest, *std::max_element(line.begin(), line.end()));
    }
    // Indices beyond the colour map are black, as other readers show them.
    if (highest >= picture.Palette.size())
        picture.Palette.resize(std::size_t(highest) + 1, 0xFF000000u);
    // Transparency stays with its palette entry, as the file has it.
    if (transparent >= 0 && std::size_t(transparent) < picture.Palette.size())
        picture.Palette[std::size_t(transparent)] &= 0x00FFFFFFu;
    return picture;
}

std::vector<std::uint8_t> EncodeGif(const TDecodedPicture& picture)
{
    const int bits = picture.BitCount;
    if (bits != 1 && bits != 4 && bits != 8)
        throw EGdiError(SGifDamaged);
    std::vector<std::uint8_t> out;
    int error = 0;
    {
        std::unique_ptr<GifFileType, TGifWriteCloser> gif(EGifOpen(&out, WriteGif, &error));
        Check(gif != nullptr);
        const int mapSize = std::max(2, 1 << bits);
        std::vector<GifColorType> colours(std::size_t(mapSize), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < colours.size() && i < picture.Palette.size(); ++i) {
            const std::uint32_t c = picture.Palette[i];
            colours[i] = {GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
        }
        ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
        Check(map != nullptr);
        // A clear palette entry is the transparent index, as it was read.
        const auto clear = std::find_if(picture.Palette.begin(), picture.Palette.end(),
                                        [](std::uint32_t c) { return c >> 24 != 0xFF; });
        const bool transparent =
            clear != picture.Palette.end() && clear - picture.Palette.begin() < mapSize;
        EGifSetGifVersion(gif.get(), transparent);
        bool screen =
            EGifPutScreenDesc(gif.get(), picture.Width, picture.Height, bits, 0, map) == GIF_OK;
        if (screen && transparent) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.TransparentColor = int(clear - picture.Palette.begin());
            GifByteType block[4];
            EGifGCBToExtension(&control, block);
            screen = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
        }
        const bool image = screen && EGifPutImageDesc(gif.get(), 0, 0, picture.Width,
                                                      picture.Height, false, nullptr) == GIF_OK;
        GifFreeMapObject(map);
        Check(image);
        std::vector<GifPixelType> line(static_cast<std::size_t>(picture.Width));
        for (int y = 0; y < picture.Height; ++y) {
            const std::uint8_t* row = picture.Row(y);
            for (int x = 0; x < picture.Width; ++x)
                line[std::size_t(x)] =
                    bits == 8   ? row[x]
                    : bits == 4 ? GifPixelType(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F)
                                : GifPixelType((row[x / 8] >> (7 - x % 8)) & 1);
            Check(EGifPutLine(gif.get(), line.data(), picture.Width) == GIF_OK);
        }
    }
    return out;
}

} // namespace ovl
