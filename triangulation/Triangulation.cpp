/*
 * Owns the eight figure sets of a triangulation, five of input and three of the built model, and
 * offers the operations that fill and empty the model. New elements are made here and handed to
 * their set, which frees them later. Reset drops the model but leaves the input sets as they are.
 */
#include "triangulation/Triangulation.h"

#include "platform/rtl/StringList.h"
#include "triangulation/TrnFigureSets.h"
#include "triangulation/TrnModel.h"

namespace ovl {

TTriangulation::TTriangulation(IFigureBaseEvents* AEvents)
    : TFigureBase(AEvents), FProfileCache(std::make_unique<TStringList>(true)),
      FSources(std::make_unique<TTrnSourceSet>(this)),
      FBreaks(std::make_unique<TTrnBreakSet>(this)), FAreas(std::make_unique<TTrnAreaSet>(this)),
      FFlips(std::make_unique<TTrnFlipSet>(this)),
      FModifiers(std::make_unique<TTrnModifierSet>(this)),
      FNodes(std::make_unique<TTrnNodeSet>(this)), FTriangles(std::make_unique<TTriangleSet>(this)),
      FRibs(std::make_unique<TTrnRibSet>(this))
{
    FDataFormat = tfDouble;
}

TTriangulation::~TTriangulation()
{
    // Triangles and ribs refer to nodes: the model goes first. The input sets
    // free their figures themselves, recording nothing.
    Reset();
}

// Index follows the order of the array: 0 gives the sources, 5 the nodes, 7 the ribs; -1 or 8
// gives nullptr.
TFigureSet* TTriangulation::GetFigureSet(int Index) const
{
    const TFigureSet* Sets[] = {FSources.get(),   FBreaks.get(), FAreas.get(),     FFlips.get(),
                                FModifiers.get(), FNodes.get(),  FTriangles.get(), FRibs.get()};
    return Index >= 0 && Index < 8 ? const_cast<TFigureSet*>(Sets[Index]) : nullptr;
}

// Ribs and triangles are cleared before the nodes they refer to.
void TTriangulation::Reset()
{
    FHashes.fill(0);
    SetBuilt(false);
    FRibs->ClearModel();
    FTriangles->ClearModel();
    FNodes->ClearModel();
    ResetCache();
}

int TTriangulation::TriangleCount() const
{
    return FTriangles->Count();
}

TTrnTriangle* TTriangulation::TriangleAt(int Index) const
{
    return FTriangles->TriangleAt(Index);
}

// The pointer lets go only after the set has taken the node, so a throw while adding frees it. The
// reference stays valid until the set frees the node.
TTrnNode& TTriangulation::NewNode()
{
    auto Node = std::make_unique<TTrnNode>(nullptr);
    FNodes->AddModelFigure(*Node);
    return *Node.release();
}

TTrnTriangle& TTriangulation::NewTriangle()
{
    auto Triangle = std::make_unique<TTrnTriangle>(nullptr);
    FTriangles->AddModelFigure(*Triangle);
    return *Triangle.release();
}

TTrnRib& TTriangulation::NewRib()
{
    auto Rib = std::make_unique<TTrnRib>(nullptr);
    FRibs->AddModelFigure(*Rib);
    return *Rib.release();
}

void TTriangulation::DeleteRib(TTrnRib& Rib)
{
    FRibs->DeleteModelFigure(Rib);
}

} // namespace ovl
