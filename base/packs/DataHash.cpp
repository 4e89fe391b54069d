/*
 * Computes digests through OpenSSL's EVP interface and folds them by xor into short hashes, and
 * derives GUIDs and small numbers from texts. Memory and stream hashing share one path: check the
 * size, zero the caller's buffer, start a context, feed it, then finish and fold. A wrong size
 * throws, while an unsupported algorithm, a failing digest call or a read that throws Exception
 * gives false and leaves the buffer zeroed.
 */
#include "base/packs/DataHash.h"

#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"

#include <array>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace ovl {

namespace {

using TDigest = std::array<std::uint8_t, EVP_MAX_MD_SIZE>;

// Has to run before the buffer is touched: the memset and the modulo in FinishDigest both depend
// on a positive size.
void CheckHashSize(int size)
{
    if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16)
        throw EDataHashError(SHashSizeError);
}

// Both providers lead to the same set of algorithms. Null means an unsupported pair, which
// StartDigest passes on as an empty context.
const EVP_MD* Algorithm(std::uint32_t provider, std::uint32_t alg)
{
    if (provider != PROV_RSA_FULL && provider != PROV_RSA_AES)
        return nullptr;
    switch (alg) {
    case CALG_MD5:
        return EVP_md5();
    case CALG_SHA1:
        return EVP_sha1();
    case CALG_SHA_256:
        return EVP_sha256();
    case CALG_SHA_384:
        return EVP_sha384();
    case CALG_SHA_512:
        return EVP_sha512();
    default:
        return nullptr;
    }
}

// Lets unique_ptr free the context on the early returns as well.
struct TContextFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using TContext = std::unique_ptr<EVP_MD_CTX, TContextFree>;

TContext StartDigest(std::uint32_t provider, std::uint32_t alg)
{
    const EVP_MD* md = Algorithm(provider, alg);
    if (!md)
        return nullptr;
    TContext ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return nullptr;
    return ctx;
}

/// Finishes the digest and folds it into `hash`.
bool FinishDigest(EVP_MD_CTX* ctx, void* hash, int hashSize)
{
    TDigest digest{};
    unsigned length = 0;
    if (EVP_DigestFinal_ex(ctx, digest.data(), &length) != 1)
        return false;
    auto* out = static_cast<std::uint8_t*>(hash);
    // A 20-byte SHA-1 digest with hashSize 16 puts bytes 16 to 19 onto out[0] to out[3]. As xor
    // keeps what is there, the caller must have zeroed the buffer.
    for (unsigned i = 0; i < length; ++i)
        out[i % hashSize] ^= digest[i];
    return true;
}

/// Restores a stream's position when it goes out of scope.
class TPositionKeeper {
public:
    explicit TPositionKeeper(TStream& stream) : FStream(stream), FPosition(stream.Position()) {}
    ~TPositionKeeper()
    {
        // An exception leaving a destructor would end the program, so a failing seek is held here.
        try {
            FStream.SetPosition(FPosition);
        } catch (...) {
            // Swallowed: the hash result already tells the caller that reading failed.
        }
    }
    TPositionKeeper(const TPositionKeeper&) = delete;
    TPositionKeeper& operator=(const TPositionKeeper&) = delete;

private:
    TStream& FStream;
    std::int64_t FPosition;
};

} // namespace

bool GetDataHash(const void* Data, std::size_t Size, void* Hash, int HashSize,
                 std::uint32_t ProviderType, std::uint32_t AlgId)
{
    CheckHashSize(HashSize);
    std::memset(Hash, 0, static_cast<std::size_t>(HashSize));
    TContext ctx = StartDigest(ProviderType, AlgId);
    // An empty input skips the update, so Data may then be null; the digest of no bytes is still
    // produced.
    if (!ctx || (Size > 0 && EVP_DigestUpdate(ctx.get(), Data, Size) != 1))
        return false;
    return FinishDigest(ctx.get(), Hash, HashSize);
}

bool GetStreamHash(TStream& Stream, void* Hash, int HashSize, int BlockSize,
                   std::uint32_t ProviderType, std::uint32_t AlgId)
{
    CheckHashSize(HashSize);
    std::memset(Hash, 0, static_cast<std::size_t>(HashSize));
    if (BlockSize <= 0)
        return false;
    TContext ctx = StartDigest(ProviderType, AlgId);
    if (!ctx)
        return false;
    try {
        // Created inside the try because asking for the position may throw too. It is destroyed
        // before the handler runs, so the position is put back on failure as well.
        TPositionKeeper keeper(Stream);
        Stream.SetPosition(0);
        std::vector<std::uint8_t> block(static_cast<std::size_t>(BlockSize));
        for (;;) {
            const std::int64_t n = Stream.Read(block.data(), BlockSize);
            if (n <= 0)
                break;
            // A short read does not end the loop; just the n bytes received are fed, and reading
            // goes on until nothing comes.
            if (EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(n)) != 1)
                return false;
        }
    } catch (const Exception&) {
        return false;
    }
    return FinishDigest(ctx.get(), Hash, HashSize);
}

TGUID GetStringMD5GUID(std::string_view S, bool NilIfEmpty)
{
    if (S.empty() && NilIfEmpty)
        return GUID_NULL;
    const std::u16string wide = Utf8ToUtf16(S);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(wide.size() * 2);
    // Splits each unit by hand, low byte first, so the GUID does not depend on the machine's byte
    // order: "A" gives 41 00 in hex.
    for (char16_t c : wide) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    std::array<std::uint8_t, 16> digest{};
    // The default arguments select MD5, whose 16 bytes fill the buffer exactly, so nothing is
    // folded.
    GetDataHash(bytes.data(), bytes.size(), digest.data(), 16);
    return TGUID::FromBytes(digest);
}

int StringHashMod(std::string_view S, int Modulus)
{
    if (S.empty())
        return 0;
    const std::u16string wide = Utf8ToUtf16(S);
    // The sum starts at the length: "ab" gives 2 + 97 + 98 = 197, and a Modulus of 100 returns 97.
    // 64 bits keep long texts from overflowing.
    std::uint64_t sum = wide.size();
    for (char16_t c : wide)
        sum += c;
    return static_cast<int>(sum % static_cast<std::uint64_t>(Modulus));
}

} // namespace ovl
