#include "platform/io/StreamWindow.h"

#include <algorithm>

namespace ovl {

namespace {

/// The stream a window reads from: a window of a window reads the outer
/// window's stream directly, so each read costs the same at any depth.
TStream& Innermost(TStream& Inner)
{
    auto* Window = dynamic_cast<TStreamWindow*>(&Inner);
    return Window ? Window->Inner() : Inner;
}

int64_t StartInInnermost(TStream& Inner, int64_t Start)
{
    auto* Window = dynamic_cast<TStreamWindow*>(&Inner);
    return Window ? Window->Start() + Start : Start;
}

} // namespace

TStreamWindow::TStreamWindow(TStream& Inner, int64_t Start, int64_t Length)
    : FInner(Innermost(Inner)), FStart(StartInInnermost(Inner, Start)), FLength(Length)
{
    if (Start < 0 || Length < 0)
        throw EReadError();
    // A window of a window ends where its outer one does.
    if (auto* Window = dynamic_cast<TStreamWindow*>(&Inner))
        FLength = std::min(FLength, std::max<int64_t>(Window->Size() - Start, 0));
}

int64_t TStreamWindow::Read(void* Buffer, int64_t Count)
{
    const int64_t Want = std::clamp<int64_t>(FLength - FPosition, 0, std::max<int64_t>(Count, 0));
    if (Want == 0)
        return 0;
    FInner.Seek(FStart + FPosition, soBeginning);
    const int64_t Got = FInner.Read(Buffer, Want);
    FPosition += Got;
    return Got;
}

int64_t TStreamWindow::Write(const void*, int64_t)
{
    throw EWriteError();
}

int64_t TStreamWindow::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FLength;
    if (Base + Offset < 0)
        throw EStreamError("Stream seek error: before the start");
    FPosition = Base + Offset;
    return FPosition;
}

int64_t TStreamWindow::Size()
{
    return FLength;
}

void TStreamWindow::SetSize(int64_t)
{
    throw EWriteError();
}

} // namespace ovl
