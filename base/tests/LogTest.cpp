/*
 * Drives the log through its public calls and then compares the bytes it left on disk: stamped
 * lines in code page 1251, with a repeated message folded into the last line as a count. Most
 * tests use a fixture whose scripted clock makes each stamp predictable. The later ones work on
 * process-wide state, namely the program's log, its hook and environment variables, and put the
 * earlier values back before they end. Characters that the code page cannot hold are followed both
 * as escapes in the file and back through the decoding command meant for users.
 */
#include "base/Log.h"

#include "base/DebugError.h"
#include "base/ProductFacts.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/DeveloperMode.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace ovl::test {
namespace {

/// A log on a file of its own with a clock that advances one second and one
/// millisecond per message from 12.12.2026 02:34:05.007.
class LogTest : public ::testing::Test {
protected:
    LogTest()
    {
        FLog.SetFileName(FFile);
        // The stamp also tells which call produced it: the third message sees FTicks = 2 and gets
        // 02:34:07.009. A call advances the clock even when the write then fails.
        FLog.SetClock([this] {
            const TDateTime t = EncodeDateTime(2026, 12, 12, 2, 34, 5 + FTicks, 7 + FTicks);
            ++FTicks;
            return t;
        });
    }

    // Counts terminated lines only; text after the last CR LF adds nothing. The search resumes two
    // characters on, past the pair just found.
    int Lines() const
    {
        const std::string text = ReadText(FFile);
        int n = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++n;
        return n;
    }

