#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/MirelAnimation.h"
#include "Game/Scene/ActionTimer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class GUICakePlace;
class SpecialCakeDecoration;

// A marker picture of the heroine's stations: "imageID", "x", "y", the colour
// "red", "green", "blue", "alpha" (255 each when missing) and "scale".
struct StationMarker {
    SharedImageRef image;
    std::wstring imageId;
    Point point;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;
    float scale = 1.0f;

    bool Load(const TiXmlElement* element);
    // The picture of the image id (none when it names none).
    void ResolveImage();
};

// The bakery's decorating station. A frosted cake on its product tray 0 gets a
// special decoration: when the heroine carries out a recipe there (a click on one
// of its buttons sends her), the station picks a decoration of the day that fits
// the cake, names the cake after it and opens the decorating dialog "SDD", whose
// control "CakePlace" lets the player put the decoration's pieces on the cake.
// Once every piece is placed the cake takes the decoration, the heroine calls,
// and a second later the dialog closes ("tutorial_notify(equipment_<group>_work_finished)").
// The heroine is shown at the station (MirelAnimation), a puff plays over it
// while she works. Its piece names (`Segments`) are its product list.
//
//   <Decorator productType="cake"> <MirelStation/> ... the equipment's parts ...
//     <Segments><Rose/><Star/></Segments>
//     <FrostImages><Cake><Vanilla x="40" y="30">IMAGE_FROST_VANILLA</Vanilla></Cake></FrostImages>
//     <PuffAnimation animationID="IMAGE_STATION_PUFF" x="10" y="-20" fps="10"/>
//     <MirelAnimation> <Idle animationID=".."/> .. </MirelAnimation>
//     <StationAttributes><NonCheckedPoint imageID="IMAGE_MARKER" x="-6" y="-6"/></StationAttributes>
//   </Decorator>
//
// Main thread; one Update per 10 ms tick.
class MirelStation : public Equipment, public DecorationWindow {
public:
    static constexpr const wchar_t* kDialog = L"SDD";
    static constexpr const wchar_t* kCakePlace = L"CakePlace";
    // Most components a cake may have to be decorated.
    static constexpr size_t kMaxComponents = 4;

    explicit MirelStation(const std::wstring& id);
    MirelStation(const MirelStation& other);
    ~MirelStation() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::MirelStation); }
    void AssignFrom(const MirelStation& other);

    // Segments, FrostImages, PuffAnimation, MirelAnimation; false without
    // `StationAttributes` (whose `NonCheckedPoint` is the marker).
    bool LoadKindParameters(const TiXmlElement* element) override;
    const std::vector<std::wstring>& GetSegments() const { return segments; }
    // See DecorationWindow.
    void NormalizeSegmentName(std::wstring& name) const override;

    // The pictures: the puff, the marker, the frosts and the heroine's.
    void ResetForLevel() override;

    // Starts decorating the cake of tray 0 (see the class comment). False, the
    // dialog not opened, for anything but a cake whose last component is a
    // frosting and that has at most four components, when no decoration of the
    // day fits its shape, when the tutorial forbids it, or without the dialog or
    // its cake place.
    bool SelectRecipe(const std::wstring& recipe) override;
    // The dialog with the named decoration on the cake place (see SelectRecipe).
    bool StartDecoration(const std::wstring& name, const std::wstring& recipe, const Point& frostPoint,
                         const SharedImageRef& frostImage);
    // The player placed the last piece: the work timer starts, the heroine calls,
    // and the cake takes the decoration (the answer; false without a cake).
    bool OnDecorationFinished(const SpecialCakeDecoration& decoration);
    // The work timer ran out (and the dialog's close): the dialog hides and the
    // work is reported finished.
    void OnWorkFinished();
    // `sdd_close`: unless the tutorial forbids "close_decoration_window", the
    // heroine stands idle and the work is finished.
    void CloseDecorationWindow() override;
    void PutOffDecoration() override;
    // The cake leaves: the dialog hides, the heroine stands idle.
    ProductRef GiveProduct(int index) override;
    // The dialog opens only for a task sent by a button (not by the tray).
    bool SendHeroine(const std::wstring& action, const std::wstring& argument,
                     const ImageObject& source) override;
    void PlayLooseAnimation() override;

    // The dialog's cake place; null when the dialog or the control is missing.
    static GUICakePlace* GetCakePlace();

    void Update() override;
    void Draw(Graphics* g) override;
    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    void SetXF(float value) override;
    void SetYF(float value) override;

    const MirelAnimationRef& GetHeroineAnimation() const { return heroine; }
    const ImageObjectRef& GetPuff() const { return puff; }
    const ActionTimer& GetWorkTimer() const { return workTimer; }
    bool IsHeroineSent() const { return heroineSent != 0; }
    const StationMarker& GetMarker() const { return marker; }

private:
    using FrostMap = std::map<std::wstring, std::map<std::wstring, std::wstring>>;
    using FrostPoints = std::map<std::wstring, std::map<std::wstring, Point>>;
    using FrostImages = std::map<std::wstring, std::map<std::wstring, SharedImageRef>>;

    void LoadSegments(const TiXmlElement* element);
    void LoadFrostImages(const TiXmlElement* element);
    void CreatePuff();
    void UpdatePuff();
    void BindWorkTimer();
    void MoveParts();

    std::vector<std::wstring> segments;
    FrostImages frostImages;
    FrostPoints frostPoints;
    FrostMap frostImageIds;
    MirelAnimationRef heroine;
    // 2 until she is first sent; 1 sent by a button, 0 by a tray.
    int heroineSent = 2;
    ActionTimer workTimer;
    MirelStateAnimation puffAnimation;
    ImageObjectRef puff;
    StationMarker marker;
    // Held only by this station: what its callbacks given away check.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

} // namespace Kit
