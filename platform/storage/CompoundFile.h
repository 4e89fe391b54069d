#pragma once
// Compound files (the structured-storage format): a tree of storages and
// streams kept in one file or in memory. Versions 3 and 4 are read; version
// 3 (512-byte sectors) is written.
//
// The whole tree lives in memory while the file is open; Commit writes it
// back. A file is opened exclusively (read-write) or with writing denied to
// others (read-only), through the share locks of TFileStream.
//
// Element names are at most 31 UTF-16 code units and hold none of "/", "\",
// ":" and "!". They are compared without regard to letter case, and the
// elements of a storage are enumerated in the format's own order: shorter
// names first, names of one length by their upper-case code units.

#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/HResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TFileStream;

/// The generic failure (E_FAIL).
inline constexpr HRESULT StgEFail = E_FAIL;
inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = static_cast<HRESULT>(0x80030004);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001E);
inline constexpr HRESULT STG_E_SHAREVIOLATION = static_cast<HRESULT>(0x80030020);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FB);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FC);
inline constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109);

/// A storage operation failed; the code says why, the message adds detail
/// (in English: callers map the code to their own text).
class EStgError : public Exception {
public:
    EStgError(HRESULT code, std::string message);
    /// The failing result code.
    HRESULT ErrorCode() const noexcept { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

/// Kind of an element.
enum TStgType : std::uint8_t {
    stgtyStorage = 1, ///< a storage (directory of elements)
    stgtyStream = 2,  ///< a stream of bytes
};

/// What enumeration tells of one element.
struct TStatStg {
    std::string Name;  ///< UTF-8
    TStgType Type;     ///< storage or stream
    std::int64_t Size; ///< bytes of a stream; 0 for a storage
    TGUID ClassId;     ///< class id of a storage (null for streams)
};

/// The most levels of storages below the root that a file may nest; deeper
/// files are refused as damaged on reading, and not made on writing.
inline constexpr int MaxStorageDepth = 256;

namespace stg_detail {
struct TNode;
struct TDocument;
} // namespace stg_detail

class TStgStream;

/// A storage of an open compound file. The handle keeps the file's tree
/// alive; once the storage is destroyed in its parent, every call raises
/// STG_E_REVERTED. Operations that change anything raise STG_E_ACCESSDENIED
/// on a read-only file.
class TStgStorage {
public:
    ~TStgStorage();
    TStgStorage(const TStgStorage&) = delete;
    TStgStorage& operator=(const TStgStorage&) = delete;

    /// Creates a sub-storage, replacing an element of that name;
    /// STG_E_INVALIDFUNCTION when it would nest deeper than MaxStorageDepth.
    std::unique_ptr<TStgStorage> CreateStorage(const std::string& Name);
    /// Opens a sub-storage; STG_E_FILENOTFOUND when there is none.
    std::unique_ptr<TStgStorage> OpenStorage(const std::string& Name);
    /// Creates an empty stream, replacing an element of that name.
    std::unique_ptr<TStgStream> CreateStream(const std::string& Name);
    /// Opens a stream; STG_E_FILENOTFOUND when there is none.
    std::unique_ptr<TStgStream> OpenStream(const std::string& Name);
    /// The elements in enumeration order.
    std::vector<TStatStg> EnumElements() const;
    /// Number of elements.
    std::size_t ElementCount() const;
    /// Name of element Index in enumeration order ("" past the end).
    std::string ElementName(std::size_t Index) const;
    /// Removes an element (a storage with everything in it).
    void DestroyElement(const std::string& Name);
    /// Renames an element; STG_E_FILEALREADYEXISTS when the new name is
    /// taken by another element.
    void RenameElement(const std::string& Name, const std::string& NewName);
    /// The class id of this storage.
    TGUID ClassId() const;
    void SetClassId(const TGUID& Value);
    /// True when the file was opened read-only.
    bool ReadOnly() const;

private:
    friend class TCompoundFile;
    TStgStorage(std::shared_ptr<stg_detail::TDocument> Doc, std::shared_ptr<stg_detail::TNode> Node,
                int Depth);
    stg_detail::TNode& Live() const;
    void CheckWritable() const;

    std::shared_ptr<stg_detail::TDocument> FDoc;
    std::shared_ptr<stg_detail::TNode> FNode;
    /// Levels below the root: 0 for the root storage.
    int FDepth;
};

/// A stream element as a TStream (bytes held in memory until Commit).
/// Writes on a read-only file raise EWriteError with STG_E_ACCESSDENIED's
/// meaning; a destroyed element raises EStgError STG_E_REVERTED.
class TStgStream : public TStream {
public:
    ~TStgStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    void SetSize(int64_t NewSize) override;

private:
    friend class TStgStorage;
    TStgStream(std::shared_ptr<stg_detail::TDocument> Doc, std::shared_ptr<stg_detail::TNode> Node);
    stg_detail::TNode& Live() const;
    /// The stream's bytes, loaded and marked changed; raises on a read-only
    /// file.
    std::vector<std::uint8_t>& Changing();

    std::shared_ptr<stg_detail::TDocument> FDoc;
    std::shared_ptr<stg_detail::TNode> FNode;
    int64_t FPosition = 0;
};

/// An open compound file: on disk or in memory. Changes made through its
/// storages and streams are written by Commit; a file that is freed with
/// changes not yet committed is committed then (errors there are dropped).
class TCompoundFile {
public:
    ~TCompoundFile();
    TCompoundFile(const TCompoundFile&) = delete;
    TCompoundFile& operator=(const TCompoundFile&) = delete;

    /// Creates a new empty compound file, replacing an existing one, and
    /// holds it exclusively. Raises EStgError (STG_E_ACCESSDENIED,
    /// STG_E_SHAREVIOLATION).
    static std::unique_ptr<TCompoundFile> Create(const std::string& FileName);
    /// Opens an existing compound file: read-only with writing denied to
    /// others, or read-write exclusively. Raises EStgError:
    /// STG_E_FILENOTFOUND, STG_E_SHAREVIOLATION, STG_E_ACCESSDENIED,
    /// STG_E_INVALIDHEADER (not a compound file) or STG_E_DOCFILECORRUPT
    /// (damaged or truncated).
    static std::unique_ptr<TCompoundFile> Open(const std::string& FileName, bool ReadOnly);
    /// A new empty compound file in memory (read-write).
    static std::unique_ptr<TCompoundFile> CreateInMemory();
    /// True when Head (the first bytes of a file, at least 8) begins with
    /// the signature of a compound file, damaged or not.
    static bool HasSignature(const std::uint8_t* Head, std::size_t Size);
    /// A compound file in memory over a copy of `Bytes` (read-write). Raises
    /// as Open does for bad data.
    static std::unique_ptr<TCompoundFile> OpenInMemory(std::vector<std::uint8_t> Bytes);

    /// The root storage.
    std::unique_ptr<TStgStorage> Root();
    /// Writes every change: to the memory image, or to the file, whose new
    /// image is written under a temporary name and moved in whole (a crash
    /// leaves the last commit; the file keeps its mode).
    void Commit();
    /// Writes the whole tree to `NewFileName` (safely: a temporary name
    /// first), then works on that file instead of the old one, which stays as
    /// it was last committed. Not for memory files (STG_E_INVALIDFUNCTION).
    void SwitchToFile(const std::string& NewFileName);
    /// The file name; empty in memory.
    const std::string& FileName() const;
    /// True when opened read-only.
    bool ReadOnly() const;
    /// The committed bytes: of the memory image, or read from the file.
    std::vector<std::uint8_t> Bytes() const;

private:
    explicit TCompoundFile(std::shared_ptr<stg_detail::TDocument> Doc);

    std::shared_ptr<stg_detail::TDocument> FDoc;
};

} // namespace ovl
