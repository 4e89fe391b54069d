/*
 * Keeps the inspector's rows as nested lists, where a list owns its rows and a row may own a
 * sublist, and holds the nodes of the tree control in step with them. Outside an update, adding or
 * deleting a row changes its node at once. Between BeginUpdate and EndUpdate the nodes stay as
 * they are, rows can be thrown away and built anew, and UpdateNodes then matches the new rows to
 * the old nodes by ids. Questions about units and number format climb to the root list. For a
 * multi-selection, CompoundWith reduces one list to what it shares with the others.
 */
#include "controls/inspector/Properties.h"

#include "controls/inspector/PropertiesCoordinates.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ovl {

namespace {

// Mixes the four ids in order, so the same numbers in other positions normally hash differently.
// Serves the counts of ids that UpdateNodes keeps.
struct TIdsHash {
    std::size_t operator()(const TPropertyIds& ids) const
    {
        std::size_t h = std::hash<int32_t>()(ids.Id);
        for (int32_t v : {ids.Id2, ids.Id3, ids.Id4})
            h = h * 1000003u ^ std::hash<int32_t>()(v);
        return h;
    }
};

using TIdsCount = std::unordered_map<TPropertyIds, int, TIdsHash>;

// With ignoreZeroId a zero in wanted stands for any value, but a zero in row does not: wanted
// {5,0,0,0} matches row {5,2,0,0}, while wanted {5,2,0,0} does not match row {5,0,0,0}. Without it
// all four ids must be equal.
bool IdsMatch(const TPropertyIds& row, const TPropertyIds& wanted, bool ignoreZeroId)
{
    if (!ignoreZeroId)
        return row == wanted;
    return (wanted.Id == 0 || wanted.Id == row.Id) && (wanted.Id2 == 0 || wanted.Id2 == row.Id2) &&
           (wanted.Id3 == 0 || wanted.Id3 == row.Id3) && (wanted.Id4 == 0 || wanted.Id4 == row.Id4);
}

// The tolerance is absolute (1e-12) while the smaller magnitude is at most 1 and relative above
// that: near 1000 it is 1e-9.
bool SameDistance(double a, double b)
{
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

const TFormatSettings& DefaultValueFormat()
{
    static const TFormatSettings settings;
    return settings;
}

void DeleteChildren(TTreeNode* node)
{
    while (TTreeNode* child = node->GetLastChild())
        child->Delete();
}

} // namespace

// Null for a null node, for a node without data, and for data with no row behind it, such as the
// record that MarkNodeDeleted leaves during an update.
TProperty* NodeProperty(const TTreeNode* node)
{
    TPropertyNodeData* data = NodeData(node);
    return data ? data->NodeRow() : nullptr;
}

// The cast is unchecked, so node data has to be stored through SetNodeData, whose parameter type
// first converts a row to its TPropertyNodeData base.
TPropertyNodeData* NodeData(const TTreeNode* node)
{
    return node ? static_cast<TPropertyNodeData*>(node->Data()) : nullptr;
}

void SetNodeData(TTreeNode* node, TPropertyNodeData* data)
{
    node->SetData(data);
}

// ---- the list

TProperties::TProperties(TProperty* owner) : FOwner(owner) {}

TProperties::~TProperties()
{
    FProperties.clear();
}

TRootProperties* TProperties::Root() const
{
    // Climbs from a list to its owner row and on to the list holding that row, until a list has no
    // owner row or the row has no list. The result is null when the list reached is not a
    // TRootProperties, so callers must allow for a missing root.
    const TProperties* list = this;
    while (list->FOwner && list->FOwner->FOwner)
        list = list->FOwner->FOwner;
    return dynamic_cast<TRootProperties*>(const_cast<TProperties*>(list));
}

TTreeProperties* TProperties::TreeRoot() const
{
    return dynamic_cast<TTreeProperties*>(Root());
}

namespace {

/// What the root answers, or fallback for a list without a root (the root
/// itself answers its own fields through its overrides).
template <class T, class F> T FromRoot(const TProperties* list, F get, T fallback)
{
    // The member pointer dispatches virtually, so the root's own override answers. The test root
    // != list stops endless recursion when the root itself lands in the base version of a getter.
    const TRootProperties* root = list->Root();
    return root && root != list ? (root->*get)() : fallback;
}

} // namespace

IPropertiesCoordinates* TProperties::CoordinateConvertor() const
{
    return FromRoot<IPropertiesCoordinates*>(this, &TProperties::CoordinateConvertor, nullptr);
}

std::string TProperties::AxisX() const
{
    return FromRoot<std::string>(this, &TProperties::AxisX, SDefaultAxisX);
}

std::string TProperties::AxisY() const
{
    return FromRoot<std::string>(this, &TProperties::AxisY, SDefaultAxisY);
}

std::string TProperties::CoordinateUnit() const
{
    return FromRoot<std::string>(this, &TProperties::CoordinateUnit, SDefaultCoordinateUnit);
}

std::string TProperties::PaperUnit() const
{
    return FromRoot<std::string>(this, &TProperties::PaperUnit, SDefaultPaperUnit);
}

std::string TProperties::DistanceUnit() const
{
    return FromRoot<std::string>(this, &TProperties::DistanceUnit, SDefaultDistanceUnit);
}

std::string TProperties::SquareUnit() const
{
    return FromRoot<std::string>(this, &TProperties::SquareUnit, SDefaultSquareUnit);
}

int TProperties::FloatDigits() const
{
    return FromRoot<int>(this, &TProperties::FloatDigits, DefaultFloatDigits);
}

const TFormatSettings& TProperties::FormatSettings() const
{
    // Does not go through FromRoot, which returns by value: a reference to its result would
    // dangle. The fallback is a static object and outlives the call.
    const TRootProperties* root = Root();
    return root && root != this ? root->FormatSettings() : DefaultValueFormat();
}

TProperty* TProperties::Properties(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format(SListIndexError, index));
    return FProperties[std::size_t(index)].get();
}

