#pragma once

// The virtual key codes the widgets' keyboard handling reads (the platform's key
// events carry these numbers).
namespace Kit {

constexpr int KeyBack = 8;
constexpr int KeyTab = 9;
constexpr int KeyEnter = 13;
constexpr int KeyShift = 16;
constexpr int KeyControl = 17;
constexpr int KeyEnd = 35;
constexpr int KeyHome = 36;
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;
constexpr int KeyDelete = 46;

} // namespace Kit
