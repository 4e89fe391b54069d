/*
 * Forwards the requests of the data-client factory to TTriangulation's own constructors and hands
 * each result back as an owned TObject, keeping no state between calls.
 */
#include "triangulation/files/TrnCreator.h"

#include "platform/rtl/Exception.h"
#include "triangulation/kernel/Triangulation.h"

namespace ovl {

std::unique_ptr<TObject> TTriangulationCreator::CreateFromFile(const std::string& FileName,
                                                               const std::string&) const
{
    // Only the header is checked here, so a missing file throws now but a damaged body not until
    // first access.
    return TTriangulation::CreateFromFile(FileName);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateFromStream(TStream& Stream,
                                                                 const std::string&) const
{
    return TTriangulation::CreateFromStream(Stream);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateNewFile(const std::string& FileName,
                                                              void*) const
{
    return TTriangulation::CreateNewFile(FileName);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateInMemory(void*) const
{
    return std::make_unique<TTriangulation>(nullptr);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateCopy(TObject* Data, const std::string&) const
{
    auto* Source = dynamic_cast<TTriangulation*>(Data);
    // A null Data fails the cast too and ends in the same exception.
    if (!Source)
        throw EInvalidCast();
    return TTriangulation::CreateCopy(*Source);
}

const TTriangulationCreator& TriangulationCreator()
{
    // Built on the first call; concurrent first calls wait for it.
    static const TTriangulationCreator Creator;
    return Creator;
}

} // namespace ovl
