#pragma once
// The configurator's forms are laid out for a face 11 px high: Tahoma, or MS
// Sans Serif for the connection manager.

class QWidget;

namespace ovl {

/// Gives the form the face that stands for `face` here, 11 px high.
void SetConfiguratorFont(QWidget& form, const char* face = "Tahoma");

} // namespace ovl
