#pragma once
// The part every layer over a data file shares: the file is opened through
// the file manager (one shared client per file), its reference is kept
// beside the layer's own items in the document, and a document read again
// opens it again (a missing file is looked for in the interactive mode and
// otherwise leaves the layer out, which the document logs). Edits of the
// file's figures are recorded in the document's undo manager: the layer
// ties the client's figure data to it (TCompositionLayer::SetClient).

#include "base/streams/PropertyStream.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "documents/composition/LayeredComposition.h"

#include <string>

namespace ovl::test {

/// The directory of a layer's stored items that holds its client reference.
inline constexpr const char* DataClientDir = "DataClient";

/// A layer of Base's kind (TFeatureLayer, TVectorLayer) over one data file.
template <class Base> class TDataFileLayer : public Base {
public:
    using Base::Base;

    /// Opens FileName through the file manager as the layer's data (a file
    /// another layer has open is shared). Raises EInOutError when it cannot
    /// be read.
    void OpenFile(const std::string& FileName)
    {
        this->SetClient(
            FileManager().OpenClient(FileName, DataFileType(), nullptr, false, RootPath()));
    }

    /// Its figures take the projection of the folders above.
    bool SupportProjection() const override { return true; }

    /// The layer's items, then the client reference in DataClientDir.
    void SaveTo(TPropertyStream& Stream) override
    {
        Base::SaveTo(Stream);
        if (this->Client() == nullptr)
            return;
        Stream.CreateDir(DataClientDir);
        this->Client()->SaveTo(Stream, RootPath());
        Stream.Close();
    }

    /// What SaveTo wrote; a data file that cannot be read raises (see
    /// TCompositionLayer::LoadDataClient), so that the layer is left out.
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override
    {
        Base::LoadFrom(Stream, ErrorMode);
        if (!Stream.OpenDir(DataClientDir))
            return;
        try {
            this->LoadDataClient(Stream, DataFileType(), nullptr, ErrorMode);
        } catch (...) {
            Stream.Close();
            throw;
        }
        Stream.Close();
    }

    /// Writes the data file when its data were changed.
    void Save() override
    {
        if (this->Client() != nullptr && this->Client()->IsDataModified())
            this->Client()->Save();
    }

protected:
    /// The file manager's type of the layer's data files.
    virtual TFileType DataFileType() const = 0;

private:
    std::string RootPath() const
    {
        return this->Composition() != nullptr ? this->Composition()->RootPath() : std::string();
    }
};

} // namespace ovl::test
