#pragma once
// The calculator dialog: the user types an expression or builds it from
// buttons and from the list of functions, constants and fields, evaluates it
// and accepts its value. The number edits open it through "Ещё...".

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace ovl {

class TDatasetCalculator;
class TExStatusBar;
class TTextEdit;

/// Which result kinds the calculator may accept.
enum TRequiredKind : std::uint8_t { reqNone, reqInteger, reqFloat };

/// Texts the dialog shows.
inline constexpr const char* SVisualCalcCaption = "Калькулятор";
inline constexpr const char* SVisualCalcError = "Ошибка";
inline constexpr const char* SVisualCalcNotCalculated = "Выражение не вычислено";
inline constexpr const char* SVisualCalcMustBeInteger =
    "Результат выражения должен быть целочисленным";
inline constexpr const char* SVisualCalcMustBeNumber = "Результат выражения должен быть числовым";
/// Description of a field's row; %s is the field's display name.
inline constexpr const char* SVisualCalcFieldRow = "Поле \"%s\"";

/// The dialog "Калькулятор". Edits Calculator's expression; OK is offered
/// once an expression has given a result of the required kind.
class TVisualCalcForm : public QDialog {
public:
    explicit TVisualCalcForm(QWidget* parent = nullptr);
    ~TVisualCalcForm() override;

    /// The calculator that evaluates (owned); attach a dataset to offer its
    /// fields and aggregates.
    TDatasetCalculator& Calculator() const { return *FCalculator; }
    /// Editing the expression leaves OK enabled (false by default).
    bool OkAllwaysEnabled() const { return FOkAllwaysEnabled; }
    void SetOkAllwaysEnabled(bool Value) { FOkAllwaysEnabled = Value; }
    /// Which results may be accepted (reqNone by default).
    TRequiredKind RequiredKind() const { return FRequiredKind; }
    void SetRequiredKind(TRequiredKind Value) { FRequiredKind = Value; }
    /// The expressions evaluated, newest first: the expression's drop-down
    /// list. Evaluations add to it.
    const std::vector<std::string>& History() const { return FHistory; }
    void SetHistory(std::vector<std::string> Value);

    TTextEdit& EditExpression() const;
    /// The result text (disabled).
    QLineEdit& EditResult() const { return *FEditResult; }
    QTreeWidget& ListView() const;
    QPushButton& ButtonOk() const { return *FButtonOk; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    QPushButton& ButtonCalc() const { return *FButtonCalc; }
    TExStatusBar& StatusBar() const { return *FStatusBar; }
    /// The speed button with Caption ("0".."9", "+", "div", "≠", ...), or nullptr.
    QToolButton* SpeedButton(const std::string& Caption) const;

    /// Replaces the expression's selection by Text; a "$" in Text marks
    /// where the caret goes (else after Text), and when Text opens a
    /// bracket the replaced selection goes in at the caret, so Abs($) over
    /// "x+1" gives "Abs(x+1)".
    void InsertIntoExpression(const std::string& Text);
    /// Inserts the focused list row's text (nothing without one).
    void InsertFocusedRow();
    /// Evaluates the expression and shows the result or the error.
    void ButtonCalcClick();
    /// Accepts when the result converts to the required kind; otherwise
    /// says why and stays open.
    void ButtonOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TExpressionEdit;
    class TFunctionList;

    void BuildKeypad(QGridLayout& Grid);
    void FillList();
    void EditExpressionChange();
    void SetStatus(const std::string& Text);
    void MakeDefault(QPushButton& Button);

    std::unique_ptr<TDatasetCalculator> FCalculator;
    bool FOkAllwaysEnabled = false;
    TRequiredKind FRequiredKind = reqNone;
    std::vector<std::string> FHistory;

    QLabel* FLabelMain;
    TExpressionEdit* FEditExpression;
    std::vector<QToolButton*> FSpeedButtons;
    QLabel* FLabel2;
    QLineEdit* FEditResult;
    QLabel* FLabelUvailable;
    TFunctionList* FListView;
    QPushButton* FButtonOk;
    QPushButton* FButtonCancel;
    QPushButton* FButtonCalc;
    TExStatusBar* FStatusBar;
};

/// Opens the calculator on Value (its shortest text with "." as decimal
/// point, selected) with the history kept under RegistryKey (empty: the
/// program's branch followed by "\Calculator"), which is saved again however
/// the dialog ends. Answers the number shown as the result when the user
/// accepts (an expression giving 1/3 answers 0.33333333); a cancelled dialog
/// raises EAbort.
double ShowFloatCalculator(double Value, const std::string& RegistryKey = "");

/// The same requiring an integer result, starting from the decimal text of
/// Value; answers the integer result.
int ShowIntegerCalculator(int Value, const std::string& RegistryKey = "");

} // namespace ovl
