#pragma once
// Pictures saved and loaded by extension or stored class name, rasters
// standing for every raster format: what documents keep pictures with.

#include <memory>
#include <string>

namespace ovl {

class TPicture;
class TStartupList;
class TStream;
struct TGraphicClass;

inline constexpr const char* SUnknownPictureExtension =
    "Неизвестное расширение файла картинки (.%s)";

/// Adds extension for the class to the program's format list and to the
/// platform's picture registry (clipboard formats are registered by the
/// classes that put pictures there).
void RegisterPictureFormat(const std::string& extension, const std::string& description,
                           const TGraphicClass& graphicClass);
/// Removes the class named className from both lists.
void UnregisterPictureClass(const std::string& className);

/// Saves picture to fileName in the class its extension is registered for:
/// the picture's own graphic when it is of that class, else a new graphic
/// of it made from the picture (which, with replaceGraphic, the picture
/// takes). Raises EInvalidGraphic (SUnknownPictureExtension) for an
/// extension no class is registered for, and what the save raises.
void SavePictureToFile(const std::string& fileName, TPicture& picture, bool replaceGraphic);
/// Reads a class name and the graphic's data: an unregistered name, and the
/// bitmap class, make a raster. Never raises: nullptr when anything fails.
std::unique_ptr<TPicture> LoadPictureFromStream(TStream& stream);
/// Writes the class name of the picture's graphic ("" for none) and its data.
void SavePictureToStream(TStream& stream, const TPicture& picture);
/// The filter of every registered picture format, entries of one
/// description merged and sorted, without an all-files pair.
std::string GetGraphicFileFilter();

/// The raster unit: rasters take over every raster extension of the
/// registries (the JPEG and PNG classes leave them) at start, and leave
/// them at the end.
void AddRasterPicturesUnit(TStartupList& list);

} // namespace ovl
