#pragma once
// The progress service of long operations: nested progress operations,
// positions, slices of the outer bar reserved for nested operations (ranges),
// display hooks and the user's abort. GUI thread only.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TProgramUnits;

/// Message of both abort exceptions.
inline constexpr const char* SProgressAborted = "Операция прервана";

/// The user aborted a long operation.
class EProgressAbort : public Exception {
public:
    EProgressAbort() : Exception(SProgressAborted) {}
};
/// Abort the current operation; a batch may go on with its next item.
class EProgressAbortCur : public EProgressAbort {};
/// Abort this operation and every following one of a batch.
class EProgressAbortAll : public EProgressAbort {};

/// What the service needs of the windowing system. The default (without a
/// GUI) counts ticks of the steady clock and does nothing else.
class TProgressPlatform {
public:
    virtual ~TProgressPlatform();
    /// Milliseconds of a monotonic clock (wraps around).
    virtual std::uint32_t TickCount();
    /// The current local time.
    virtual TDateTime Now();
    /// The outermost operation began: show the busy cursor.
    virtual void BeginBusy() {}
    /// The outermost operation ended: bring the previous cursor back.
    virtual void EndBusy() {}
    /// The display was refreshed: repaint the windows at once.
    virtual void Repaint() {}
    /// Whether the user pressed Escape since the last look.
    virtual bool EscapePressed() { return false; }
};

/// One progress service: the state of the running operations and the hooks
/// through which a host shows them.
class TProgressService {
public:
    TProgressService();
    ~TProgressService();
    TProgressService(const TProgressService&) = delete;
    TProgressService& operator=(const TProgressService&) = delete;

    /// Replaces the platform (nullptr restores the default one).
    void SetPlatform(std::unique_ptr<TProgressPlatform> platform);
    TProgressPlatform& Platform() { return *FPlatform; }

    /// Opens an operation of `count` positions (negative means 0). `steps`
    /// sets how often the display refreshes: every count/steps positions,
    /// every position when 0. Inside a range at level 2 the operation maps
    /// into the range; deeper operations change only the caption.
    void BeginProgress(int count, const std::string& caption, int steps);
    /// Closes the innermost operation; nothing at level 0. It runs as scopes
    /// unwind, where a raise ends the program: the abort query is left for
    /// the next position.
    void EndProgress();
    /// Sets the position of the operation that owns the bar (clamped into
    /// 0..count). May raise EProgressAbortCur or EProgressAbortAll through
    /// the abort query.
    void SetProgressPosition(int position);
    /// Advances the position of the operation that owns the bar by n.
    void StepProgress(int n);
    /// The inner position while a range is active, else the position.
    int GetProgressPosition() const;
    /// True when an operation is open and no range is active.
    bool IsProgressRunning() const;
    /// At level 1 only: replaces the caption and tells OnProgressText.
    void SetProgressText(const std::string& caption);
    /// At level 1 with no range active: reserves outer positions from..to
    /// (to at least from) for the next nested operation.
    void BeginProgressRange(int from, int to);
    /// Releases the range and moves the outer bar to its end; the abort
    /// query is left for the next position, as by EndProgress.
    void EndProgressRange();
    /// Asks for the abort query at the next refresh (when aborting is enabled).
    void RequestProgressAbort();

    /// Whether refreshes look for Escape and run the abort query (off at first).
    bool ProgressAbortEnabled = false;
    /// Whether the abort dialog also offers to abort all (off at first).
    bool ProgressAbortAllEnabled = false;
    /// The outermost operation began.
    std::function<void(int count, const std::string& caption, bool abortEnabled)> OnProgressBegin;
    /// The outermost operation ended.
    std::function<void()> OnProgressEnd;
    /// The display was refreshed at an outer position.
    std::function<void(int position)> OnProgressPosition;
    /// The caption was replaced.
    std::function<void(const std::string& caption)> OnProgressText;
    /// At most once per 100 ms from SetProgressPosition.
    std::function<void()> OnProgressTick;
    /// Asked when the user requested an abort; may raise the abort exceptions.
    std::function<void()> OnProgressAbortQuery;

