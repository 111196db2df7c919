#pragma once

#include "Game/Scene/ImageObject.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Equipment;

// A small picture on an equipment that chooses what it makes: it names a recipe
// (its food definition) and carries the action words a left and a right click send
// to the heroine. It shows its highlight and plays the hover sound once each time
// the mouse comes over it; a click becomes a heroine task of its equipment. The
// equipment reads, places, hovers, clicks and draws its buttons.
//
//   <EqButtons>
//     <EqButton id="1" foodDefinition="Sponge" x="-30" y="-70">
//       <LeftClickCommand>create</LeftClickCommand>
//       <Images><ButtonImage id="IMAGE_BTN_SPONGE"/><HiliteImage id="IMAGE_BTN_SPONGE_HL"/></Images>
//     </EqButton>
//   </EqButtons>
//
// Animation 0 is the normal picture, 1 the highlight.
class EqButton : public ImageObject {
public:
    static constexpr const wchar_t* kHoverSound = L"SOUND_MOUSOVER_INGAME";

    EqButton();
    // The other's scene state, commands, name, id and offset; not hovered, no owner.
    EqButton(const EqButton& other);
    ~EqButton() override;

    // Reads `id` and `foodDefinition` (both required), the click commands, `x`,
    // `y`, then the pictures (Load). False, for a button that is not kept, when
    // anything required is missing.
    bool LoadCommands(const TiXmlElement* element);
    // The `Images` child with `ButtonImage` and `HiliteImage`, both naming known
    // images; they become animations 0 and 1.
    bool Load(const TiXmlElement* element);

    // Takes the other's scene state, commands, name, id and offset (not its owner
    // or hover). Nothing for the button itself.
    void CopyFrom(const EqButton& other);
    // Makes the equipment the owner and places the button at its position plus the
    // offset; nothing for null.
    void AttachTo(Equipment* equipment);
    Equipment* GetOwner() const { return owner; }

    // The mouse at a screen point: over the button it shows the highlight and the
    // hand cursor, and plays the hover sound when it was not over it before; off
    // it, the normal picture. Always false, so the move stays free for others.
    bool MouseOver(int x, int y);
    bool HitTestIfHoverable(int x, int y) override { return MouseOver(x, y); }
    // A click on the button's pixels: the pressed-hand cursor, and for button 0
    // (left) or 1 (right) the heroine task of that command through the owner.
    // False for a miss; true otherwise, also when nothing is sent.
    bool Click(int x, int y, int button);

    int GetId() const { return id; }
    const std::wstring& GetLeftClickCommand() const { return leftClickCommand; }
    const std::wstring& GetRightClickCommand() const { return rightClickCommand; }
    // The recipe the button chooses (`foodDefinition`) is the scene object's name
    // (GetName).
    // Where the button sits relative to its equipment's position.
    int GetPlaceX() const { return placeX; }
    int GetPlaceY() const { return placeY; }

private:
    Equipment* owner = nullptr;
    std::wstring leftClickCommand;
    std::wstring rightClickCommand;
    int placeX = 0;
    int placeY = 0;
    int id = 0;
};

using EqButtonRef = std::shared_ptr<EqButton>;

} // namespace Kit