TProperty* TProperties::Last() const
{
    // On an empty list this asks for index -1, so it throws EListError instead of returning null.
    return Properties(Count() - 1);
}

int TProperties::IndexOf(const TPropertyIds& ids, TPropertyClass cls, bool ignoreZeroId) const
{
    // Returns the first match. The class is compared exactly, so a row of a derived class does not
    // match its base; a null cls accepts any class.
    for (std::size_t i = 0; i < FProperties.size(); ++i) {
        const TProperty* row = FProperties[i].get();
        if ((!cls || row->ClassType() == cls) && IdsMatch(row->Ids(), ids, ignoreZeroId))
            return int(i);
    }
    return -1;
}

TProperty* TProperties::Find(const TPropertyIds& ids, TPropertyClass cls, bool ignoreZeroId,
                             bool recursive) const
{
    // The rows of this list are all tried before any sublist, so a match here wins over a deeper
    // one that belongs to an earlier row. The overload taking a condition searches in another
    // order.
    const int index = IndexOf(ids, cls, ignoreZeroId);
    if (index >= 0)
        return FProperties[std::size_t(index)].get();
    if (recursive)
        for (const auto& row : FProperties)
            if (TProperties* sub = row->SubPropertiesIfAny())
                if (TProperty* found = sub->Find(ids, cls, ignoreZeroId, true))
                    return found;
    return nullptr;
}

TProperty* TProperties::Find(const TPropertyCondition& condition, void* data, bool recursive) const
{
    if (!condition)
        return nullptr;
    // Goes depth first: a row's sublist is searched before the next row, so the result is the
    // first match in display order.
    for (const auto& row : FProperties) {
        if (condition(row.get(), data))
            return row.get();
        if (recursive)
            if (TProperties* sub = row->SubPropertiesIfAny())
                if (TProperty* found = sub->Find(condition, data, true))
                    return found;
    }
    return nullptr;
}

bool TProperties::Exists(const TPropertyIds& ids, TPropertyClass cls) const
{
    // Zero ids act as wildcards here and sublists are not searched. Exists({5}) is true for a row
    // {5,2,0,0}, whereas Delete({5}) needs the exact ids and would not find it.
    return Find(ids, cls, true, false) != nullptr;
}

void TProperties::ForEach(const TPropertyProc& proc, void* data, bool recursive) const
{
    if (!proc)
        return;
    // A row is visited before its sub-rows. The loop holds iterators into the vector, so proc must
    // not add or remove rows in a list being walked.
    for (const auto& row : FProperties) {
        proc(row.get(), data);
        if (recursive)
            if (TProperties* sub = row->SubPropertiesIfAny())
                sub->ForEach(proc, data, true);
    }
}

std::unique_ptr<TProperty> TProperties::Take(TProperty* row)
{
    // Passes ownership to the caller, or null if the row is not in this list. The row's node and
    // owner pointers are left as they are; dropping the node is up to the caller.
    auto it = std::find_if(FProperties.begin(), FProperties.end(),
                           [row](const auto& p) { return p.get() == row; });
    if (it == FProperties.end())
        return nullptr;
    std::unique_ptr<TProperty> taken = std::move(*it);
    FProperties.erase(it);
    return taken;
}

