#include "base/packs/Pack.h"

#include "platform/rtl/AsanPoison.h"
#include "platform/rtl/Exception.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

namespace ovl {

namespace {

// Keeps the first exception of a series of releases that must all run.
class TFirstError {
public:
    template <class F> void Run(F&& Action)
    {
        try {
            Action();
        } catch (...) {
            if (!FError)
                FError = std::current_exception();
        }
    }
    void Rethrow()
    {
        if (FError)
            std::rethrow_exception(*FError);
    }

private:
    // Optional, so that the common run without an error costs no call.
    std::optional<std::exception_ptr> FError;
};

} // namespace

TCustomPack::TCustomPack(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects)
{
    TPackNode Nil = this->Nil();
    Nil->Object = nullptr;
    Nil->Parent = Nil;
    Nil->Size = 0;
    Nil->Red = false;
    Nil->Left = Nil;
    Nil->Right = Nil;
    std::memset(const_cast<std::byte*>(SentinelValue()), 0x80, SentinelValueSize);
    FRoot = Nil;
}

TCustomPack::~TCustomPack()
{
    try {
        Clear();
    } catch (...) {
        // Swallowed: a destructor cannot report; what was owned has been released.
    }
}

void TCustomPack::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FChanged = false;
}

void TCustomPack::EndUpdate()
{
    if (FUpdateCount == 0)
        throw Exception(SPackEndUpdateError);
    if (--FUpdateCount == 0 && FChanged)
        DoChange();
}

void TCustomPack::DoChange()
{
    if (FOnChange)
        FOnChange(this);
}

double TCustomPack::ValueDistance(const void* A, const void* B) const
{
    return std::fabs(static_cast<double>(CompareValues(A, B)));
}

void TCustomPack::FinalizeValue(void*) {}

// ---- Navigation -----------------------------------------------------------

inline TPackNode TCustomPack::Minimum(TPackNode Node) const
{
    while (Node->Left != Nil())
        Node = Node->Left;
    return Node;
}

TPackNode TCustomPack::Maximum(TPackNode Node) const
{
    while (Node->Right != Nil())
        Node = Node->Right;
    return Node;
}

TPackNode TCustomPack::FirstNode() const
{
    return FRoot == Nil() ? nullptr : Minimum(FRoot);
}

TPackNode TCustomPack::LastNode() const
{
    return FRoot == Nil() ? nullptr : Maximum(FRoot);
}

TPackNode TCustomPack::NextNode(TPackNode Node) const
{
    if (!Node)
        return nullptr;
    if (Node->Right != Nil())
        return Minimum(Node->Right);
    TPackNode P = Node->Parent;
    while (P != Nil() && Node == P->Right) {
        Node = P;
        P = P->Parent;
    }
    return P == Nil() ? nullptr : P;
}

TPackNode TCustomPack::PrevNode(TPackNode Node) const
{
    if (!Node)
        return nullptr;
    if (Node->Left != Nil())
        return Maximum(Node->Left);
    TPackNode P = Node->Parent;
    while (P != Nil() && Node == P->Left) {
        Node = P;
        P = P->Parent;
    }
    return P == Nil() ? nullptr : P;
}

bool TCustomPack::TCustomEnumerator::MoveNext()
{
    FCurrent = FCurrent ? FPack->NextNode(FCurrent) : FPack->FirstNode();
    return FCurrent != nullptr;
}

// ---- Positions ------------------------------------------------------------

OVL_PACK_WALK TPackNode TCustomPack::NodeByIndex(int Index) const
{
    if (Index < 0 || Index >= FCount)
        throw Exception(SPackIndexError);
    EnsureSizes();
    TPackNode Node = FRoot;
    for (;;) {
        // The left child's size decides the turn; fetching the right child
        // meanwhile spares a second wait on a right turn. The turn is taken
        // without a branch: on random positions a guess is a coin toss.
        const TPackNode Left = Node->Left;
        const TPackNode Right = Node->Right;
        PrefetchNode(Right);
        const int L = Left->Size;
        if (Index == L)
            return Node;
        const bool GoRight = Index > L;
        Index = GoRight ? Index - L - 1 : Index;
        Node = GoRight ? Right : Left;
    }
}

