#pragma once
// A device context that draws nothing and records every drawing call in device
// pixels with the state it was made in, so that tests can check geometry.

#include "platform/gdi/DeviceContext.h"

#include <vector>

namespace ovl {

/// One recorded drawing call with the state (pen, brush, font, colours, modes,
/// clip) it was made in.
struct TRecordedCall {
    TDrawCall Call;
    TDCState State;
};

/// One recorded blit; HasSource is false for brush-only raster codes.
struct TRecordedBlit {
    TBlitCall Call;
    bool HasSource = false;
    TDCState State;
};

class TRecordingDC : public TDeviceContext {
public:
    /// A device of the given size, kind and pixels per inch (for the
    /// capability queries).
    explicit TRecordingDC(TSize size = {1024, 768}, TDeviceKind kind = TDeviceKind::dkDisplay,
                          int dpi = 96);

    const std::vector<TRecordedCall>& Calls() const { return FCalls; }
    const std::vector<TRecordedBlit>& Blits() const { return FBlits; }
    void Clear();

protected:
    void Render(const TDrawCall& call) override;
    bool RenderBlit(const TBlitCall& call, const QImage* source) override;

private:
    std::vector<TRecordedCall> FCalls;
    std::vector<TRecordedBlit> FBlits;
};

} // namespace ovl
