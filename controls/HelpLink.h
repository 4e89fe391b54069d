#pragma once
// The help page of a form: its topic inside the compiled help file, optionally
// with an anchor, and the help file itself. A handler may adjust both when
// they are asked for.

#include "platform/rtl/Object.h"

#include <functional>
#include <string>

namespace ovl {

class THelpLink : public TObject {
public:
    /// Sender is the help link; link and chmFileName may be changed.
    using THelpCallEvent =
        std::function<void(TObject* sender, std::string& link, std::string& chmFileName)>;

    /// The topic: a page name with an optional anchor after "#", such as
    /// "Chapter18-9.htm#pic-18-82".
    const std::string& Link() const { return FLink; }
    void SetLink(std::string value) { FLink = std::move(value); }
    /// The compiled help file; empty for the program's own.
    const std::string& ChmFileName() const { return FChmFileName; }
    void SetChmFileName(std::string value) { FChmFileName = std::move(value); }

    THelpCallEvent OnCall;

    /// The topic and help file, as OnCall (when assigned) leaves them; the
    /// properties themselves never change.
    void GetHelpLink(std::string& link, std::string& chmFileName);

private:
    std::string FLink;
    std::string FChmFileName;
};

} // namespace ovl
