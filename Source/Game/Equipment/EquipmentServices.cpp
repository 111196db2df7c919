#include "Game/Equipment/EquipmentServices.h"

#include "Game/Equipment/Equipment.h"

namespace Kit {
namespace {

class StandInHost : public EquipmentHost {
public:
    bool CheckTutorialEvent(const std::wstring&) override { return true; }
    const EquipmentInfo* FindDescription(const std::wstring&) const override { return nullptr; }
    std::shared_ptr<Equipment> CloneTemplate(const std::wstring&) override { return nullptr; }
    void SetCursor(int) override {}
};

class StandInRules : public ProductRules {
public:
    std::wstring ConfigurationType(const Product&) const override { return std::wstring(); }
    std::vector<std::wstring> ComponentTypes(const Product&) const override { return {}; }
    ProductRef ProductForRecipe(const std::wstring&) const override { return nullptr; }
    bool CanAddComponent(const std::wstring&, const std::wstring&, const ProductRef&) const override {
        return true;
    }
};

StandInHost standInHost;
StandInRules standInRules;
EquipmentHost* installedHost = nullptr;
ProductRules* installedRules = nullptr;

} // namespace

EquipmentHost& TheEquipmentHost() {
    return installedHost ? *installedHost : standInHost;
}

ProductRules& TheProductRules() {
    return installedRules ? *installedRules : standInRules;
}

// The pointer is stored without taking ownership. References fetched earlier from the getter still
// name the previous host.
void SetEquipmentHost(EquipmentHost* host) {
    installedHost = host;
}

void SetProductRules(ProductRules* rules) {
    installedRules = rules;
}

} // namespace Kit
