#pragma once
// The open and save dialog with a preview panel at the right of its
// controls: a small map view that shows the selected file once the
// selection has rested 300 ms. Descendants say what a file looks like.

#include "base/values/Colors.h"
#include "records/RectRecords.h"

#include <QFileDialog>

#include <memory>
#include <string>

class QTimer;

namespace ovl {

class TCustomContainer;
class TMapViewUnit;
class TPreviewDialogExtension;

inline constexpr const char* SPreviewUnavailable = "(файл недоступен)";

class TCustomPreviewDialog : public QFileDialog {
public:
    /// Milliseconds the selection rests before the preview loads.
    static constexpr int kPreviewDelay = 300;

    /// An open dialog whose preview view runs on unit (its clock times the
    /// delay); the default extension follows the filter, the navigation and
    /// full-window buttons are shown and "Авто" is ticked.
    explicit TCustomPreviewDialog(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TCustomPreviewDialog() override;

    /// Runs the dialog through the dialog service; true when confirmed,
    /// FileName and FilterIndex then the answer. A cancel brings FileName
    /// back as it was given.
    bool Execute();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    /// "description|masks" pairs joined by "|".
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    /// The pair shown first, and after Execute the pair chosen (from 1).
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    /// The extension (without dot) a name typed without one gets.
    const std::string& DefaultExt() const { return FDefaultExt; }
    /// The default extension follows the chosen filter (true).
    bool AutoDefaultExt() const { return FAutoDefaultExt; }
    void SetAutoDefaultExt(bool value);
    /// The state of "Авто", kept from run to run (true).
    bool AutoPreview() const { return FAutoPreview; }
    void SetAutoPreview(bool value) { FAutoPreview = value; }
    bool NavigationButtons() const { return FNavigationButtons; }
    void SetNavigationButtons(bool value) { FNavigationButtons = value; }
    bool FullWindowButton() const { return FFullWindowButton; }
    void SetFullWindowButton(bool value) { FFullWindowButton = value; }

    /// The preview panel and its timer; nullptr outside Execute.
    TPreviewDialogExtension* Extension() const { return FExtension; }
    QTimer* Timer() const { return FTimer; }
    /// The timer's tick: loads the preview once the selection has rested
    /// kPreviewDelay ms by the unit's clock, else waits for the rest.
    void TimerTick();
    /// Loads the selected file for preview (once per selection).
    void LoadPreview();
    /// The file whose preview is shown or being loaded.
    const std::string& SavedFilename() const { return FSavedFilename; }
    /// The file was loaded for preview.
    bool ValidPicture() const { return FValidPicture; }

protected:
    void SetSaveMode(bool value) { FSaveMode = value; }
    /// The file named by the dialog now (whole).
    std::string DialogFileName() const;

    /// The preview's background (white).
    virtual TColor GetPreviewColor() const { return clWhite; }
    /// Shows what the information button tells; nothing here.
    virtual void ShowFileInfo() {}
    /// Whether the loaded file has information to show; false here.
    virtual bool HasInfo() const { return false; }
    /// Draws the loaded file into view's content; nothing here.
    virtual void DrawPreview(TCustomContainer& view) {}
    /// The loaded file's flat extent; empty here.
    virtual TFlatRect GetPreviewExtent() const { return {}; }
    /// The caption line under the view; "" here.
    virtual std::string GetPictureText() const { return {}; }
    /// Lets the previewed file go.
    virtual void ClosePicture() {}
    /// Loads the file the dialog names; raises to refuse it.
    virtual void LoadPicture() {}

    void showEvent(QShowEvent* event) override;

private:
    void BuildPreview();
    void FreePreview();
    void OnSelectionChange(const QString& path);
    void OnTypeChange();
    void OnClose();
    void ClearPreview();
    void UpdatePreviewControls();
    void UpdateDefaultExt();
    /// Widens the file-type box for the name of every type, its list for
    /// every type with its masks, and the places for their names.
    void FitFileTypes();
    /// The loaded file in a window of its own, run through the dialog service.
    void ShowFullWindow();

    TMapViewUnit& FUnit;
    QTimer* FTimer = nullptr;
    TPreviewDialogExtension* FExtension = nullptr;
    QWidget* FPreviewPanel = nullptr;
    bool FSaveMode = false;
    std::string FSavedFilename;
    std::string FSelected;
    std::uint64_t FLastChange = 0;
    bool FValidPicture = false;
    bool FAutoDefaultExt = true;
    bool FNavigationButtons = true;
    bool FFullWindowButton = true;
    bool FWasLoaded = false;
    /// The dialog was made wider for the panel.
    bool FWidenedForPanel = false;
    /// The timer runs for the current selection.
    bool FPreviewPending = false;
    bool FAutoPreview = true;
    std::string FFileName;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FDefaultExt;
};

} // namespace ovl
