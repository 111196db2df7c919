// Reads arbitrary bytes as a customer templates file and a sequence file (the
// bytes after the first line "----"; every sequence path finds it) and lives a
// customer of every template that loads: arrival, the menu, reactions, hearts
// changes, a few seconds of ticks with the host playing its queued animations, a
// copy, and drawing. Every image id finds the same small strip.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Customers/Customer.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerTemplate.h"
#include "Game/Scene/SceneImages.h"
#include "fuzz/CustomerFuzzSupport.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void Live(const Kit::CustomerTemplate& kind, Kit::FuzzSupport::CustomerFuzzHost& host,
          Kit::MemoryImage& target) {
    auto customer = std::make_shared<Kit::Customer>();
    customer->TakeTemplate(kind);
    customer->AddProperties(*kind.properties);
    auto pie = std::make_shared<Kit::Food>(L"Pie");
    pie->SetPrice(kind.properties->tip);
    customer->AddOrder(Kit::CustomerOrder{pie});
    customer->SetState(Kit::CustomerState::WaitingForMenu, false);
    customer->Enter();
    Kit::Graphics g(&target);
    for (int tick = 0; tick < 250; ++tick) {
        host.Update();
        customer->Update();
        if (tick == 30)
            customer->GiveMenu();
        if (tick == 60)
            customer->React(kind.properties->interaction, L"other");
        if (tick == 90)
            customer->EatTreat();
        if (tick == 120)
            customer->ReactToTv(kind.properties->tvPreference, kind.properties->tvReaction);
        if (tick == 200)
            customer->ChangeHearts(-(kind.properties->menu % 8));
        if (tick % 50 == 0) {
            customer->Draw(&g);
            customer->PostLastMomentHeartsEvent();
        }
    }
    Kit::CustomerRef copy = customer->Clone();
    copy->Update();
    copy->Draw(&g);
    customer->GetStateAnimationDuration(Kit::CustomerState::Idle);
    customer->GetLostMoney();
    customer->GetTip();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Kit::FuzzSupport::AnyIdImages images(48, 16, 1, 4);
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetSceneImageSource(&images);
    Kit::FuzzSupport::CustomerFuzzHost host;
    host.skipMenu = size % 2 == 1;
    Kit::SetCurrentCustomerHost(&host);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("\n----\n");
    const std::string templatesText = bytes.substr(0, split);
    const std::string sequenceText = split == std::string::npos ? std::string() : bytes.substr(split + 6);

    TiXmlDocument document;
    Kit::ParseXmlText(document, templatesText);
    Kit::CustomerTemplateMap templates;
    Kit::CustomerDataProblems problems;
    const Kit::CustomerFileReader reader = [&](const std::wstring&, TiXmlDocument& sequence) {
        return !sequenceText.empty() && Kit::ParseXmlText(sequence, sequenceText);
    };
    Kit::ReadCustomerTemplates(document, templates, "fuzz.xml", &problems, reader);

    Kit::MemoryImage target;
    target.Create(160, 120);
    int lived = 0;
    for (const auto& entry : templates)
        if (entry.second && lived++ < 3)
            Live(*entry.second, host, target);

    // The commands posted go nowhere.
    Kit::CommandListener::Instance().Update();
    Kit::SetCurrentCustomerHost(nullptr);
    return 0;
}
