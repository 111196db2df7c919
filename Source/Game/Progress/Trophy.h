#pragma once

#include "Game/Scene/ImageObject.h"

#include <functional>
#include <memory>
#include <string>

class TiXmlElement;
class TiXmlNode;

namespace Kit {

// Reads the `TextHint` child of a trophy into its hover hint box (the text-box
// scene object); null when it cannot. Installed by the scene library that builds
// text boxes; until then trophies have no hint box.
using TrophyHintReader = std::function<ImageObjectRef(const TiXmlElement& textHint)>;
void SetTrophyHintReader(TrophyHintReader reader);

// The scene object of one trophy: its unrevealed, revealed and icon pictures
// (animations 0, 1 and 2), its place and layer in the trophy room, its hover hint,
// the award key it is earned for and the command formats of its award dialog.
// The trophy manager reads one per `Trophy` element of the trophy list and keeps
// them; the trophy room borrows them and sets their state.
//
// The position is the centre of the pictures.
class Trophy : public ImageObject {
public:
    enum State { NotEarned = 0, New = 1, Opened = 2 };

    Trophy();

    // Reads a `Trophy` element: attribute `id` (required), `awarded_for`, children
    // `TextHint`, `Object` (`image_off`, `image`, `image_icon`, `x`, `y`, `layer`;
    // `image` must name a picture that exists) and `Appearance` (`show`, `hide`).
    // False for a node that is no element, without `id`, or whose `Object` names
    // no picture that exists.
    bool LoadFromXml(const TiXmlNode* node);

    // The trophy id; -1 before loading.
    int GetId() const { return id; }
    int GetState() const { return state; }
    // A new trophy shows its unrevealed picture, an opened one its revealed one.
    void SetState(int value);

    const std::wstring& GetAwardedFor() const { return awardedFor; }
    const std::wstring& GetImageId() const { return imageId; }
    const std::wstring& GetImageOffId() const { return imageOffId; }
    const std::wstring& GetIconImageId() const { return iconImageId; }
    // Command formats with one "%s" for the dialog's name; empty: the plain
    // "show_dlg(%s)" and "hide_dlg(%s)".
    const std::wstring& GetShowFormat() const { return showFormat; }
    const std::wstring& GetHideFormat() const { return hideFormat; }

    const ImageObjectRef& GetHintBox() const { return hintBox; }
    // The animation that reveals a new trophy in the room (a copy the room makes).
    void SetAppearance(const ImageObjectRef& object) { appearance = object; }
    const ImageObjectRef& GetAppearance() const { return appearance; }
    // Centres the appearance on the trophy and plays it from its first frame.
    void PlayAppearance();

    // The pictures, then the hint box, then the appearance while it plays.
    void Draw(Graphics* g) override;
    void Update() override;
    // Only an opened trophy answers, where its picture is hit.
    bool HitTestIfHoverable(int x, int y) override;

private:
    // Appends an animation of the picture, centred on the position.
    void AddCentredPicture(const std::wstring& imageName);

    int id = -1;
    int state = NotEarned;
    ImageObjectRef hintBox;
    ImageObjectRef appearance;
    std::wstring awardedFor;
    std::wstring imageId;
    std::wstring imageOffId;
    std::wstring iconImageId;
    std::wstring showFormat;
    std::wstring hideFormat;
};

using TrophyRef = std::shared_ptr<Trophy>;

} // namespace Kit
