#pragma once
// Choosing a computer of the network. Its neighbourhood cannot be browsed
// here, so the dialog asks for the computer's name in an input box that runs
// through the dialog service.

#include <string>

namespace ovl {

/// Caption of the input box.
inline constexpr const char* SComputerDialogCaption = "Выбор компьютера";

/// Picks a computer by its name.
class TComputerDialog {
public:
    /// The prompt of the input box.
    const std::string& Instruction() const { return FInstruction; }
    void SetInstruction(const std::string& value) { FInstruction = value; }
    /// The computer offered at start; after a confirmed run, the one given.
    const std::string& Computer() const { return FComputer; }
    void SetComputer(const std::string& value) { FComputer = value; }
    /// Kept for the callers that set it; the input box is placed by the service.
    bool ScreenCenter() const { return FScreenCenter; }
    void SetScreenCenter(bool value) { FScreenCenter = value; }

    /// Asks for the name; true when one was confirmed (Computer then holds it,
    /// without surrounding blanks and leading backslashes). Cancel or an empty
    /// name answer false and leave Computer.
    bool Execute();

private:
    std::string FInstruction;
    std::string FComputer;
    bool FScreenCenter = false;
};

} // namespace ovl
