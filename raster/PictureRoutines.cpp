/*
 * Saves and loads pictures by file extension or stored class name, and keeps two lists of picture
 * classes in step: the program's format list and the platform's picture registry. A save to a file
 * looks up the extension, writes the picture's own graphic when its class matches, and otherwise
 * converts it into a new graphic first. In a stream the class name goes ahead of the graphic's
 * data, and loading reads them in that order. Saves and loads report through a progress handler,
 * with a default one standing in for an empty one. The startup unit points the raster extensions
 * of both lists at TRaster.
 */
#include "raster/PictureRoutines.h"

#include "base/Progress.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/FileFilters.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/codecs/PictureRegistry.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/TextCase.h"
#include "raster/ExFileFormatsList.h"
#include "raster/Raster.h"

#include <filesystem>

namespace ovl {

namespace {

/// One picture operation told to a handler: starting now, ending on every
/// exit.
class TPictureOperation {
public:
    // The handler is copied and an empty one replaced here, so the calls below need no check for
    // an empty function.
    TPictureOperation(const TPictureProgressEvent& onProgress, std::string message)
        : FOnProgress(onProgress ? onProgress : TPictureProgressEvent(DefaultPictureProgress)),
          FMessage(std::move(message))
    {
        FOnProgress(psStarting, 0, FMessage);
    }
    // A destructor is noexcept by default, so a handler that throws at psEnding ends the program:
    // handlers must not raise at that stage.
    ~TPictureOperation() { FOnProgress(psEnding, 100, FMessage); }
    TPictureOperation(const TPictureOperation&) = delete;
    TPictureOperation& operator=(const TPictureOperation&) = delete;

private:
    TPictureProgressEvent FOnProgress;
    std::string FMessage;
};

/// The raster's own save writes the format of the name; others write their
/// one file form.
void SaveGraphicToFile(TGraphic& graphic, const std::string& fileName)
{
    // A raster can write several formats, so it has to be given the name to choose by;
    // SaveCopyToFile also leaves the raster's own file name as it was.
    if (auto* raster = dynamic_cast<TRaster*>(&graphic))
        raster->SaveCopyToFile(fileName);
    else
        graphic.SaveToFile(fileName);
}

/// target made from picture: a metafile draws it, a raster takes its pixels
/// (a raster's through RST), bitmaps and compressed pictures its bitmap.
void AssignPicture(TGraphic& target, TPicture& picture)
{
    // A picture without a graphic still gives the metafile its size, with nothing drawn in it.
    if (auto* metafile = dynamic_cast<TMetafile*>(&target)) {
        metafile->SetSize(picture.Width(), picture.Height());
        TMetafileCanvas canvas(*metafile);
        if (picture.Graphic())
            canvas.StretchDraw(TRect{0, 0, picture.Width(), picture.Height()}, *picture.Graphic());
        return;
    }
    if (auto* raster = dynamic_cast<TRaster*>(&target)) {
        // A raster source goes over as a raster, which keeps a grid's values. Any other graphic is
        // asked for its bitmap on a copy of the picture, so that whatever Bitmap() does to the
        // picture it is called on, the caller's graphic stays.
        if (const auto* source = dynamic_cast<const TRaster*>(picture.Graphic()))
            raster->AssignRaster(*source);
        else
            raster->AssignBitmap(TPicture(picture).Bitmap());
        return;
    }
    std::unique_ptr<TBitmap> bitmap;
    // MakeBitmap gives the level a raster draws, so a grid arrives here as its coloured view
    // rather than failing for want of a bitmap form.
    if (const auto* source = dynamic_cast<const TRaster*>(picture.Graphic()))
        bitmap = source->MakeBitmap();
    else
        bitmap = std::make_unique<TBitmap>(TPicture(picture).Bitmap());
    if (auto* asBitmap = dynamic_cast<TBitmap*>(&target))
        *asBitmap = *bitmap;
    else if (auto* encoded = dynamic_cast<TEncodedImage*>(&target))
        encoded->Assign(*bitmap);
    else
        throw EInvalidGraphic(SUnknownPictureExtension);
}

} // namespace

void DefaultPictureProgress(TProgressStage stage, int percentDone, const std::string& message)
{
    switch (stage) {
    case psStarting:
        BeginProgress(100, message.empty() ? std::string(SPictureLoading) : message,
                      DefaultProgressSteps);
        break;
    case psRunning:
        SetProgressPosition(percentDone);
        break;
    case psEnding:
        EndProgress();
        break;
    }
}

void RegisterPictureFormat(const std::string& extension, const std::string& description,
                           const TGraphicClass& graphicClass,
                           const TClipboardFormat* clipboardFormat)
{
    ExFileFormats().Add(extension, description, 0, graphicClass);
    PictureRegistry().RegisterFileFormat(extension, description, graphicClass);
    // The extension is compared in upper case, so "bmp" and "Bmp" are both kept from the clipboard
    // registration.
    if (clipboardFormat && AnsiUpperCase(NormalizePictureExtension(extension)) != "BMP")
        PictureRegistry().RegisterClipboardFormat(*clipboardFormat, graphicClass);
}

void UnregisterPictureClass(const std::string& className)
{
    ExFileFormats().Remove(className);
    PictureRegistry().UnregisterGraphicClass(className);
}

void SavePictureToFile(const std::string& fileName, TPicture& picture, bool replaceGraphic,
                       const TPictureProgressEvent& onProgress)
{
    // The path gives the extension with its dot, the list wants it without: "photo.jpg" gives
    // ".jpg" and then "jpg".
    std::string extension = std::filesystem::path(fileName).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    const TGraphicClass* graphicClass = ExFileFormats().FindExt(extension);
    if (!graphicClass)
        throw EInvalidGraphic(Format(SUnknownPictureExtension, extension));
    // Begun after the lookup, so an unknown extension is refused without any progress being shown.
    const TPictureOperation operation(onProgress, SPictureSaving);
    // Classes are compared by registered name. A raster picture saved as "png" or "tif" therefore
    // matches "TRaster" and is written directly, the raster taking the format from the file name.
    if (picture.Graphic() && picture.Graphic()->ClassName() == graphicClass->Name) {
        SaveGraphicToFile(*picture.Graphic(), fileName);
        return;
    }
    std::unique_ptr<TGraphic> made = graphicClass->Create();
    AssignPicture(*made, picture);
    SaveGraphicToFile(*made, fileName);
    // The picture takes the new graphic after the save has succeeded; a save that raises leaves it
    // with the graphic it had.
    if (replaceGraphic)
        picture.SetGraphic(std::move(made));
}

std::unique_ptr<TPicture> LoadPictureFromStream(TStream& stream,
                                                const TPictureProgressEvent& onProgress)
{
    // The operation lives inside the try block, so the handler hears the ending before nullptr is
    // returned.
    try {
        const TPictureOperation operation(onProgress, std::string());
        const std::string className = ReadStreamString(stream);
        const TGraphicClass* graphicClass = ExFileFormats().FindClassName(className);
        // A raster recognises RST and the common picture files by their content, so it can stand
        // in for a bitmap and for a class name nobody registered.
        std::unique_ptr<TGraphic> graphic = graphicClass && className != "TBitmap"
                                                ? graphicClass->Create()
                                                : std::make_unique<TRaster>();
        graphic->LoadFromStream(stream);
        auto picture = std::make_unique<TPicture>();
        picture->SetGraphic(std::move(graphic));
        return picture;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void SavePictureToStream(TStream& stream, const TPicture& picture,
                         const TPictureProgressEvent& onProgress)
{
    const TGraphic* graphic = picture.Graphic();
    // The name is written even when there is no graphic, as an empty string, so that a reader
    // finds one in either case. The early return below then leaves out both data and progress.
    WriteStreamString(stream, graphic ? graphic->ClassName() : std::string());
    if (!graphic)
        return;
    const TPictureOperation operation(onProgress, SPictureSaving);
    graphic->SaveToStream(stream);
}

std::string GetGraphicFileFilter()
{
    const std::string filter = PictureRegistry().GraphicFilter();
    // The platform's filter starts with its all-files pair.
    std::size_t cut = filter.find('|');
    // The second bar ends the first pair. In "All|*.*|Bitmaps|*.bmp" the bars looked for are at 3
    // and 7, and the rest from 8 on is "Bitmaps|*.bmp". With fewer than two bars there is nothing
    // to merge.
    cut = cut == std::string::npos ? cut : filter.find('|', cut + 1);
    std::string merged;
    std::string allMasks;
    MergeFileFilter(cut == std::string::npos ? std::string() : filter.substr(cut + 1), merged,
                    allMasks);
    return merged;
}

void AddRasterPicturesUnit(TStartupList& list)
{
    list.AddUnit(
        "RasterPictures",
        [] {
            // The JPEG and PNG classes go first, so that their extensions are free when the loop
            // below registers them for the raster.
            UnregisterPictureClass("TJPEGImage");
            UnregisterPictureClass("TPngImage");
            const TGraphicClass raster = GraphicClassOf<TRaster>("TRaster");
            const struct {
                const char* Extension;
                const char* Description;
            } formats[] = {
                {"dib", "Windows Bitmap"},           {"rle", "Windows Bitmap"},
                {"bmp", "Windows Bitmap"},           {"png", "Portable Network Graphics"},
                {"gif", "\u0421ompuServe GIF"},      {"tiff", "Tagged Image File Format"},
                {"tif", "Tagged Image File Format"}, {"jfif", "JPEG Image File"},
                {"jpe", "JPEG Image File"},          {"jpg", "JPEG Image File"},
                {"jpeg", "JPEG Image File"},         {"rst", "Trelvanex Raster"},
            };
            // No clipboard format is passed, so this changes the extension lists and leaves the
            // clipboard registrations alone.
            for (const auto& f : formats)
                RegisterPictureFormat(f.Extension, f.Description, raster);
        },
        [] { UnregisterPictureClass("TRaster"); });
}

} // namespace ovl
