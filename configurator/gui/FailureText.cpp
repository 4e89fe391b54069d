#include "configurator/gui/FailureText.h"

#include "base/Log.h"
#include "configurator/core/FailureAdvice.h"

namespace ovl {

namespace {

const char* const SServerSays = "Сообщение сервера: ";

} // namespace

std::string DescribeFailure(const char* what, const std::string& cause)
{
    std::string text = what;
    if (const std::string advice = FailureAdvice(cause); !advice.empty())
        text += "\n" + advice;
    if (!cause.empty())
        text += "\n\n" + std::string(SServerSays) + cause;
    // The log keeps one line per report.
    std::string line = text;
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    WriteToLog(line, lpNone);
    return text;
}

} // namespace ovl