int TCustomPack::NodeIndex(TPackNode Node) const
{
    if (!Node)
        return -1;
    EnsureSizes();
    int Result = Node->Left->Size;
    for (TPackNode P = Node->Parent; P != Nil(); Node = P, P = P->Parent)
        if (Node == P->Right)
            Result += P->Left->Size + 1;
    return Result;
}

TObject* TCustomPack::ObjectByIndex(int Index) const
{
    return NodeByIndex(Index)->Object;
}

TPackNode TCustomPack::SetObjectByIndex(int Index, TObject* AObject)
{
    TPackNode Node = NodeByIndex(Index);
    TObject* Old = Node->Object;
    Node->Object = AObject;
    // An owning pack must not lose the object it replaces.
    if (FOwnsObjects && Old != AObject)
        delete Old;
    return Node;
}

bool TCustomPack::HasNode(TPackNode Node) const
{
    // A stale handle may point into freed memory: only node starts inside
    // this pack's pool are read. Nodes leave with a null parent, and the
    // parent of a live node is live, so the walk reads nothing else. Under
    // the sanitizer a freed node is poisoned, and so known without a read.
    if (!Node || !FNodes.IsPiece(Node) || IsMemoryPoisoned(&Node->Parent))
        return false;
    for (;;) {
        TPackNode P = Node->Parent;
        if (!P)
            return false;
        if (P == Nil())
            return Node == FRoot;
        if (P->Left != Node && P->Right != Node)
            return false;
        Node = P;
    }
}

void TCustomPack::CountSizes() const
{
    // Children before parents, along the parent links: no stack however
    // deep the tree.
    const TPackNode Nil = this->Nil();
    const auto Deepest = [Nil](TPackNode N) {
        for (;;) {
            // The right subtree comes after the left one: its memory is
            // fetched meanwhile.
            PrefetchNode(N->Right);
            if (N->Left != Nil)
                N = N->Left;
            else if (N->Right != Nil)
                N = N->Right;
            else
                return N;
        }
    };
    if (FRoot != Nil) {
        for (TPackNode N = Deepest(FRoot);;) {
            N->Size = N->Left->Size + N->Right->Size + 1;
            const TPackNode P = N->Parent;
            if (P == Nil)
                break;
            N = N == P->Left && P->Right != Nil ? Deepest(P->Right) : P;
        }
    }
    FSizesKept = true;
}

// ---- Rotations and fix-ups ------------------------------------------------

// Puts V where U hangs; U's own links are left as they are. Which side U
// hangs on is a coin toss: the link is picked by address, not a branch.
inline void TCustomPack::Transplant(TPackNode U, TPackNode V)
{
    TPackNode P = U->Parent;
    if (P == Nil())
        FRoot = V;
    else
        ChildLink(P, U == P->Left) = V;
    V->Parent = P;
}

void TCustomPack::RotateLeft(TPackNode X)
{
    TPackNode Y = X->Right;
    X->Right = Y->Left;
    if (Y->Left != Nil())
        Y->Left->Parent = X;
    Transplant(X, Y);
    Y->Left = X;
    X->Parent = Y;
    if (FSizesKept) {
        Y->Size = X->Size;
        X->Size = X->Left->Size + X->Right->Size + 1;
    }
}

void TCustomPack::RotateRight(TPackNode X)
{
    TPackNode Y = X->Left;
    X->Left = Y->Right;
    if (Y->Right != Nil())
        Y->Right->Parent = X;
    Transplant(X, Y);
    Y->Right = X;
    X->Parent = Y;
    if (FSizesKept) {
        Y->Size = X->Size;
        X->Size = X->Left->Size + X->Right->Size + 1;
    }
}

