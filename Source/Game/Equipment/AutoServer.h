#pragma once

#include "Game/Equipment/CarriedIcon.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class AutoServer;

// The icon lifted from an automatic server: it follows the mouse (it moves to
// every point the mouse passes over and lets clicks through to what lies under
// it) until a customer is served with it or it is dropped.
//
//   <Icon imageID="IMAGE_AUTOSERVER_ICON" x="-20" y="-20" layer="30"/>
class AutoServerIcon : public ImageObject, public CarriedIcon {
public:
    AutoServerIcon();
    AutoServerIcon(const AutoServerIcon& other);
    ~AutoServerIcon() override;

    // "imageID", "x", "y" (the picture's offset from the icon's position) and
    // "layer"; false only without an element.
    bool LoadExtraFromXml(const TiXmlElement* element);
    // The picture of the image id at the offset; neither clickable nor hoverable,
    // but draggable.
    void ResolveImage();
    void SetOwner(AutoServer* server, std::weak_ptr<int> serverAlive);
    int GetLayer() const { return layer; }
    const std::wstring& GetImageId() const { return imageId; }

    // Clicks go through.
    bool MouseDown(int, int, int, int) override { return false; }
    void MouseUp(int, int, int, int) override {}
    // Moves to the point with the dragging cursor; never hovered.
    bool HitTestIfHoverable(int x, int y) override;

    // CarriedIcon.
    void UseOwner() override;
    void Remove() override;

private:
    AutoServer* owner = nullptr; // not owned
    std::weak_ptr<int> ownerAlive;
    std::wstring imageId;
    Point offset;
    int layer = -1;
};

// An equipment with a few charges: a click lifts its icon, which the player takes
// to a waiting customer; the customer is served its first ordered item at once,
// without the heroine, and a charge is spent. A second click on the server while
// its icon is out puts the icon back. When the last charge is spent the server
// leaves the player's installed equipment and can be bought again under the same
// position number.
//
//   <AutoServer> <Autoserver count="3" sound="SOUND_AUTOSERVER">
//       <Images><Active>IMAGE_AUTOSERVER</Active><Inactive>IMAGE_AUTOSERVER_OFF</Inactive></Images>
//       <Icon imageID="IMAGE_AUTOSERVER_ICON" x="-20" y="-20" layer="30"/>
//   </Autoserver> ... </AutoServer>
//
// Its picture: animation 0 ready, 1 while the icon is out. With no charge left it
// is neither drawn nor hovered. Main thread.
class AutoServer : public Equipment {
public:
    enum Picture { Active = 0, Inactive = 1 };

    explicit AutoServer(const std::wstring& id);
    AutoServer(const AutoServer& other);
    ~AutoServer() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::AutoServer); }
    void AssignFrom(const AutoServer& other);

    // The `Autoserver` child: its pictures, count, sound and icon.
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    // Also clickable and hoverable again.
    void ResetForLevel() override;

    void Draw(Graphics* g) override;
    // Lifts the icon, or puts it back when it is out (see the class comment);
    // nothing while the customers take no clicks, a tutorial runs, or the point
    // misses the server.
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool TakesClickAt(int x, int y) override;
    bool HitTestIfHoverable(int x, int y) override;

    void ShowActive() { SelectAnimation(Active); }
    // A customer was served with the icon: one charge less, the ready picture and
    // the sound. The last charge takes the server out of the player's installed
    // equipment into what can be bought. False when no charge was left.
    bool UseOnce();

    int GetCount() const { return count; }
    void SetCount(int charges) { count = charges; }
    const std::shared_ptr<AutoServerIcon>& GetIconTemplate() const { return icon; }

private:
    void SetUpPictures();

    int count = 0;
    std::wstring activeImageId;
    std::wstring inactiveImageId;
    std::wstring sound;
    std::shared_ptr<AutoServerIcon> icon;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

} // namespace Kit
