/*
 * Asks for a computer name in an input box, trims it and keeps it only when something is left.
 */
#include "controls/dialogs/ComputerDialog.h"

#include "platform/ui/DialogService.h"

namespace ovl {

namespace {

/// name without surrounding blanks and the "\\" of a network name.
std::string ComputerName(const std::string& name)
{
    const std::size_t first = name.find_first_not_of(" \t\\");
    if (first == std::string::npos)
        return {};
    const std::size_t last = name.find_last_not_of(" \t");
    // Both indexes point at kept characters: in " \\SRV " first is 3 and last is 5, giving "SRV".
    return name.substr(first, last - first + 1);
}

} // namespace

bool TComputerDialog::Execute()
{
    std::string name = FComputer;
    if (!InputQuery(SComputerDialogCaption, FInstruction, name))
        return false;
    name = ComputerName(name);
    if (name.empty())
        return false;
    FComputer = name;
    return true;
}

} // namespace ovl
