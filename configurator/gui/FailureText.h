#pragma once
// A failed user action is reported as a line of what failed, then in Russian
// what happened and what to do, then the server's own text; each report is
// also written to the program's log.

#include "configurator/core/FailureAdvice.h"
#include "configurator/core/ModelShape.h"
#include "platform/rtl/Exception.h"

#include <string>
#include <utility>

namespace ovl {

/// What failed when the model's types could not be read (the main window's
/// tree, the type editor's parent types).
inline constexpr const char* SLoadTypesFailed = "Не удалось прочитать типы данных из базы данных.";

/// The report of a failure: `what` on the first line, the advice for `cause`
/// (if there is one, told by `cause` and the server's `code` of it) below it,
/// and `cause` itself, the server's text, last. Writes the report to the
/// program's log.
std::string DescribeFailure(const char* what, const std::string& cause,
                            const std::string& code = {});

/// The report of a failure the program found itself: `what` on the first
/// line, `finding` (what happened and what to do) below it. Writes the
/// report to the program's log.
std::string DescribeFinding(const char* what, const std::string& finding);

/// Runs `action`; an exception other than EAbort comes out as an Exception
/// whose message is DescribeFailure(what, the exception's text), or, for
/// the program's own finding of tables of another shape,
/// DescribeFinding(what, its text).
template <class F> void ExplainFailure(const char* what, F&& action)
{
    try {
        std::forward<F>(action)();
    } catch (const EAbort&) {
        throw;
    } catch (const EModelShape& e) {
        throw Exception(DescribeFinding(what, e.Message()));
    } catch (const std::exception& e) {
        throw Exception(DescribeFailure(what, e.what(), FailureCode(e)));
    }
}

} // namespace ovl
