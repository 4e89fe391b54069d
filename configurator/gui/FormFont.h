#pragma once
// The configurator's forms are laid out for a face 11 px high: Tahoma, or MS
// Sans Serif for the connection manager. The sizes below which a control is
// no longer usable follow from that face.

class QAbstractItemView;
class QWidget;

namespace ovl {

/// Characters of average width a name field shows at least.
inline constexpr int KUsableNameCharacters = 24;
/// Rows a list shows at least.
inline constexpr int KUsableListRows = 4;

/// Gives the form the face that stands for `face` here, 11 px high.
void SetConfiguratorFont(QWidget& form, const char* face = "Tahoma");

/// Keeps `field` (an edit or a combo box, already in its form) at least wide
/// enough for `characters` average characters of its face besides its frame
/// and buttons.
void SetUsableWidth(QWidget& field, int characters = KUsableNameCharacters);

/// Height (px) of one row of `view` in its face.
int ListRowHeight(const QAbstractItemView& view);

/// Keeps `view` (already in its form) at least high enough for `rows` rows
/// below its header, and as wide as `characters` average characters.
void SetUsableListSize(QAbstractItemView& view, int rows = KUsableListRows,
                       int characters = KUsableNameCharacters);

} // namespace ovl
