#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace vermo::ui {

// Colours are stored as 0x00BBGGRR, or with the high bit set as a system colour index in the low
// byte. System colours take their value from the palette role that plays the same part.
QColor ToQColor(std::uint32_t value, const QPalette& palette);
// The stored form of an RGB colour.
std::uint32_t FromQColor(const QColor& color);

} // namespace vermo::ui