    // Members are initialised in this order, and FFile needs FFolder. FLog comes after both, so it
    // is destroyed while the path and the folder object still exist.
    TestFolder FFolder;
    std::string FFile = FFolder / "app.log";
    TLogFile FLog;
    int FTicks = 0;
};

TEST_F(LogTest, GoldenFileKeepsRepeatsOnOneLine)
{
    FLog.Write("Первое", lpNone);
    FLog.Write("Второе", lpNone);
    FLog.Write("Второе", lpNone);
    // The repeat takes over the existing line together with its stamp: the second text was first
    // written at 06.008, but the line now shows 07.009, the time of the latest write.
    EXPECT_EQ(ReadText(FFile), "12.12.2026 02:34:05.007: \xCF\xE5\xF0\xE2\xEE\xE5\r\n"
                               "12.12.2026 02:34:07.009: \xC2\xF2\xEE\xF0\xEE\xE5"
                               " (message repeat count = 2)\r\n");
    // A further repeat replaces the old suffix, so the count goes from 2 to 3 on the same line.
    FLog.Write("Второе", lpNone);
    EXPECT_EQ(ReadText(FFile), "12.12.2026 02:34:05.007: \xCF\xE5\xF0\xE2\xEE\xE5\r\n"
                               "12.12.2026 02:34:08.010: \xC2\xF2\xEE\xF0\xEE\xE5"
                               " (message repeat count = 3)\r\n");
}

TEST_F(LogTest, WhichMessagesStartALine)
{
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::vector<std::string> lines; // the texts after the stamps
    };
    // 0x7F is a control character and 0x98 is unassigned, which leaves 222 characters. The
    // backslash among them is followed by "]", so it does not look like an escape and stays
    // single.
    std::string codePage; // every printable character the code page holds
    for (int b = 0x20; b < 0x100; ++b)
        if (b != 0x7F && b != 0x98)
            codePage += char(b);
    const Case cases[] = {
        {"the code page's own characters as they were", {Cp1251ToUtf8(codePage)}, {codePage}},
        {"letter case differs", {"abc", "ABC"}, {"abc", "ABC"}},
        {"empty first message", {""}, {""}},
        {"empty after empty writes nothing", {"", ""}, {""}},
        {"equal after another", {"a", "b", "a"}, {"a", "b", "a"}},
        {"outside the code page", {"x\u4E2Dy€?"}, {"x\\u{4E2D}y\x88?"}},
        {"a backslash that reads as an escape", {"C:\\u{41}\\n\\u"}, {"C:\\u{5C}u{41}\\n\\u"}},
        {"unassigned in the code page", {"a\u0098b"}, {"a\\u{98}b"}},
        {"control characters, one line whatever they are",
         {"Две\nстроки\tтаб\r\x1B\x7F\u0085\u009F", std::string("nul\0!", 5)},
         {Utf8ToCp1251("Две\\u{A}строки\\u{9}таб\\u{D}\\u{1B}\\u{7F}\\u{85}\\u{9F}"),
          "nul\\u{0}!"}},
        {"no UTF-8 at all",
         {"a\xFF"
          "b"},
         {"a?b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file and making a new log keeps one case's last message from counting as a
        // repeat in the next.
        std::filesystem::remove(FFile);
        TLogFile log;
        log.SetFileName(FFile);
        for (const std::string& m : c.messages)
            log.Write(m, lpNone);
        const std::string text = ReadText(FFile);
        std::vector<std::string> lines;
        // This log runs on its own clock, so only the shape of the stamp is checked: 23 characters
        // of date and time, then ": ", so the text starts at offset 25. A line without CR LF ends
        // the test.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            ASSERT_GE(end - start, 25u);
            EXPECT_EQ(text.substr(start + 23, 2), ": ");
            lines.push_back(text.substr(start + 25, end - start - 25));
            start = end + 2;
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// What a user on a UTF-8 system reads, by the way README gives: iconv from
// the code page, then perl to decode the escapes.
std::string ReadAsReadmeSays(const std::string& file)
{
    const std::string command = "iconv -f cp1251 -t utf-8 '" + file +
                                "' | perl -CS -pe 's/\\\\u\\{([0-9A-F]+)\\}/chr hex $1/ge'";
    // The pointer closes the pipe on each way out. If the command cannot be started the result is
    // empty, which fails the caller's comparison.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    return text;
}

TEST_F(LogTest, NamesOutsideTheCodePageReadBackWhole)
{
    const std::string messages[] = {
        "Тип данных «Кириллица 😀 漢字» записан (ID 7, атрибутов: 0).",
        "Путь C:\\u{41}\\Новая папка\\ — ½ ☃ ©",
        "Тип данных «Две\nстроки\tтаб» записан (ID 8, атрибутов: 0).",
        "Ελληνικά, עברית, 𝄞, and ASCII",
    };
    for (const std::string& m : messages)
        FLog.Write(m, lpNone);
    // The fifth write repeats the fourth, so a line made of escapes is rewritten too; its stamp
    // moves from 08.010 to 09.011.
    FLog.Write(messages[3], lpNone);
    EXPECT_EQ(ReadAsReadmeSays(FFile),
              "12.12.2026 02:34:05.007: " + messages[0] + "\r\n" + "12.12.2026 02:34:06.008: " +
                  messages[1] + "\r\n" + "12.12.2026 02:34:07.009: " + messages[2] + "\r\n" +
                  "12.12.2026 02:34:09.011: " + messages[3] + " (message repeat count = 2)\r\n");
    // The file itself holds one line per message: the line feed is escaped.
    const std::string bytes = ReadText(FFile);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);
    EXPECT_EQ(bytes.find('\t'), std::string::npos);
}

TEST_F(LogTest, LevelFilterStillFeedsTheHookButDebugOnlyNeedsDeveloperMode)
{
    std::vector<std::pair<std::string, TLogPrecision>> hooked;
    // The hook refers to a local vector, so nothing may be written through FLog once this test
    // body has ended.
    FLog.SetHook(
        [&](const std::string& text, TLogPrecision level) { hooked.emplace_back(text, level); });
    // The first message is stopped by the level but still reaches the hook. The second is marked
    // debug-only and, with developer mode off, reaches neither the hook nor the file.
    TDeveloperModeScope off(false);
    FLog.Write("main", lpMain);
    FLog.Write("debug", lpNone, true);
    EXPECT_FALSE(std::filesystem::exists(FFile));
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0].first, "main");
    EXPECT_EQ(hooked[0].second, lpMain);

    FLog.SetPrecision(lpMain);
    FLog.Write("main", lpMain);
    {
        TDeveloperModeScope on(true);
        FLog.Write("debug", lpNone, true);
    }
    // Two messages got through after the level was raised; with the earlier "main" the hook has
    // heard three.
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(hooked.size(), 3u);
}

TEST_F(LogTest, WritingResumesOnceTheCauseOfAFailureHasGone)
{
    const std::string folder = FFolder / "later";
    FLog.SetFileName(folder + "/app.log");
    FLog.Write("lost", lpNone);
    EXPECT_TRUE(FLog.LastWriteFailed());
    std::filesystem::create_directory(folder);
    FLog.Write("lost", lpNone); // the failed message did not count as written
    EXPECT_FALSE(FLog.LastWriteFailed());
    // The line has no repeat count although the same text was tried before, and its stamp is the
    // second tick because the failed attempt used the first.
    EXPECT_EQ(ReadText(folder + "/app.log"), "12.12.2026 02:34:06.008: lost\r\n");
}

TEST_F(LogTest, RepeatNeverCutsLinesOfAnotherWriter)
{
    FLog.Write("same", lpNone);
    WriteText(FFile, ReadText(FFile) + "other\r\n");
    FLog.Write("same", lpNone);
    FLog.Write("same", lpNone);
    // The first line is no longer last, so it stays untouched and the repeat goes on a new line,
    // which the third write then updates. The count still covers all three writes.
    EXPECT_EQ(ReadText(FFile), "12.12.2026 02:34:05.007: same\r\n"
                               "other\r\n"
                               "12.12.2026 02:34:07.009: same (message repeat count = 3)\r\n");
}

// What counts as a repeat is remembered by the log object and not read from the file, so a second
// object on the same file adds a line.
TEST_F(LogTest, AFreshLogStartsANewLineForTheLastTextOfTheFile)
{
    FLog.Write("same", lpNone);
    TLogFile restarted;
    restarted.SetFileName(FFile);
    restarted.Write("same", lpNone);
    EXPECT_EQ(Lines(), 2);
}

TEST_F(LogTest, FormattedMessagesAndBadPatterns)
{
    FLog.WriteFmt("%s: %d", {"n", 5}, lpNone);
    EXPECT_EQ(ReadText(FFile), "12.12.2026 02:34:05.007: n: 5\r\n");
    // A value that does not fit the pattern raises before anything is written, so the line count
    // stays at 1.
    EXPECT_THROW(FLog.WriteFmt("%d", {"text"}, lpNone), EConvertError);
    EXPECT_EQ(Lines(), 1);
}

TEST_F(LogTest, ThreadsNeverInterleaveLines)
{
    // The fixture's clock would not last for 100 messages: the final one would ask for second 5 +
    // 99 = 104.
    FLog.SetClock({});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                FLog.Write("thread " + std::to_string(t) + " message " + std::to_string(i), lpNone);
        });
    for (auto& th : threads)
        th.join();
    // The 4 × 25 texts all differ, so none is folded into a repeat and each must have its own
    // line.
    EXPECT_EQ(Lines(), 100);
}

