#pragma once
// A picture of up to 1,000,000 x 1,000,000 pixels held as a pyramid of
// levels cut into cells, whose pixels come on demand from an RST file, a
// source picture or the next finer level, within the shared memory budget.

#include "base/values/Colors.h"
#include "platform/gdi/Graphic.h"
#include "raster/RasterFileFormats.h"
#include "raster/RasterGridRenderer.h"
#include "raster/RasterKinds.h"
#include "raster/RasterLayer.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPolygonF;

namespace ovl {

class TBitmap;
class TClipboard;
class TDeviceContext;
class TRasterManager;
class TStream;

/// Three corners of a destination: [0] the picture's top left, [1] its top
/// right, [2] its bottom left (device pixels), in Qt's double points as the
/// drawing works in them (the records' TParallelogramF holds singles).
using TRasterParallelogram = std::array<QPointF, 3>;

inline constexpr const char* SRasterEmptySave = "Растр пуст. Сохранение невозможно";
inline constexpr const char* SRasterUnsupportedSave = SRasterUnsupportedExtension;
inline constexpr const char* SRasterNoFileName =
    "Сохранение невозможно, т.к. предыдущее имя файла не задано";
inline constexpr const char* SRasterSavingAs = "Сохранение растра в формате %s...";
inline constexpr const char* SRasterTooBig =
    "Файл %s имеет слишком большие размеры (%d x %d),\rчто может существенно сказаться на "
    "производительности работы.\r\rДля ускорения работы рекомендуется преобразовать файл "
    "в\rформат Trelvanex Raster (расширение .rst).  Преобразовать?";
inline constexpr const char* SRasterUseCreateNewWidth =
    "Используйте метод CreateNew для задания ширины нового растра";
inline constexpr const char* SRasterUseCreateNewHeight =
    "Используйте метод CreateNew для задания высоты нового растра";

class TRaster : public TGraphic {
public:
    /// Largest side of a raster in pixels.
    static constexpr int kMaxSide = 1000000;
    /// The pyramid ends with the first level that fits in this many pixels.
    static constexpr int kSmallestLevelSide = 128;

    /// A closed raster using manager (nullptr: the program's RasterManager).
    explicit TRaster(TRasterManager* manager = nullptr);
    ~TRaster() override;
    TRaster(const TRaster&) = delete;
    TRaster& operator=(const TRaster&) = delete;

    // The graphic.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    /// Draws the raster into the parallelogram (corners as TRasterParallelogram)
    /// cell by cell; never raises.
    bool DrawParallelogram(QPainter& painter, const std::array<QPointF, 3>& corners,
                           bool smooth) const override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Empty() const override { return !IsOpen(); }
    /// Reads RST, BMP or another picture; raises. A picture the codecs
    /// cannot decode leaves the raster as it was; an RST record that fails
    /// halfway leaves it closed.
    void LoadFromStream(TStream& stream) override;
    /// Writes RST.
    void SaveToStream(TStream& stream) const override;
    /// A raster holding the same pixels (copied through RST).
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TRaster"; }

    // Making and closing.
    /// A new raster of the size and kinds with default palettes and no source.
    void CreateNew(int width, int height, TRasterKind kind, TRasterKind visualKind);
    /// Frees the levels, the sources and the temporary files.
    void Close();
    /// At least one level exists.
    bool IsOpen() const { return !FLayers.empty(); }

    // Levels.
    /// Builds the pyramid for the current size and kinds; palette (may be
    /// nullptr) goes to level 0; cellCounter (may be nullptr) gets the
    /// number of level-0 cells added.
    void BuildLayers(const TColorPalette* palette, int* cellCounter);
    /// Invalidates every level above 0.
    void InvalidateLevels();
    /// For a grid raster: the visual level and the coarser ones are made
    /// again through the grid renderer, and from now on never read from an
    /// RST source (whose stored look the change outdates). Nothing for a
    /// picture raster. The renderer calls it on every change.
    void InvalidateVisualLevels();
    int LayerCount() const { return static_cast<int>(FLayers.size()); }
    TRasterLayer& Layer(int index) const;
    /// Level 0. Raises ERasterError (SRasterDataAccess) when closed.
    TRasterLayer& MainLayer() const;
    /// Level 0 of a picture raster, level 1 of a grid raster.
    TRasterLayer& MainDrawLayer() const;

