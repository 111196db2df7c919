#pragma once

#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ScriptDepot.h"
#include "libCore/scene/Keyboard.h"

#include <climits>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class Font;
class Image;

// A dialog built from one element of a dialog file (its tag is the dialog's name):
// a container of controls with a panel background, event commands ("Show" and
// "Hide" are fired by the scene that shows it), key bindings, optional modality,
// dragging with the mouse, and a flourish of particles that runs round its border
// when it is shown. The dialogs manager keeps one per name; scenes stack them on
// their "Dialog" layer.
//
// Default key bindings follow the file's own: up and down arrows move the pointer
// to the previous and next control, space and Enter click the control under it.
//
// Colours: 0 "Header", 1 "Lines", 2 "Footer", 3 "Bkg", 4 "OutLine".
class GUIDialog : public ControlContainer, public ScriptDepot, public Keyboard {
public:
    // No result yet.
    static constexpr int NoResult = INT_MAX;
    // How far past the widget manager's edges a dialog can be dragged.
    static constexpr int DragMargin = 8;
    // The cursor numbers of dragging and of the plain pointer.
    static constexpr int DragCursor = 2;
    static constexpr int PointerCursor = 0;

    // A null element gives an empty dialog without name.
    explicit GUIDialog(const TiXmlElement* element);
    ~GUIDialog() override;

    // Character bindings first, then the widget's own character handling.
    virtual void HandleKeyChar(wchar_t character);
    // The border particles on the widget manager's screen image, clipped to the
    // application's area.
    virtual void DrawParticles(Graphics* g);
    // One tick of every border particle system; finished ones are dropped.
    virtual void UpdateParticles();
    // Private copies; null removes the font.
    void SetHeaderFont(const Font* font);
    void SetLinesFont(const Font* font);
    Font* GetHeaderFont() const { return headerFont.get(); }
    Font* GetLinesFont() const { return linesFont.get(); }
    // The insets' heights; the width is not used.
    int GetPreferredHeight(int width) const;
    bool IsModal() const { return modal; }
    // Runs the application's loop until the dialog leaves its widget manager or has
    // a result; with `kill` the application then drops its dialog of this id.
    int WaitForResult(bool kill);
    // Run by the scene just before it fires "Show": updates unfrozen and, unless
    // switched off or without particle template 6, four particle systems start
    // along wavy paths round the border, one per edge, clockwise from the top left.
    virtual void PrepareShow();

    int GetDialogId() const { return dialogId; }
    bool IsDragging() const { return dragging; }
    const std::deque<std::shared_ptr<Particles::ParticleSystem>>& GetParticles() const { return particles; }

    // --- Keyboard: over the controls in load order --------------------------------
    Widget* FocusNext(Point& offset) override;
    Widget* FocusPrevious(Point& offset) override;
    Widget* GetControlUnderMouse(int& clickKind, int& x, int& y) override;
    Control* GetControlByName(const std::wstring& name) override { return GetControl(name); }

    // --- Widget ----------------------------------------------------------------------
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t character) override { HandleKeyChar(character); }
    // Key-code bindings fire when the key is released; not for a key that was
    // down already as the dialog took the keys (the Return that brought a message
    // up is not its answer).
    void KeyUp(int keyCode) override;
    void GotFocus() override;
    // A single click starts a drag unless dragging is switched off.
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    // Follows the mouse, at most DragMargin pixels past the manager's edges.
    void MouseDrag(int x, int y) override;
    // An edit control's Enter clicks the dialog's "OK" button when the dialog has
    // that one text field (and an OK shown and enabled); otherwise it runs the
    // binding of key code 13.
    void OnEditText(int controlId, const std::wstring& text) override;

    bool noParticle = false;
    bool noDrag = false;
    bool drawPanel = true;
    Image* componentImage = nullptr; // the panel picture, not owned
    Rect componentRect;
    // Panel texts: kept (a command can change the header), not drawn.
    std::wstring header;
    std::wstring footer;
    std::wstring lines;
    // Left, top, right, bottom in x, y, width, height.
    Rect borderInsets{0, 0, 0, 0};
    Rect contentInsets{24, 24, 24, 24};
    bool modal = false;
    // Mutes what lies below it as a modal dialog does, without being one (nothing
    // pauses for it): the veil raised for a dialog on its way stands in for it.
    bool standsInForModal = false;
    int result = NoResult;
    int renderMode = RenderBox;
    // Read from "layer" and kept; scenes always use their "Dialog" layer.
    std::wstring layerName = L"dialog";

protected:
    bool ReadsOwnChild(const std::wstring& tag) const override;

private:
    void ReadPanel(const TiXmlElement* panel);
    void AddDefaultBindings();
    // The position of the control under the pointer (the manager's over widget),
    // or -1.
    int StartControl() const;
    bool TakesKeyboardSteps(const Control& control) const;
    // The "OK" button (any letter case) of a dialog with exactly one text field;
    // null otherwise.
    const Control* OkOfSingleTextField() const;

    std::unique_ptr<Font> headerFont;
    std::unique_ptr<Font> linesFont;
    bool dragging = false;
    Point dragAnchor;
    // The keys held as the dialog took the keys, until each is released.
    std::vector<int> keysHeldBefore;
    int dialogId = 0;
    std::deque<std::shared_ptr<Particles::ParticleSystem>> particles;
};

} // namespace Kit
