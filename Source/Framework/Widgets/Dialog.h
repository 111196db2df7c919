#pragma once
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <climits>
#include <memory>
#include <string>

namespace Kit {

class DialogButton;
class Font;
class Image;

// The framework's message box: a draggable panel with a header, word-wrapped body
// lines, an optional footer and up to two buttons, drawn from a stretchable
// picture or as a plain bevelled panel with a shadow. The buttons are not children
// but siblings in the manager, kept just in front of the dialog; their rectangles
// are in the dialog's parent coordinates.
//
// Colours: 0 header, 1 body, 2 footer, 3 button labels, 4 button labels under the
// mouse, 5 plain panel face, 6 plain panel outline.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int YesButtonId = 1000;
    static constexpr int NoButtonId = 1001;
    static constexpr int NoResult = INT_MAX;

    // buttonMode: 0 none, 1 "YES"/"NO", 2 "OK"/"CANCEL", 3 one button carrying the
    // footer text.
    Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() const { return isModal; }
    // Runs the application's update steps until a button is released, the dialog
    // leaves the manager or the application stops; with autoKill the dialog is then
    // taken away. Returns the result (NoResult when none was given).
    virtual int WaitForResult(bool autoKill);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void OrderInManagerChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::OnButtonPress;
    void OnButtonPress(int buttonId) override;
    void OnButtonRelease(int buttonId) override;

    // How WaitForResult takes a dialog away: the application's dialog registry
    // installs its kill operation here. Without one the dialog removes itself from
    // the manager (and the modal stack) and is deleted through the application's
    // safe-delete list.
    using KillHook = bool (*)(Dialog* dialog);
    static void SetKillHook(KillHook hook);

    struct Insets {
        int left;
        int top;
        int right;
        int bottom;
    };

    DialogListener* dialogListener = nullptr;
    Image* componentImage;
    std::unique_ptr<DialogButton> yesButton;
    std::unique_ptr<DialogButton> noButton;
    std::wstring dialogHeader;
    std::wstring dialogFooter;
    std::wstring dialogLines;
    int buttonMode;
    std::unique_ptr<Font> headerFont;
    std::unique_ptr<Font> linesFont;
    int linesJustification = 0;
    int lineSpacingOffset = 0;
    int buttonHeight = 24;
    Insets contentInsets{0, 0, 0, 0};
    Insets backgroundInsets{24, 24, 24, 24};
    int spaceAfterHeader = 10;
    bool dragging = false;
    int dragMouseX = 0;
    int dragMouseY = 0;
    int id;
    bool isModal;
    int result = NoResult;
    int buttonHorzSpacing = 8;
    int buttonSidePadding = 0;

private:
    void EnsureFonts();
    void Kill();
};

} // namespace Kit
