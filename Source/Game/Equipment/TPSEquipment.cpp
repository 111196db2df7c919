/*
 * Holds the product side of a piece of equipment: trays that make and hold products, status bars,
 * an optional door and the rush mode. GetTray turns an index into a tray or null, and the methods
 * that take an index build on it. A product comes in through AcceptProduct and leaves through
 * GiveProduct, which heeds the door; SelectRecipe starts the bars, tray 0 and the door together.
 * SetActive brings running work to its end. Update ticks trays, bars and door, while the sparkles
 * have separate update and render calls.
 */
#include "Game/Equipment/TPSEquipment.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentBuilders.h"
#include "Game/Equipment/EquipmentServices.h"
#include "Particles/EmitterPath.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

TPSEquipment::TPSEquipment() : ImageObject(DesignArea()) {
    MakeRushParticles();
}

TPSEquipment::TPSEquipment(const std::wstring& id) : ImageObject(DesignArea()) {
    SetSceneId(id);
    SetName(id);
    MakeRushParticles();
}

// Defined here because the header only forward-declares ParticleSystem, and the unique_ptr needs
// the complete type to delete it.
TPSEquipment::~TPSEquipment() = default;

void TPSEquipment::MakeRushParticles() {
    // Without the template rushParticles stays null; the rush methods check for that, so the
    // equipment then works without sparkles.
    if (const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(kRushParticleTemplate))
        rushParticles = Particles::ParticleSystem::CopyOf(*prototype);
}

// --- Product trays --------------------------------------------------------------

ProductTrayRef TPSEquipment::GetTray(int index) const {
    // A lookup may come out null, but the loops over productTrays call through each entry
    // unchecked, so no null tray may be stored in the map.
    const auto it = productTrays.find(index);
    return it == productTrays.end() ? nullptr : it->second;
}

bool TPSEquipment::TrayHasProduct(int index) const {
    const ProductTrayRef tray = GetTray(index);
    return tray && tray->HasProduct();
}

bool TPSEquipment::IsTrayProductOrdered(int index) const {
    const ProductTrayRef tray = GetTray(index);
    return tray && tray->HasProduct() && tray->GetProductRef()->GetTrayFlag();
}

std::wstring TPSEquipment::GetTrayProductName(int index) const {
    const ProductTrayRef tray = GetTray(index);
    return tray ? tray->GetProductName() : std::wstring();
}

bool TPSEquipment::IsTrayWorking(int index) const {
    if (index < 0)
        return IsAnyTrayWorking();
    const ProductTrayRef tray = GetTray(index);
    return tray && tray->IsWorking();
}

bool TPSEquipment::IsAnyTrayWorking() const {
    return std::any_of(productTrays.begin(), productTrays.end(),
                       [](const auto& entry) { return entry.second->IsWorking(); });
}

bool TPSEquipment::AnyTrayHasProduct() const {
    return std::any_of(productTrays.begin(), productTrays.end(),
                       [](const auto& entry) { return entry.second->HasProduct(); });
}

ProductRef TPSEquipment::GetTrayProduct(int index) const {
    const ProductTrayRef tray = GetTray(index);
    return tray ? tray->GetProductRef() : nullptr;
}

ProductRef TPSEquipment::CopyTrayProduct(int index) const {
    const ProductTrayRef tray = GetTray(index);
    return tray ? tray->CopyProduct() : nullptr;
}

ProductRef TPSEquipment::TakeProduct(int index) {
    const ProductTrayRef tray = GetTray(index);
    return tray ? tray->TakeProduct() : nullptr;
}

void TPSEquipment::ClearTrayProduct(int index) {
    if (const ProductTrayRef tray = GetTray(index))
        tray->ClearProduct();
}

void TPSEquipment::SetTraysMakeTime(float seconds) {
    for (const auto& entry : productTrays)
        entry.second->SetMakeTime(seconds);
}

void TPSEquipment::UpdateTrays() {
    for (const auto& entry : productTrays)
        entry.second->Update();
}

void TPSEquipment::DrawTrays(Graphics* g) {
    for (const auto& entry : productTrays)
        entry.second->Draw(g);
}

bool TPSEquipment::HitTestTrays(int x, int y) {
    bool hit = false;
    // HoverTest stands left of the || so that it runs for each tray; turned round, the trays after
    // the first hit would be skipped.
    for (const auto& entry : productTrays)
        hit = entry.second->HoverTest(x, y) || hit;
    return hit;
}

bool TPSEquipment::ClickTrays(int x, int y, int button) {
    for (const auto& entry : productTrays)
        if (entry.second->Click(x, y, button))
            return true;
    return false;
}

