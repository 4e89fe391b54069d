#pragma once
// The data kind of picture files: the file manager makes a TFilePicture for
// every layer that shows a picture.

#include "figures/DataClientCreator.h"

namespace ovl {

class TStartupList;

inline constexpr const char* SPictureFileKind = "Файл растрового изображения";
inline constexpr const char* SPictureFileKinds = "Растровые изображения";
inline constexpr const char* SPictureFileDialogTitle = "Выбор файла растрового изображения";
inline constexpr const char* SPictureFileSavePrefix = "Image";
inline constexpr const char* SPictureFileExt = ".rst";

/// Makes the pictures of the process's file manager.
class TFilePictureCreator : public TDataClientCreator {
public:
    /// A closed picture of FileName, its pixels read when first drawn.
    /// Raises EFOpenError when the file cannot be opened, EGdiError when it
    /// holds nothing.
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string& RootPath) const override;
    /// A picture read from Stream (invalid when unreadable).
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    /// A closed picture of FileName.
    std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                           void* ClientVariant) const override;
    /// An empty picture.
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    /// A copy of Data's image; EFileManagerError when Data is no picture.
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;
};

/// The one creator.
const TFilePictureCreator& FilePictureCreator();
/// The unit that registers the picture type and tells the manager it is
/// its picture type.
void AddFilePictureUnit(TStartupList& List);

} // namespace ovl
