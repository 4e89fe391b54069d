#include "platform/gdi/Graphic.h"

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"

namespace ovl {

TGraphic::~TGraphic() = default;

bool TGraphic::DrawParallelogram(QPainter& /*painter*/, const std::array<QPointF, 3>& /*corners*/,
                                 bool /*smooth*/) const
{
    return false;
}

void TGraphic::LoadFromFile(const std::string& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const
{
    // Never leave a half-written picture in place of the old one.
    SafeReplaceFile(
        fileName, [this](TStream& stream) { SaveToStream(stream); }, false);
}

} // namespace ovl
