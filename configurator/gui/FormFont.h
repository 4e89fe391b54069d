#pragma once
// The configurator's forms are laid out for Tahoma with a cell height of 11 px.

class QWidget;

namespace ovl {

/// Gives the form the face that stands for Tahoma here, 11 px high.
void SetConfiguratorFont(QWidget& form);

} // namespace ovl