void TProperties::Put(std::unique_ptr<TProperty> row, int index)
{
    // An index outside 0..Count()-1 appends, which is how -1 comes to mean "at the end". Only the
    // vector changes; owner and node are not set here.
    if (index < 0 || index >= Count())
        FProperties.push_back(std::move(row));
    else
        FProperties.insert(FProperties.begin() + index, std::move(row));
}

void TProperties::MarkDeleted()
{
    // Used when rows are about to be freed while their nodes stay until EndUpdate. Node data that
    // pointed at a row is switched to a record with the same ids, at every depth, so that no node
    // keeps a pointer to a freed row.
    TTreeProperties* root = TreeRoot();
    for (const auto& row : FProperties) {
        if (row->FNode && root)
            root->MarkNodeDeleted(row->FNode, row->Ids());
        row->FNode = nullptr;
        if (row->FSubProperties)
            row->FSubProperties->MarkDeleted();
    }
}

void TProperties::DeleteAt(int index)
{
    TProperty* row = Properties(index);
    TTreeProperties* root = TreeRoot();
    TPropertyTree* tree = root ? root->PropertyTree() : nullptr;
    TTreeNode* node = row->FNode;
    // The selection moves to the parent while the node still exists; for a top-level row that
    // leaves nothing selected.
    if (tree && node && tree->Selected() == node)
        tree->SetSelected(node->Parent());
    // During an update the node is kept for UpdateNodes to reuse or delete and gets a record in
    // place of the row. Otherwise it is deleted now. Either way this comes before the row is
    // freed, because the node's data points at it.
    if (root && root->Updating()) {
        if (node)
            root->MarkNodeDeleted(node, row->Ids());
        row->FNode = nullptr;
        if (row->FSubProperties)
            row->FSubProperties->MarkDeleted();
    } else if (tree && node) {
        node->Delete();
    }
    Take(row).reset();
}

bool TProperties::Delete(const TPropertyIds& ids)
{
    const int index = IndexOf(ids, nullptr, false);
    if (index < 0)
        return false;
    DeleteAt(index);
    return true;
}

void TProperties::Clear()
{
    TTreeProperties* root = TreeRoot();
    TPropertyTree* tree = root ? root->PropertyTree() : nullptr;
    // The nodes are dealt with before the rows are freed. During an update they are only marked;
    // otherwise a sublist removes just the children of its owner's node, and the tree's root list
    // empties the whole tree. A sublist whose owner has no node has nothing to remove.
    if (root && root->Updating()) {
        MarkDeleted();
    } else if (tree) {
        if (FOwner) {
            if (FOwner->FNode)
                DeleteChildren(FOwner->FNode);
        } else if (root == this) {
            tree->Items().Clear();
        }
    }
    FProperties.clear();
}

void TProperties::Invalidate()
{
    TTreeProperties* root = TreeRoot();
    TPropertyTree* tree = root ? root->PropertyTree() : nullptr;
    if (!tree || FProperties.empty() || !FProperties.front()->FNode)
        return;
    // The union of the first and last row also covers the rows between them: {0,20,200,40} and
    // {0,100,200,120} give {0,20,200,120}. A rectangle without height is left out, so its
    // coordinates cannot distort the union.
    TRect r = tree->DisplayRect(FProperties.front()->FNode, false);
    if (TTreeNode* last = FProperties.back()->FNode) {
        const TRect l = tree->DisplayRect(last, false);
        if (l.Height() > 0)
            r = r.Height() > 0 ? TRect{std::min(r.Left, l.Left), std::min(r.Top, l.Top),
                                       std::max(r.Right, l.Right), std::max(r.Bottom, l.Bottom)}
                               : l;
    }
    if (r.Height() > 0)
        tree->InvalidateRect(r);
}

void TProperties::DisableAll(bool recursive)
{
    for (const auto& row : FProperties) {
        row->SetDisabled(true);
        if (recursive)
            row->GetSubProperties()->DisableAll(true);
    }
}

// ---- multi-selection

