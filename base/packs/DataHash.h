#pragma once
// Digests of data, streams and texts, folded to short hashes, and the small
// string hash of the name caches.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovl {

class TStream;

/// Message of a hash size other than 1, 2, 4, 8 or 16.
inline constexpr const char* SHashSizeError =
    "Неверное значение HashSizeRequired (допустимы только 1, 2, 4, 8 и 16)";

/// A hash was asked with a size other than 1, 2, 4, 8 or 16 bytes.
class EDataHashError : public Exception {
public:
    using Exception::Exception;
};

/// Provider kinds that the digests accept (the values of the stored
/// settings that name them).
inline constexpr std::uint32_t PROV_RSA_FULL = 1;
inline constexpr std::uint32_t PROV_RSA_AES = 24;
/// Digest algorithms.
inline constexpr std::uint32_t CALG_MD5 = 0x8003;
inline constexpr std::uint32_t CALG_SHA1 = 0x8004;
inline constexpr std::uint32_t CALG_SHA_256 = 0x800C;
inline constexpr std::uint32_t CALG_SHA_384 = 0x800D;
inline constexpr std::uint32_t CALG_SHA_512 = 0x800E;

/// Digest of `Size` bytes at `Data` into `Hash` of HashSize bytes (1, 2, 4,
/// 8 or 16; anything else raises EDataHashError). Hash is zeroed first; a
/// longer digest is folded: digest byte i is xor-ed into Hash[i %
/// HashSize]; a shorter one is copied and the rest stays zero. False when
/// the provider or algorithm is not one of the constants above.
bool GetDataHash(const void* Data, std::size_t Size, void* Hash, int HashSize,
                 std::uint32_t ProviderType = PROV_RSA_FULL, std::uint32_t AlgId = CALG_MD5);
/// GetDataHash over the whole of `Stream`, read from its start in blocks of
/// BlockSize bytes; the stream's position is restored afterwards, also on
/// failure. False when BlockSize is not positive or reading fails.
bool GetStreamHash(TStream& Stream, void* Hash, int HashSize, int BlockSize = 65536,
                   std::uint32_t ProviderType = PROV_RSA_FULL, std::uint32_t AlgId = CALG_MD5);
/// The MD5 digest of the UTF-16 (little-endian) form of UTF-8 `S` taken as
/// a GUID (its 16 bytes in stored order); GUID_NULL for an empty S when
/// NilIfEmpty.
TGUID GetStringMD5GUID(std::string_view S, bool NilIfEmpty);
/// (number of UTF-16 code units of S + their sum) % Modulus; 0 for an empty
/// S. Modulus must be positive.
int StringHashMod(std::string_view S, int Modulus);

} // namespace ovl
