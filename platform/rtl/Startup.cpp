/*
 * Runs registered start-up and clean-up work in a fixed order, with a phase that decides which
 * calls are still accepted. Adding fills three lists; Initialize walks the units and then the
 * ranked procedures, and Finalize runs the ranked clean-up procedures before the units' own. A
 * count of initialised units links the two: Initialize raises it unit by unit and Finalize takes
 * it back to zero.
 */
#include "platform/rtl/Startup.h"

#include <algorithm>
#include <exception>

namespace ovl {

namespace {

constexpr int kRankCount = 11; // 255, then 0..9

std::string Quoted(const std::string& name)
{
    return "Start-up step \"" + name + "\"";
}

// Rethrows the exception being handled to read its text, so it may be called only while one is
// being handled; elsewhere the bare throw ends the program.
std::string CurrentErrorText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

template <class Entry> void CheckUnique(const std::vector<Entry>& entries, const std::string& name)
{
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.Name == name; }))
        throw EStartupError(Quoted(name) + " is already registered");
}

/// Runs `proc`; on failure raises EStartupError naming the step.
void RunStep(const std::string& name, const TStartupProc& proc)
{
    if (!proc)
        return;
    try {
        proc();
    } catch (...) {
        throw EStartupError(Quoted(name) + " failed: " + CurrentErrorText());
    }
}

} // namespace

TStartupList::TStartupList() = default;

TStartupList::~TStartupList()
{
    if (FPhase == phIdle || FPhase == phFinalizing)
        return;
    try {
        Finalize();
    } catch (...) {
        // Swallowed: nobody is left to tell: the program is ending.
    }
}

int TStartupList::OrderRank(std::uint8_t order)
{
    if (order == 255)
        return 0;
    if (order <= 9)
        return order + 1;
    return -1;
}

// The pointers lead into `procs`, which must not grow while the result is in use. Callers set the
// phase first, so the matching Add method already refuses new entries. One scan per rank keeps the
// order of adding within a rank.
std::vector<const TStartupList::TOrderedProc*>
TStartupList::RunOrder(const std::vector<TOrderedProc>& procs)
{
    std::vector<const TOrderedProc*> result;
    for (int rank = 0; rank < kRankCount; ++rank)
        for (const TOrderedProc& p : procs)
            if (OrderRank(p.Order) == rank)
                result.push_back(&p);
    return result;
}

void TStartupList::AddUnit(const std::string& name, TStartupProc init, TStartupProc fini)
{
    if (FPhase != phIdle)
        throw EStartupError(Quoted(name) + " added after start-up began");
    CheckUnique(FUnits, name);
    FUnits.push_back(TUnit{name, std::move(init), std::move(fini)});
}

void TStartupList::AddInitProc(const std::string& name, TStartupProc proc, std::uint8_t order)
{
    if (!proc)
        return;
    // Relies on the order of the TPhase values: phIdle and phInitUnits come before RunOrder
    // collects pointers into this list.
    if (FPhase > phInitUnits)
        throw EStartupError(Quoted(name) + " added after the start-up procedures ran");
    CheckUnique(FInitProcs, name);
    FInitProcs.push_back(TOrderedProc{name, std::move(proc), order});
}

void TStartupList::AddFinalizationProc(const std::string& name, TStartupProc proc,
                                       std::uint8_t order)
{
    if (!proc)
        return;
    if (FPhase == phFinalizing)
        throw EStartupError(Quoted(name) + " added after finalisation began");
    CheckUnique(FFinalizationProcs, name);
    FFinalizationProcs.push_back(TOrderedProc{name, std::move(proc), order});
}

void TStartupList::Initialize()
{
    if (FPhase == phFinalizing)
        throw EStartupError("The start-up list is already finalised");
    if (FPhase != phIdle)
        return;
    FPhase = phInitUnits;
    try {
        // The count rises only after a step returns. If the third of three units fails, it stays
        // at 2, and Finalize undoes the second and the first but not the third.
        for (; FInitializedUnits < FUnits.size(); ++FInitializedUnits) {
            const TUnit& unit = FUnits[FInitializedUnits];
            RunStep(unit.Name, unit.Init);
        }
        FPhase = phInitProcs;
        for (const TOrderedProc* p : RunOrder(FInitProcs))
            RunStep(p->Name, p->Proc);
    } catch (...) {
        // A failed start also counts as done: a second Initialize returns at once, while Finalize
        // or the destructor can still clean up the units that succeeded.
        FPhase = phInitialized;
        throw;
    }
    FPhase = phInitialized;
}

void TStartupList::Finalize()
{
    if (FPhase == phFinalizing)
        return;
    FPhase = phFinalizing;
    for (const TOrderedProc* p : RunOrder(FFinalizationProcs)) {
        try {
            p->Proc();
        } catch (...) {
            // Swallowed: a failing clean-up must not keep the others from running.
        }
    }
    std::string firstError;
    while (FInitializedUnits > 0) {
        const TUnit& unit = FUnits[--FInitializedUnits];
        try {
            RunStep(unit.Name, unit.Fini);
        } catch (const EStartupError& e) {
            // The first failure in running order is that of the latest-added failing unit.
            if (firstError.empty())
                firstError = e.Message();
        }
    }
    if (!firstError.empty())
        throw EStartupError(firstError);
}

} // namespace ovl