void TProperties::MergeSubRows(TProperty* row, const std::vector<TProperty*>& matches)
{
    // Sub-rows are merged only if this row and each of its matches have a sublist; a single match
    // without one clears the sub-rows here. With no matches at all, CompoundWith gets an empty
    // vector and changes nothing.
    TProperties* own = row->SubPropertiesIfAny();
    std::vector<TProperties*> subs;
    bool all = own != nullptr;
    for (TProperty* match : matches) {
        if (!all)
            break;
        TProperties* sub = match->SubPropertiesIfAny();
        all = sub != nullptr;
        subs.push_back(sub);
    }
    if (all)
        own->CompoundWith(subs);
    else if (row->FSubProperties)
        row->FSubProperties->Clear();
}

void TProperties::CompoundWith(const std::vector<TProperties*>& others)
{
    if (others.empty())
        return;
    // Lists with the same ids in the same order are merged by position, without lookups. A
    // different count, a different order or a null list goes to MergeGeneral: {1},{2} against
    // {2},{1} already does.
    bool quick = true;
    for (const TProperties* other : others) {
        quick = other && other->Count() == Count();
        for (int i = 0; quick && i < Count(); ++i)
            quick = other->FProperties[std::size_t(i)]->Ids() == FProperties[std::size_t(i)]->Ids();
        if (!quick)
            break;
    }
    if (!quick) {
        MergeGeneral(others);
        return;
    }
    std::vector<TProperty*> matches(others.size());
    for (std::size_t i = 0; i < FProperties.size(); ++i) {
        TProperty* row = FProperties[i].get();
        for (std::size_t k = 0; k < others.size(); ++k) {
            matches[k] = others[k]->FProperties[i].get();
            row->MergeWith(matches[k]);
        }
        MergeSubRows(row, matches);
    }
}

void TProperties::MergeGeneral(const std::vector<TProperties*>& others)
{
    // First pass: a row stays only if each other list has a row with exactly its ids. {1},{2},{3}
    // against {1},{3} loses {2}. Going backwards keeps the indexes still to be visited valid after
    // DeleteAt.
    for (int i = Count() - 1; i >= 0; --i) {
        const TPropertyIds ids = FProperties[std::size_t(i)]->Ids();
        const bool common = std::all_of(others.begin(), others.end(), [&](const TProperties* o) {
            return o && o->IndexOf(ids, nullptr, false) >= 0;
        });
        if (!common)
            DeleteAt(i);
    }
    // Second pass: merges the rows that are left. A null list has nothing in common with this one,
    // so the first pass has then deleted every row and this loop never reaches the null pointer.
    std::vector<TProperty*> matches;
    for (int i = Count() - 1; i >= 0; --i) {
        TProperty* row = FProperties[std::size_t(i)].get();
        matches.clear();
        bool refused = false;
        for (TProperties* other : others) {
            const int j = other->IndexOf(row->Ids(), nullptr, false);
            if (j < 0)
                continue;
            TProperty* match = other->FProperties[std::size_t(j)].get();
            // One refusal is enough to drop the row, so the values it took from earlier matches do
            // not matter.
            if (!row->MergeWith(match)) {
                refused = true;
                break;
            }
            matches.push_back(match);
        }
        if (refused) {
            DeleteAt(i);
            continue;
        }
        MergeSubRows(row, matches);
        // A label that ends up without sub-rows is removed too, since merging may have emptied the
        // group it heads. The test includes classes derived from TPropertyLabel. It must follow
        // MergeSubRows, which decides what is left below the row.
        if (row->ClassType()->InheritsFrom(&TPropertyLabel::ClassInfo) && !row->HasSubProperties())
            DeleteAt(i);
    }
}

// ---- units and conversions

TViewPoint TProperties::PointModelToView(const TModelPoint& point) const
{
    // Without a convertor the coordinates pass through unchanged, so model and view units are then
    // the same; the distance conversions below behave alike.
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->PointModelToView(point) : TViewPoint{point.X, point.Y};
}

TModelPoint TProperties::PointViewToModel(const TViewPoint& point) const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->PointViewToModel(point) : TModelPoint{point.X, point.Y};
}

double TProperties::DistanceModelToView(double value) const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->DistanceModelToView(value) : value;
}

double TProperties::DistanceViewToModel(double value) const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->DistanceViewToModel(value) : value;
}

double TProperties::DistanceModelToPaper(double value) const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->DistanceModelToPaper(value) : value;
}

double TProperties::DistancePaperToModel(double value) const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->DistancePaperToModel(value) : value;
}

namespace {

/// An area converted through a distance conversion of its side; value itself
/// when the result is the same within the tolerance.
double ConvertSquare(double value, double side)
{
    // The side carries no sign, so the sign is taken from value: with distances halved, -400 has
    // side 20, becoming 10, and gives -100. Returning value within the tolerance removes the noise
    // of taking a root and squaring it, which would turn 2 into 2.0000000000000004.
    const double r = value < 0 ? -side * side : side * side;
    return SameDistance(r, value) ? value : r;
}

} // namespace