bool TPSEquipment::ClickOffTheTrays(int x, int y, int button) {
    // The empty check also guards trays.front() below: with a tray in the map, TraysByNearness
    // returns at least one index.
    if (productTrays.empty() || !HitTestPoint(x, y))
        return false;
    const std::vector<int> trays = TraysByNearness(x, y);
    const ProductTrayRef nearest = GetTray(trays.front());
    return nearest && nearest->ClickForPiece(button, TrayChoice(trays));
}

// Sorts on the squared distance alone. The map yields rising indexes and the sort is stable, so
// ties keep the lower index first: distances 25, 9 and 25 for trays 0, 1 and 2 give 1, 0, 2.
std::vector<int> TPSEquipment::TraysByNearness(int x, int y) const {
    std::vector<std::pair<long long, int>> byDistance;
    for (const auto& [index, tray] : productTrays)
        byDistance.emplace_back(tray->DistanceSquaredTo(x, y), index);
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> trays;
    for (const auto& entry : byDistance)
        trays.push_back(entry.second);
    return trays;
}

std::wstring TPSEquipment::TrayChoice(const std::vector<int>& trays) {
    std::wstring text;
    for (const int index : trays)
        text += (text.empty() ? L"" : L"/") + std::to_wstring(index);
    // A lone tray is named as a click on it names it.
    return text;
}

bool TPSEquipment::IsTrayChoice(const std::wstring& argument) {
    return argument.find(L'/') != std::wstring::npos;
}

