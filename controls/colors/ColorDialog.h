#pragma once
// The modal colour dialog: six ways of picking (the composite colour control
// on image tabs), the old and new colour side by side, channel edits, a
// hexadecimal code edit, OK, cancel and an optional apply button.

#include "controls/colors/ColorControls.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace ovl {

class TExColorDialog;
class TIntegerEdit;
class TTextEdit;

inline constexpr const char* SColorDialogTitle = "Выбор цвета";

/// The pages of the dialog, in tab order.
enum TColorDialogPages {
    cdpHSBHue,
    cdpHSBBrightness,
    cdpHSBWheel,
    cdpRGB3DAdditive,
    cdpCMY3DSubtractive,
    cdpPalettes
};

/// The dialog's form; it exists only while TExColorDialog::Execute runs.
class TColorSelectDlg : public QDialog {
public:
    explicit TColorSelectDlg(QWidget* parent = nullptr);
    ~TColorSelectDlg() override;

    /// The colour being chosen.
    TColor NewColor() const;
    /// Shows a colour in every part of the form.
    void SetNewColor(TColor value);
    /// The colour shown as "old" (the starting or last applied colour).
    TColor OldColor() const { return FOldColor; }
    void SetOldColor(TColor value) { FOldColor = value; }
    /// Sets the component that runs the form (not owned; nullptr for none),
    /// whose OnApply the apply button calls.
    void SetExColorDialog(TExColorDialog* value) { FExColorDialog = value; }

    /// Shows or hides the apply button, shifting OK and cancel beside it.
    void SetApplyVisible(bool visible);
    /// Selects a tab and shows its page.
    void SelectPage(int index);
    /// What the apply button does.
    void ApplyButtonClick();

    QTabBar* TabBar = nullptr;
    QWidget* TabControl = nullptr;
    TColorControls* ColorControls = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* ApplyButton = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TNoEraseBKPaintBox* ColorPaintBox = nullptr;
    TIntegerEdit* IntegerEdit1 = nullptr;
    TIntegerEdit* IntegerEdit2 = nullptr;
    TIntegerEdit* IntegerEdit3 = nullptr;
    TTextEdit* TextEdit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void TabChanged(int index);
    void ChannelChanged();
    void CodeChanged();
    void PaintSample();

    bool FBusy = false;
    bool FChannelEditing = false;
    bool FCodeTyping = false;
    TColor FOldColor = clWhite;
    TExColorDialog* FExColorDialog = nullptr;
};

/// The colour dialog component: carries the settings between runs; every
/// property reads and writes the open form directly.
class TExColorDialog {
public:
    TExColorDialog();
    ~TExColorDialog();
    TExColorDialog(const TExColorDialog&) = delete;
    TExColorDialog& operator=(const TExColorDialog&) = delete;

    /// The colour (the form's new colour while open).
    TColor Color() const;
    void SetColor(TColor value);
    /// The colour as 0xAARRGGBB with the kept alpha; writing keeps its alpha byte.
    int32_t ARGBColor() const;
    void SetARGBColor(int32_t value);
    bool ApplyButtonVisible() const;
    void SetApplyButtonVisible(bool value);
    /// The page shown; values beyond the last page give the last.
    TColorDialogPages ActivePage() const;
    void SetActivePage(int value);
    /// The colour scale of the palette page, 0..50.
    int PaletteIndex() const;
    void SetPaletteIndex(int value);
    /// The cell of the palette page, 0..255.
    int PaletteColorIndex() const;
    void SetPaletteColorIndex(int value);
    /// The dialog's caption.
    const std::string& Title() const;
    void SetTitle(const std::string& value);
    /// Called with this component when the user presses apply.
    std::function<void(TExColorDialog* sender)> OnApply;

    /// Shows the dialog modally; true when the user pressed OK.
    bool Execute();
    /// The form while the dialog runs, else null.
    TColorSelectDlg* Form() const { return FColorSelectDlg; }

private:
    TColorSelectDlg* FColorSelectDlg = nullptr;
    uint8_t FAlphaValue = 255;
    TColor FColor = clWhite;
    bool FApplyButtonVisible = false;
    TColorDialogPages FActivePage = cdpHSBHue;
    int FPaletteIndex = 0;
    int FPaletteColorIndex = 0;
    mutable std::string FTitle = SColorDialogTitle;
};

/// Runs a dialog with the default settings on color; on OK stores the choice.
bool ExecuteColorDialog(TColor& color);

} // namespace ovl
