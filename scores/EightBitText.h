#pragma once

#include <QByteArrayView>
#include <QString>

namespace vermo {

// Text that is not UTF-8, as the system's own 8-bit character set reads it: one character per
// byte, so every byte shows and none is lost. On Linux that is Latin-1; on Windows the ANSI code
// page, which is what names written by 8-bit Windows programs hold. One implementation per
// system, chosen by the build: EightBitTextPosix.cpp and EightBitTextWin32.cpp.
QString EightBitText(QByteArrayView bytes);

} // namespace vermo