void TCustomPack::InsertFixup(TPackNode Z)
{
    while (Z->Parent->Red) {
        TPackNode P = Z->Parent;
        TPackNode G = P->Parent;
        if (P == G->Left) {
            TPackNode Uncle = G->Right;
            if (Uncle->Red) {
                P->Red = false;
                Uncle->Red = false;
                G->Red = true;
                Z = G;
                continue;
            }
            if (Z == P->Right) {
                Z = P;
                RotateLeft(Z);
                P = Z->Parent;
            }
            P->Red = false;
            G->Red = true;
            RotateRight(G);
        } else {
            TPackNode Uncle = G->Left;
            if (Uncle->Red) {
                P->Red = false;
                Uncle->Red = false;
                G->Red = true;
                Z = G;
                continue;
            }
            if (Z == P->Left) {
                Z = P;
                RotateRight(Z);
                P = Z->Parent;
            }
            P->Red = false;
            G->Red = true;
            RotateLeft(G);
        }
    }
    // A root turned red gets every path one more black node.
    if (FRoot->Red) {
        FRoot->Red = false;
        ++FBlackHeight;
    }
}

void TCustomPack::DeleteFixup(TPackNode X)
{
    while (X != FRoot && !X->Red) {
        TPackNode P = X->Parent;
        if (X == P->Left) {
            TPackNode W = P->Right;
            if (W->Red) {
                W->Red = false;
                P->Red = true;
                RotateLeft(P);
                W = P->Right;
            }
            if (!W->Left->Red && !W->Right->Red) {
                W->Red = true;
                X = P;
                continue;
            }
            if (!W->Right->Red) {
                W->Left->Red = false;
                W->Red = true;
                RotateRight(W);
                W = P->Right;
            }
            W->Red = P->Red;
            P->Red = false;
            W->Right->Red = false;
            RotateLeft(P);
            return;
        } else {
            TPackNode W = P->Left;
            if (W->Red) {
                W->Red = false;
                P->Red = true;
                RotateRight(P);
                W = P->Left;
            }
            if (!W->Right->Red && !W->Left->Red) {
                W->Red = true;
                X = P;
                continue;
            }
            if (!W->Left->Red) {
                W->Right->Red = false;
                W->Red = true;
                RotateLeft(W);
                W = P->Left;
            }
            W->Red = P->Red;
            P->Red = false;
            W->Left->Red = false;
            RotateRight(P);
            return;
        }
    }
    // A red node takes the missing black; otherwise it went up to the root,
    // and every path lost one.
    if (X->Red)
        X->Red = false;
    else
        --FBlackHeight;
}

// ---- Insertion ------------------------------------------------------------

TPackNode TCustomPack::InsertValue(const void* Value, TObject* AObject, bool AllowDuplicates)
{
    if (!AllowDuplicates && ValueExists(Value))
        return nullptr;
    if (FCount >= MaxCount)
        throw std::length_error("TCustomPack: no room for another entry");
    // Find the place first: a raising comparison must leave sizes intact.
    TPackNode Parent;
    bool GoLeft;
    FindInsertion(Value, Parent, GoLeft);
    TPackNode Z = nullptr;
    try {
        if (FNodes.PieceSize() == 0)
            FNodes.SetPieceSize(ValueOffset + ValueSize(), alignof(TPackNodeRec));
        Z = new (FNodes.Allocate()) TPackNodeRec{nullptr, Nil(), Nil(), Nil(), 1, true, {}};
        CopyValue(NodeValue(Z), Value);
    } catch (...) {
        FNodes.Free(Z);
        UncountPath(Parent);
        throw;
    }
    if (!Parent)
        Parent = Nil();
    Z->Object = AObject;

    Z->Parent = Parent;
    if (Parent == Nil())
        FRoot = Z;
    else
        ChildLink(Parent, GoLeft) = Z;
    ++FCount;
    InsertFixup(Z);
    Changed();
    return Z;
}