    // Properties.
    TRasterManager& Manager() const { return FManager; }
    TRasterKind Kind() const { return FKind; }
    TRasterKind VisualKind() const { return FVisualKind; }
    /// How a grid raster shows its values on its visual level (owned).
    TRasterGridRenderer& GridRenderer() const { return *FGridRenderer; }
    bool IsBitmap() const { return !IsGridKind(FKind); }
    bool IsGrid() const { return IsGridKind(FKind); }
    /// JPEG quality of RST cells, -1 (lossless) .. 100.
    int RstQuality() const { return FRstQuality; }
    void SetRstQuality(int value);
    /// Side in pixels that levels built from now on are cut into cells by,
    /// TRasterLayer::kMinCellSide .. kMaxCellSide (the default). Smaller
    /// cells make reading small windows cheaper at a little more cost per
    /// cell; RST files written keep the cells of the levels, and levels read
    /// from RST keep the file's.
    int CellSide() const { return FCellSide; }
    /// Clamps value into the range above.
    void SetCellSide(int value);
    /// Quality of whole JPEG files, 0..100 (75).
    int JpegQuality() const { return FJpegQuality; }
    void SetJpegQuality(int value);
    /// Compression and depth of whole TIFF files (the defaults add no
    /// encoder parameter).
    TRasterTiffCompression TiffCompression() const { return FTiffCompression; }
    void SetTiffCompression(TRasterTiffCompression value) { FTiffCompression = value; }
    TRasterTiffColorDepth TiffColorDepth() const { return FTiffColorDepth; }
    void SetTiffColorDepth(TRasterTiffColorDepth value) { FTiffColorDepth = value; }
    bool SmoothDraw() const { return FSmoothDraw; }
    void SetSmoothDraw(bool value) { FSmoothDraw = value; }
    /// Colour left out when drawn transparent (-1: none given).
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor value) { FTransparentColor = value; }
    /// Drawing gamma, 0.01..100 (1: none).
    double ColorGamma() const { return FColorGamma; }
    void SetColorGamma(double value);
    const std::string& FileName() const { return FFileName; }
    /// The error of the last LoadFromFile, empty after a success.
    const std::string& LoadError() const { return FLoadError; }
    std::int64_t FileSize() const { return FFileSize; }
    TFileFormat FileFormat() const { return FFileFormat; }
    const std::string& Title() const { return FTitle; }
    const std::string& Subject() const { return FSubject; }
    const std::string& Author() const { return FAuthor; }
    const std::string& Copyright() const { return FCopyright; }
    /// Each setter marks the raster Modified only when the text changes.
    void SetTitle(const std::string& value);
    void SetSubject(const std::string& value);
    void SetAuthor(const std::string& value);
    void SetCopyright(const std::string& value);
    bool Modified() const { return FModified; }
    /// Called when the source stream is let go.
    void SetOnSourceRelease(std::function<void(TRaster&)> handler);

    // Reading.
    /// Opens the file (others may not write it meanwhile) and reads it; a
    /// file that cannot be opened raises EFOpenError (the raster closed,
    /// FileName empty); a failure to read it leaves the raster closed,
    /// FileName set to fileName and the reason in LoadError, and is not
    /// raised.
    void LoadFromFile(const std::string& fileName);
    /// As LoadFromFile; with releaseFile the file is let go at once (see
    /// ReleaseSourceStream).
    void LoadFromFileRelease(const std::string& fileName, bool releaseFile);
    /// Reads stream, which the raster keeps as the source of an RST raster;
    /// raises as LoadFromStream does.
    void LoadFromStreamRelease(std::unique_ptr<TStream> stream, bool releaseFile);
    /// The common reader: RST by its signature, "BM" bitmaps, else any
    /// picture our codecs read. stream is kept as the source of an RST raster.
    void ReadFrom(TStream& stream, const std::string& fileName,
                  std::unique_ptr<TStream> ownedStream, bool releaseFile);
    /// Lets the source go: an RST source is copied into a private temporary
    /// file; a source picture is copied into the cells.
    void ReleaseSourceStream();
    /// Produces every cell of every level.
    void PrepareData();

