#pragma once
// Named code-timing measurements for developers: a context keeps measurers
// found by name, integer key or GUID; each accumulates ticks of a monotonic
// high-resolution counter between Start and Stop; the context reports them
// to the log, largest total first.

#include "base/Log.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ovl {

class TTimeMeasureContext;

/// Source of ticks: any monotonic counter (nanoseconds of the steady clock by
/// default). Replaceable per context, so reports can be checked.
using TTickSource = std::function<std::int64_t()>;

/// Ticks of the default source: nanoseconds of the steady clock.
std::int64_t DefaultMeasureTicks();

/// Header, empty-report and footer lines of the report.
inline constexpr const char* STimeReportHeader =
    "TimeMeasureContext: Отчёт измерений времени выполнения кода (%s, Shift=%d, %s)";
inline constexpr const char* STimeReportEmpty =
    "> В данном контексте не найдено ни одного измерения";
inline constexpr const char* STimeReportFooter = "TimeMeasureContext: Конец отчёта (%s, Shift=%d)";
/// Caption of the action-update report.
inline constexpr const char* STimeActionUpdateCaption =
    "Время ActionUpdate по результатам текущей сессии";
/// Text handed to the action-update start hook: action name, class name.
inline constexpr const char* STimeActionUpdateFormat = "ActionUpdate: %s (%s)";

/// Largest shift of a measurer or context; shifts are clamped to 0..48.
inline constexpr int MaxMeasureShift = 48;

/// One accumulated measurement. Meant for one thread.
class TTimeMeasurer {
public:
    /// A measurer of `context` (not owned; its shift overrides this one's).
    explicit TTimeMeasurer(TTimeMeasureContext* context);
    /// A free measurer; `shift` is clamped to 0..48.
    explicit TTimeMeasurer(int shift = 0);

    /// Remembers the current tick count; with `reset` the total starts at 0.
    void Start(bool reset);
    /// Adds the ticks since the last Start (64-bit wrap-around arithmetic).
    void Stop();
    /// Total := 0.
    void Reset() { FResult = 0; }
    /// The total shifted right (unsigned) by the shift; the context's shift
    /// is taken over first.
    std::int64_t Value();
    /// The raw total in ticks, not shifted.
    std::int64_t Result() const { return FResult; }
    /// Right shift applied by Value (0..48).
    int Shift() const { return FShift; }

private:
    std::int64_t Ticks() const;

    int FShift = 0;
    TTimeMeasureContext* FContext = nullptr;
    std::int64_t FResult = 0;
    std::int64_t FMeasure = 0;
};

/// Null-safe forms: a missing measurer (from a locked context) does nothing
/// and reads 0, so timing calls may stay in release code.
void StartMeasurer(TTimeMeasurer* measurer, bool reset);
void StopMeasurer(TTimeMeasurer* measurer);
std::int64_t MeasurerValue(TTimeMeasurer* measurer);

/// Measurers of one subject, with the report. Owns its measurers.
class TTimeMeasureContext {
public:
    /// `shift` is clamped to 0..48.
    TTimeMeasureContext(std::string contextName, int shift);
    ~TTimeMeasureContext();
    TTimeMeasureContext(const TTimeMeasureContext&) = delete;
    TTimeMeasureContext& operator=(const TTimeMeasureContext&) = delete;

    const std::string& ContextName() const { return FContextName; }
    int Shift() const { return FShift; }
    /// The tick source of its measurers; an empty function restores the default.
    void SetTickSource(TTickSource source);
    const TTickSource& TickSource() const { return FTickSource; }

    /// Finds or creates the measurer of the key and starts it; nullptr while
    /// the context is locked.
    TTimeMeasurer* Start(const std::string& name, bool reset = false);
    TTimeMeasurer* Start(int index, bool reset = false);
    TTimeMeasurer* Start(const TGUID& id, bool reset = false);
    /// Stops the measurer of the key when there is one (also while locked).
    void Stop(const std::string& name);
    void Stop(int index);
    void Stop(const TGUID& id);
    /// Finds or creates the measurer of the key without starting it.
    TTimeMeasurer* Add(const std::string& name);
    TTimeMeasurer* Add(int index);
    TTimeMeasurer* Add(const TGUID& id);
    /// The report shows `aliasName` for the key whose text is `name`
    /// (integer keys in decimal, GUIDs in braced form).
    void AddAlias(const std::string& name, const std::string& aliasName);

    /// While locked (count > 0) Start returns nullptr.
    void Lock() { ++FLockCount; }
    /// Lock count - 1, not below 0.
    void Unlock();
    bool Locked() const { return FLockCount > 0; }
    /// Every total := 0.
    void Reset();
    /// Removes all measurers and aliases.
    void Clear();
    /// Number of measurers under all three kinds of keys.
    int MeasurerCount() const;

    /// Writes the report to `log` at `precision`: nothing when the log's
    /// precision is below it. With nestedSumm 0 the lines carry the raw
    /// totals; else each total's share of the sum scaled to nestedSumm.
    void SaveToLogs(const std::string& caption, TLogPrecision precision, int nestedSumm,
                    TLogFile& log);
    /// The same on the program's log.
    void SaveToLogs(const std::string& caption, TLogPrecision precision, int nestedSumm);

private:
    TTimeMeasurer* Started(TTimeMeasurer* measurer, bool reset);
    std::string DisplayName(const std::string& key) const;

    std::string FContextName;
    int FShift = 0;
    int FLockCount = 0;
    std::int64_t FResultsSumm = 0;
    int FNestedSumm = 0;
    TTickSource FTickSource;
    std::map<std::string, std::string> FAliases;
    std::map<std::string, std::unique_ptr<TTimeMeasurer>> FNames;
    std::map<int, std::unique_ptr<TTimeMeasurer>> FIndices;
    std::map<TGUID, std::unique_ptr<TTimeMeasurer>> FIDs;
};

/// Null-safe context calls: no context starts nothing.
TTimeMeasurer* StartMeasure(TTimeMeasureContext* context, const std::string& name,
                            bool reset = false);
void StopMeasure(TTimeMeasureContext* context, const std::string& name);

/// The program's two timing slots, empty until a host fills them, and their
/// final reports. Owned by whoever runs the program's finalisation.
struct TCodeTimingSlots {
    /// General measurements, reported as "FStdMeasures" when not empty.
    std::unique_ptr<TTimeMeasureContext> StdMeasures;
    /// Action-update measurements.
    std::unique_ptr<TTimeMeasureContext> ActionUpdateMeasures;
    /// Hooks around every action update: the start hook gets the text of
    /// STimeActionUpdateFormat and returns a token for the stop hook.
    std::function<TTimeMeasurer*(const std::string& text)> ActionUpdateStart;
    std::function<void(TTimeMeasurer* token)> ActionUpdateStop;

    /// Reports the standard context at lpMain when it holds measurers and
    /// frees it; clears both hooks; reports the action-update context at
    /// lpMain and frees it.
    void Finalize(TLogFile& log);
};

} // namespace ovl