double TProperties::SquareModelToView(double value) const
{
    // The root is taken of the magnitude, because a negative area would give NaN; ConvertSquare
    // puts the sign back.
    return ConvertSquare(value, DistanceModelToView(std::sqrt(std::fabs(value))));
}

double TProperties::SquareViewToModel(double value) const
{
    return ConvertSquare(value, DistanceViewToModel(std::sqrt(std::fabs(value))));
}

std::string TProperties::DistanceModelToViewStr(double value) const
{
    return FloatToStrF(DistanceModelToView(value), ffFixed, 13, FloatDigits(), FormatSettings());
}

std::string TProperties::SquareModelToViewStr(double value) const
{
    return FloatToStrF(SquareModelToView(value), ffFixed, 13, FloatDigits(), FormatSettings());
}

IGeometryFlasher* TProperties::GeometryFlasher() const
{
    IPropertiesCoordinates* c = CoordinateConvertor();
    return c ? c->GeometryFlasher() : nullptr;
}

// ---- builder

TProperty* TProperties::Add(TPropertyClass cls, const std::string& name,
                            std::initializer_list<int32_t> ids, int index)
{
    return Add(cls, name, std::span<const int32_t>(ids.begin(), ids.size()), index);
}

TProperty* TProperties::Add(TPropertyClass cls, const std::string& name,
                            std::span<const int32_t> ids, int index)
{
    if (!cls)
        throw Exception(SPropertyClassMissing);
    if (ids.empty())
        throw Exception(SPropertyIdsMissing);
    if (ids.size() > 4)
        throw Exception(SPropertyIdsTooMany);
    // Ids not given are filled with zeros, so {7,2} becomes {7,2,0,0}. Four zeros are refused: as
    // a wildcard such a set would match any row.
    int32_t v[4] = {0, 0, 0, 0};
    std::copy(ids.begin(), ids.end(), v);
    const TPropertyIds pid{v[0], v[1], v[2], v[3]};
    if (pid == TPropertyIds{})
        throw Exception(SPropertyIdsZero);

    // Adding the same class and ids again returns the existing row and ignores name and index.
    // Another class with the same ids makes a second row, so ids may repeat within a list.
    const int found = IndexOf(pid, cls, false);
    if (found >= 0)
        return FProperties[std::size_t(found)].get();

    std::unique_ptr<TProperty> made = cls->Create(this);
    TProperty* row = made.get();
    // Worked out before Put, which raises Count(): afterwards an index equal to the old count
    // would no longer look like an append.
    const bool append = index < 0 || index >= Count();
    Put(std::move(made), index);
    try {
        TTreeProperties* root = TreeRoot();
        // During an update no node is made, as UpdateNodes will supply it. A sublist whose owner
        // row has no node gets none either.
        TPropertyTree* tree = root && !root->Updating() ? root->PropertyTree() : nullptr;
        TTreeNode* node = nullptr;
        TTreeNode* parent = FOwner ? FOwner->FNode : nullptr;
        if (tree && (!FOwner || parent)) {
            TTreeNodes& items = tree->Items();
            // The new row has no node yet, so the node now at index belongs to the row that was
            // just pushed back by one; inserting before it keeps nodes and rows in the same order.
            TTreeNode* before =
                append ? nullptr : (parent ? parent->Item(index) : items.Root(index));
            node = before ? items.Insert(before, name) : items.AddChild(parent, name);
        }
        // Set before the calls below that may throw, so that the handler can find the node and
        // delete it.
        row->FNode = node;
        row->SetName(name);
        row->SetIds(pid);
        if (node)
            tree->ApplyRowToNode(row, node);
    } catch (...) {
        // The node goes before the row its data may point at. A failed Add thus leaves neither a
        // row nor a node behind, and the caller still gets the exception.
        if (row->FNode)
            row->FNode->Delete();
        Take(row).reset();
        throw;
    }
    return row;
}

TPropertyLabel* TProperties::AddLabelRow(TPropertyClass cls, const std::string& name,
                                         std::initializer_list<int32_t> ids, int index)
{
    // This check is what makes the static_cast below valid. It also holds when Add returns an
    // existing row, because Add finds only rows of exactly the class asked for.
    if (cls && !cls->InheritsFrom(&TPropertyLabel::ClassInfo))
        throw Exception(SPropertyClassMissing);
    return static_cast<TPropertyLabel*>(
        Add(cls ? cls : &TPropertyLabel::ClassInfo, name, ids, index));
}

