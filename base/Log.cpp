#include "base/Log.h"

#include "base/ProductFacts.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/DeveloperMode.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Utf8.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

/// No real message equals it, so the first message always starts a line.
const char* const kNoMessage = "\x01";
const char* const kLineEnd = "\r\n";
const char* const kStampFormat = "dd.mm.yyyy hh:nn:ss.zzz";
const char* const kLogFolderName = "ostravelin";

/// Makes sure `fileName` exists without ever emptying a file that another
/// writer created meanwhile.
void CreateIfMissing(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw EFCreateError(fileName, errno);
}

/// Appends the escape of code point `c`: a backslash, "u{", its hex digits, "}".
void AppendEscape(std::string& out, char32_t c)
{
    out += "\\u{";
    out += IntToHex(static_cast<std::int64_t>(c), 1);
    out += '}';
}

/// A backslash that would begin an escape: the reader would take it for one.
bool StartsEscape(std::string_view text, std::size_t pos)
{
    return text.substr(pos, 3) == "\\u{";
}

/// The Windows-1251 bytes of UTF-8 `text`, a character the code page lacks
/// written as its escape, and so is a backslash that would read as one and
/// every control character: a line feed or a carriage return would split the
/// message, and a tab or an escape would be taken for layout.
std::string LogBytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        char32_t c = 0;
        if (!NextUtf8CodePoint(text, pos, c)) {
            out += kCp1251Replacement; // a stray byte is no character
            continue;
        }
        const char byte = CodePointToCp1251(c);
        // 0x98 is unassigned in the code page: iconv refuses the byte.
        const bool held = (byte != kCp1251Replacement || c == U'?') && c != 0x98;
        if (!held || IsControlCodePoint(c) || (c == U'\\' && StartsEscape(text, at)))
            AppendEscape(out, c);
        else
            out += byte;
    }
    return out;
}

void WriteText(TStream& stream, const std::string& text)
{
    const std::string bytes = LogBytes(text);
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

std::string LogPrecisionCaption(TLogPrecision level)
{
    switch (level) {
    case lpNone:
        return SLogPrecisionNone;
    case lpMain:
        return SLogPrecisionMain;
    case lpCommon:
        return SLogPrecisionCommon;
    case lpDetails:
        return SLogPrecisionDetails;
    }
    return {};
}

struct TLogFile::TState {
    /// Writes one message into the file; raises on any failure.
    void WriteLocked(const std::string& Text, TDateTime Stamp);

    mutable std::mutex Lock; // guards everything below but Precision
    std::atomic<TLogPrecision> Precision{lpNone};
    std::string FileName;
    TLogHook Hook;
    std::function<TDateTime()> Clock;
    /// Text last written; starts as one no real message equals.
    std::string LastMessage = kNoMessage;
    /// Offset of the line of LastMessage.
    std::int64_t LastLinePosition = 0;
    /// File size right after our last write: a rewrite happens only while
    /// nobody else has written since.
    std::int64_t LastEnd = -1;
    /// Name of the file LastEnd belongs to.
    std::string LastFile;
    int RepeatCount = 0;
    bool LastWriteFailed = false;
};

TLogFile::TLogFile() : FState(std::make_unique<TState>()) {}

TLogFile::~TLogFile() = default;

TLogPrecision TLogFile::Precision() const
{
    return FState->Precision.load();
}

void TLogFile::SetPrecision(TLogPrecision Value)
{
    FState->Precision.store(Value);
}

std::string TLogFile::FileName() const
{
    std::lock_guard guard(FState->Lock);
    return FState->FileName;
}

void TLogFile::SetFileName(std::string Value)
{
    std::lock_guard guard(FState->Lock);
    FState->FileName = std::move(Value);
}

void TLogFile::SetHook(TLogHook Hook)
{
    std::lock_guard guard(FState->Lock);
    FState->Hook = std::move(Hook);
}

void TLogFile::SetClock(std::function<TDateTime()> Clock)
{
    std::lock_guard guard(FState->Lock);
    FState->Clock = std::move(Clock);
}

bool TLogFile::LastWriteFailed() const
{
    std::lock_guard guard(FState->Lock);
    return FState->LastWriteFailed;
}

std::string TLogFile::DefaultFileName()
{
    const std::string program = CurrentProduct::ProductFileName();
    if (program.empty())
        return {};
    const std::string folder = LogFolder(ExtractFilePath(program));
    return folder.empty() ? std::string()
                          : folder + ChangeFileExt(ExtractFileName(program), ".log");
}

std::string TLogFile::LogFolder(const std::string& programFolder)
{
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK | X_OK) == 0)
        return IncludeTrailingPathDelimiter(programFolder);
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::string(home) + "/.local/state";
    else
        return {};
    const std::string folder = state + "/" + kLogFolderName;
    if (!DirectoryExists(state))
        ForceDirectories(state);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return folder + "/";
}

