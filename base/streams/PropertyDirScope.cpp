#include "base/streams/PropertyDirScope.h"

#include "base/streams/PropertyStream.h"

namespace ovl {

TPropertyDirScope::TPropertyDirScope(TPropertyStream& Stream, const std::string& Name)
    : FStream(&Stream), FOpened(Stream.OpenDir(Name))
{
}

TPropertyDirScope::~TPropertyDirScope()
{
    if (!FOpened)
        return;
    try {
        FStream->Close();
    } catch (...) {
        // Swallowed: leaving a directory that was read does not fail; a destructor
        // must not raise while another exception passes.
    }
}

} // namespace ovl
