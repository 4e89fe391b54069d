// The standard and Qt headers that nearly every unit of the unity build parses,
// compiled for the libraries and for the test binaries, with Qt's for those
// that link Qt (see cmake/OvlHelpers.cmake). Only headers of others belong
// here: a source must still include what it uses, which the naming check,
// parsing without this header, and the builds without the unity build hold it
// to.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#ifdef OVL_PRECOMPILED_QT
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#endif
