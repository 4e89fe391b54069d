// Construction of triangulations from copies, streams and files, saving to
// files, the conversions of the model back into input, load on demand and
// the data-client interfaces.

#include "base/Log.h"
#include "figures/DataClientCreator.h"
#include "figures/UndoManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/FolderHandle.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

namespace ovl {

namespace {

// The manager of T (may be nullptr) with its history emptied.
TUndoManager* ClearedManager(TTriangulation& T)
{
    TUndoManager* Manager = T.GetUndoManager();
    if (Manager)
        Manager->Clear();
    return Manager;
}

} // namespace

// -- Construction ----------------------------------------------------------------------

std::unique_ptr<TTriangulation> TTriangulation::CreateCopy(TTriangulation& ATriangulation)
{
    auto Copy = std::make_unique<TTriangulation>(nullptr);
    TMemoryStream S;
    ATriangulation.SaveToStream(S, tsmNormal);
    TUndoLockScope Lock(ClearedManager(*Copy));
    S.SetPosition(0);
    Copy->LoadFromStream(S);
    return Copy;
}

std::unique_ptr<TTriangulation> TTriangulation::CreateFromStream(TStream& S)
{
    auto T = std::make_unique<TTriangulation>(nullptr);
    TUndoLockScope Lock(ClearedManager(*T));
    T->LoadFromStream(S);
    return T;
}

std::unique_ptr<TTriangulation> TTriangulation::CreateNewFile(const std::string& AFileName)
{
    auto T = std::make_unique<TTriangulation>(nullptr);
    T->SaveAsToFile(AFileName);
    return T;
}

std::unique_ptr<TTriangulation> TTriangulation::CreateFromFile(const std::string& AFileName)
{
    // The body is read when first needed, but a file that is not there or
    // is no triangulation is refused now, as a file read at once would be.
    {
        TFileStream S(AFileName, fmOpenRead | fmShareDenyWrite);
        bool Old = false;
        ReadTrnHeader(S, Old);
    }
    auto T = std::make_unique<TTriangulation>(nullptr);
    T->DeferLoad(AFileName);
    ClearedManager(*T);
    return T;
}

std::unique_ptr<TTriangulation> TTriangulation::MakeCopy(TTriangulationSaveMode SaveMode)
{
    auto Copy = std::make_unique<TTriangulation>(nullptr);
    TMemoryStream S;
    SaveToStream(S, SaveMode);
    S.SetPosition(0);
    Copy->LoadFromStream(S);
    return Copy;
}

void TTriangulation::DeferLoad(const std::string& AFileName)
{
    FFileName = AFileName;
    FDataLoaded = false;
}

// -- Load on demand ---------------------------------------------------------------------

void TTriangulation::LoadDeferred() const
{
    auto& Self = const_cast<TTriangulation&>(*this);
    // Set first: the set accessors used while reading must not come back.
    Self.FDataLoaded = true;
    try {
        TUndoLockScope Lock(ClearedManager(Self));
        Self.LoadFromFile(FFileName, true);
    } catch (const Exception& E) {
        // Whoever asked first, a program or the framework, the log names
        // the file as the error does.
        WriteToLog(E.Message(), lpNone);
        throw;
    }
    Self.DataLoaded();
}

// -- Files --------------------------------------------------------------------------------

void TTriangulation::LoadFromFile(const std::string& AFileName, bool NeedLoadItems)
{
    if (!NeedLoadItems)
        return;
    TFileStream S(AFileName, fmOpenRead | fmShareDenyWrite);
    FDataLoaded = true;
    try {
        LoadFromStream(S);
    } catch (Exception& E) {
        // The stream's errors know no file: the caller gets its name.
        if (E.Message().find(AFileName) == std::string::npos)
            E.SetMessage(Format(STrnLoadFileError, AFileName) + "\r(" + E.Message() + ")");
        throw;
    }
    TFigureBase::SetModified(false);
}

void TTriangulation::SaveToFile(const std::string& AFileName)
{
    // Never in place: a save cut short would leave a torn file at the name.
    ReplaceFileWith(AFileName);
}

void TTriangulation::SaveCopyTo(const std::string& AFileName)
{
    ReplaceFileWith(AFileName);
    DeleteFile(ChangeFileExt(AFileName, ".tr~"));
}

namespace {

/// Removes the fixed temporary older saves wrote through, when it is a
/// regular file of the user's own (a link or another user's file stays).
void RemoveStaleTemporary(const std::string& FileName)
{
    const TFolderHandle Folder = TFolderHandle::Of(FileName);
    struct stat St {};
    if (Folder.Stat(ExtractFileName(FileName), St) && TFolderHandle::Own(St))
        Folder.Remove(ExtractFileName(FileName));
}

} // namespace

void TTriangulation::ReplaceFileWith(const std::string& AFileName)
{
    // Written under a temporary name of this save's own, made exclusively
    // beside the file, then renamed over it in one step: the old file stays
    // whole until the new one is in place, and two programs saving one file
    // never write into one temporary.
    try {
        SafeReplaceFile(
            AFileName, [this](TStream& S) { SaveToStream(S, tsmNormal); }, TReplaceNames());
    } catch (const EAbort&) {
        throw;
    } catch (const EStreamError& E) {
        throw ETrnException(Format(STrnSaveFileError, AFileName) + "\r(" + E.Message() + ")");
    }
    RemoveStaleTemporary(ChangeFileExt(AFileName, ".t~~"));
}

void TTriangulation::SaveAsToFile(const std::string& AFileName)
{
    SaveCopyTo(AFileName);
    FFileName = AFileName;
}

void TTriangulation::Save()
{
    SaveAsToFile(FFileName);
}

// -- Conversions ----------------------------------------------------------------------------

void TTriangulation::TrnToSources()
{
    InUpdate(&STrnToSources, [this] {
        RemoveSources();
        TTrnNodeSet& Nodes = GetNodes();
        for (int i = 0; i < Nodes.Count(); ++i) {
            const TTrnNode& N = *Nodes.NodeAt(i);
            TModelPoint Pos = N.ModelPos();
            AddSource(Pos, N.ModelZ(), N.FId, false);
        }
    });
}

void TTriangulation::TrnToBreaks(bool VisibleOnly)
{
    InUpdate(&STrnToBreaks, [this, VisibleOnly] {
        RemoveSources();
        TTriangleSet& Triangles = GetTriangles();
        for (int i = 0; i < Triangles.Count(); ++i) {
            TTrnTriangle& T = *Triangles.TriangleAt(i);
            if (VisibleOnly && !IsVisibleSurfaceTriangle(T))
                continue;
            for (int k = 0; k < 3; ++k) {
                const TDoublePoint3D Ends[] = {T.P[(k + 1) % 3]->ModelPos3D(),
                                               T.P[(k + 2) % 3]->ModelPos3D()};
                auto* Line = static_cast<TTrnBreak*>(GetBreaks().Add());
                Line->SetAllPoints(Ends);
            }
        }
    });
}

// -- The data-client interfaces ------------------------------------------------------------------

HRESULT TTriangulation::QueryInterface(const TGUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IUnknown::IID || iid == IDataFile::IID)
        *object = static_cast<IDataFile*>(this);
    else if (iid == ILayerData::IID)
        *object = static_cast<ILayerData*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

void TTriangulation::NotifyChanged()
{
    NotifyDataClientChanged(this);
}

} // namespace ovl
