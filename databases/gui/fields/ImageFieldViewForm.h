#pragma once
// The picture viewer: shows and edits a picture field of the current record
// at one of five scales and follows the record as the dataset moves.

#include "databases/gui/fields/FieldViewFrame.h"

#include <QImage>

#include <array>

class QActionGroup;
class QLabel;
class QPrinter;
class QScrollArea;

namespace ovl {

class TDataSet;

/// One tool window reused by every request (ShowImageFieldView).
class TImageFieldViewForm : public TFieldViewFrame {
public:
    explicit TImageFieldViewForm(QWidget* parent = nullptr);
    ~TImageFieldViewForm() override;

    /// The picture shown (null when none).
    const QImage& Picture() const { return FPicture; }
    /// The image control (its size is the picture's at the scale).
    QLabel& Image() const { return *FImage; }
    /// The label shown instead of a picture.
    QLabel& LabelEmpty() const { return *FLabelEmpty; }
    QScrollArea& ScrollBox() const { return *FScrollBox; }
    /// The printer the print command asks for and prints on. Owned.
    QPrinter& Printer() const { return *FPrinter; }
    /// 1..5: 4:1, 2:1, 1:1, 1:2, 1:4.
    int Scale() const { return FScale; }
    /// Chooses a scale (its action's tag), applies it and shows the status.
    void SetScale(int value);
    QAction& ViewAdjustWindow() const { return *FViewAdjustWindow; }
    /// The scale action of tag 1..5.
    QAction& ScaleAction(int tag) const { return *FScales.at(size_t(tag - 1)); }

    /// Shows `field` of `dataSet`'s records; detached for no picture field.
    void Attach(TDataSet* dataSet, TField* field, bool navigate);
    void Detach(TField* field);
    /// Reads the picture from the field.
    void LoadImage();
    /// Sizes the window to the picture (the empty label when none).
    void AdjustWindow();
    void UpdateActions() override;
    void Print() override;
    void Load() override;
    void Save() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;

protected:
    void RecordChanged(TField* field) override;

private:
    bool FieldPresent() const;
    void ApplyScale();
    void ShowStatus();
    void WriteImage(const QImage& image);

    QScrollArea* FScrollBox;
    QWidget* FCanvas;
    QLabel* FImage;
    QLabel* FLabelEmpty;
    QImage FPicture;
    std::unique_ptr<QPrinter> FPrinter;
    int FScale = 3;
    QAction* FViewAdjustWindow;
    QMenu* FScaleItem;
    std::array<QAction*, 5> FScales{};
};

/// Whether a field's type is one the picture viewer shows.
bool IsPictureField(const TField* field);

/// Shows a picture field in the picture window (the open one or a new one at
/// scale 3) and answers it; for no field or another type the open window
/// takes the field, is detached and shows no picture, and nullptr is answered.
TImageFieldViewForm* ShowImageFieldView(TDataSet* DataSet, TField* Field, bool Navigate);

} // namespace ovl