TPropertyLabel* TProperties::AddMain(const std::string& name, std::initializer_list<int32_t> ids,
                                     TPropertyClass cls, int index)
{
    TPropertyLabel* row = AddLabelRow(cls, name, ids, index);
    row->SetBackColor(PropertyMainColor);
    row->SetNameStyle(fsBold);
    row->SetShortBackground(false);
    return row;
}

TPropertyLabel* TProperties::AddLabel(const std::string& name, std::initializer_list<int32_t> ids,
                                      TPropertyClass cls, int index)
{
    return AddLabelRow(cls, name, ids, index);
}

TPropertyLabel* TProperties::AddLabel(const std::string& name, TPropertyLabelStyle style,
                                      std::initializer_list<int32_t> ids, TPropertyClass cls,
                                      int index)
{
    TPropertyLabel* row = AddLabelRow(cls, name, ids, index);
    row->ApplyStyle(style);
    return row;
}

// ---- node synchronisation

void TProperties::UpdateNodes()
{
    // Brings the nodes below this list's owner, or the top level, into the order of the rows.
    // Nodes whose ids do not return are deleted, the others are reused or moved, missing ones are
    // inserted, and leftovers at the end are removed. Reusing a node rather than making a new one
    // is what lets the tree's selection stay on it.
    TTreeProperties* root = TreeRoot();
    TPropertyTree* tree = root ? root->PropertyTree() : nullptr;
    if (!tree)
        return;
    TTreeNode* parent = FOwner ? FOwner->FNode : nullptr;
    if (FOwner && !parent)
        return;
    TTreeNodes& items = tree->Items();
    if (FProperties.empty()) {
        if (parent)
            DeleteChildren(parent);
        else
            items.Clear();
        return;
    }
    auto first = [&] { return parent ? parent->GetFirstChild() : items.GetFirstNode(); };

    if (items.GetFirstNode()) {
        TIdsCount newIds;
        for (const auto& row : FProperties)
            ++newIds[row->Ids()];
        // A node may go only if no live row stands behind it and its ids are absent from the new
        // rows. A marked node whose ids come back is kept for matching.
        auto gone = [&](TTreeNode* node) {
            TPropertyNodeData* data = NodeData(node);
            return data && !data->NodeRow() && !newIds.count(data->NodeIds());
        };
        if (!parent) {
            // A deep selection whose top-level ancestor goes is dropped first,
            // so that deleting the ancestor does not move it around.
            TTreeNode* selected = tree->Selected();
            if (selected && selected->Level() > 0) {
                TTreeNode* top = selected;
                while (top->Parent())
                    top = top->Parent();
                if (gone(top))
                    tree->SetSelected(nullptr);
            }
        }
        for (TTreeNode* node = first(); node;) {
            // The sibling is fetched first, because node may not exist after the deletion.
            TTreeNode* next = node->GetNextSibling();
            if (gone(node))
                node->Delete();
            node = next;
        }
    }

    // Ids can repeat, so they are counted and each reuse takes one off. With two old nodes {3} and
    // three new rows {3}, two rows reuse nodes and the third skips the search and gets a new node.
    TIdsCount oldIds;
    for (TTreeNode* node = first(); node; node = node->GetNextSibling())
        if (TPropertyNodeData* data = NodeData(node))
            ++oldIds[data->NodeIds()];

    TTreeNode* prev = nullptr;
    for (const auto& owned : FProperties) {
        TProperty* row = owned.get();
        const TPropertyIds ids = row->Ids();
        TTreeNode* node = nullptr;
        auto old = oldIds.find(ids);
        if (old != oldIds.end() && old->second > 0) {
            --old->second;
            // Nodes up to prev already match the rows handled so far, so the search starts behind
            // it. With nodes A B C and rows A C B, the row C finds its node beyond B and moves it
            // before B; B is then in place.
            TTreeNode* start = prev ? prev->GetNextSibling() : first();
            if (start) {
                for (TTreeNode* n = start; n && !node; n = n->GetNextSibling()) {
                    TPropertyNodeData* data = NodeData(n);
                    if (data && (data == row || data->NodeIds() == ids))
                        node = n;
                }
                if (node && node != start)
                    items.MoveBefore(node, start);
                if (!node)
                    node = items.Insert(start, row->FName);
            } else {
                node = items.AddChild(parent, row->FName);
            }
        } else if (prev) {
            TTreeNode* next = prev->GetNextSibling();
            node = next ? items.Insert(next, row->FName) : items.AddChild(parent, row->FName);
        } else {
            TTreeNode* head = first();
            node = head ? items.Insert(head, row->FName) : items.AddChild(parent, row->FName);
        }
        // Must precede the recursion: the sublist's UpdateNodes uses its owner row's node as the
        // parent and returns at once if there is none.
        row->FNode = node;
        SetNodeData(node, row);
        prev = node;
        if (row->HasSubProperties())
            row->FSubProperties->UpdateNodes();
        else
            DeleteChildren(node);
        tree->ApplyRowToNode(row, node);
    }
    // prev is not null here, because an empty list has returned above. What still follows it
    // belongs to no row.
    while (TTreeNode* extra = prev->GetNextSibling())
        extra->Delete();
}

