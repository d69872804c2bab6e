#pragma once

#include <QByteArray>

namespace vermo::store::test {

// A settings file before and after a save, as plain text.
inline const QByteArray kOld = "3 25 25 3 14 900 16711680 255 -2147483634 -2147483630\n";
inline const QByteArray kNew = "5 400 300 2 9 1000 16711680 255 -2147483634 -2147483630\n";

} // namespace vermo::store::test