TEST(LogPrecision, CaptionsAndTheDefaultFileBesideTheProgram)
{
    EXPECT_EQ(TLogFile::DefaultFileName(), CurrentProduct::ProductFileName() + ".log");
    EXPECT_EQ(LogPrecisionCaption(lpNone), "Журнал детализации не вести");
    EXPECT_EQ(LogPrecisionCaption(lpDetails), "Журналировать все сообщения");
}

TEST(LogPrecision, TheProcessWideSettingsAreTheProgramLogs)
{
    // The level and file name are kept for the end, since the setters change the log shared by the
    // whole process. The checks are EXPECT, so a failed one still lets the restoring lines run.
    const TLogPrecision level = LogPrecision();
    const std::string file = LogFileName();
    SetLogPrecision(lpCommon);
    EXPECT_EQ(ProcessLog().Precision(), lpCommon);
    SetLogFileName("/nonexistent/other.log");
    EXPECT_EQ(ProcessLog().FileName(), "/nonexistent/other.log");
    std::string heard;
    SetLogHook([&](const std::string& text, TLogPrecision) { heard = text; });
    WriteToLog("слышно", lpDetails);
    EXPECT_EQ(heard, "слышно");
    // The hook refers to the local string heard and has to be removed before that goes out of
    // scope.
    SetLogHook({});
    SetLogFileName(file);
    SetLogPrecision(level);
    EXPECT_EQ(LogPrecision(), level);
}

