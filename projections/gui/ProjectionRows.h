#pragma once
// The inspector rows of a projection's parameters and the way an edited row
// goes back into the projection.

namespace ovl {

class TObject;
class TProjection;
class TProperties;
class TProperty;

/// Appends the rows of the projection's parameters: the origin, then for an
/// Earth projection the Earth model and the parameters its class uses (angles
/// in radians), and the rows of the class's own parameters. The composition
/// (a map, not owned; may be nullptr) is what the anamorphous grid's
/// calculate button works on; the projection must outlive the rows.
void GetProjectionProperties(TProjection& projection, TProperties& properties,
                             TObject* composition = nullptr);

/// Hands an edited row to the projection (by its id: item index of a combo,
/// radians of an angle, the value of a number row); the projection also
/// remembers it for new projections. Rows of other ids change nothing.
void SetProjectionProperty(TProjection& projection, const TProperty& prop);

} // namespace ovl