// Collects the named trays that exist here, then takes the first that suits. With "2/0/3", empty
// hands, tray 2 empty and a product on tray 0, the result is 0; if none of them held a product it
// would be 2.
int TPSEquipment::ChooseTray(const std::wstring& choice, bool carrying) const {
    std::vector<int> named;
    size_t start = 0;
    while (start < choice.size()) {
        // The last part has no slash after it: npos is cut to the size, and start then passes the
        // end and stops the loop.
        const size_t end = std::min(choice.find(L'/', start), choice.size());
        const std::wstring part = choice.substr(start, end - start);
        // At most five digits get through, so std::stoi cannot overflow; empty parts and parts
        // with other characters are passed over.
        if (!part.empty() && part.size() < 6 &&
            std::all_of(part.begin(), part.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            const int index = std::stoi(part);
            if (GetTray(index))
                named.push_back(index);
        }
        start = end + 1;
    }
    if (named.empty())
        return -1;
    for (const int index : named) {
        const ProductTrayRef tray = GetTray(index);
        const bool fits = carrying ? !tray->HasProduct() && !tray->IsWorking() : tray->HasProduct();
        if (fits)
            return index;
    }
    return named.front();
}

// --- What the heroine does here ---------------------------------------------------

bool TPSEquipment::IsDoorEquipment() const {
    // Goes by the Group in lower case, not by whether a door was loaded, so "Oven" counts even
    // while door is null.
    const std::wstring group = LowerCaseCopyW(GetGroup());
    return group == L"oven" || group == L"flowermate";
}

bool TPSEquipment::AcceptProduct(const ProductRef& product, int index) {
    ProductRules& rules = TheProductRules();
    // A null product gets an empty type, passes the type checks and reaches the tray's PutProduct,
    // which gives the answer.
    const std::wstring type = product ? LowerCaseCopyW(rules.ConfigurationType(*product)) : std::wstring();
    if (type == L"treat" || type == L"drink")
        return false;
    const ProductTrayRef tray = GetTray(index);
    if (!tray)
        return false;
    if (tray->IsWorking()) {
        // An oven takes a product into a working tray while the tray is empty and the
        // door open; other equipment never does. Without a door it counts as open.
        const bool doorClosed = door && door->IsClosed();
        if (!IsDoorEquipment() || tray->HasProduct() || doorClosed)
            return false;
    }
    if (type == L"flower" && tray->HasProduct()) {
        const std::vector<std::wstring> components = rules.ComponentTypes(*product);
        if (!std::all_of(components.begin(), components.end(),
                         [](const std::wstring& c) { return LowerCaseCopyW(c) == L"flower"; }))
            return false;
    }
    // The Group "Oven" gives "equipment_oven_accepts_product". The tutorial is asked before the
    // tray takes the product but notified only afterwards, so a refused product posts nothing.
    const std::wstring event = L"equipment_" + LowerCaseCopyW(GetGroup()) + L"_accepts_product";
    if (!TheEquipmentHost().CheckTutorialEvent(event))
        return false;
    if (!tray->PutProduct(product))
        return false;
    CommandListener::Instance().PostCommand(L"tutorial_notify(" + event + L")");
    return true;
}

ProductRef TPSEquipment::GiveProduct(int index) {
    if (door && door->IsClosed())
        return nullptr;
    const ProductTrayRef tray = GetTray(index);
    if (!tray)
        return nullptr;
    // A working tray gives its product only through a door, and that door is open here because a
    // closed one has already ended the call.
    if (tray->IsWorking()) {
        if (!door)
            return nullptr;
        // A flower door must first agree through CloseAndReschedule; when it refuses, the product
        // stays on the tray and Close is not called.
        if (door->IsFlowermateDoor() && !door->CloseAndReschedule())
            return nullptr;
        door->Close();
        return tray->HasProduct() ? tray->TakeProduct() : nullptr;
    }
    return tray->TakeProduct();
}

// Follows GiveProduct's checks without taking the product, yet it is no passive query: for a
// working tray it asks the door to close. An idle tray answers true without being asked for a
// product.
bool TPSEquipment::CanGiveProduct(int index) {
    if (door && door->IsClosed())
        return false;
    const ProductTrayRef tray = GetTray(index);
    if (!tray)
        return false;
    if (tray->IsWorking()) {
        if (!door)
            return false;
        if (door->IsFlowermateDoor() && !door->CloseAndReschedule())
            return false;
        door->Close();
        return tray->HasProduct();
    }
    return true;
}

std::vector<ProductRef> TPSEquipment::TakeIdleProducts() {
    std::vector<ProductRef> taken;
    // Walks the indexes 0 to size - 1, so it relies on trays being numbered from 0 without gaps:
    // with trays 0, 1 and 3 the count is 3 and tray 3 is not visited.
    const int count = static_cast<int>(productTrays.size());
    for (int index = 0; index < count; ++index) {
        const ProductTrayRef tray = GetTray(index);
        if (!tray || tray->IsWorking())
            continue;
        if (ProductRef product = tray->TakeProduct())
            taken.push_back(std::move(product));
    }
    return taken;
}

bool TPSEquipment::SelectRecipe(const std::wstring& recipe) {
    const ProductTrayRef tray = GetTray(0);
    if (!tray || tray->IsWorking())
        return false;
    // The product the recipe would go into, only for the rules' question.
    ProductRef product = tray->GetProductRef();
    if (!product)
        product = TheProductRules().ProductForRecipe(recipe);
    // Without a door the trays get half the work time, 3 seconds for a workTime of 6, and the
    // rules may refuse the recipe. The make time is set before that question and stays set after a
    // refusal. With a door the rules are not asked here.
    if (!door) {
        SetTraysMakeTime(workTime / 2);
        if (!TheProductRules().CanAddComponent(productType, recipe, product))
            return false;
    }
    StartStatusbars(productType);
    tray->StartWork(productType, recipe, selectedRecipeIndex);
    // During a rush the work just started is told to finish soon and the bars stop again;
    // otherwise the door, if there is one, begins its cycle.
    if (active) {
        StopStatusbars();
        tray->FinishSoon();
    } else {
        StartDoorWork();
    }
    return true;
}

// --- Status bars --------------------------------------------------------------------

bool TPSEquipment::LoadStatusbars(const TiXmlElement* element) {
    // Cleared before the null check, so loading from no element leaves no bars and still counts as
    // success.
    statusbars.clear();
    if (!element)
        return true;
    for (const TiXmlElement* bars = element->FirstChildElement("Statusbars"); bars;
         bars = bars->NextSiblingElement("Statusbars"))
        for (const TiXmlElement* e = bars->FirstChildElement("Statusbar"); e;
             e = e->NextSiblingElement("Statusbar")) {
            auto bar = std::make_shared<EqStatusbar>(this);
            // A bar that fails to load is left out without failing the others.
            if (bar->Load(e))
                statusbars.push_back(std::move(bar));
        }
    return true;
}

void TPSEquipment::UpdateStatusbars() {
    for (const EqStatusbarRef& bar : statusbars)
        bar->Update();
}

void TPSEquipment::DrawStatusbars(Graphics* g) {
    for (const EqStatusbarRef& bar : statusbars)
        bar->Draw(g);
}

void TPSEquipment::StartStatusbars(const std::wstring& type) {
    for (const EqStatusbarRef& bar : statusbars)
        bar->SetProduct(type);
}

void TPSEquipment::StopStatusbars() {
    for (const EqStatusbarRef& bar : statusbars)
        bar->Stop();
}

void TPSEquipment::CopyStatusbars(const TPSEquipment& other) {
    // Clearing first means that a copy from this very object would lose its bars; CopyFrom turns
    // that case away beforehand.
    statusbars.clear();
    for (const EqStatusbarRef& bar : other.statusbars) {
        auto copy = std::make_shared<EqStatusbar>(*bar);
        copy->AttachTo(this);
        statusbars.push_back(std::move(copy));
    }
}

// --- Door ------------------------------------------------------------------------------

bool TPSEquipment::LoadDoor(const TiXmlElement* element) {
    door.reset();
    if (!element)
        return false;
    EquipmentBuilders& builders = TheEquipmentBuilders();
    struct Candidate {
        const char* child;
        const std::function<EqDoorRef(TPSEquipment*)>& make;
        const wchar_t* what;
    };
    const Candidate candidates[] = {{"Door", builders.door, L"oven doors"},
                                    {"FlowermateDoor", builders.flowermateDoor, L"flower doors"}};
    // A missing child, a missing builder or a failed load moves on to the next candidate; the
    // first door that loads ends the search.
    for (const Candidate& candidate : candidates) {
        const TiXmlElement* child = element->FirstChildElement(candidate.child);
        if (!child)
            continue;
        if (!candidate.make) {
            ReportEquipmentProblem(child,
                                   std::wstring(candidate.what) +
                                       L" are not available in this program; the equipment has no door");
            continue;
        }
        EqDoorRef made = candidate.make(this);
        // The door reads from the whole equipment element, not the child found above, and is
        // attached only once it has loaded.
        if (made && made->LoadFromEquipment(element)) {
            made->AttachTo(this);
            door = std::move(made);
            return true;
        }
    }
    return false;
}

bool TPSEquipment::LoadSCDCreatorFlag(const TiXmlElement* element) {
    scdCreator = element && element->FirstChildElement("SCDCreator");
    return scdCreator;
}

void TPSEquipment::UpdateDoor() {
    if (door)
        door->Update();
}

void TPSEquipment::DrawDoor(Graphics* g) {
    if (door)
        door->Draw(g);
}

bool TPSEquipment::DrawFlowermateDoor(Graphics* g) {
    if (!door || !door->IsFlowermateDoor())
        return false;
    door->Draw(g);
    return true;
}

void TPSEquipment::CloseDoor() {
    if (door)
        door->Close();
}

void TPSEquipment::StartDoorWork() {
    if (!door)
        return;
    door->StartWork();
    // Uses workTime itself and not GetWorkTime, so the broken work time plays no part in when the
    // flowers are made.
    if (door->IsFlowermateDoor())
        SetTraysMakeTime(workTime);
}

// --- Rush --------------------------------------------------------------------------------

void TPSEquipment::SetActive(bool on) {
    // Switching off finishes the door's work, completes the trays' work and stops the bars just as
    // switching on does; only the sparkles depend on the direction.
    active = on;
    if (rushParticles) {
        if (on) {
            CreateWorkParticles();
            if (rushParticles->GetPath().Points().size() >= 2)
                rushParticles->StartOnPath(Particles::kPathLoop);
            else
                rushParticles->Start();
        } else {
            rushParticles->Stop(true);
        }
    }
    if (door)
        door->FinishWork();
    for (const auto& entry : productTrays)
        entry.second->CompleteWork();
    StopStatusbars();
}

// Keeps an existing emitter, so repeated calls do not replace it.
void TPSEquipment::CreateWorkParticles() {
    if (!rushParticles)
        MakeRushParticles();
}

void TPSEquipment::UpdateRushParticles() {
    // Update does not call this, so deriving equipment has to do so for the sparkles to move. The
    // step of 0.01 fits the 10 ms tick.
    if (active && rushParticles)
        rushParticles->Update(0.01f);
}

void TPSEquipment::RenderRushParticles(Graphics* g) {
    if (active && rushParticles)
        rushParticles->Render(g);
}

// --- Copy and tick -------------------------------------------------------------------------

void TPSEquipment::CopyFrom(const TPSEquipment& other) {
    if (&other == this)
        return;
    // The rush state is left out of the copy: active and rushParticles stay as they are in this
    // object.
    selectedRecipeIndex = 0;
    productTrays = other.productTrays;
    productType = other.productType;
    workTime = other.workTime;
    brokenWorkTime = other.brokenWorkTime;
    displayName = other.displayName;
    scdCreator = other.scdCreator;
    broken = other.broken;
    CopyStatusbars(other);
    workingAnimation =
        other.workingAnimation ? std::make_shared<ImageObject>(*other.workingAnimation) : nullptr;
    door.reset();
    if (other.door) {
        door = other.door->Clone();
        // A null clone leaves this equipment without a door.
        if (door)
            door->AttachTo(this);
    }
}

void TPSEquipment::Update() {
    UpdateTrays();
    UpdateStatusbars();
    UpdateDoor();
}

} // namespace Kit
