/*
 * Tracks nested long operations on one progress bar and reports them to the host through hooks and
 * a platform object. BeginProgress and EndProgress count the nesting level; position changes go
 * through MoveTo, which works out the outer position, to RefreshAt, which decides whether to show
 * it and whether to put the abort query. A range reserved at level 1 lets a nested operation fill
 * a slice of the outer bar. The free functions forward to the running program's service, and the
 * scope classes call them in pairs.
 */
#include "base/Progress.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ProgramUnits.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ovl {

namespace {

// Minimum milliseconds between two tick hooks.
constexpr std::uint32_t kTickInterval = 100;

constexpr const char* SProgressUnit = "Progress";

} // namespace

TProgressPlatform::~TProgressPlatform() = default;

std::uint32_t TProgressPlatform::TickCount()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; ticks must be
    // compared by unsigned subtraction.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TDateTime TProgressPlatform::Now()
{
    // The qualifier matters: a plain Now() would find this method and call itself without end.
    return ovl::Now();
}

// ---------------------------------------------------------------------------

TProgressService::TProgressService() : FPlatform(std::make_unique<TProgressPlatform>()) {}

TProgressService::~TProgressService() = default;

void TProgressService::SetPlatform(std::unique_ptr<TProgressPlatform> platform)
{
    // FPlatform is never left null, which lets the other methods use it unchecked. References
    // taken from Platform() earlier end here with the old object.
    FPlatform = platform ? std::move(platform) : std::make_unique<TProgressPlatform>();
}

void TProgressService::BeginProgress(int count, const std::string& caption, int steps)
{
    count = std::max(count, 0);
    FCaption = caption;
    ++FLevel;
    if (FRangeActive && FLevel == 2) {
        FInnerPosition = 0;
        FInnerCount = count;
    } else if (FLevel == 1) {
        FStartTime = FPlatform->Now();
        FLastTick = FPlatform->TickCount();
        FCount = count;
        if (OnProgressBegin)
            OnProgressBegin(count, caption, ProgressAbortEnabled);
        FAbortRequested = false;
        FPosition = 0;
        FLastRefreshed = 0;
        // Integer division: 1000 positions in 150 steps refresh every 6 positions, while 100 in
        // 150 give 0, which like steps 0 turns off the thinning in RefreshAt.
        FStep = steps == 0 ? 0 : steps > 1 ? count / steps : 1;
        FPlatform->BeginBusy();
    }
}

void TProgressService::EndProgress()
{
    if (FLevel == 0)
        return;
    --FLevel;
    if (FRangeActive && FLevel == 1) {
        // The nested operation counts as fully done, wherever its own position stood. The range
        // itself stays active until EndProgressRange.
        RefreshAt(FRangeTo, false);
    } else if (FLevel == 0) {
        // A range left open by an aborted batch must not outlive the
        // operation, or the next one would never count as running.
        FRangeActive = false;
        FPlatform->EndBusy();
        if (OnProgressEnd)
            OnProgressEnd();
    }
}

void TProgressService::SetProgressPosition(int position)
{
    MoveTo(position, true);
}

void TProgressService::MoveTo(int position, bool askAbort)
{
    const std::uint32_t now = FPlatform->TickCount();
    // Unsigned subtraction survives the wrap: from tick 4294967290 to tick 100 it gives 106, so
    // the hook is due.
    if (now - FLastTick > kTickInterval) {
        FLastTick = now;
        if (OnProgressTick)
            OnProgressTick();
    }
    if (FRangeActive && FLevel == 2) {
        FInnerPosition = std::clamp(position, 0, std::max(FInnerCount, 0));
        // Adding 1 to the count rules out a division by zero for an empty operation. With range
        // 20..40, inner count 9 and position 4, the share is 0.4, times 21 is 8.4, rounded 8, so
        // the outer bar goes to 28.
        const double share = static_cast<double>(FInnerPosition) / (FInnerCount + 1.0);
        // Halves to even, the default rounding mode.
        const double outer = std::nearbyint(share * (FRangeTo - FRangeFrom + 1.0));
        RefreshAt(FRangeFrom + static_cast<int>(outer), askAbort);
    } else if (FLevel == 1) {
        RefreshAt(std::clamp(position, 0, FCount), askAbort);
    }
}

void TProgressService::StepProgress(int n)
{
    if (FRangeActive && FLevel == 2)
        SetProgressPosition(FInnerPosition + n);
    else if (FLevel == 1)
        SetProgressPosition(FPosition + n);
}

int TProgressService::GetProgressPosition() const
{
    return FRangeActive ? FInnerPosition : FPosition;
}

bool TProgressService::IsProgressRunning() const
{
    return FLevel > 0 && !FRangeActive;
}

void TProgressService::SetProgressText(const std::string& caption)
{
    if (FLevel != 1)
        return;
    FCaption = caption;
    if (OnProgressText)
        OnProgressText(caption);
}

