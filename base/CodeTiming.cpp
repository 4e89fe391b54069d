/*
 * Adds up tick spans and reports the totals to a log. A context creates measurers on demand in
 * three maps, one per key type, and each measurer reads its tick source and shift through a
 * pointer back to that context. Start stores a reading, Stop adds the difference to the total, and
 * SaveToLogs gathers, sorts and writes the totals. Nothing here takes a lock, so a context and its
 * measurers belong to one thread at a time.
 */
#include "base/CodeTiming.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace ovl {

namespace {

// Shifting a 64-bit value by 64 or more, or by a negative count, is undefined in C++; here -3
// becomes 0 and 60 becomes 48.
int ClampShift(int shift)
{
    return std::clamp(shift, 0, MaxMeasureShift);
}

} // namespace

std::int64_t DefaultMeasureTicks()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---------------------------------------------------------------------------

TTimeMeasurer::TTimeMeasurer(TTimeMeasureContext* context)
    : FShift(context ? context->Shift() : 0), FContext(context)
{
}

TTimeMeasurer::TTimeMeasurer(int shift) : FShift(ClampShift(shift)) {}

std::int64_t TTimeMeasurer::Ticks() const
{
    // The source is looked up at every reading, so it must stay the same between a Start and its
    // Stop, or the difference mixes two counters.
    if (FContext && FContext->TickSource())
        return FContext->TickSource()();
    return DefaultMeasureTicks();
}

void TTimeMeasurer::Start(bool reset)
{
    if (reset)
        FResult = 0;
    FMeasure = Ticks();
}

void TTimeMeasurer::Stop()
{
    // Wrap-around arithmetic, as the counter may overflow.
    const auto elapsed = static_cast<std::uint64_t>(Ticks()) - static_cast<std::uint64_t>(FMeasure);
    // FMeasure keeps its value, so each Stop needs its own Start: started at 100, stops at 150 and
    // 180 add 50 and then 80, counting the first 50 twice.
    FResult = static_cast<std::int64_t>(static_cast<std::uint64_t>(FResult) + elapsed);
}

std::int64_t TTimeMeasurer::Value()
{
    if (FContext)
        FShift = FContext->Shift();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(FResult) >> FShift);
}

void StartMeasurer(TTimeMeasurer* measurer, bool reset)
{
    if (measurer)
        measurer->Start(reset);
}

void StopMeasurer(TTimeMeasurer* measurer)
{
    if (measurer)
        measurer->Stop();
}

std::int64_t MeasurerValue(TTimeMeasurer* measurer)
{
    return measurer ? measurer->Value() : 0;
}

// ---------------------------------------------------------------------------

TTimeMeasureContext::TTimeMeasureContext(std::string contextName, int shift)
    : FContextName(std::move(contextName)), FShift(ClampShift(shift))
{
}

TTimeMeasureContext::~TTimeMeasureContext() = default;

void TTimeMeasureContext::SetTickSource(TTickSource source)
{
    FTickSource = std::move(source);
}

namespace {

template <class Map, class Key>
TTimeMeasurer* FindOrCreate(Map& map, const Key& key, TTimeMeasureContext* context)
{
    // A new key gets an empty slot that is filled at once. The pointer returned stays valid while
    // other keys are added, because the measurer has its own heap object.
    auto& slot = map[key];
    if (!slot)
        slot = std::make_unique<TTimeMeasurer>(context);
    return slot.get();
}

template <class Map, class Key> void StopIn(Map& map, const Key& key)
{
    // Looks up with find, as map[key] would leave an empty slot for an unknown key, which the
    // report would dereference.
    auto it = map.find(key);
    if (it != map.end())
        it->second->Stop();
}

} // namespace

TTimeMeasurer* TTimeMeasureContext::Started(TTimeMeasurer* measurer, bool reset)
{
    measurer->Start(reset);
    return measurer;
}

TTimeMeasurer* TTimeMeasureContext::Start(const std::string& name, bool reset)
{
    // The lock is tested before the lookup, so a locked Start adds no zero line to the report.
    return Locked() ? nullptr : Started(FindOrCreate(FNames, name, this), reset);
}

TTimeMeasurer* TTimeMeasureContext::Start(int index, bool reset)
{
    return Locked() ? nullptr : Started(FindOrCreate(FIndices, index, this), reset);
}

TTimeMeasurer* TTimeMeasureContext::Start(const TGUID& id, bool reset)
{
    return Locked() ? nullptr : Started(FindOrCreate(FIDs, id, this), reset);
}

void TTimeMeasureContext::Stop(const std::string& name)
{
    StopIn(FNames, name);
}

void TTimeMeasureContext::Stop(int index)
{
    StopIn(FIndices, index);
}

void TTimeMeasureContext::Stop(const TGUID& id)
{
    StopIn(FIDs, id);
}

TTimeMeasurer* TTimeMeasureContext::Add(const std::string& name)
{
    return FindOrCreate(FNames, name, this);
}

TTimeMeasurer* TTimeMeasureContext::Add(int index)
{
    return FindOrCreate(FIndices, index, this);
}

