/*
 * Keeps each drawing call and blit with a copy of the state at that moment, in two separate lists
 * that do not show how draws and blits interleaved.
 */
#include "platform/gdi/metafiles/RecordingDC.h"

namespace ovl {

TRecordingDC::TRecordingDC(TSize size, TDeviceKind kind, int dpi) : TDeviceContext(kind, size, dpi)
{
}

void TRecordingDC::Clear()
{
    FCalls.clear();
    FBlits.clear();
}

void TRecordingDC::Render(const TDrawCall& call)
{
    FCalls.push_back({call, State()});
}

bool TRecordingDC::RenderBlit(const TBlitCall& call, const QImage* source)
{
    FBlits.push_back({call, source != nullptr, State()});
    return true;
}

} // namespace ovl
