#pragma once
// For the targets whose readers run on Qt.

#include <QtGlobal>

namespace ovl::fuzz {

/// Drops Qt's messages from here on: its codecs complain about every damaged
/// input, and the answer is what counts.
inline void SilenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace ovl::fuzz
