// The ribs of a geometric net written out as a shape file for inspection.

#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/overlay/GeometricNet.h"

#include <string>
#include <unordered_map>

namespace ovl {

namespace {

// Turns the net's ribs into a polyline shape file, one record each, by first numbering the nodes
// and then writing every rib's ends and use counts against those numbers.
constexpr int CountWidth = 6;

} // namespace

void TGeometricNet::SaveRibsToShapeFile(const std::string& FileName)
{
    auto File = TShapeFile::CreateNewFile(FileName, stPolyline, true);
    // Node indexes share the width of the use counts: six digits without decimals, so up to
    // 999999.
    TShapeField* FromField = File->CreateNewField("From_Node", fkNumeric, CountWidth, 0);
    TShapeField* ToField = File->CreateNewField("To_Node", fkNumeric, CountWidth, 0);
    std::vector<TShapeField*> Usages;
    for (int K = 0; K < PolygonCount(); ++K)
        Usages.push_back(
            File->CreateNewField("Usages_" + std::to_string(K), fkNumeric, CountWidth, 0));
    TShapeField* IdField = File->FieldByName("ID");

    // Ribs hold node pointers, not numbers, so this map spares a search of the node list for each
    // rib end.
    std::unordered_map<const TGeomNetNode*, int> NodeIndexes;
    for (int I = 0; I < GetNodeCount(); ++I)
        NodeIndexes.emplace(GetNode(I), I);
    auto NodeIndex = [&](const TGeomNetNode* Node) {
        const auto Found = NodeIndexes.find(Node);
        // -1 marks an end that is not in the net's node list.
        return Found == NodeIndexes.end() ? -1 : Found->second;
    };
    for (int I = 0; I < GetRibCount(); ++I) {
        const TGeomNetRib& Rib = *GetRib(I);
        auto Line = TShapeMultipart::CreateNew<TShapePolyline>(
            TModelPointDynArray{Rib.FromNode()->P(), Rib.ToNode()->P()});
        // The setters below take no record number, so the figure is added before its values are
        // set.
        File->Shapes().Add(Line.release());
        IdField->SetAsInteger(I);
        FromField->SetAsInteger(NodeIndex(Rib.FromNode()));
        ToField->SetAsInteger(NodeIndex(Rib.ToNode()));
        // After a trace with a polygon index, counts may be negative: a rib used once can show -3
        // (-1 - 2).
        for (int K = 0; K < PolygonCount(); ++K)
            Usages[static_cast<std::size_t>(K)]->SetAsInteger(Rib.GetUsage(K));
    }
    File->Save();
}

} // namespace ovl
