/*
 * Keeps a picture that is either read from its file on first use or held in memory without one,
 * and writes it out to a file or stream. GetImage does the reading and moves the status from
 * closed to loaded or invalid; the save methods go through it, so they may read the file first.
 * The file manager is told of reads, later uses and removals, and DiscardImage brings a picture
 * with a file back to closed.
 */
#include "documents/data/FilePicture.h"

#include "base/Log.h"
#include "datafiles/FileManager.h"
#include "figures/DataClientCreator.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Picture.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "raster/PictureRoutines.h"
#include "raster/Raster.h"

namespace ovl {

namespace {

constexpr const char* SNoPictureToSave = "Нет изображения для сохранения";
// A picture file that could not be read when first drawn: its name, why.
constexpr const char* SPictureNotRead = "Изображение \"%s\" не прочитано: %s";

TRaster* RasterOf(const TPicture& Picture)
{
    return dynamic_cast<TRaster*>(Picture.Graphic());
}

// A graphic of zero width or height counts as no image.
bool Usable(const TPicture* Picture)
{
    return Picture && Picture->Width() > 0 && Picture->Height() > 0;
}

} // namespace

TFilePicture::TFilePicture(TFileManager& Manager) : FManager(Manager) {}

std::unique_ptr<TFilePicture> TFilePicture::CreateFromFile(TFileManager& Manager,
                                                           const std::string& AFileName)
{
    auto Picture = std::make_unique<TFilePicture>(Manager);
    Picture->FFileName = AFileName;
    return Picture;
}

std::unique_ptr<TFilePicture> TFilePicture::CreateFromStream(TFileManager& Manager, TStream& S)
{
    auto Picture = std::make_unique<TFilePicture>(Manager);
    Picture->FImage = LoadPictureFromStream(S);
    if (Usable(Picture->FImage.get())) {
        Picture->FStatus = isLoaded;
    } else {
        Picture->FImage.reset();
        Picture->FStatus = isInvalid;
    }
    Manager.AddPicture(Picture.get());
    return Picture;
}

std::unique_ptr<TFilePicture> TFilePicture::CreateCopy(TFileManager& Manager, TFilePicture& Source)
{
    auto Picture = std::make_unique<TFilePicture>(Manager);
    Picture->FImage = std::make_unique<TPicture>();
    // A source without an image leaves an empty TPicture here, and the copy still counts as
    // loaded.
    if (const TPicture* Image = Source.GetImage())
        *Picture->FImage = *Image;
    Picture->FStatus = isLoaded;
    return Picture;
}

TFilePicture::~TFilePicture()
{
    FManager.RemovePicture(this);
}

TPicture* TFilePicture::GetImage()
{
    // An invalid picture also returns here, with nullptr, so a bad file is not read again until
    // DiscardImage closes it.
    if (FStatus != isClosed) {
        FManager.TouchPicture(this);
        return FImage.get();
    }
    // Comes before the read, so that older images can go before the new one takes memory.
    FManager.DiscardOldPictures();
    FImage.reset();
    auto Image = std::make_unique<TPicture>();
    try {
        Image->LoadFromFile(FFileName);
    } catch (const std::exception& E) {
        // An unreadable file shows nothing; its status says so, and the log
        // why, once until the picture is closed.
        WriteToLog(Format(SPictureNotRead, FFileName, E.what()), lpNone);
        Image.reset();
    }
    // An unreadable picture is listed too; DiscardImage takes it off again.
    FManager.AddPicture(this);
    if (Usable(Image.get())) {
        FImage = std::move(Image);
        FStatus = isLoaded;
    } else {
        FStatus = isInvalid;
    }
    return FImage.get();
}

void TFilePicture::DiscardImage()
{
    // Without a file the image could not be read back, so it stays.
    if (FFileName.empty() || FStatus == isClosed)
        return;
    FManager.RemovePicture(this);
    FImage.reset();
    FStatus = isClosed;
}

void TFilePicture::ResetFileName()
{
    if (!FFileName.empty())
        FFileName = ChangeFileExt(FFileName, ".rst");
}

void TFilePicture::FileResaved()
{
    // The raster's name is taken over before the manager is told, so the manager finds the new
    // one; another graphic leaves the name as it was.
    if (FImage)
        if (const TRaster* Raster = RasterOf(*FImage))
            FFileName = Raster->FileName();
    FManager.ClientFileResaved(this);
}

TPicture& TFilePicture::ImageToSave()
{
    TPicture* Image = GetImage();
    if (!Image)
        throw EInvalidGraphic(SNoPictureToSave);
    return *Image;
}

void TFilePicture::Save()
{
    TPicture& Image = ImageToSave();
    if (TRaster* Raster = RasterOf(Image))
        Raster->SaveToFile(FFileName);
    else
        SavePictureToFile(FFileName, Image, false);
}

void TFilePicture::SaveAsToFile(const std::string& AFileName)
{
    TPicture& Image = ImageToSave();
    if (TRaster* Raster = RasterOf(Image))
        Raster->SaveToFile(AFileName);
    else
        SavePictureToFile(AFileName, Image, true);
    // Reached only when the write did not throw, so a failed save keeps the old name.
    FFileName = AFileName;
}

void TFilePicture::SaveCopyTo(const std::string& AFileName)
{
    TPicture& Image = ImageToSave();
    if (TRaster* Raster = RasterOf(Image))
        Raster->SaveCopyToFile(AFileName);
    else
        SavePictureToFile(AFileName, Image, false);
}

void TFilePicture::SaveToStream(TStream& S)
{
    // Written in place of a missing image, so this method does not raise for one as ImageToSave
    // does.
    const TPicture Empty;
    const TPicture* Image = GetImage();
    SavePictureToStream(S, Image ? *Image : Empty);
}

void TFilePicture::NotifyChanged()
{
    NotifyDataClientChanged(this);
}

HRESULT TFilePicture::QueryInterface(const TGUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    // The casts matter, since each interface base can have its own address within the object. No
    // reference is counted here: AddRef and Release return a constant, and the object's owner
    // decides how long it lives.
    if (iid == IDataFile::IID) {
        *object = static_cast<IDataFile*>(this);
        return S_OK;
    }
    if (iid == ILayerData::IID) {
        *object = static_cast<ILayerData*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

} // namespace ovl