    // Writing.
    /// Writes the raster in format at the stream's position: RST (ffRst or
    /// ffDefault; the stream is cut there first) or a whole picture file
    /// (ffBmp .. ffGif) with the format's encoder parameters. Raises
    /// ERasterError (SRasterEmptySave) when closed.
    void SaveToStreamFormat(TStream& stream, TFileFormat format, bool useProgress) const;
    /// SaveToFileFormat in the format of the name's extension.
    void SaveToFile(const std::string& fileName);
    /// SaveCopyToFileFormat in the format of the name's extension.
    void SaveCopyToFile(const std::string& fileName);
    /// Writes fileName with the format's written extension (ffDefault: the
    /// name as given) in the format of that name, through a temporary file
    /// that then replaces the target: a failure leaves the old file whole.
    /// FileName becomes the name written. Raises ERasterError.
    void SaveToFileFormat(const std::string& fileName, TFileFormat format);
    /// As SaveToFileFormat, FileName unchanged.
    void SaveCopyToFileFormat(const std::string& fileName, TFileFormat format);
    /// Saves to FileName; raises ERasterError (SRasterEmptySave,
    /// SRasterNoFileName).
    void Save();
    /// The encoder parameters whole pictures of format are written with now.
    std::vector<TRasterEncoderParameter> EncoderParameters(TFileFormat format) const;

    // Dialogs.
    /// Asks for a name (the manager's save dialog) and the format's
    /// parameters, then saves; with saveCopy every setting the dialog
    /// changed gets its old value back. forceFormat offers only
    /// forcedFormat. False when cancelled; a cancelled parameter form ends
    /// in a silent EAbort.
    bool SaveAsDialog(bool saveCopy, bool forceFormat, TFileFormat forcedFormat);
    /// Asks for a raster file (the manager's open dialog) and loads it; true
    /// when the dialog was confirmed.
    bool OpenDialog(bool releaseFile);
    /// For a picture of more than 4,000,000 pixels not read from RST, asks
    /// whether to convert it to RST and does so (SaveAsDialog); true when it
    /// was converted.
    bool ValidateRasterSize();
    /// Pictures larger than this many pixels are better converted to RST.
    static constexpr std::int64_t kLargePicturePixels = 4000000;
    /// Sets FileName without saving (a cancelled or copied save puts the
    /// old name back through it).
    void RestoreFileName(const std::string& fileName);

    // Assignment.
    /// Takes the pixels of bitmap (left unchanged, kept by the caller); a
    /// failure leaves the raster closed.
    void AssignBitmap(const TBitmap& bitmap);
    /// Takes a copy of source through RST (lossless); a failure leaves the
    /// raster closed.
    void AssignRaster(const TRaster& source);
    /// Fills bitmap with the whole raster (format by kind, palette).
    void AssignToBitmap(TBitmap& bitmap) const;
    /// A new bitmap holding the whole raster.
    std::unique_ptr<TBitmap> MakeBitmap() const;
    /// Copies the rows of the main drawing level, in its kind's layout, to
    /// row(y) (lineBytes bytes there, each row padded to 4 bytes), with a
    /// progress bar when useProgress. Raises ERasterError when closed or
    /// when a cell cannot be had.
    void CopyMainRows(const std::function<std::uint8_t*(int)>& row, int lineBytes,
                      bool useProgress) const;
    /// Takes the clipboard's image as a 24-bit bitmap (AssignBitmap); the
    /// raster stays as it was when the clipboard holds none.
    void LoadFromClipboardFormat(const TClipboard& clipboard);
    /// Puts the whole raster on the clipboard as an image (nothing when
    /// closed); raises as AssignToBitmap does.
    void SaveToClipboardFormat(TClipboard& clipboard) const;

    // Pixels.
    /// ARGB of the pixel (blue lowest), x and y clamped into the raster.
    std::uint32_t GetPixel(int x, int y) const;
    /// ARGB sampled at (x, y) (pixel centres at halves) by mode.
    std::uint32_t GetPixelSmooth(double x, double y, TInterpolationMode mode) const;
    /// GetPixel as a colour (red lowest, no alpha).
    TColor GetColor(int x, int y) const;
    TColor GetColorSmooth(double x, double y, TInterpolationMode mode) const;

