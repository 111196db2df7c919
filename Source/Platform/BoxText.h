#pragma once
#include <string>

// The text of a desktop message box, laid out to fit the smallest screen the game
// is played on. A desktop box breaks its text only where the text has line
// breaks: one long line (a sentence with a path in it) made a box wider than the
// screen, its start and end off it.
namespace Platform {

// The smallest screen the game is played on: a desktop without 1024 x 768 gets
// an 800 x 600 window.
constexpr int SmallestScreenWidth = 800;
constexpr int SmallestScreenHeight = 600;
// The widest a line of a box's text may be (BoxTextWidth), and the most lines
// it may have at BoxLineHeight pixels each: the rest of the smallest screen is
// for the box's margins, its buttons and the window's frame and title.
constexpr int BoxLineWidth = 640;
constexpr int BoxLineHeight = 20;
constexpr int BoxMostLines = 22;

// How wide a line of UTF-8 text is in a desktop box, in pixels, by the widest
// each character is in the fonts desktop boxes use at their size (12 points at
// up to 100 dots an inch): never less than a box shows.
int BoxTextWidth(const std::string& utf8);

// The text in lines of at most BoxLineWidth, broken between words; its own line
// breaks stay ("\r\n" becomes "\n"). A long path (a word that starts with '/' or
// "~/", with the words after it that hold a '/' too, as a folder with a space in
// its name has) stands on a line of its own. A word or path longer than a line
// is broken where it must be, after a '/' where one fits. Only the spaces where
// lines break are left out: every other character is kept, in order.
std::string WrapBoxText(const std::string& text);

// How many lines the text has once wrapped.
int BoxTextLines(const std::string& text);

} // namespace Platform
