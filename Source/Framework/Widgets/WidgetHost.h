#pragma once
#include <string>

namespace Kit {

class DialogListener;
class Widget;

// What the stock widgets ask of the program that hosts them. The application
// object implements it; a widget reaches it through its manager, else through the
// process-wide default host. Without any host the widgets do without: nothing is
// deleted late, no modal loop runs, the clipboard is empty.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;

    // Deletes the widget once the loop level that queued it is done with it.
    virtual void SafeDeleteWidget(Widget* widget) = 0;
    // One step of the main loop, for a modal wait; false when the loop ends.
    virtual bool UpdateAppStep(bool* updated) = 0;
    // Sets the numbered mouse cursor (0 the arrow, 1 the pointing finger).
    virtual void SetCursor(int number) = 0;
    // Latin-1 text of the desktop's clipboard.
    virtual void SetClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;
    // The display draws through the 3-D renderer (smooth stretching then).
    virtual bool Is3DMode() = 0;
    // The program's window has the input focus and is not minimised.
    virtual bool HasFocus() const = 0;
    // Edit fields take characters above 127.
    virtual bool EditAllowsHighChars() const = 0;
    // Where a new dialog reports its buttons unless told otherwise.
    virtual DialogListener* GetDefaultDialogListener() = 0;
};

// The host of widgets without a manager that has one; null when the program has
// installed none.
WidgetHost* GetDefaultWidgetHost();
void SetDefaultWidgetHost(WidgetHost* host);

} // namespace Kit
