#pragma once
// The program's text log: one file beside the program (or in the user's
// state folder when the program's folder is not writable), written in
// Windows-1251 with escapes for what it lacks, one message per line, a burst
// of equal messages kept as one line with a repeat count. Callable from any
// thread.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace ovl {

/// Level of a log message and of the log threshold.
enum TLogPrecision {
    lpNone = 0,    ///< always written (the threshold cannot go lower)
    lpMain = 1,    ///< warnings and main events
    lpCommon = 2,  ///< ordinary events
    lpDetails = 3, ///< detailed traces, e.g. timing reports
};

/// Captions of the levels, in the order of TLogPrecision.
inline constexpr const char* SLogPrecisionNone = "Журнал детализации не вести";
inline constexpr const char* SLogPrecisionMain = "Журналировать только главные сообщения";
inline constexpr const char* SLogPrecisionCommon = "Журналировать основные сообщения";
inline constexpr const char* SLogPrecisionDetails = "Журналировать все сообщения";

/// Caption of `level` (one of the SLogPrecision texts); empty for a value
/// outside the enumeration.
std::string LogPrecisionCaption(TLogPrecision level);

/// Receives every message that passes the developer-mode filter, before the
/// level filter. Runs outside the log's lock, so it may itself log.
using TLogHook = std::function<void(const std::string& Text, TLogPrecision Level)>;

/// Text appended to a repeated message before its count.
inline constexpr const char* SLogRepeatCount = " (message repeat count = ";

/// One log file with its threshold, hook and repeat state.
///
/// Line format: "dd.mm.yyyy hh:nn:ss.zzz: <text>" (local time), ended by
/// CR LF, the text in Windows-1251. A character the code page lacks is
/// written as a backslash, "u{", its code point in upper-case hex and "}"
/// ("\u{1F600}"); so is every control character (C0, DEL, C1: a line feed
/// is "\u{A}", a tab "\u{9}"), so that a message stays one line, and a
/// backslash that begins such a sequence ("\u{5C}"), so every escape reads
/// back as one character. A byte that is no UTF-8 at all becomes '?'. A
/// message equal to the previous one (exact comparison) does not add a line:
/// the previous line is rewritten as "<stamp>: <text> (message repeat count
/// = N)" with the time of the latest occurrence. The repeat state lives in
/// memory only: after a restart the first message always starts a new line.
///
/// The file is opened and closed for every message, with other writers
/// denied while it is open; a message is never queued. A failed write is
/// dropped, and the next message tries again.
class TLogFile {
public:
    TLogFile();
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    /// Appends `Text` at `Level`. A DebugOnly message is dropped entirely
    /// (hook included) outside developer mode. The hook then gets the
    /// message; the file only when Level <= Precision(). Never raises.
    void Write(const std::string& Text, TLogPrecision Level, bool DebugOnly = false) noexcept;
    /// Write of the Format of `Fmt` and `Args`. A formatting error raises
    /// EConvertError before anything is logged.
    void WriteFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args, TLogPrecision Level,
                  bool DebugOnly = false);

    /// Highest level written to the file; lpNone at first.
    TLogPrecision Precision() const;
    void SetPrecision(TLogPrecision Value);
    /// File to write; empty (the initial value) means DefaultFileName().
    std::string FileName() const;
    void SetFileName(std::string Value);
    /// The hook; an empty function removes it.
    void SetHook(TLogHook Hook);
    /// Source of the time stamps (local time, days since 30.12.1899); Now()
    /// at first, an empty function restores it.
    void SetClock(std::function<TDateTime()> Clock);
    /// True when the last attempt to write the file failed.
    bool LastWriteFailed() const;

    /// The program file's name with the extension ".log", in LogFolder of
    /// the program's folder; empty when neither can be had.
    static std::string DefaultFileName();
    /// Where the log of a program in `programFolder` goes, with a trailing
    /// "/": that folder when this process may write there (a developer
    /// tree), else $XDG_STATE_HOME/ostravelin/ (by default
    /// ~/.local/state/ostravelin/), created readable by the user alone.
    /// Empty when no folder can be had.
    static std::string LogFolder(const std::string& programFolder);
    /// The line of `Text` as it is stored, without the line end:
    /// "<stamp>: <Text>", plus the repeat suffix when RepeatCount > 1.
    static std::string FormatLine(TDateTime Stamp, const std::string& Text, int RepeatCount);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

/// The program's log (DefaultFileName unless redirected).
TLogFile& ProcessLog();

/// The settings of the program's log by their process-wide names: its
/// threshold, its file (empty: the default) and its hook (ProcessLog()'s
/// Precision, FileName and SetHook).
TLogPrecision LogPrecision();
void SetLogPrecision(TLogPrecision Value);
std::string LogFileName();
void SetLogFileName(std::string Value);
void SetLogHook(TLogHook Hook);

/// ProcessLog().Write(Text, Level, DebugOnly).
void WriteToLog(const std::string& Text, TLogPrecision Level, bool DebugOnly = false) noexcept;
/// ProcessLog().WriteFmt(Fmt, Args, Level, DebugOnly).
void WriteToLogFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args, TLogPrecision Level,
                   bool DebugOnly = false);

} // namespace ovl
