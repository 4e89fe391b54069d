#pragma once
// The open dialog of layer files: its preview opens the selected file as a
// layer of a small composition of its own and draws that.

#include "figures/DataClientCreator.h"
#include "mapview/dialogs/CustomPreviewDialog.h"

#include <memory>

namespace ovl {

class TDocumentsUnit;
class TFileManager;
class TLayeredComposition;
struct TFileDialogRequest;

/// The open dialog with a layer preview; the filter lists every layer file
/// format that can be opened.
class TOpenLayerDialog : public TCustomPreviewDialog {
public:
    /// The dialog over the documents of Documents and the map views of View.
    TOpenLayerDialog(TDocumentsUnit& Documents, TMapViewUnit& View, QWidget* Parent = nullptr);
    ~TOpenLayerDialog() override;

    /// The composition the previewed file is opened in.
    TLayeredComposition& Composition() const { return *FComposition; }

protected:
    void DrawPreview(TCustomContainer& View) override;
    TFlatRect GetPreviewExtent() const override;
    std::string GetPictureText() const override;
    /// The file's layer leaves the preview composition; errors ignored.
    void ClosePicture() override;
    /// Opens the selected file as a layer of the preview composition; a
    /// file no layer opens is refused silently (EAbort).
    void LoadPicture() override;

private:
    std::unique_ptr<TLayeredComposition> FComposition;
};

/// The file manager's open dialog of AFileType: the picture preview dialog
/// for the picture type, else the layer dialog; true with the name chosen.
bool RunFileTypeOpenDialog(TDocumentsUnit& Documents, TMapViewUnit& View, TFileManager& Manager,
                           const TFileDialogRequest& Request, TFileType AFileType,
                           std::string& Name);
/// The file manager's save dialog of the picture type: the raster save
/// dialog with the request's name, filter and title; true with the name
/// chosen.
bool RunPictureSaveDialog(TMapViewUnit& View, const TFileDialogRequest& Request, std::string& Name);
/// Gives the process's file manager these dialogs (both units outlive it).
void InstallOpenDialogs(TDocumentsUnit& Documents, TMapViewUnit& View);

} // namespace ovl
