#pragma once
// The explicit, ordered start-up list of the program: units register their
// initialisation and finalisation work here instead of in static
// constructors. The program owns one list and passes it to every unit.

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovl {

/// A start-up step failed, was registered twice or came too late; the message
/// names the step.
class EStartupError : public Exception {
public:
    using Exception::Exception;
};

/// Work of one start-up step.
using TStartupProc = std::function<void()>;

/// The start-up list. Two kinds of entries:
///
/// - Units (AddUnit): Initialize runs their initialisations in the order they
///   were added; Finalize runs the finalisations of the units that were
///   initialised, in reverse order.
/// - Ordered procedures (AddInitProc, AddFinalizationProc) with an order byte:
///   order 255 runs first, then 0, 1, ..., 9, and within one order the order
///   of adding; procedures of any other order never run. Initialize runs the
///   init procedures after all units (units may add them while initialising);
///   Finalize runs the finalisation procedures before the units' own
///   finalisations.
///
/// Names are unique per kind. Both Initialize and Finalize run once.
class TStartupList {
public:
    TStartupList();
    /// Finalises when Initialize ran and Finalize did not; errors are dropped.
    ~TStartupList();
    TStartupList(const TStartupList&) = delete;
    TStartupList& operator=(const TStartupList&) = delete;

    /// Adds a unit with its initialisation and finalisation (either may be
    /// empty). Raises EStartupError for a name already added or when
    /// Initialize has begun.
    void AddUnit(const std::string& name, TStartupProc init, TStartupProc fini = {});
    /// Adds an ordered start-up procedure; an empty `proc` is ignored. Raises
    /// EStartupError for a name already added or once the init procedures
    /// have begun to run (a unit's initialisation may still add them).
    void AddInitProc(const std::string& name, TStartupProc proc, std::uint8_t order);
    /// Adds an ordered finalisation procedure; an empty `proc` is ignored.
    /// Raises EStartupError for a name already added or once Finalize has
    /// begun.
    void AddFinalizationProc(const std::string& name, TStartupProc proc, std::uint8_t order);

    /// Runs the units' initialisations, then the init procedures. The first
    /// failure stops it and raises EStartupError naming the step; the units
    /// initialised so far are finalised by Finalize. Later calls do nothing.
    /// Raises EStartupError after Finalize.
    void Initialize();
    /// Runs the finalisation procedures (a failing one is skipped), then the
    /// finalisations of the initialised units in reverse order. Every step
    /// runs even when one fails; afterwards the first unit failure is raised
    /// as EStartupError naming it. Later calls do nothing.
    void Finalize();

    /// True once Initialize has been called.
    bool Initialized() const { return FPhase != phIdle; }
    /// True once Finalize has been called.
    bool Finalized() const { return FPhase >= phFinalizing; }

    /// The ranking of an order byte: 255 -> 0, 0..9 -> 1..10; -1 for an order
    /// that never runs.
    static int OrderRank(std::uint8_t order);

private:
    struct TUnit {
        std::string Name;
        TStartupProc Init;
        TStartupProc Fini;
    };
    struct TOrderedProc {
        std::string Name;
        TStartupProc Proc;
        std::uint8_t Order = 0;
    };
    /// Where the list is in its life; only ever moves forward.
    enum TPhase { phIdle, phInitUnits, phInitProcs, phInitialized, phFinalizing };

    /// Ordered procedures sorted for running, never-running ones left out.
    static std::vector<const TOrderedProc*> RunOrder(const std::vector<TOrderedProc>& procs);

    std::vector<TUnit> FUnits;
    std::vector<TOrderedProc> FInitProcs;
    std::vector<TOrderedProc> FFinalizationProcs;
    /// Number of leading units whose initialisation completed.
    std::size_t FInitializedUnits = 0;
    TPhase FPhase = phIdle;
};

} // namespace ovl
