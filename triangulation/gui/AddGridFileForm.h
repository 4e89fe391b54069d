#pragma once
// The dialog in which the user describes a regular grid's raw data file.

#include <QDialog>

#include <array>
#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ovl {

class TCustomGridData;
class TFileEdit;
class TFloatEdit;
class THelpLink;
class TIntegerEdit;
class TStorage;
struct TGridDescription;

/// Texts of the dialog.
inline constexpr const char* SAddGridFileCaption = "Добавление файла регулярных данных";
inline constexpr const char* SAddGridFileLabel = "Файл с регулярными данными:";
inline constexpr const char* SAddGridFileDialogTitle = "Выбор файла регулярных отчётов";
inline constexpr const char* SAddGridDataType = "Тип данных в файле";
inline constexpr std::array<const char*, 6> SAddGridDataTypes{
    "Беззнаков. целые (1 байт)", "Знаковые целые (2 байта)", "Знаковые целые (4 байта)",
    "Вещест. Single (4 байта)",  "Вещест. Double (8 байт)",  "Вещест. Extended (10 байт)"};
inline constexpr const char* SAddGridCounts = "Количество отчётов";
inline constexpr const char* SAddGridSteps = "Шаг отчётов";
inline constexpr const char* SAddGridCorner = "Координаты левого верхнего угла";
inline constexpr const char* SAddGridScaling = "Масштабирование значений";
inline constexpr const char* SAddGridHorizontal = "По горизонтали:";
inline constexpr const char* SAddGridVertical = "По вертикали:";
inline constexpr const char* SAddGridLeft = "Слева:";
inline constexpr const char* SAddGridTop = "Сверху:";
inline constexpr const char* SAddGridFactor = "Множитель:";
inline constexpr const char* SAddGridOffset = "Смещение:";
inline constexpr const char* SAddGridCancel = "Отмена";
inline constexpr const char* SAddGridNoFileName = "Имя файла с данными не задано";
inline constexpr const char* SAddGridNoFile = "Указанный файл с данными не существует";
/// The dialog's help topic.
inline constexpr const char* SAddGridHelpTopic = "TAddGridFileForm";

/// The grid description dialog: the data file (chosen at once when the
/// dialog comes up), the cell type, the counts, steps and corner, and the
/// value scaling. The file, type, counts, steps and corner are kept between
/// runs.
class TAddGridFileForm : public QDialog {
public:
    explicit TAddGridFileForm(QWidget* Parent = nullptr);
    ~TAddGridFileForm() override;

    /// Fills Description from the fields.
    void GetDescription(TGridDescription& Description) const;
    /// The selected cell type (0 .. 5).
    int DataTypeIndex() const;
    void SetDataTypeIndex(int Index);

    /// The controls.
    TFileEdit* FilenameEdit;
    std::array<QRadioButton*, 6> RadioGroupDataType{};
    QGroupBox* RadioGroupBox;
    TIntegerEdit* EditCountX;
    TIntegerEdit* EditCountY;
    TFloatEdit* EditStepX;
    TFloatEdit* EditStepY;
    TFloatEdit* EditLeft;
    TFloatEdit* EditTop;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;
    TFloatEdit* EditCellFactor;
    TFloatEdit* EditCellOffset;
    /// The help topic.
    THelpLink* HelpLink() const { return FHelpLink.get(); }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    /// Closes with OK unless the file is missing (the error is raised).
    void ButtonOkClick();
    /// The listed values to and from the storage.
    void SaveValues();
    void RestoreValues();

    TStorage* FStorage;
    std::unique_ptr<THelpLink> FHelpLink;
    bool FActivated = false;
};

/// Runs the dialog through the dialog service; true with Description
/// filled when the user pressed OK.
bool ExecuteAddGridFileForm(TGridDescription& Description, QWidget* Parent = nullptr);
/// TCustomGridData::EditProperties with this dialog.
void EditGridProperties(TCustomGridData& Grid, QWidget* Parent = nullptr);

} // namespace ovl