std::string TLogFile::FormatLine(TDateTime Stamp, const std::string& Text, int RepeatCount)
{
    std::string line = FormatDateTime(kStampFormat, Stamp, FormatSettingsInvariant());
    line += ": ";
    line += Text;
    if (RepeatCount > 1) {
        line += SLogRepeatCount;
        line += IntToStr(RepeatCount);
        line += ")";
    }
    return line;
}

void TLogFile::Write(const std::string& Text, TLogPrecision Level, bool DebugOnly) noexcept
{
    try {
        if (DebugOnly && !IsDeveloperMode())
            return;
        TState& st = *FState;
        TLogHook hook;
        {
            std::lock_guard guard(st.Lock);
            hook = st.Hook;
        }
        if (hook)
            hook(Text, Level);
        if (Level > Precision())
            return;
        std::lock_guard guard(st.Lock);
        const TDateTime stamp = st.Clock ? st.Clock() : Now();
        try {
            st.WriteLocked(Text, stamp);
            st.LastWriteFailed = false;
        } catch (...) {
            // The log is not turned off for good: after a passing failure (a
            // full disk freed, a locked file let go) the later reports of the
            // process would all be lost. The file is in an unknown state: the
            // next message starts a line.
            st.LastWriteFailed = true;
            st.LastMessage = kNoMessage;
            st.LastEnd = -1;
        }
    } catch (...) {
        // Swallowed: a failing hook or clock must not reach the caller.
    }
}

void TLogFile::WriteFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args,
                        TLogPrecision Level, bool DebugOnly)
{
    const std::string text = FormatV(Fmt, std::span<const FormatArg>(Args.begin(), Args.size()));
    Write(text, Level, DebugOnly);
}

void TLogFile::TState::WriteLocked(const std::string& Text, TDateTime Stamp)
{
    const std::string fileName = FileName.empty() ? DefaultFileName() : FileName;
    if (fileName.empty())
        throw EFCreateError("no log file name", fileName);
    CreateIfMissing(fileName);
    TFileStream file(fileName, fmOpenReadWrite | fmShareDenyWrite);
    const std::int64_t end = file.Seek(0, soEnd);

    if (Text != LastMessage) {
        LastMessage = Text;
        LastLinePosition = end;
        RepeatCount = 1;
        WriteText(file, FormatLine(Stamp, Text, 1));
    } else {
        if (Text.empty())
            return; // an empty message after an empty one adds nothing
        ++RepeatCount;
        // Rewrite our last line only while it is still the last one: lines
        // another writer added since must not be cut away.
        if (fileName == LastFile && end == LastEnd && LastLinePosition <= end) {
            file.SetSize(LastLinePosition);
            file.Seek(0, soEnd);
        } else {
            LastLinePosition = end;
        }
        WriteText(file, FormatLine(Stamp, Text, RepeatCount));
    }
    file.WriteBuffer(kLineEnd, 2);
    LastFile = fileName;
    LastEnd = file.Seek(0, soCurrent);
}

TLogFile& ProcessLog()
{
    // The process's, not a program's: it writes one file for the process and
    // is asked before any program starts and after the last has ended. Never
    // destroyed: code that runs while the process exits may still log.
    static TLogFile* const log = new TLogFile;
    return *log;
}

TLogPrecision LogPrecision()
{
    return ProcessLog().Precision();
}

void SetLogPrecision(TLogPrecision Value)
{
    ProcessLog().SetPrecision(Value);
}

std::string LogFileName()
{
    return ProcessLog().FileName();
}

void SetLogFileName(std::string Value)
{
    ProcessLog().SetFileName(std::move(Value));
}

void SetLogHook(TLogHook Hook)
{
    ProcessLog().SetHook(std::move(Hook));
}

void WriteToLog(const std::string& Text, TLogPrecision Level, bool DebugOnly) noexcept
{
    ProcessLog().Write(Text, Level, DebugOnly);
}

void WriteToLogFmt(std::string_view Fmt, std::initializer_list<FormatArg> Args, TLogPrecision Level,
                   bool DebugOnly)
{
    ProcessLog().WriteFmt(Fmt, Args, Level, DebugOnly);
}

} // namespace ovl