// Sets or clears an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : FName(name)
    {
        // The old value is copied because the pointer from getenv may not survive the setenv
        // below. An empty FOld means the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(name))
            FOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { FOld ? ::setenv(FName, FOld->c_str(), 1) : ::unsetenv(FName); }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(LogFolder, BesideAWritableProgramElseInTheUserStateFolder)
{
    TestFolder folder;
    const std::string home = folder / "home";
    const std::string state = folder / "state";
    const std::string missing = folder / "no-such-program-folder";
    struct Case {
        const char* what;
        std::string programFolder;
        const char* xdgStateHome; // null: unset
        std::string expected;
    };
    const Case cases[] = {
        {"a developer tree", folder.Path(), state.c_str(), folder.Path() + "/"},
        {"XDG_STATE_HOME", missing, state.c_str(), state + "/ostravelin/"},
        {"no XDG_STATE_HOME", missing, nullptr, home + "/.local/state/ostravelin/"},
        {"a relative XDG_STATE_HOME is ignored", missing, "rel",
         home + "/.local/state/ostravelin/"},
    };
    // HOME points into the test folder for the whole loop, so the fallback path is created there
    // and not in the real home. XDG_STATE_HOME changes with each case and is restored after it.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv xdg("XDG_STATE_HOME", c.xdgStateHome);
        EXPECT_EQ(TLogFile::LogFolder(c.programFolder), c.expected);
    }
    // These folders exist only because the LogFolder calls above created them. The comparison is
    // exact: full rights for the owner and none for group or others.
    for (const std::string& made : {state + "/ostravelin", home + "/.local/state/ostravelin"}) {
        SCOPED_TRACE(made);
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
            << made;
    }
}

TEST(DebugErrorTest, RaisesInDeveloperModeAndIsAlwaysLoggedOtherwise)
{
    TestFolder folder;
    TLogFile& log = ProcessLog();
    const std::string saved = log.FileName();
    log.SetFileName(folder / "process.log");
    // The messages below have to reach the file even at lpNone, so the test is meaningful only
    // from that level.
    ASSERT_EQ(log.Precision(), lpNone);
    {
        TDeveloperModeScope on(true);
        EXPECT_THROW(DebugError("broken invariant"), EDebugError);
        // The last argument, false, makes this call log its message and return although developer
        // mode is on.
        DebugErrorFmt("count %d", {3}, false);
    }
    {
        TDeveloperModeScope off(false);
        DebugError("broken invariant");
    }
    const std::string text = ReadText(folder / "process.log");
    log.SetFileName(saved);
    EXPECT_NE(text.find(": count 3\r\n"), std::string::npos);
    EXPECT_NE(text.find(": broken invariant\r\n"), std::string::npos);
    // Equal first and last positions mean a single occurrence: the call that raised left nothing
    // in the log, and only the one with developer mode off did.
    EXPECT_EQ(text.find("broken invariant"), text.rfind("broken invariant"));
}

} // namespace
} // namespace ovl::test
