/*
 * Copies the stored topic and file out, then lets OnCall overwrite them.
 */
#include "controls/HelpLink.h"

namespace ovl {

void THelpLink::GetHelpLink(std::string& link, std::string& chmFileName)
{
    link = FLink;
    chmFileName = FChmFileName;
    if (OnCall)
        OnCall(this, link, chmFileName);
}

} // namespace ovl
