#pragma once
#include <string>
#include <vector>

namespace Platform {

enum class MessageBoxIcon { Information, Warning, Error };

// One button of a message box: its label and the answer it gives.
struct MessageBoxButton {
    std::string label;
    int answer = 0;
};

// A modal message box (UTF-8 texts) with its buttons in order. Enter presses the
// default button and Escape the escape button, each an index into the buttons
// (an escape button of -1: Escape does nothing, and closing the box answers like
// the default button).
struct MessageBoxRequest {
    std::string title;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::Information;
    std::vector<MessageBoxButton> buttons;
    int defaultButton = 0;
    int escapeButton = -1;

    // The answer of a button by index; an index outside the buttons gives the
    // default button's (the first's when that is outside too), 0 without buttons.
    int AnswerOf(int button) const;
};

// Shows the box through SDL, its text wrapped to fit the smallest screen
// (WrapBoxText), and returns the answer of the button pressed. Without
// a display, and when a stop signal came before the box or while it waited
// (StopClosesBoxScope), the text goes to stderr and the box answers as if closed
// (below).
int ShowSdlMessageBox(const MessageBoxRequest& box);
// The box where no display may be used: its title and text to stderr; it answers
// as a box closed unanswered: the escape button, or the default one without it.
int WriteMessageBoxText(const MessageBoxRequest& box);

} // namespace Platform