// ---- root lists

TRootProperties::TRootProperties() : TProperties(nullptr) {}

void TRootProperties::Clear()
{
    TProperties::Clear();
    FAxisX = SDefaultAxisX;
    FAxisY = SDefaultAxisY;
    FPaperUnit = SDefaultPaperUnit;
    FCoordinateUnit = SDefaultCoordinateUnit;
    FDistanceUnit = SDefaultDistanceUnit;
    FSquareUnit = SDefaultSquareUnit;
    FFloatDigits = DefaultFloatDigits;
    // The units are blanked before the convertor is asked, while the axes keep their defaults. A
    // unit the convertor does not fill in therefore stays empty, but an axis left alone keeps its
    // default name.
    if (FCoordinateConvertor) {
        FPaperUnit.clear();
        FCoordinateUnit.clear();
        FDistanceUnit.clear();
        FSquareUnit.clear();
        FCoordinateConvertor->GetUnits(FAxisX, FAxisY, FPaperUnit, FCoordinateUnit, FDistanceUnit,
                                       FSquareUnit);
        FFloatDigits = FCoordinateConvertor->FloatDigits();
    }
}

void TRootProperties::SetCoordinateConvertor(IPropertiesCoordinates* convertor)
{
    // Only the pointer changes. The root's unit names, axis names and digits are taken from the
    // convertor in Clear, so they keep their old values until that is called.
    FCoordinateConvertor = convertor;
}

// ---- tree lists

TTreeProperties::TTreeProperties(TPropertyTree* tree) : FPropertyTree(tree) {}

TTreeProperties::~TTreeProperties()
{
    FDeletedProperties.clear();
    FActiveOwned.reset();
}

void TTreeProperties::MarkNodeDeleted(TTreeNode* node, const TPropertyIds& ids)
{
    // The list owns the record until EndUpdate clears it. Records are allocated singly, so the
    // pointer held by the node stays valid when the vector grows.
    FDeletedProperties.push_back(std::make_unique<TDeletedProperty>(ids));
    SetNodeData(node, FDeletedProperties.back().get());
}

void TTreeProperties::BeginUpdate()
{
    // Calls nest, and only the outermost one prepares the tree and remembers the selection and
    // scroll position.
    if (FUpdateCount++ > 0 || !FPropertyTree)
        return;
    TPropertyTree* tree = FPropertyTree;
    tree->Items().BeginUpdate();

    FActiveProperty = nullptr;
    TTreeNode* selected = tree->Selected();
    if (TProperty* row = NodeProperty(selected)) {
        FActiveProperty = row;
        TProperties* list = row->FOwner;
        const int index = row->RowIndex();
        // The selected row's object is moved into FActiveOwned and a copy takes its slot and node,
        // so the original outlives a Clear of the list. EndUpdate may put it back.
        if (list && index >= 0) {
            std::unique_ptr<TProperty> copy = row->ClassType()->Create(list);
            copy->Assign(row);
            copy->SetIds(row->Ids());
            copy->FNode = selected;
            SetNodeData(selected, copy.get());
            FActiveOwned = std::move(list->FProperties[std::size_t(index)]);
            list->FProperties[std::size_t(index)] = std::move(copy);
        }
    }

    // Remembers the top visible row as a path of ids from the outermost row down: {4} inside {2}
    // is stored as {2},{4}. The absolute index is the fallback, and is all that remains if the row
    // belongs to another root.
    FTopPropertyIds.clear();
    FTopPropertyAbsoluteIndex = -1;
    TTreeNode* top = tree->TopItem();
    if (TProperty* row = NodeProperty(top)) {
        FTopPropertyAbsoluteIndex = top->AbsoluteIndex();
        for (TProperty* r = row; r; r = r->OwnerRow())
            FTopPropertyIds.insert(FTopPropertyIds.begin(), r->Ids());
        if (!row->FOwner || row->FOwner->Root() != this)
            FTopPropertyIds.clear();
    }
}