    /// Nesting depth of the open operations.
    int Level() const { return FLevel; }
    /// Text of the latest operation.
    const std::string& Caption() const { return FCaption; }
    /// When the outermost operation began.
    TDateTime StartTime() const { return FStartTime; }
    /// Total and position of the outermost operation.
    int Count() const { return FCount; }
    int Position() const { return FPosition; }
    /// Whether a range is reserved.
    bool RangeActive() const { return FRangeActive; }

private:
    /// SetProgressPosition; without AskAbort the abort query is left for the
    /// next position.
    void MoveTo(int position, bool askAbort);
    /// Shows position; without AskAbort a requested abort stays pending.
    void RefreshAt(int position, bool askAbort = true);

    std::unique_ptr<TProgressPlatform> FPlatform;
    int FLevel = 0;
    std::string FCaption;
    TDateTime FStartTime = 0;
    std::uint32_t FLastTick = 0;
    int FCount = 0;
    int FPosition = 0;
    int FLastRefreshed = 0;
    int FStep = 0;
    bool FAbortRequested = false;
    bool FRangeActive = false;
    int FRangeFrom = 0;
    int FRangeTo = 0;
    int FInnerPosition = 0;
    int FInnerCount = 0;
};

/// The running program's progress service (see TProgramUnits::Running);
/// raises EUnitNotStarted when no program with the progress unit runs.
TProgressService& ProgressService();
/// Adds the start-up unit that gives a program its progress service.
void AddProgressUnit(TProgramUnits& Program);

/// The calls of long operations, on ProgressService().
void BeginProgress(int count, const std::string& caption, int steps);
void EndProgress();
void SetProgressPosition(int position);
void StepProgress(int n);
int GetProgressPosition();
bool IsProgressRunning();
void SetProgressText(const std::string& caption);
void BeginProgressRange(int from, int to);
void EndProgressRange();
void RequestProgressAbort();

/// How many times the bar of a long operation refreshes, unless the
/// operation has a reason of its own for another count.
inline constexpr int DefaultProgressSteps = 150;

/// A progress operation that closes on every exit of its scope. An inactive
/// one (active false) shows nothing and its calls do nothing.
class TScopedProgress {
public:
    /// BeginProgress(count, caption, steps) when active. A count above
    /// INT32_MAX (records of a huge file) is clamped to it: the bar then
    /// stops short of its end instead of wrapping negative.
    TScopedProgress(std::int64_t count, const std::string& caption, int steps, bool active = true);
    /// EndProgress when active.
    ~TScopedProgress();
    TScopedProgress(const TScopedProgress&) = delete;
    TScopedProgress& operator=(const TScopedProgress&) = delete;
    /// SetProgressPosition / StepProgress when active.
    void SetPosition(int position) const;
    void Step(int n = 1) const;
    bool Active() const { return FActive; }

private:
    bool FActive;
};

/// A slice from..to of the outer bar reserved for the next nested operation,
/// released on every exit of its scope; nothing when inactive.
class TScopedProgressRange {
public:
    /// BeginProgressRange(from, to) when active.
    TScopedProgressRange(int from, int to, bool active = true);
    /// EndProgressRange when active.
    ~TScopedProgressRange();
    TScopedProgressRange(const TScopedProgressRange&) = delete;
    TScopedProgressRange& operator=(const TScopedProgressRange&) = delete;

private:
    bool FActive;
};

/// Share done in percent: position / count x 100, 0 when count is not positive.
double ProgressPercent(int position, int count);
/// Text of a percentage: "%3.1f%%" with the Russian decimal comma.
std::string FormatProgressPercent(double percent);
/// Text of a span of time (days): "h:mm:ss.zzz" less its last two
/// characters, then " " and " с"; empty for a negative or non-finite span.
std::string FormatProgressTime(TDateTime span);
/// Estimated rest of an operation after `elapsed` days at `percent`:
/// elapsed x (100 / percent - 1) as FormatProgressTime; empty at 0 percent.
std::string FormatProgressRemaining(TDateTime elapsed, double percent);

} // namespace ovl
