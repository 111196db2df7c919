#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/MirelStation.h"
#include "Game/Scene/ActionTimer.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class GUICakePlace;
class SpecialCakeDecoration;

// What the wrapping station asks of the customer whose order it wraps (the fashion
// shop's customer implements it).
class WrappingCustomer {
public:
    virtual ~WrappingCustomer() = default;
    // One flag per order pushed; true: that order is gift-wrapped.
    virtual const std::vector<bool>& GetWrapFlags() const = 0;
    // The ribbon is tied and its countdown ran out: the box gets the ribbon, the
    // order is complete and the wrapping's price is the customer's.
    virtual void WrappingFinished(const SharedImageRef& ribbon, float price) = 0;
};

// The boutique's wrapping station beside a seat: when a customer's order is to be
// gift-wrapped, the big box on it blinks (its picture and its highlight, each for
// half the blink time); a click on the table or its box (or on the waiting
// customer) opens the ribbon dialog, whose control "CakePlace" lets the player
// tie a ribbon (a random special decoration of the day). Once tied, the dialog closes after 1.5 s and the
// customer's box gets the final ribbon and the wrap price.
//
//   <GiftTable> <WrapperStation id="1" upgradeID="1" dialogID="WrapDialog1" wrapPrice="5" blinkTime="1.5">
//       <WrapperAttributes> <Table imageID="IMAGE_GIFT_TABLE"/> <Box imageID="IMAGE_GIFT_BOX" x="10"
//       y="-20"/>
//         <BoxHilite imageID="IMAGE_GIFT_BOX_HL" x="10" y="-20"/> <FinalRibbon imageID="IMAGE_RIBBON"/> ...
//       </WrapperAttributes> </WrapperStation> ... </GiftTable>
class WrapperStation : public Equipment, public WrapperWindow {
public:
    static constexpr int kCloseTicks = 150;
    static constexpr float kDefaultBlinkSeconds = 1.5f;

    explicit WrapperStation(const std::wstring& id);
    WrapperStation(const WrapperStation& other);
    ~WrapperStation() override;

    EquipmentRef Clone() const override;
    int GetKindNumber() const override { return static_cast<int>(EquipmentKind::WrapperStation); }
    void AssignFrom(const WrapperStation& other);

    // The `WrapperStation` child; false without its `WrapperAttributes`.
    bool LoadKindParameters(const TiXmlElement* element) override;
    void ResolveResources() override;
    void ResetForLevel() override;
    // While wrapping, a click on the station ties the ribbon instead of a task.
    bool SendHeroine(const std::wstring& action, const std::wstring& argument,
                     const ImageObject& source) override;

    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    void SetXF(float value) override;
    void SetYF(float value) override;
    void Update() override;
    void Draw(Graphics* g) override;
    // While the box blinks for a gift-wrapped order: anywhere on the table or its
    // box; a click there opens the ribbon dialog.
    bool TakesClickAt(int x, int y) override;
    bool MouseDown(int x, int y, int button, int clickCount) override;
    bool HitTestIfHoverable(int x, int y) override;

    // The customer's order waits for its ribbon: the big box blinks. Always true.
    bool BeginWrapping(WrappingCustomer* customer);
    // Idle again (the customer left, took the menu, or another one sat down).
    void EndWrapping();
    // A click on the waiting customer opens the ribbon dialog while the box blinks.
    bool StartWrappingFromCustomer();
    // Opens the ribbon dialog (see the class comment); false when the tutorial
    // refuses, no decoration is to be had, or the dialog or its place is missing.
    bool MakeRibbon(const Point& point, const SharedImageRef& image);
    // The ribbon is tied: the big ribbon shows and the close countdown starts.
    bool OnWorkFinished();
    void HideRibbonDialog();
    void PutOffWrapping() override;
    void StartBlink() override;
    void ShowHighlight();

    int GetId() const { return id; }
    int GetWrapperId() const override { return id; }
    int GetUpgradeId() const { return upgradeId; }
    float GetWrapPrice() const { return wrapPrice; }
    float GetBlinkTime() const { return blinkTime; }
    bool IsActive() const { return active; }
    bool IsRibbonDone() const override { return ribbonDone; }
    int GetCloseCountdown() const { return closeCountdown; }
    const std::wstring& GetDialogId() const { return dialogId; }
    const StationMarker& GetBoxRecord() const { return box; }
    const StationMarker& GetBigBoxRecord() const { return bigBoxRecord; }
    const StationMarker& GetBubbleIconRecord() const { return bubbleIcon; }
    const StationMarker& GetFinalRibbonRecord() const { return finalRibbon; }
    const ImageObjectRef& GetBigBox() const { return bigBox; }
    const ActionTimer& GetBlinkTimer() const { return blinkTimer; }
    // The ribbon control of the station's dialog; null without one.
    GUICakePlace* GetCakePlace() const;

    // The shape that the day's ribbons offer (a decoration's "Shapes").
    static constexpr const wchar_t* kGiftShape = L"gift";

private:
    // The dialog's Later closes it before the ribbon is done; once it is tied
    // there is nothing left to put off (the command does nothing while the dialog
    // waits to close): the button is disabled until the dialog goes.
    void EnableLater(bool on);
    void BindBlinkTimer();
    void StopBlink();
    // Opens the dialog on the big box record's picture.
    bool MakeRibbonOnBigBox();
    std::wstring EventName() const;
    bool OpenRibbonDialog();
    void PlaceBigBox();

    StationMarker box, boxHilite, bigBoxRecord, dragImage, finalRibbon, checkedPoint, nonCheckedPoint;
    StationMarker bubbleIcon, table, bigRibbon, segment;
    int id = 0;
    std::wstring dialogId;
    float wrapPrice = 0.0f;
    WrappingCustomer* customer = nullptr; // not owned; the customer ends the wrapping before it goes
    bool active = false;
    int upgradeId = 0;
    float blinkTime = kDefaultBlinkSeconds;
    ImageObjectRef bigBox;
    ActionTimer blinkTimer;
    int closeCountdown = 0;
    bool ribbonDone = false;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

} // namespace Kit