void TTreeProperties::EndUpdate(bool preserveActiveProperty)
{
    // A call without a matching BeginUpdate is ignored, and inner calls only lower the count.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0 || !FPropertyTree)
        return;
    TPropertyTree* tree = FPropertyTree;
    // Holding the count at 1 makes a BeginUpdate and EndUpdate pair run during the synchronisation
    // a nested one (1, 2, 1), so it cannot start a second synchronisation.
    FUpdateCount = 1;
    tree->LockDraw();
    bool nodesUpdating = true;
    // The cleanup runs on each way out of the block, an exception included. The deletion records
    // are freed only here, after UpdateNodes, because node data may point at them until then.
    struct TFinally {
        std::function<void()> Run;
        ~TFinally() { Run(); }
    } done{[&] {
        if (nodesUpdating)
            tree->Items().EndUpdate();
        FActiveProperty = nullptr;
        FActiveOwned.reset();
        FDeletedProperties.clear();
        tree->UnlockDraw();
        FUpdateCount = 0;
        tree->ViewChanged();
    }};

    UpdateNodes();
    // Cleared before the call, so that the cleanup does not end the node update a second time if
    // this call throws.
    nodesUpdating = false;
    tree->Items().EndUpdate();

    // The path is followed one level per step, each ids set being looked up in the sublist of the
    // row before. If a step fails or the row has no node, the path is dropped and the node at the
    // old absolute index is used.
    if (FTopPropertyAbsoluteIndex >= 0) {
        TTreeNode* topNode = nullptr;
        if (!FTopPropertyIds.empty()) {
            const TProperties* list = this;
            TProperty* row = nullptr;
            for (const TPropertyIds& ids : FTopPropertyIds) {
                row = list ? list->Find(ids, nullptr, false, false) : nullptr;
                if (!row)
                    break;
                list = row->FSubProperties.get();
            }
            if (row && row->FNode)
                topNode = row->FNode;
            else
                FTopPropertyIds.clear();
        }
        if (!topNode && FTopPropertyIds.empty())
            topNode = tree->Items().Item(FTopPropertyAbsoluteIndex);
        if (topNode)
            tree->SetTopItem(topNode);
    }
    FTopPropertyIds.clear();
    FTopPropertyAbsoluteIndex = -1;

    if (FActiveProperty) {
        TTreeNode* selected = tree->Selected();
        TProperty* row = NodeProperty(selected);
        if (row && row == FActiveProperty) {
            // Still in place: it must outlive the update.
            FActiveOwned.release();
        } else if (row && FActiveOwned && preserveActiveProperty &&
                   row->Ids() == FActiveProperty->Ids() &&
                   row->ClassType() == FActiveProperty->ClassType()) {
            // The rebuilt row has the same ids and class, so the original object returns to its
            // place with the new row's contents, and pointers to it remain valid. Without such a
            // match the cleanup frees the original.
            TProperty* saved = FActiveProperty;
            TProperties* list = row->FOwner;
            const int index = row->RowIndex();
            saved->FOwner = list;
            saved->Assign(row);
            // The handlers belong to the new build; the old ones may point to
            // objects the rebuild freed.
            saved->FOnExpanded = row->FOnExpanded;
            saved->FOnMouse = row->FOnMouse;
            saved->FOnGetCursor = row->FOnGetCursor;
            saved->FOnNameEdited = row->FOnNameEdited;
            // The sublist moves over with its rows, and its owner pointer must follow: Root climbs
            // through it, and the replaced row is about to be freed.
            saved->FSubProperties = std::move(row->FSubProperties);
            if (saved->FSubProperties)
                saved->FSubProperties->FOwner = saved;
            saved->FNode = selected;
            SetNodeData(selected, saved);
            // The new row is taken out of its slot before the original moves in, which leaves
            // FActiveOwned empty so that the cleanup cannot free the restored row. Its node
            // pointer is cleared because the node now belongs to the original.
            std::unique_ptr<TProperty> replaced = std::move(list->FProperties[std::size_t(index)]);
            list->FProperties[std::size_t(index)] = std::move(FActiveOwned);
            replaced->FNode = nullptr;
            replaced.reset();
        }
    }
}

} // namespace ovl
