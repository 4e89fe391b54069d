#pragma once
// A picture file as the data of a layer: the image is read when it is first
// drawn, and the file manager may drop it again when too many pictures hold
// theirs.

#include "datafiles/ListedPicture.h"
#include "platform/rtl/Object.h"
#include "typelibs/documents/DataFileIntf.h"

#include <memory>
#include <string>

namespace ovl {

class TFileManager;
class TPicture;
class TStream;

/// Whether a picture holds its image.
enum TPictureStatus {
    isClosed,  ///< no image in memory
    isLoaded,  ///< the image is in memory
    isInvalid, ///< the file could not be read, or its image is empty
};

/// The data of a picture client: a file read on demand, or a picture kept
/// inside a document (never discarded).
class TFilePicture : public TObject, public TListedPicture, public IDataFile, public ILayerData {
public:
    /// The image index of picture data in the standard image list.
    static constexpr std::int32_t PictureImageIndex = 1514;

    /// An empty picture of Manager (which outlives it), closed, no file.
    explicit TFilePicture(TFileManager& Manager);
    /// The picture of AFileName, closed: nothing is read yet.
    static std::unique_ptr<TFilePicture> CreateFromFile(TFileManager& Manager,
                                                        const std::string& AFileName);
    /// A picture kept inside a document, read from S (a class name, then
    /// the graphic): loaded, or invalid when nothing could be read.
    static std::unique_ptr<TFilePicture> CreateFromStream(TFileManager& Manager, TStream& S);
    /// A copy of Source's image (loading it first); loaded, no file.
    static std::unique_ptr<TFilePicture> CreateCopy(TFileManager& Manager, TFilePicture& Source);
    /// Leaves the manager's list.
    ~TFilePicture() override;
    TFilePicture(const TFilePicture&) = delete;
    TFilePicture& operator=(const TFilePicture&) = delete;

    /// The image, read now when closed (older pictures discarded first);
    /// nullptr when the file cannot be read or its image is empty.
    TPicture* GetImage();
    /// Drops the image of a picture with a file, which the next GetImage
    /// reads again; nothing for a closed picture or one without a file.
    void DiscardImage() override;
    /// A non-empty FileName gets the extension ".rst".
    void ResetFileName();
    /// After a raster wrote its own file: FileName follows the raster's,
    /// then the manager hears of the new file.
    void FileResaved();

    const std::string& FileName() const { return FFileName; }
    bool Modified() const { return FModified; }
    TPictureStatus Status() const { return FStatus; }
    /// The image held now (nullptr when closed or invalid); reads nothing.
    TPicture* Image() const { return FImage.get(); }

    // IDataFile
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    /// A raster saves itself; another graphic is written to FileName in the
    /// format of its extension, the picture keeping its graphic.
    void Save() override;
    /// As Save, to AFileName, which becomes FileName; another graphic is
    /// replaced by the one written.
    void SaveAsToFile(const std::string& AFileName) override;
    /// A copy to AFileName; FileName and the graphic stay.
    void SaveCopyTo(const std::string& AFileName) override;
    /// The graphic's class name ("" for none), then its data.
    void SaveToStream(TStream& S) override;
    std::int32_t ImageIndex() override { return PictureImageIndex; }
    std::string GetFileName() override { return FFileName; }
    bool GetModified() override { return FModified; }
    void SetModified(bool Value) override { FModified = Value; }
    void NotifyChanged() override;

private:
    /// The image to write: loaded first; raises when there is none.
    TPicture& ImageToSave();

    TFileManager& FManager;
    std::string FFileName;
    bool FModified = false;
    std::unique_ptr<TPicture> FImage;
    TPictureStatus FStatus = isClosed;
};

} // namespace ovl
