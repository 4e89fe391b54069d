#pragma once
// The factory through which the file manager opens, creates and copies
// triangulation clients.

#include "figures/DataClientCreator.h"

namespace ovl {

/// The texts and extension of the triangulation file type.
inline constexpr const char* STrnFileName = "Файл триангуляции";
inline constexpr const char* STrnFileNames = "Триангуляции";
inline constexpr const char* STrnDialogTitle = "Выбор файла триангуляции";
inline constexpr const char* TrnFileSavePrefix = "Triangulation";
inline constexpr const char* TrnFileExt = ".trn";

/// Makes TTriangulation clients; RootPath and ClientVariant are not used.
/// Errors of the triangulation's constructors pass unchanged.
class TTriangulationCreator : public TDataClientCreator {
public:
    /// A triangulation of the file, read at the first access.
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string& RootPath) const override;
    /// A triangulation read from Stream.
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    /// An empty triangulation whose file is written at once.
    std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                           void* ClientVariant) const override;
    /// An empty triangulation without a file and without owner events.
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    /// A copy of Data; EInvalidCast, before anything is made, unless Data is
    /// a triangulation.
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;
};

/// The one triangulation creator.
const TTriangulationCreator& TriangulationCreator();

} // namespace ovl
