#pragma once
// The four-function calculator of the number edits: its arithmetic on the
// edit's text (a value type and free functions, no widgets) and the panel of
// buttons that drops down under the edit.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QToolButton;

namespace ovl {

struct TFormatSettings;

/// Captions of the calculator's buttons that are not digits.
inline constexpr const char* SCalculatorBackspace = "Забой";
inline constexpr const char* SCalculatorClear = "Очистить";
inline constexpr const char* SCalculatorMore = "Ещё...";

/// Pending two-operand operations (values of FCalculatorOperation).
enum TCalculatorOperation : std::uint8_t {
    coNone = 0,
    coAdd = 1,
    coSubtract = 2,
    coMultiply = 3,
    coDivide = 4,
    coPower = 5,
};

/// What the calculator works on: the edit's text and its remembered state.
/// Operation is one of TCalculatorOperation.
struct TCalculatorState {
    std::string Text = "0";
    double Operand = 0;
    std::uint8_t Operation = coNone;
    /// The next digit starts a new number.
    bool NewNumber = false;
};

/// Appends digit d ('0'..'9'), replacing a lone "0" or a finished number.
void CalculatorDigit(TCalculatorState& s, char d);
/// Drops the last character; a single character becomes "0".
void CalculatorBackspace(TCalculatorState& s);
/// Forgets the operand and the pending operation; the text becomes "0".
void CalculatorClear(TCalculatorState& s);
/// Puts or removes a leading "-".
void CalculatorChangeSign(TCalculatorState& s);
/// Appends separator unless the text already holds it.
void CalculatorDecimal(TCalculatorState& s, char separator);
/// Square root of the shown number. False (text kept) for a negative one.
bool CalculatorSqrt(TCalculatorState& s, const TFormatSettings& fs);
/// 1/x of the shown number. False (text kept) for zero.
bool CalculatorReciprocal(TCalculatorState& s, const TFormatSettings& fs);
/// Completes the pending operation: operand op shown number. False (text
/// kept) when it cannot be computed (division by zero, an invalid power or
/// an overflow); the operation is finished either way.
bool CalculatorResult(TCalculatorState& s, const TFormatSettings& fs);
/// Completes the pending operation, then remembers the shown number and op.
/// False when the pending one could not be computed.
bool CalculatorOperation(TCalculatorState& s, TCalculatorOperation op, const TFormatSettings& fs);

/// The calculator's actions, as its buttons and keys name them.
enum TCalculatorAction {
    cakDigit,
    cakBackspace,
    cakClear,
    cakMore,
    cakChangeSign,
    cakDecimal,
    cakAdd,
    cakSubtract,
    cakMultiply,
    cakDivide,
    cakPower,
    cakSqrt,
    cakReciprocal,
    cakResult,
};

/// Applies one action (digit: the digit of cakDigit) to the state; false when
/// the value cannot be computed (the shown number then stays). cakMore
/// changes nothing: the edit handles it.
bool ApplyCalculatorAction(TCalculatorState& s, TCalculatorAction action, char digit,
                           const TFormatSettings& fs);

/// Maps a key typed while the calculator is shown to its action; digit gets
/// the digit, flash the caption of the button to flash ("" for none).
/// False for keys the calculator does not take. Enter is '\r'.
bool CalculatorKeyAction(char32_t key, TCalculatorAction& action, char& digit, std::string& flash);

/// The panel of 23 buttons (163 x 138 pixels). It does not own the state:
/// every click calls the handler with the action (and the digit).
class TCalculatorPanel : public QWidget {
public:
    using THandler = std::function<void(TCalculatorAction action, char digit)>;
    /// showMore: the "Ещё..." button is there (only when something answers cakMore).
    TCalculatorPanel(THandler handler, bool showMore = false, QWidget* parent = nullptr);

    /// The button with this caption (nullptr when none).
    QToolButton* ButtonByCaption(const std::string& caption) const;
    /// Shows the button with this caption pressed for 50 ms.
    void Flash(const std::string& caption);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    THandler FHandler;
};

} // namespace ovl
