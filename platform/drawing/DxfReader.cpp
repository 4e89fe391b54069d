#include "platform/drawing/DxfReader.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfParser.h"
#include "platform/drawing/DxfReaderTexts.h"
#include "platform/io/FileStream.h"
#include "platform/rtl/Format.h"

namespace ovl {

using namespace dxfreadertexts;

TDxfFileInfo TDxfReader::Read(std::string_view bytes, TDrawingDatabase& database)
{
    if (bytes.starts_with("AutoCAD Binary DXF"))
        throw EDrawingError(SBinary);
    // A byte order mark may start a UTF-8 file.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return dxf::TDxfParser(bytes, database).Run();
}

TDxfFileInfo TDxfReader::ReadFile(const std::string& fileName, TDrawingDatabase& database)
{
    // Nobody may write to the file while it is read; a missing, locked or
    // forbidden file raises the stream's own error, which names it and why.
    TFileStream in(fileName, fmOpenRead | fmShareDenyWrite);
    std::string bytes;
    try {
        const int64_t size = in.Size();
        bytes.resize(size_t(size));
        in.ReadBuffer(bytes.data(), size);
    } catch (const EStreamError& e) {
        throw EDrawingError(Format(SCannotRead, fileName) + ": " + e.Message());
    }
    return Read(bytes, database);
}

std::vector<std::string> TDxfReader::LoadNotes(const TDxfFileInfo& info)
{
    if (info.SkippedKinds.empty())
        return {};
    std::string kinds;
    for (const auto& [kind, count] : info.SkippedKinds)
        kinds += (kinds.empty() ? "" : ", ") + Format("%s (%d)", kind, count);
    return {Format(SSkippedKinds, info.SkippedEntities, kinds)};
}

} // namespace ovl
