#pragma once

#include <cstdint>

namespace vermo {

// 0x00BBGGRR for an RGB colour; with the high bit set, the low byte is a system colour index.
using Color = std::uint32_t;

inline constexpr Color clBlack = 0x00000000;
inline constexpr Color clWhite = 0x00FFFFFF;
inline constexpr Color clRed = 0x000000FF;
inline constexpr Color clBlue = 0x00FF0000;
inline constexpr Color clHighlightText = 0x8000000E;
inline constexpr Color clBtnFace = 0x8000000F;
inline constexpr Color clBtnText = 0x80000012;

} // namespace vermo