TTimeMeasurer* TTimeMeasureContext::Add(const TGUID& id)
{
    return FindOrCreate(FIDs, id, this);
}

void TTimeMeasureContext::AddAlias(const std::string& name, const std::string& aliasName)
{
    FAliases[name] = aliasName;
}

void TTimeMeasureContext::Unlock()
{
    // Without the check a surplus Unlock would leave -1, and the next Lock would only reach 0 and
    // lock nothing.
    if (FLockCount > 0)
        --FLockCount;
}

// Measurers and pointers to them survive. One that is running keeps its start reading, so its next
// Stop still adds the whole span.
void TTimeMeasureContext::Reset()
{
    for (auto& [key, m] : FNames)
        m->Reset();
    for (auto& [key, m] : FIndices)
        m->Reset();
    for (auto& [key, m] : FIDs)
        m->Reset();
}

// Destroys the measurers, so pointers from earlier Start or Add calls must not be used afterwards.
void TTimeMeasureContext::Clear()
{
    FNames.clear();
    FIndices.clear();
    FIDs.clear();
    FAliases.clear();
}

int TTimeMeasureContext::MeasurerCount() const
{
    return static_cast<int>(FNames.size() + FIndices.size() + FIDs.size());
}

std::string TTimeMeasureContext::DisplayName(const std::string& key) const
{
    // All key kinds share one alias map by text: an alias for "5" renames both the integer key 5
    // and the name "5".
    auto it = FAliases.find(key);
    return it != FAliases.end() ? it->second : key;
}

void TTimeMeasureContext::SaveToLogs(const std::string& caption, TLogPrecision precision,
                                     int nestedSumm, TLogFile& log)
{
    // Leaving here also keeps the report from the log's hook, which TLogFile::Write calls before
    // it compares the level with the threshold.
    if (log.Precision() < precision)
        return;
    FNestedSumm = nestedSumm;
    log.WriteFmt(STimeReportHeader, {FContextName, FShift, caption}, precision);
    try {
        if (MeasurerCount() == 0) {
            log.Write(STimeReportEmpty, precision);
        } else {
            struct TLine {
                std::int64_t Ticks;
                std::string Name;
            };
            std::vector<TLine> lines;
            FResultsSumm = 0;
            auto collect = [&](const std::string& key, const TTimeMeasurer& m) {
                lines.push_back({m.Result(), DisplayName(key)});
                FResultsSumm += m.Result();
            };
            for (const auto& [id, m] : FIDs)
                collect(GUIDToString(id), *m);
            for (const auto& [name, m] : FNames)
                collect(name, *m);
            for (const auto& [index, m] : FIndices)
                collect(IntToStr(index), *m);
            // Stable, so equal totals keep the order of collection: GUIDs, then names, then
            // integers, each in key order.
            std::stable_sort(lines.begin(), lines.end(),
                             [](const TLine& a, const TLine& b) { return a.Ticks > b.Ticks; });
            for (const TLine& line : lines) {
                // With nestedSumm 100, totals of 300 and 100 print as 75.0000 and 25.0000. A zero
                // sum takes the last branch, which avoids dividing by it.
                if (FNestedSumm == 0)
                    log.WriteFmt("%10d - %s", {line.Ticks, line.Name}, precision);
                else if (FResultsSumm != 0)
                    log.WriteFmt("%7.4f - %s",
                                 {static_cast<double>(line.Ticks) /
                                      static_cast<double>(FResultsSumm) * FNestedSumm,
                                  line.Name},
                                 precision);
                else
                    log.WriteFmt("0.0 - %s", {line.Name}, precision);
            }
        }
    } catch (...) {
        // Swallowed: the footer closes the report even when a line could not be made.
    }
    log.WriteFmt(STimeReportFooter, {FContextName, FShift}, precision);
}

void TTimeMeasureContext::SaveToLogs(const std::string& caption, TLogPrecision precision,
                                     int nestedSumm)
{
    SaveToLogs(caption, precision, nestedSumm, ProcessLog());
}

TTimeMeasurer* StartMeasure(TTimeMeasureContext* context, const std::string& name, bool reset)
{
    return context ? context->Start(name, reset) : nullptr;
}

void StopMeasure(TTimeMeasureContext* context, const std::string& name)
{
    if (context)
        context->Stop(name);
}

// ---------------------------------------------------------------------------

void TCodeTimingSlots::Finalize(TLogFile& log)
{
    if (StdMeasures && StdMeasures->MeasurerCount() > 0)
        StdMeasures->SaveToLogs("FStdMeasures", lpMain, 0, log);
    StdMeasures.reset();
    // The hooks pass measurer pointers, so they are dropped before the action-update context that
    // may own those measurers is freed.
    ActionUpdateStart = nullptr;
    ActionUpdateStop = nullptr;
    // Unlike the standard context, this one is reported even without measurers, as header, empty
    // notice and footer.
    if (ActionUpdateMeasures)
        ActionUpdateMeasures->SaveToLogs(STimeActionUpdateCaption, lpMain, 0, log);
    ActionUpdateMeasures.reset();
}

} // namespace ovl
