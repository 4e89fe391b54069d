/*
 * Puts a report together from a headline, optional advice and the server's own text, logs a
 * one-line copy and gives the multi-line text back to the caller.
 */
#include "configurator/gui/FailureText.h"

#include "base/Log.h"
#include "configurator/core/FailureAdvice.h"

namespace ovl {

namespace {

const char* const SServerSays = "Сообщение сервера: ";

// Writes `text` to the log as one line, its lines parted by one blank.
void LogReport(const std::string& text)
{
    std::string line;
    // A line break after a blank, or before any text, adds nothing, so "A\n\nB" is logged as "A
    // B".
    for (char c : text) {
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    WriteToLog(line, lpNone);
}

} // namespace

std::string DescribeFailure(const char* what, const std::string& cause, const std::string& code)
{
    std::string text = what;
    // Without advice this part falls away together with its line break.
    if (const std::string advice = FailureAdvice(cause, code); !advice.empty())
        text += "\n" + advice;
    if (!cause.empty())
        text += "\n\n" + std::string(SServerSays) + cause;
    LogReport(text);
    return text;
}

std::string DescribeFinding(const char* what, const std::string& finding)
{
    const std::string text = std::string(what) + "\n" + finding;
    LogReport(text);
    return text;
}

} // namespace ovl
