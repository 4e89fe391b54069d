#pragma once
// The columns of a database grid: made from the dataset's fields until the
// user defines their own.

#include <functional>
#include <memory>
#include <vector>

namespace ovl {

class TCustomDBGrid;
class TDBGridColumn;

/// Whether the columns follow the dataset's fields or were defined.
enum TDBGridColumnsState { csDefault, csCustomized };

/// Owns the columns of one grid, in display order.
class TDBGridColumns {
public:
    /// Makes a column of the grid's class inside the collection.
    using TColumnFactory = std::function<std::unique_ptr<TDBGridColumn>(TDBGridColumns&)>;

    /// Columns of `grid` (may be nullptr in tests of columns alone) made by
    /// `factory`.
    TDBGridColumns(TCustomDBGrid* grid, TColumnFactory factory);
    ~TDBGridColumns();
    TDBGridColumns(const TDBGridColumns&) = delete;
    TDBGridColumns& operator=(const TDBGridColumns&) = delete;

    TCustomDBGrid* Grid() const { return FGrid; }
    int Count() const { return int(FItems.size()); }
    /// The column at index (0..Count-1); raises for others.
    TDBGridColumn& Items(int index) const;
    /// Position of a column, -1 when not here.
    int IndexOf(const TDBGridColumn* column) const;

    /// Appends a new column; the collection becomes customized.
    TDBGridColumn& Add();
    /// Removes and frees a column.
    void Delete(int index);
    /// Removes every column (the state stays).
    void Clear();
    /// Moves a column from one position to another.
    void Move(int from, int to);

    TDBGridColumnsState State() const { return FState; }
    /// csDefault makes the columns again from the fields at the next layout.
    void SetState(TDBGridColumnsState value);
    /// Appends a column for the grid's own default layout, keeping the state.
    TDBGridColumn& AddDefault();

    /// Nested: the grid lays itself out once when the outermost update ends.
    void BeginUpdate();
    void EndUpdate();
    /// A column changed; `all`: every column needs laying out.
    void Changed(bool all);

private:
    std::unique_ptr<TDBGridColumn> Make();

    TCustomDBGrid* FGrid;
    TColumnFactory FFactory;
    std::vector<std::unique_ptr<TDBGridColumn>> FItems;
    TDBGridColumnsState FState = csDefault;
    int FUpdateCount = 0;
    bool FChanged = false;
};

} // namespace ovl
