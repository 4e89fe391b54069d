// Clipboard blocks from untrusted bytes: another process put them there. A
// block read gives its payload, and the payload made into a block reads back.

#include "fuzz/support/FuzzTarget.h"
#include "platform/ui/ClipboardFormat.h"

#include <cstring>
#include <vector>

namespace ovl::fuzz {

void FuzzClipboardBlock(TFuzzInput Data)
{
    std::vector<std::uint8_t> Payload{0xEE};
    if (!ReadClipboardBlock(Data, Payload)) {
        FuzzCheck(Payload.size() == 1 && Payload[0] == 0xEE, "a refused block changed the payload");
        return;
    }
    FuzzCheck(Payload.size() + 4 <= Data.size(), "a payload is longer than its block");
    FuzzCheck(std::memcmp(Payload.data(), Data.data() + 4, Payload.size()) == 0,
              "a payload differs from its block's bytes");
    const std::vector<std::uint8_t> Block = MakeClipboardBlock(Payload);
    std::vector<std::uint8_t> Back;
    FuzzCheck(ReadClipboardBlock(Block, Back) && Back == Payload,
              "a block made of a payload does not read back");
}

void SeedClipboardBlock(TFuzzSeeds& Seeds)
{
    const std::vector<std::uint8_t> Text{'t', 'e', 'x', 't'};
    Seeds.Add("text", MakeClipboardBlock(Text));
    std::vector<std::uint8_t> Padded = MakeClipboardBlock(Text);
    Padded.resize(Padded.size() + 12, 0);
    Seeds.Add("padded", std::move(Padded));
    Seeds.Add("empty", MakeClipboardBlock({}));
}

} // namespace ovl::fuzz
