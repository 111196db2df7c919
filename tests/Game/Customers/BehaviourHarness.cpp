/*
 * Builds a running customer shop out of XML text and plain-coloured sheets, so that a behaviour
 * test needs no files on disk. The constructor fills the shared CustomerLibrary with customer
 * kinds and a file reader that answers from memory, makes its own manager the current one and
 * starts a day without arrivals. Arrive then brings customers in one by one, and Tick moves the
 * manager and the bubbles on. The current manager is global state, so the destructor takes it back
 * before the world goes.
 */
#include "BehaviourHarness.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerSmoke.h"
#include "Game/Customers/UniqueDataRegistry.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Kit::CustomerTest {

namespace {

// The frame rate written into each pose, and also what turns a pose's seconds into its frame
// count; the two must agree or poses last another time than asked.
constexpr int kFps = 10;

// The frame list of a sequence: 4 gives "0,1,2,3", and 0 gives an empty text.
std::string Frames(int count) {
    std::string text;
    for (int frame = 0; frame < count; ++frame)
        text += (frame ? "," : "") + std::to_string(frame);
    return text;
}

// The ordinary poses have 4 frames at 10 fps, so each lasts 0.4 s; only the two special poses have
// a length the test chooses.
std::string KindSequence(float specialSeconds, float special2Seconds) {
    std::string images;
    for (const char* name : {"IDLE", "HAPPY", "UPSET", "MENU", "AWAY1", "AWAY2"})
        images += std::string("<Image id=\"ID_") + name + "\" image=\"" + name + "\"><Sequence frames=\"" +
                  Frames(4) + "\"/><Timing fps=\"" + std::to_string(kFps) + "\"/></Image>";
    const auto special = [](const char* id, float seconds) {
        // Rounded to whole frames, with one frame at least: 0.4 s gives 4 frames, 0.26 s gives 3,
        // and 0 s still gives 1, so the sequence is never empty.
        const int frames = std::max(1, static_cast<int>(std::lround(seconds * kFps)));
        return std::string("<Image id=\"") + id + "\" image=\"SPECIAL\"><Sequence frames=\"" +
               Frames(frames) + "\"/><Timing fps=\"" + std::to_string(kFps) + "\"/></Image>";
    };
    images += special("ID_SPECIAL", specialSeconds) + special("ID_SPECIAL2", special2Seconds);
    return "<Customers><Customer>" + images + "</Customer></Customers>";
}

// Replaces the library's templates with two kinds that differ only by name, so a test can tell
// kinds apart while hearts, heart rate and tip stay the same known numbers. The smoke is attached
// only if its element loads.
void InstallKinds(float specialSeconds, float special2Seconds) {
    TiXmlDocument sequence;
    ParseXmlDocument(KindSequence(specialSeconds, special2Seconds), sequence);
    TiXmlDocument smoke;
    ParseXmlDocument(SmokeXml(6), smoke);
    CustomerTemplateMap kinds;
    for (const wchar_t* name : {L"Granny", L"Postman"}) {
        auto kind = std::make_shared<CustomerTemplate>();
        kind->name = name;
        kind->properties->hearts = 5;
        kind->properties->heartRate = 10;
        kind->properties->tip = 1;
        kind->ReadSequence(sequence, "sample");
        auto puff = std::make_shared<CustomerSmoke>();
        if (puff->Load(smoke.RootElement()))
            kind->smoke = puff;
        // Keyed by the lower-cased name, as the library looks kinds up, while the template itself
        // keeps the name as written.
        kinds[LowerCaseCopyW(name)] = kind;
    }
    CustomerLibrary::Instance().SetTemplates(std::move(kinds));
}

} // namespace

// Without stars the "IceStars" element is left out altogether, not written empty.
std::string IceXml(float timeToFreeze, float timeToUnfreeze, const std::string& stars) {
    return "<Ice imageID=\"ICE\" timeToFreazing=\"" + std::to_string(timeToFreeze) + "\" timeToUnfreaze=\"" +
           std::to_string(timeToUnfreeze) + "\" x=\"0\" y=\"5\">" +
           (stars.empty() ? std::string() : "<IceStars>" + stars + "</IceStars>") + "</Ice>";
}

// Each id becomes an element name, so {"WILD1", "WILD2"} gives "<WILD1/><WILD2/>"; an id must
// therefore be a valid XML name.
std::string DeliriumXml(const std::vector<std::string>& ids, float timeToSequence, bool drawOrder) {
    std::string children;
    for (const std::string& id : ids)
        children += "<" + id + "/>";
    return "<Delirium timeToSequence=\"" + std::to_string(timeToSequence) + "\" drawOrder=\"" +
           (drawOrder ? "true" : "false") + "\" x=\"4\" y=\"2\">" + children + "</Delirium>";
}

std::string SmokeXml(float timeToSmoke, const std::string& sequence, float timeToWinking) {
    return "<Smoke timeToSmoke=\"" + std::to_string(timeToSmoke) + "\"><Sequence timeToWinking=\"" +
           std::to_string(timeToWinking) + "\">" + sequence +
           "</Sequence><Image imageID=\"SMOKE\" x=\"-5\" y=\"-10\"/>"
           "<SmokeColor red=\"40\" green=\"40\" blue=\"60\"/></Smoke>";
}

