#pragma once
// Choosing the target of an export to a drawing or document format: one
// operation per family (DWG/DXF, 2D DWF, 3D DWF, PDF, SVG), each a save
// dialog with the family's file types, a proposed name that does not exist
// yet, and the chosen variant as the writers' numbers. The export folder is
// shared by the families and kept in the registry across runs.

#include <memory>
#include <string>

namespace ovl {

class TExportSaveDialog;
class TMapViewUnit;
class TStartupList;

inline constexpr const char* SToDwgTitle = "Экспорт в формат AutoCAD DWG/DXF";
inline constexpr const char* SToDwf2DTitle = "Экспорт в файл Autodesk 2D DWF (Design Web Format)";
inline constexpr const char* SToDwf3DTitle = "Экспорт в файл Autodesk 3D DWF (Design Web Format)";
inline constexpr const char* SToPdfTitle = "Экспорт в файл Adobe PDF (Portable Document Format)";
inline constexpr const char* SToSvgTitle = "Экспорт в файл W3C SVG (Scalable Vector Graphics)";
inline constexpr const char* SDwf2DFilter =
    "Чертежи Autodesk 2D Design Web Format 6.0 Binary Compressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 6.0 Binary Uncompressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 6.0 ASCII (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 5.5 Binary Compressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 5.5 Binary Uncompressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 5.5 ASCII (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 4.2 Binary Compressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 4.2 Binary Uncompressed (*.dwf)|*.dwf|"
    "Чертежи Autodesk 2D Design Web Format 4.2 ASCII (*.dwf)|*.dwf";
inline constexpr const char* SDwf3DFilter = "Чертежи Autodesk 3D Design Web Format (*.dwf)|*.dwf";
inline constexpr const char* SPdfFilter =
    "Документы Adobe Portable Document Format 1.5 (Acrobat 6.0) (*.pdf)|*.pdf|"
    "Документы Adobe Portable Document Format 1.4 (Acrobat 5.0) (*.pdf)|*.pdf";
inline constexpr const char* SSvgFilter =
    "Векторные рисунки Scalable Vector Graphics (*.svg)|*.svg";
/// The key under the product's branch and the value of the export folder.
inline constexpr const char* DwgExportKey = "\\Dwg";
inline constexpr const char* DwgExportPathValue = "ExportPath";

/// The export dialogs of the program: one object, made with the program,
/// whose shared dialog is made on first use. Every operation answers true
/// when the user confirmed, false (the file name empty) when cancelled.
/// DocumentFileName is the exported document's file ("" for none);
/// FileNameTemplate the name to start from without one.
class DwgExportDialog {
public:
    /// Dialogs whose DWG dialog previews on unit.
    explicit DwgExportDialog(TMapViewUnit& unit);
    ~DwgExportDialog();
    DwgExportDialog(const DwgExportDialog&) = delete;
    DwgExportDialog& operator=(const DwgExportDialog&) = delete;

    /// DWG, DWT and DXF; SaveAsType the save-as value of the chosen type.
    bool ToDwg(const std::string& DocumentFileName, const std::string& FileNameTemplate,
               std::string& DwgFileName, int& SaveAsType);
    /// 2D DWF; DwfFormat 0 binary compressed, 1 uncompressed, 2 ASCII;
    /// DwfVersion 600, 55 or 42.
    bool ToDwf2D(const std::string& DocumentFileName, const std::string& FileNameTemplate,
                 std::string& DwfFileName, int& DwfFormat, int& DwfVersion);
    /// 3D DWF.
    bool ToDwf3D(const std::string& DocumentFileName, const std::string& FileNameTemplate,
                 std::string& DwfFileName);
    /// PDF; PdfVersion 15 or 14.
    bool ToPdf(const std::string& DocumentFileName, const std::string& FileNameTemplate,
               std::string& PdfFileName, int& PdfVersion);
    /// SVG.
    bool ToSvg(const std::string& DocumentFileName, const std::string& FileNameTemplate,
               std::string& SvgFileName);

    /// The export folder of the running program ("" before it is known).
    std::string ExportFolder() const;
    /// Writes the export folder into the registry when the shared dialog was
    /// made; a key that cannot be written is skipped.
    void WriteExportFolder();

    /// The name proposed for the export: DocumentFileName (whose folder
    /// becomes InitialDir when that is empty) or FileNameTemplate without its
    /// extension, followed by the first number n from 1 for which no file
    /// exists, and Extension; without folder.
    static std::string SuggestedName(std::string& InitialDir, const std::string& DocumentFileName,
                                     const std::string& FileNameTemplate,
                                     const std::string& Extension);

private:
    /// The shared dialog, made (with the remembered folder) on first use.
    TExportSaveDialog& Shared();
    bool RunShared(const std::string& title, const std::string& filter, const std::string& ext,
                   const std::string& DocumentFileName, const std::string& FileNameTemplate,
                   std::string& fileName, int& filterIndex);

    TMapViewUnit& FUnit;
    std::unique_ptr<TExportSaveDialog> FShared;
};

/// Adds the export dialog unit: its end writes the export folder.
void AddDwgExportDialogUnit(TStartupList& List, DwgExportDialog& Dialog);

} // namespace ovl
