#pragma once
// Fixtures of the figure set, view and base tests: a box figure, a figure
// list that can switch attributes and loading on, and a base of lists.

#include "base/streams/StreamHelpers.h"
#include "figures/FigureBase.h"
#include "figures/FigureSet.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateConvertors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ovl::test {

/// An axis-parallel box; its distance is 0 inside. Counts live instances.
class TBoxFigure : public TFigure {
public:
    explicit TBoxFigure(IFigureEvents* AEvents) : TFigure(AEvents) { ++Live; }
    ~TBoxFigure() override { --Live; }
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TBoxFigure", &TFigure::StaticClass(),
                                           ConstructorOf<TBoxFigure>(), sizeof(TBoxFigure));
        return Info;
    }
    TFigureClass ClassType() const override { return &StaticClass(); }

    /// Moves the box to (X1, Y1)-(X2, Y2) and reports fctXY.
    void SetBox(double X1, double Y1, double X2, double Y2)
    {
        Box = ModelRect(X1, Y1, X2, Y2);
        AddChanges(fctXY);
    }
    double DistanceTo(const TModelPoint& P, double) override
    {
        const double Dx = std::max({Box.Xmin - P.X, 0.0, P.X - Box.Xmax});
        const double Dy = std::max({Box.Ymin - P.Y, 0.0, P.Y - Box.Ymax});
        return std::hypot(Dx, Dy);
    }
    void TransformCoordinates(ICoordinateConvertor& Convertor) override
    {
        const TModelPoint A = Convertor.Convert(TModelPoint{Box.Xmin, Box.Ymin});
        const TModelPoint B = Convertor.Convert(TModelPoint{Box.Xmax, Box.Ymax});
        SetBox(A.X, A.Y, B.X, B.Y);
    }
    using TFigure::TransformCoordinates;
    void SaveToStream(TStream& S) override
    {
        TFigure::SaveToStream(S);
        for (double V : {Box.Xmin, Box.Ymin, Box.Xmax, Box.Ymax})
            WriteStreamDouble(S, V);
    }
    void LoadFromStream(TStream& S) override
    {
        TFigure::LoadFromStream(S);
        double V[4];
        for (double& D : V)
            D = ReadStreamDouble(S);
        SetBox(V[0], V[1], V[2], V[3]);
    }

    TModelRect Box = ModelRect(0, 0, 0, 0);
    static inline int Live = 0;

protected:
    TModelRect GetBounds() override { return Box; }
};

/// A figure list of boxes whose attributes and loading state tests switch.
class TBoxList : public TFigureList {
public:
    explicit TBoxList(TFigureBase* ABase = nullptr) : TFigureList(ABase)
    {
        FFigureClass = &TBoxFigure::StaticClass();
    }
    void SetSupportAttrs(bool Value) { FSupportAttrs = Value; }
    void SetLoading(bool Value) { FState = Value ? fssLoading : fssNormal; }
    /// Adds a box (X1, Y1)-(X2, Y2).
    TBoxFigure* AddBox(double X1, double Y1, double X2, double Y2)
    {
        auto* Box = static_cast<TBoxFigure*>(Add());
        Box->SetBox(X1, Y1, X2, Y2);
        return Box;
    }
    /// The figures in set order.
    std::vector<TFigure*> Figures() const { return *CreateFigureList(); }
};

/// A base of box lists with its own undo manager.
class TBoxBase : public TFigureBase {
public:
    explicit TBoxBase(int SetCount = 1, IFigureBaseEvents* AEvents = nullptr) : TFigureBase(AEvents)
    {
        SetOwnUndoManager(true);
        for (int I = 0; I < SetCount; ++I)
            Sets.push_back(std::make_unique<TBoxList>(this));
    }
    ~TBoxBase() override
    {
        BeforeDestruction();
        Sets.clear();
    }
    int FigureSetCount() const override { return static_cast<int>(Sets.size()); }
    TFigureSet* GetFigureSet(int Index) const override { return Sets.at(Index).get(); }
    TBoxList& List(int Index = 0) { return *Sets.at(Index); }
    TUndoManager& Undo() { return *GetUndoManager(); }

    std::vector<std::unique_ptr<TBoxList>> Sets;
};

} // namespace ovl::test