void TProgressService::BeginProgressRange(int from, int to)
{
    if (FLevel != 1 || FRangeActive)
        return;
    FRangeFrom = from;
    FRangeTo = std::max(from, to);
    // Moved before the range becomes active: the abort query may raise here, and then no range is
    // left open.
    SetProgressPosition(from);
    FRangeActive = true;
}

void TProgressService::EndProgressRange()
{
    if (!FRangeActive)
        return;
    FRangeActive = false;
    // The scopes that close a range run as the stack unwinds, where a raise
    // would end the program.
    if (FLevel == 1)
        MoveTo(FRangeTo, false);
}

void TProgressService::RequestProgressAbort()
{
    if (ProgressAbortEnabled)
        FAbortRequested = true;
}

void TProgressService::RefreshAt(int position, bool askAbort)
{
    // Stored before the early return, so that StepProgress counts on from positions that were not
    // shown.
    FPosition = position;
    if (FStep > 0 && position < FLastRefreshed + FStep &&
        FPlatform->TickCount() - FLastTick < kTickInterval)
        return;
    FLastRefreshed = position;
    if (OnProgressPosition)
        OnProgressPosition(position);
    FPlatform->Repaint();
    if (!ProgressAbortEnabled)
        return;
    // Escape is looked at even without askAbort; the request then waits in FAbortRequested for a
    // later refresh that may ask.
    if (FPlatform->EscapePressed())
        RequestProgressAbort();
    if (askAbort && FAbortRequested && OnProgressAbortQuery) {
        // Cleared before the call because the query may raise; otherwise the same request would be
        // put again at the next refresh.
        FAbortRequested = false;
        OnProgressAbortQuery();
    }
}

// ---------------------------------------------------------------------------

// Long operations run anywhere and are handed no service: they find the
// program's, whose hooks end with it.
TProgressService& ProgressService()
{
    return TProgramUnits::Running<TProgressService>(SProgressUnit);
}

void AddProgressUnit(TProgramUnits& Program)
{
    // The callback holds Program by reference, so Program must still exist when it runs.
    Program.List().AddUnit(SProgressUnit, [&Program] { Program.Object<TProgressService>(); });
}

void BeginProgress(int count, const std::string& caption, int steps)
{
    ProgressService().BeginProgress(count, caption, steps);
}

void EndProgress()
{
    ProgressService().EndProgress();
}

void SetProgressPosition(int position)
{
    ProgressService().SetProgressPosition(position);
}

void StepProgress(int n)
{
    ProgressService().StepProgress(n);
}

int GetProgressPosition()
{
    return ProgressService().GetProgressPosition();
}

bool IsProgressRunning()
{
    return ProgressService().IsProgressRunning();
}

void SetProgressText(const std::string& caption)
{
    ProgressService().SetProgressText(caption);
}

TScopedProgress::TScopedProgress(std::int64_t count, const std::string& caption, int steps,
                                 bool active)
    : FActive(active)
{
    if (FActive)
        BeginProgress(static_cast<int>(std::clamp<std::int64_t>(count, 0, INT32_MAX)), caption,
                      steps);
}

TScopedProgress::~TScopedProgress()
{
    if (FActive)
        EndProgress();
}

void TScopedProgress::SetPosition(int position) const
{
    if (FActive)
        SetProgressPosition(position);
}

void TScopedProgress::Step(int n) const
{
    if (FActive)
        StepProgress(n);
}

TScopedProgressRange::TScopedProgressRange(int from, int to, bool active) : FActive(active)
{
    if (FActive)
        BeginProgressRange(from, to);
}

TScopedProgressRange::~TScopedProgressRange()
{
    if (FActive)
        EndProgressRange();
}

void BeginProgressRange(int from, int to)
{
    ProgressService().BeginProgressRange(from, to);
}

void EndProgressRange()
{
    ProgressService().EndProgressRange();
}

void RequestProgressAbort()
{
    ProgressService().RequestProgressAbort();
}

// ---------------------------------------------------------------------------

double ProgressPercent(int position, int count)
{
    return count > 0 ? static_cast<double>(position) / count * 100.0 : 0.0;
}

std::string FormatProgressPercent(double percent)
{
    return Format(FormatSettingsRussian(), "%3.1f%%", percent);
}

std::string FormatProgressTime(TDateTime span)
{
    if (!std::isfinite(span) || span < 0)
        return {};
    // The milliseconds are cut, not rounded: 0:01:05.387 ends up as 0:01:05.3.
    std::string text = FormatDateTime("h:mm:ss.zzz", span, FormatSettingsRussian());
    // Only the tenths of a second are shown.
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text + " " + " с";
}

std::string FormatProgressRemaining(TDateTime elapsed, double percent)
{
    if (percent == 0 || !std::isfinite(percent))
        return {};
    // At 25 percent after 2 minutes the factor is 100 / 25 - 1 = 3, so 6 minutes remain. Above 100
    // percent the factor is negative and the text comes back empty.
    return FormatProgressTime(elapsed * (100.0 / percent - 1.0));
}

} // namespace ovl
