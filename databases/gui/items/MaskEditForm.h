#pragma once
// The edit-mask editor: the mask written by hand or taken from samples
// (built in, or loaded from ".dem" files of lines "description | sample |
// mask"), tried out in a test field.

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovl {

class TTextEdit;

/// The mask of a sample line: the text after its second "|", less the one
/// blank that follows it; empty when the line has fewer than two "|".
std::string MaskSampleMask(const std::string& Line);
/// Whether the line has a mask part (two "|").
bool MaskSampleHasMask(const std::string& Line);
/// The description: the text before the first "|", without the blank
/// before it.
std::string MaskSampleDescription(const std::string& Line);
/// The sample text between the two "|", without the blanks around it.
std::string MaskSampleText(const std::string& Line);
/// The sample as the list shows it: laid out on the line's mask.
std::string MaskSampleShown(const std::string& Line);
/// The built-in samples.
std::vector<std::string> DefaultMaskSamples();
/// The sample lines of a ".dem" text (UTF-8, else Windows-1251), empty
/// lines dropped; raises Exception("Неверная маска") when any line has no
/// mask.
std::vector<std::string> ReadMaskSamples(const std::string& Bytes);

/// The dialog "Редактор маски для редактирования текста".
class TMaskEditForm : public QDialog {
public:
    explicit TMaskEditForm(QWidget* parent = nullptr);
    ~TMaskEditForm() override;

    /// The mask (the active control).
    QLineEdit& InputMask() const { return *FInputMask; }
    /// The samples, one line each.
    QListWidget& ListBox() const { return *FListBox; }
    /// The mask tried out.
    TTextEdit& TestEdit() const { return *FTestEdit; }
    /// The blank character (at most one).
    QLineEdit& Blanks() const { return *FBlanks; }
    /// The mask's save-literals flag.
    QCheckBox& SaveMaskCheck() const { return *FSaveMaskCheck; }
    /// Loads samples from a file.
    QPushButton& Masks() const { return *FMasks; }
    QPushButton& OKBtn() const { return *FOKBtn; }
    QPushButton& CancelBtn() const { return *FCancelBtn; }
    /// The lines of the list.
    std::vector<std::string> Samples() const;
    /// Replaces the lines of the list.
    void SetSamples(const std::vector<std::string>& Lines);
    /// Where the open dialog of Masks starts.
    void SetSamplesFolder(std::string Folder) { FSamplesFolder = std::move(Folder); }

private:
    class TSampleDelegate;

    void InputMaskChange();
    void BlanksChange();
    void ListBoxSelect();
    void MasksClick();

    QLabel* FLabelMask;
    QLineEdit* FInputMask;
    QLabel* FLabelSamples;
    QListWidget* FListBox;
    QLabel* FLabelTest;
    TTextEdit* FTestEdit;
    QLabel* FLabelBlank;
    QLineEdit* FBlanks;
    QCheckBox* FSaveMaskCheck;
    QPushButton* FMasks;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
    QGroupBox* FGroupBox1;
    std::string FSamplesFolder;
    bool FInEditChange = false;
};

/// Runs the editor through the dialog service on Value; after OK Result is
/// the mask written, any other answer raises EAbort.
void EditInputMask(const std::string& Value, std::string& Result);

} // namespace ovl