void TCustomPack::UncountPath(TPackNode Node)
{
    if (!FSizesKept)
        return;
    for (TPackNode P = Node; P && P != Nil(); P = P->Parent)
        --P->Size;
}

void TCustomPack::RecountPath(TPackNode Node)
{
    if (!FSizesKept)
        return;
    for (TPackNode P = Node; P && P != Nil(); P = P->Parent)
        ++P->Size;
}

// ---- Deletion -------------------------------------------------------------

// Takes Z out of the tree by relinking, so every other node keeps its value
// and its handle stays valid.
void TCustomPack::Unlink(TPackNode Z, bool Counted)
{
    TPackNode Y = Z;
    bool YWasRed = Y->Red;
    TPackNode X;
    if (Z->Left == Nil() || Z->Right == Nil()) {
        X = Z->Left == Nil() ? Z->Right : Z->Left;
        if (!Counted)
            UncountPath(Z->Parent);
        Transplant(Z, X);
    } else {
        // Z's successor takes its place; the nodes between them lose it.
        Y = Z->Right;
        if (FSizesKept) {
            for (; Y->Left != Nil(); Y = Y->Left)
                --Y->Size;
        } else {
            Y = Minimum(Y);
        }
        if (!Counted)
            UncountPath(Z);
        YWasRed = Y->Red;
        X = Y->Right;
        if (Y->Parent == Z) {
            X->Parent = Y;
        } else {
            Transplant(Y, Y->Right);
            Y->Right = Z->Right;
            Y->Right->Parent = Y;
        }
        Transplant(Z, Y);
        Y->Left = Z->Left;
        Y->Left->Parent = Y;
        Y->Red = Z->Red;
        Y->Size = Z->Size;
    }
    if (!YWasRed)
        DeleteFixup(X);
    // The sentinel's parent link is scratch; keep it pointing at itself.
    FSentinel.Node.Parent = Nil();
    Z->Parent = nullptr;
    // An empty pack has nothing to count when positions are next asked.
    if (--FCount == 0)
        FSizesKept = false;
}

void TCustomPack::DeleteNode(TPackNode Node)
{
    if (!Node)
        return;
    if (FEnumerating > 0)
        throw Exception(SPackDeleteWhileEnumerating);
    Unlink(Node, false);
    ReleaseNode(Node);
}

void TCustomPack::ReleaseNode(TPackNode Node)
{
    // The entry is out of the tree before its object and value are released,
    // so a destructor that looks at this pack sees it consistent.
    TObject* Object = Node->Object;
    Node->Object = nullptr;
    TFirstError Error;
    if (FOwnsObjects && Object)
        Error.Run([&] { delete Object; });
    Error.Run([&] { FinalizeValue(NodeValue(Node)); });
    // The piece serves the next insertion; its parent stays null, which is
    // how a stale handle is told from a live node until then.
    if (FCount == 0)
        FNodes.Clear();
    else
        FNodes.Free(Node);
    Changed();
    Error.Rethrow();
}

void TCustomPack::Delete(int Index)
{
    DeleteNode(NodeByIndex(Index));
}

bool TCustomPack::RemoveValue(const void* Value, bool DeleteAllDuplicates)
{
    if (FEnumerating > 0) {
        // Refused as DeleteNode refuses, and only when there is an entry.
        if (FindEqualNode(Value))
            throw Exception(SPackDeleteWhileEnumerating);
        return false;
    }
    bool Removed = false;
    while (TPackNode Node = FindForRemoval(Value)) {
        Unlink(Node, true);
        Removed = true;
        ReleaseNode(Node);
        if (!DeleteAllDuplicates)
            break;
    }
    return Removed;
}

TPackNode TCustomPack::FindForRemoval(const void* Value)
{
    TPackNode Node = FindEqualNode(Value);
    UncountPath(Node);
    return Node;
}

