#pragma once
// The data-client creator of drawings and the start-up unit that makes the
// drawing viewer and registers the drawing file type with it.

#include "figures/DataClientCreator.h"
#include "mapview/drawings/DrawViewer.h"

#include <memory>

namespace ovl {

class TProgramUnits;

inline constexpr const char* SDwgFileName = "Файл AutoCAD DWG/DXF";
inline constexpr const char* SDwgFileNames = "Файлы AutoCAD DWG/DXF";
inline constexpr const char* SDwgDialogTitle = "Выбор файла AutoCAD DWG/DXF";
inline constexpr const char* DwgFileSavePrefix = "Drawing";
/// Only DXF is registered: DWG files cannot be read here.
inline constexpr const char* DwgFileExt = ".dxf";

/// Makes TDwgDrawing objects for the file manager.
class TDwgDrawingCreator : public TDataClientCreator {
public:
    /// TDwgDrawing::CreateFromFile (an empty drawing when the file is refused).
    std::unique_ptr<TObject> CreateFromFile(const std::string& AFileName,
                                            const std::string& RootPath) const override;
    /// TDwgDrawing::CreateFromStream; a drawing that moved with its document
    /// is found in RootPath.
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    /// An empty drawing whatever the name.
    std::unique_ptr<TObject> CreateNewFile(const std::string& AFileName,
                                           void* ClientVariant) const override;
    /// An empty drawing.
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    /// TDwgDrawing::CreateCopy; raises EInvalidCast for data of another kind.
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;
};

/// The creator object of drawings.
const TDwgDrawingCreator& DwgDrawingCreator();
/// The name of the drawing unit, which gives the program its viewer and
/// drawing file type.
inline constexpr const char* SDwgDrawingsUnit = "DwgDrawings";

/// The program's drawing viewer as the drawing unit keeps it.
struct TDrawViewerSlot {
    std::unique_ptr<IDrawViewer> Viewer;
};

/// The file type the running program's drawing unit registered; -1 when
/// there is none.
int DwgDrawingFileType();

/// Adds the drawing unit: its start makes the drawing viewer and, when that
/// succeeded, registers the drawing file type; its end frees the viewer.
void AddDwgDrawingsUnit(TProgramUnits& Program);

} // namespace ovl
