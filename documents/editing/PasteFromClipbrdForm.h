#pragma once
// The special paste: the figures of the clipboard inserted into a vector
// layer several times, as a grid of copies with an offset of the first one,
// a number of copies and a step along each axis, optionally without the copy
// at the first position. The dialog keeps its values from one use to the
// next; only values the user accepted are kept.

#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace ovl {

class THelpLink;
class TFloatEdit;
class TIntegerEdit;
class TStorage;
class TVectorContainer;
class TVectorLayer;

inline constexpr const char* SPasteSpecialCaption = "Специальная вставка";
inline constexpr const char* SPasteSpecialHelpTopic = "Chapter7-3.htm#pic-7-4";
inline constexpr const char* SPasteCountRange = "Число копий должно быть целым от %d до %d";
inline constexpr const char* SPasteNotANumber = "Значение должно быть числом";

/// What the user asked of a special paste.
struct TPasteFromClipboardValues {
    /// Offset of the first copy (model units).
    double DX = 0;
    double DY = 0;
    /// Copies along each axis, 1 .. TPasteFromClipbrdForm::MaxCount.
    int CountX = 1;
    int CountY = 1;
    /// Step between copies (model units); unused along an axis of one copy.
    double StepX = 0;
    double StepY = 0;
    /// Leave out the copy at the first position (when more than one is asked).
    bool SkipOriginal = false;
};

class TPasteFromClipbrdForm : public QDialog {
public:
    /// Largest number of copies along one axis.
    static constexpr int MaxCount = 1000;
    /// Client size (pixels).
    static constexpr int FormWidth = 208;
    static constexpr int FormHeight = 212;

    /// The dialog with the values of its last accepted use.
    explicit TPasteFromClipbrdForm(QWidget* parent = nullptr);
    ~TPasteFromClipbrdForm() override;

    /// The values as the fields hold them.
    TPasteFromClipboardValues Values() const;
    /// Enables the check box and the step fields by the counts.
    void MXEditChange();

    TFloatEdit* DXEdit() const { return FDXEdit; }
    TFloatEdit* DYEdit() const { return FDYEdit; }
    TIntegerEdit* MXEdit() const { return FMXEdit; }
    TIntegerEdit* MYEdit() const { return FMYEdit; }
    TFloatEdit* StepXEdit() const { return FStepXEdit; }
    TFloatEdit* StepYEdit() const { return FStepYEdit; }
    QLabel* LabelStepX() const { return FLabelStepX; }
    QLabel* LabelStepY() const { return FLabelStepY; }
    QCheckBox* CheckBox() const { return FCheckBox; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }
    const THelpLink& HelpLink() const { return *FHelpLink; }

private:
    /// The font of the dialog (pixels) and the smallest it may shrink to.
    static constexpr int DialogFontPixels = 12;
    static constexpr int MinFontPixels = 9;

    /// Shrinks the dialog's font until every caption fits its place.
    void FitCaptions();
    /// Checks the fields, keeps the values and closes with mrOk; raises on
    /// a value out of its range (the dialog stays open).
    void OKBtnClick();
    void CheckFields() const;
    void RestoreValues();
    void SaveValues();

    TFloatEdit* FDXEdit;
    TFloatEdit* FDYEdit;
    TIntegerEdit* FMXEdit;
    TIntegerEdit* FMYEdit;
    TFloatEdit* FStepXEdit;
    TFloatEdit* FStepYEdit;
    QLabel* FLabelStepX;
    QLabel* FLabelStepY;
    QCheckBox* FCheckBox;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
    TStorage* FStorage;
    std::unique_ptr<THelpLink> FHelpLink;
};

/// Shows the dialog modally through the dialog service; true with the
/// values on OK, false on Cancel.
bool ExecutePasteFromClipboardDialog(TPasteFromClipboardValues& Values);

/// Runs the special paste of Layer's clipboard into Layer as one undo step;
/// the copies end selected. True when at least one figure was pasted; false
/// without a container, a layer or a clipboard, or when cancelled.
bool PasteFromClipboardSpecial(TVectorContainer* Container, TVectorLayer* Layer);

} // namespace ovl
