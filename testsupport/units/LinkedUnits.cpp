#include "testsupport/units/LinkedUnits.h"

#include "platform/rtl/ProgramUnits.h"

#include <memory>

namespace ovl::test {

namespace {

// A test binary is one program: its units start once, before the first test,
// and end after the last.
std::unique_ptr<TProgramUnits>& Slot()
{
    static std::unique_ptr<TProgramUnits> Program;
    return Program;
}

} // namespace

TProgramUnits& StartLinkedUnits()
{
    std::unique_ptr<TProgramUnits>& Program = Slot();
    if (!Program) {
        Program = std::make_unique<TProgramUnits>();
        RegisterLinkedUnits(*Program);
        Program->Initialize();
    }
    return *Program;
}

void StopLinkedUnits()
{
    Slot().reset();
}

} // namespace ovl::test