BehaviourShop::BehaviourShop(bool queue, int seats, float specialSeconds, float special2Seconds, bool pizza)
    : world(queue, seats, pizza) {
    RegisterUniqueDataKinds();
    InstallUniqueDataMaker();
    InstallKinds(specialSeconds, special2Seconds);
    for (const char* id : {"IDLE", "HAPPY", "UPSET", "MENU", "AWAY1", "AWAY2"})
        world.pictures.images[id] = SceneTest::MakeSolidSheet(4, 1, 40, 60);
    // 16 cels are enough for a special pose of up to 1.6 s at 10 fps; a longer one would name
    // frames the sheet doesn't have.
    world.pictures.images["SPECIAL"] = SceneTest::MakeSolidSheet(16, 1, 40, 60);
    world.pictures.images["ICE"] = SceneTest::MakeSolidSheet(1, 1, 50, 70);
    world.pictures.images["STAR"] = SceneTest::MakeSolidSheet(4, 1, 8, 8);
    world.pictures.images["SMOKE"] = SceneTest::MakeSolidSheet(1, 1, 50, 80);
    world.pictures.images["LOCK"] = SceneTest::MakeSolidSheet(1, 1, 8, 8);
    for (const char* id : {"WILD1", "WILD2", "WILD3"})
        world.pictures.images[id] = SceneTest::MakeSolidSheet(1, 1, 20, 20);
    AddBubblePictures(world.pictures);

    files[L"Data/Resources/Customers/CustomerLocker.xml"] =
        "<CustomerLocker><Animation imageID=\"LOCK\" animationTime=\"0.3\"/></CustomerLocker>";
    files[L"Data/Resources/Customers/Ice.xml"] =
        IceXml(1, 4, "<Star imageID=\"STAR\" sequence=\"0,1,2,3\"/>");
    files[L"Data/Resources/Customers/FPSDelirium.xml"] = DeliriumXml({"WILD1", "WILD2", "WILD3"}, 2);
    CustomerLibrary& library = CustomerLibrary::Instance();
    // Looks in `files` at each call, so a test may change an entry after construction and the next
    // read gets the new text. A path without an entry counts as a failed read.
    library.SetFileReader([this](const std::wstring& path, TiXmlDocument& document) {
        // True when the path begins with the bubble folder. Such a path gets BubbleXml whatever
        // its file name, even if `files` has an entry for it.
        const bool bubble = path.rfind(CustomerFiles::kBubbles, 0) == 0;
        const auto found = files.find(path);
        if (bubble)
            return ParseXmlDocument(BubbleXml(), document);
        return found != files.end() && ParseXmlDocument(found->second, document);
    });
    InstallCustomerObjectReaders();
    MakeCustomerManagerCurrent(world.manager.get());
    // The day has no customer entries and arrivals are stopped, so the seats stay empty until a
    // test fills them.
    world.StartDay(MakeDay("", seats));
    world.manager->StopArrivals();
    // The start of the day may itself post commands and play sounds. One tick lets that happen,
    // then both records are emptied, so a test finds only what it caused.
    Tick();
    TakeCommands();
    world.sounds.log.clear();
}

BehaviourShop::~BehaviourShop() {
    // The customers go while their manager is still current; then the global pointer is cleared,
    // since the manager is destroyed with `world` right after this body.
    world.manager->ClearCustomers();
    MakeCustomerManagerCurrent(nullptr);
}

// The behaviours are pasted into the entry as raw XML, and a negative seat leaves
// "specialPosition" out. Null is also returned when the entry yields no prototype or no customer
// can be made from it.
CustomerRef BehaviourShop::Arrive(const std::string& behaviours, int seat, const std::string& kind) {
    std::string entry = "<Customer name=\"" + kind + "\" difficulty=\"0\"";
    if (seat >= 0)
        entry += " specialPosition=\"" + std::to_string(seat) + "\"";
    entry += "><UniqueData>" + behaviours + "</UniqueData></Customer>";
    const SublevelRef day = MakeDay(entry);
    if (day->GetCustomerPrototypes().empty())
        return nullptr;
    const CustomerRef customer = world.manager->CreateCustomer(*day->GetCustomerPrototypes().front());
    if (!customer)
        return nullptr;
    // An order of its own: a customer without one counts as served.
    auto pie = std::make_shared<Food>(L"Pie");
    pie->SetPrice(2);
    customer->AddOrder(CustomerOrder{pie});
    if (!world.manager->AddCustomer(customer))
        return nullptr;
    // Numbered only once it has a seat, so a refused customer uses up no id.
    customer->SetId(NextCustomerId());
    Tick();
    return customer;
}

void BehaviourShop::Tick(int count) {
    for (int tick = 0; tick < count; ++tick) {
        world.Tick();
        // An empty seat is null and is passed over, as is a bubble that is no ImageObject.
        for (const CustomerRef& customer : CustomerSeats(world.manager->GetCustomers()))
            if (customer)
                if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(customer->GetBubble()))
                    bubble->Update();
    }
}

int BehaviourShop::TicksUntil(const std::function<bool()>& done, int limit) {
    // Ticks before it asks, so the result is at least 1: a test that already holds still costs one
    // tick.
    for (int tick = 1; tick <= limit; ++tick) {
        Tick();
        if (done())
            return tick;
    }
    return -1;
}

void BehaviourShop::LeaveWithMoney(Customer& customer, float price) {
    // The price is added to what the order price already holds, and must be added before
    // LeaveMoney is given the sum.
    customer.AddToOrderPrice(price);
    customer.SetState(CustomerState::Gone, false);
    customer.LeaveMoney(customer.GetOrderPrice(), customer.GetTip());
    Tick();
}

bool BehaviourShop::Played(const std::string& alias) const {
    return CountPlayed(alias) > 0;
}

int BehaviourShop::CountPlayed(const std::string& alias) const {
    // Counts whole log entries, so an alias that only begins like another isn't mixed up with it.
    return static_cast<int>(std::count(world.sounds.log.begin(), world.sounds.log.end(), "play:" + alias));
}

} // namespace Kit::CustomerTest