void TCustomPack::Clear()
{
    if (FCount <= 0)
        return;
    // Detach the entries first, then release them: an object whose
    // destructor removes itself from this pack then finds nothing to remove,
    // where a refusal would have to raise from a destructor.
    TPackNode N = FirstNode();
    FRoot = Nil();
    FCount = 0;
    FBlackHeight = 0;
    FSizesKept = false;
    TFirstError Error;
    for (; N; N = NextNode(N)) {
        TObject* Object = N->Object;
        N->Object = nullptr;
        if (FOwnsObjects && Object)
            Error.Run([&] { delete Object; });
        Error.Run([&] { FinalizeValue(NodeValue(N)); });
    }
    // Entries added meanwhile by a destructor live in the same pool.
    if (FCount == 0)
        FNodes.Clear();
    Changed();
    Error.Rethrow();
}

// ---- Search ---------------------------------------------------------------

TPackNode TCustomPack::FindEqualNode(const void* Value) const
{
    return DescendToEqual([&](const void* Other) { return CompareValues(Value, Other); });
}

int TCustomPack::ValueIndex(const void* Value) const
{
    const int Index =
        DescendToIndex([&](const void* Other) { return CompareValues(Value, Other); });
    // A pack with a tolerant equality may still hold an entry for Value.
    return Index >= 0 ? Index : NodeIndex(FindEqualNode(Value));
}

void TCustomPack::FindInsertion(const void* Value, TPackNode& Parent, bool& GoLeft)
{
    DescendToInsertion([&](const void* Other) { return CompareValues(Value, Other) < 0; }, Parent,
                       GoLeft);
}

TPackNode TCustomPack::FindValueNode(const void* Value, bool FindNearest) const
{
    if (TPackNode Found = FindEqualNode(Value))
        return Found;
    if (!FindNearest || FRoot == Nil())
        return nullptr;
    TPackNode Last = Nil();
    int C = 0;
    for (TPackNode N = FRoot; N != Nil(); N = C < 0 ? N->Left : N->Right) {
        Last = N;
        C = CompareValues(Value, NodeValue(N));
        if (C == 0)
            return N;
    }
    TPackNode Candidate = C < 0 ? PrevNode(Last) : NextNode(Last);
    if (!Candidate)
        return Last;
    const double D1 = ValueDistance(NodeValue(Last), Value);
    const double D2 = ValueDistance(Value, NodeValue(Candidate));
    return D2 > D1 ? Last : Candidate;
}

TPackNode TCustomPack::LowerBound(const void* Value) const
{
    TPackNode Result = nullptr;
    for (TPackNode N = FRoot; N != Nil();) {
        if (CompareValues(NodeValue(N), Value) >= 0) {
            Result = N;
            N = N->Left;
        } else {
            N = N->Right;
        }
    }
    return Result;
}

TPackNode TCustomPack::UpperBound(const void* Value) const
{
    TPackNode Result = nullptr;
    for (TPackNode N = FRoot; N != Nil();) {
        if (CompareValues(NodeValue(N), Value) > 0) {
            Result = N;
            N = N->Left;
        } else {
            N = N->Right;
        }
    }
    return Result;
}

// ---- Traversal ------------------------------------------------------------

void TCustomPack::EnumerateNodes(const TNodeCallback& Callback, bool Reverse) const
{
    if (!Callback)
        return;
    TEnumerationGuard Guard(*this);
    for (TPackNode N = Reverse ? LastNode() : FirstNode(); N;
         N = Reverse ? PrevNode(N) : NextNode(N))
        Callback(NodeValue(N), N->Object);
}

TPackNode TCustomPack::FindNodeWhere(const TNodePredicate& Predicate) const
{
    if (!Predicate)
        return nullptr;
    TEnumerationGuard Guard(*this);
    for (TPackNode N = FirstNode(); N; N = NextNode(N))
        if (Predicate(N))
            return N;
    return nullptr;
}

void TCustomPack::CopyNodeValue(TPackNode Node, void* Dest)
{
    if (Node)
        CopyValue(Dest, NodeValue(Node));
}

} // namespace ovl
