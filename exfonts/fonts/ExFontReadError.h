#pragma once
// The error of a font record that cannot be read as stored: cut short, of an
// unknown kind, or with a count its bytes cannot hold.

#include "platform/io/Stream.h"

#include <string>
#include <utility>

namespace ovl {

/// A figure, figure list or item record that cannot be read; the message
/// names the record and the cause. A kind of EReadError, so that callers that
/// handle short reads handle it too.
class EExFontReadError : public EReadError {
public:
    /// An error whose whole message tells where and why it failed.
    explicit EExFontReadError(std::string detail) : EReadError(detail), FDetail(std::move(detail))
    {
    }
    /// An error whose message is headline, then on the next line detail:
    /// where and why it failed. The stream's own errors keep their text first
    /// so that they read as those of every other stream.
    EExFontReadError(std::string headline, std::string detail)
        : EReadError(headline + "\n" + detail), FHeadline(std::move(headline)),
          FDetail(std::move(detail))
    {
    }

    /// Where and why it failed: the message without the headline.
    const std::string& Detail() const { return FDetail; }
    /// The same error with detail in place of Detail(), for a record that
    /// adds itself to where it failed; a headline stays the first line.
    EExFontReadError Within(std::string detail) const
    {
        return FHeadline.empty() ? EExFontReadError(std::move(detail))
                                 : EExFontReadError(FHeadline, std::move(detail));
    }

private:
    std::string FHeadline;
    std::string FDetail;
};

} // namespace ovl