    // Drawing.
    /// Draws source (level-0 pixels) into dest (the painter's coordinates),
    /// smoothed when SmoothDraw; nothing when the corners are degenerate;
    /// never raises.
    void DrawTo(QPainter& painter, const TRasterParallelogram& dest,
                const TRasterRectF& source) const;
    /// The same onto a device context (dest in its device pixels), within
    /// its clip box; only the visible part is drawn through an image.
    void DrawTo(TDeviceContext& dc, const TRasterParallelogram& dest,
                const TRasterRectF& source) const;
    /// The source rectangle (level-0 pixels) into the dest rectangle of dc.
    void DrawTo(TDeviceContext& dc, const TRect& dest, const TRect& source) const;
    /// The forms above on the canvas's device context.
    void DrawTo(TCanvas& canvas, const TRasterParallelogram& dest,
                const TRasterRectF& source) const;
    void DrawTo(TCanvas& canvas, const TRect& dest, const TRect& source) const;
    /// The level drawn for a reduction (raster pixels per device pixel).
    int DrawLevelFor(double reduction) const;

    /// Shows the raster's information window (modal).
    void ShowInfo() const;

private:
    friend class TRasterCell;
    friend class TRstReader;
    friend class TRstWriter;

    /// Produces the pixels of cell from the raster's source; the state to
    /// take (rcsLoaded or rcsModified). Raises on failure.
    TRasterCellState ProduceCell(TRasterCell& cell);
    /// Copies a level-0 cell out of the source bitmap.
    void CopyFromSourceBitmap(TRasterCell& cell);
    /// Produces a cell of a coarser level from the next finer one.
    void DownsampleCell(TRasterCell& cell);
    /// Produces a cell of the visual level of a grid from the grid's values
    /// through the renderer's ranges.
    void RenderGridCell(TRasterCell& cell);
    /// Sets kind, size and palette from a bitmap and builds the pyramid;
    /// gray makes a paletted kind the gray one.
    void SetBitmapSource(std::unique_ptr<TBitmap> bitmap, bool gray);
    void FreeSources();
    /// Writes fileName (its extension's format) through a replacement.
    void WriteFile(const std::string& fileName);
    void SetText(std::string& field, const std::string& value);
    void DrawSmoothed(QPainter& painter, const TRasterParallelogram& dest,
                      const TRasterRectF& source, bool smooth) const;
    void DrawLevel(QPainter& painter, const TRasterLayer& layer, const TRasterParallelogram& dest,
                   const TRasterRectF& rasterSource, bool smooth) const;
    /// Draws cell into corners, clipped to outline; scratch holds its
    /// pixels meanwhile (kept by the caller from cell to cell).
    void DrawCell(QPainter& painter, TRasterCell& cell, const TRasterParallelogram& corners,
                  const QPolygonF& outline, bool smooth, std::vector<std::uint32_t>& scratch) const;
    /// Leaves the transparent colour out and applies the gamma, in place.
    void ApplyKeyAndGamma(QImage& image) const;

    TRasterManager& FManager;
    std::unique_ptr<TBitmap> FSourceBitmap;
    std::unique_ptr<TStream> FOwnedSourceStream;
    TStream* FSourceStream = nullptr;
    /// The source stream is the raster's own temporary copy.
    bool FSourceIsPrivateCopy = false;
    TRasterKind FKind = rtBitmap24bppRGB;
    TRasterKind FVisualKind = rtBitmap24bppRGB;
    bool FModified = false;
    std::string FFileName;
    std::string FLoadError;
    std::int64_t FFileSize = 0;
    TFileFormat FFileFormat = ffDefault;
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::unique_ptr<TRasterLayer>> FLayers;
    std::unique_ptr<TRasterGridRenderer> FGridRenderer;
    std::string FTitle;
    std::string FSubject;
    std::string FAuthor;
    std::string FCopyright;
    int FRstQuality = -1;
    int FCellSide = TRasterLayer::kMaxCellSide;
    int FJpegQuality = 75;
    TRasterTiffCompression FTiffCompression = rtcDefault;
    TRasterTiffColorDepth FTiffColorDepth = rtcdDefault;
    int FBitmapCellToLoad = 0;
    /// The grid's visual levels come from the renderer, not the RST source.
    bool FVisualLevelsRendered = false;
    bool FSmoothDraw = false;
    TColor FTransparentColor = -1;
    double FColorGamma = 1.0;
    std::function<void(TRaster&)> FOnSourceRelease;
};

} // namespace ovl
