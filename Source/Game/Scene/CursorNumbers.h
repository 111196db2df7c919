#pragma once

// The numbers of the game's cursors (SetCursor), each standing for one of the
// cursor pictures the game loads at its start.
namespace Kit {

// The arrow.
constexpr int kPointerCursor = 0;
// The open hand, over something that takes a click.
constexpr int kHandCursor = 1;
// The pressed hand, shown once a scene object took a click.
constexpr int kClickTakenCursor = 12;

} // namespace Kit
