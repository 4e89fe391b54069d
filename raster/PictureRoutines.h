#pragma once
// Pictures saved and loaded by extension or stored class name, rasters
// standing for every raster format: what documents keep pictures with.

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TClipboardFormat;
class TPicture;
class TStartupList;
class TStream;
struct TGraphicClass;

inline constexpr const char* SUnknownPictureExtension =
    "Неизвестное расширение файла картинки (.%s)";
/// The default handler's caption of an operation that gives none.
inline constexpr const char* SPictureLoading = "Загрузка растра...";
/// The caption the picture routines give a save. A save would otherwise show
/// the default caption, which speaks of loading and misleads the user.
inline constexpr const char* SPictureSaving = "Сохранение картинки...";

/// The stages of a picture operation.
enum TProgressStage { psStarting, psRunning, psEnding };

/// Told how a picture operation goes: its stage, the share done (0..100)
/// and its caption ("" leaves the caption to the handler). Ending comes
/// also when the operation fails.
using TPictureProgressEvent =
    std::function<void(TProgressStage stage, int percentDone, const std::string& message)>;

/// The handler used when a routine is given none: the progress service's
/// bar of 100 positions (message, or SPictureLoading when it is empty, and
/// the default number of refreshes) opened at the start, moved to the
/// percentage while running and closed at the end.
void DefaultPictureProgress(TProgressStage stage, int percentDone, const std::string& message);

/// Adds extension for the class to the program's format list and to the
/// platform's picture registry. A clipboard format given (clipboardFormat
/// not nullptr) is registered for the class too, except for "bmp": the
/// platform's bitmaps keep the clipboard's bitmaps.
void RegisterPictureFormat(const std::string& extension, const std::string& description,
                           const TGraphicClass& graphicClass,
                           const TClipboardFormat* clipboardFormat = nullptr);
/// Removes the class named className from both lists.
void UnregisterPictureClass(const std::string& className);

/// Saves picture to fileName in the class its extension is registered for:
/// the picture's own graphic when it is of that class, else a new graphic
/// of it made from the picture (which, with replaceGraphic, the picture
/// takes). Raises EInvalidGraphic (SUnknownPictureExtension) for an
/// extension no class is registered for, and what the save raises. The
/// save is told to onProgress (DefaultPictureProgress when empty).
void SavePictureToFile(const std::string& fileName, TPicture& picture, bool replaceGraphic,
                       const TPictureProgressEvent& onProgress = {});
/// Reads a class name and the graphic's data: an unregistered name, and the
/// bitmap class, make a raster. Never raises: nullptr when anything fails.
/// The load is told to onProgress (DefaultPictureProgress when empty).
std::unique_ptr<TPicture> LoadPictureFromStream(TStream& stream,
                                                const TPictureProgressEvent& onProgress = {});
/// Writes the class name of the picture's graphic ("" for none) and its
/// data, told to onProgress (DefaultPictureProgress when empty).
void SavePictureToStream(TStream& stream, const TPicture& picture,
                         const TPictureProgressEvent& onProgress = {});
/// The filter of every registered picture format, entries of one
/// description merged and sorted, without an all-files pair.
std::string GetGraphicFileFilter();

/// The raster unit: rasters take over every raster extension of the
/// registries (the JPEG and PNG classes leave them) at start, and leave
/// them at the end.
void AddRasterPicturesUnit(TStartupList& list);

} // namespace ovl
