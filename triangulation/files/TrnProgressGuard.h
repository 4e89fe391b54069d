#pragma once
// The progress of a triangulation file's load or save.

#include "base/Progress.h"

#include <cstdint>
#include <utility>

namespace ovl {

/// One progress operation when the triangulation asks for progress, stepped
/// in batches, closed on every exit.
class TTrnProgressGuard {
public:
    /// Opens an operation of Total records when Use and Total > 0.
    TTrnProgressGuard(bool Use, std::int64_t Total, const char* Caption)
        : FUse(Use && Total > 0), FScope(Total, Caption, DefaultProgressSteps, FUse)
    {
    }
    TTrnProgressGuard(const TTrnProgressGuard&) = delete;
    TTrnProgressGuard& operator=(const TTrnProgressGuard&) = delete;
    /// One record done.
    void Step()
    {
        if (FUse && ++FPending == Batch)
            Flush();
    }
    /// N records done at once.
    void Advance(std::int64_t N)
    {
        if (FUse && (FPending += static_cast<int>(N)) >= Batch)
            Flush();
    }
    /// Shows the records counted since the last display.
    void Flush()
    {
        if (FUse && FPending > 0)
            FScope.Step(std::exchange(FPending, 0));
    }

private:
    // Progress is stepped in batches; its display has few steps anyway.
    static constexpr int Batch = 256;
    bool FUse;
    TScopedProgress FScope;
    int FPending = 0;
};

} // namespace ovl
