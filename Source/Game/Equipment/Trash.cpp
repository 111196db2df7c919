/*
 * Takes thrown-away things in two ways, chosen by product mode. In product mode a click only sends
 * the heroine, and the product is lost later, when AcceptProduct is called; otherwise MouseDown
 * drops the held item at once. Both ways end in PlayThrowAway, which counts the throw and starts
 * the Working animation, and Update puts the picture back once that has run out.
 */
#include "Game/Equipment/Trash.h"

#include "Game/Equipment/EquipmentServices.h"
#include "Game/Equipment/Offsets.h"
#include "Game/Equipment/ProductLoss.h"
#include "Game/Scene/CursorNumbers.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {
namespace {

constexpr const wchar_t* kAcceptsProduct = L"equipment_trash_accepts_product";
constexpr const wchar_t* kAcceptsFood = L"equipment_trash_accepts_food";

} // namespace

Trash::Trash(const std::wstring& id) : Equipment(id) {}

Trash::Trash(const Trash& other) : Equipment(L"Trash") {
    AssignFrom(other);
}

Trash::~Trash() = default;

EquipmentRef Trash::Clone() const {
    return std::make_shared<Trash>(*this);
}

void Trash::AssignFrom(const Trash& other) {
    // The throw count is not copied: a clone starts at 0, and a bin assigned to keeps its own
    // count.
    if (&other != this)
        CopyFromEquipment(other);
}

void Trash::PlayThrowAway() {
    ++throws;
    SetAnimationIndex(Working);
    Stop();
    PauseAnimation();
    Play(false, 0);
}

bool Trash::AcceptProduct(const ProductRef& product, int) {
    // The refusals come before any effect, so a refused product costs nothing and is not counted.
    if (!IsProductMode() || !product)
        return false;
    EquipmentHost& host = TheEquipmentHost();
    if (!host.CheckTutorialEvent(kAcceptsProduct))
        return false;
    if (host.IsBakeryScreenActive()) {
        // The loss shows at the bin's centre.
        CommandListener::Instance().ExecuteCommand(MakeLossCommand(
            product->GetPrice(), AddOffset(GetX(), GetWidth() / 2), AddOffset(GetY(), GetHeight() / 2)));
    }
    PlayThrowAway();
    Sounds().StopSound("SOUND_TRASH");
    CommandListener::Instance().PostCommand(std::wstring(L"tutorial_notify(") + kAcceptsProduct + L")");
    return true;
}

// Shared by MouseDown and HitTestIfHoverable, so the hand shows just where a click is considered;
// the tutorial may still refuse it.
bool Trash::TakesClickAt(int x, int y) {
    return HitTestPoint(x, y) && (IsProductMode() || TheEquipmentHost().HoldsItem());
}

bool Trash::MouseDown(int x, int y, int, int) {
    if (!TakesClickAt(x, y))
        return false;
    EquipmentHost& host = TheEquipmentHost();
    host.SetCursor(kClickTakenCursor);
    if (IsProductMode())
        return SendHeroine(L"getput", L"Trash", *this);
    if (!host.CheckTutorialEvent(kAcceptsFood))
        return false;
    host.DropHeldItem();
    Sounds().PlaySound(L"SOUND_TRASH");
    host.SetCursor(kClickTakenCursor);
    PlayThrowAway();
    CommandListener::Instance().PostCommand(L"served_plus(ACTION_USE_TRASH)");
    return true;
}

bool Trash::HitTestIfHoverable(int x, int y) {
    if (!TakesClickAt(x, y))
        return false;
    TheEquipmentHost().SetCursor(kHandCursor);
    return true;
}

void Trash::Update() {
    // Both conditions matter: without the playing test the throw would be cut off on the next
    // tick.
    if (!IsAnimationPlaying() && GetAnimationIndex() == Working)
        SetAnimationIndex(Picture);
    ImageObject::Update();
}

void Trash::Draw(Graphics* g) {
    ImageObject::Draw(g);
}

} // namespace Kit
