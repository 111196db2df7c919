/*
 * Checks how customer templates are read from XML, how their numbers combine, and that the data
 * files under KIT_SOURCE_DIR are sound. The first tests work from memory: a document goes through
 * ReadCustomerTemplates or CustomerTemplate::Load, sequence files come from a CustomerFileReader
 * backed by a map, and complaints gather as lines in CustomerDataProblems. A loaded template is
 * then handed to a Customer to show that the two do not share their numbers. The last two tests
 * open real files, so they need the source tree when they run.
 */
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerTestSupport.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::CustomerTest;

namespace {

// Sequence files by path, from memory.
CustomerFileReader FilesFrom(const std::map<std::wstring, std::string>& files) {
    // The map is captured by value because callers pass temporaries, such as the braced map given
    // to Load below; a reference would dangle once that argument is gone.
    return [files](const std::wstring& path, TiXmlDocument& document) {
        const auto found = files.find(path);
        // A path outside the map gives false before found is dereferenced, which is how a test
        // stands in for a file that does not exist.
        return found != files.end() && ParseXmlDocument(found->second, document);
    };
}

// Goes first in every file of the broken-customer test, so its survival shows that a bad neighbour
// costs only itself. Its sequence path must match the "seq/good.xml" key in the maps handed to
// FilesFrom.
const char* const kGoodCustomer =
    R"(<Customer id="1" name="Baker" fullName="Bella the Baker" sound="SOUND_BELL">
         <Properties startHearts="4" heartRate="7.5" tip="1.5"/>
         <Animation sequenceFile="seq/good.xml"/>
       </Customer>)";

// Matches a fragment anywhere in a line. An empty text would match any line at all, so the caller
// handles "" separately.
bool HasLineWith(const CustomerDataProblems& problems, const std::string& text) {
    for (const std::string& line : problems)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

// Broken templates and sequence files: the customer is refused with a line saying
// where and why, and every other customer of the file is kept.
TEST(CustomerTemplates, BrokenCustomersAreRefusedWithAMessage) {
    // The fields kept and animations are separate because a customer can stay without any
    // animation. The animations number is compared only when "mail" is in the map, so in refused
    // rows it has no effect.
    struct Case {
        const char* what;
        std::string customer; // the second customer of the file
        std::string sequence; // seq/other.xml ("-": no such file)
        bool kept;
        int animations;
        const char* message; // part of a line about it ("": none)
    };
    // A std::string rather than a literal, because two literals cannot be joined with +.
    const std::string otherAnimation = R"(<Animation sequenceFile="seq/other.xml"/>)";
    // An unreadable sequence file and a wrong one end differently: missing or malformed XML keeps
    // the customer with 0 animations, while a file that parses but has no Customers element or
    // holds an unknown state id refuses it. One bad id is enough, even beside a valid ID_HAPPY.
    const Case cases[] = {
        {"fine", R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         SequenceXml(), true, 6, ""},
        {"no id", R"(<Customer name="Mail"><Properties/></Customer>)", "-", false, 0, "without \"id\""},
        {"no name", R"(<Customer id="2"><Properties/></Customer>)", "-", false, 0,
         "customer 2 without \"name\""},
        {"no properties", R"(<Customer id="2" name="Mail"/>)", "-", false, 0, "without a \"Properties\""},
        {"no sequence file named", R"(<Customer id="2" name="Mail"><Properties/><Animation/></Customer>)",
         "-", false, 0, "without \"sequenceFile\""},
        {"sequence file missing",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>", "-", true, 0,
         "seq/other.xml:0: cannot be read"},
        {"sequence file not XML",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         "<Customers><Customer>", true, 0, "cannot be read"},
        {"sequence without Customers",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         "<Sequence><Customer/></Sequence>", false, 0, "no \"Customers\" element holding a \"Customer\""},
        {"state id in small letters",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         R"(<Customers><Customer><Image id="ID_HAPPY" image="HAPPY"/><Image id="id_idle" image="IDLE"/></Customer></Customers>)",
         false, 0, "seq/other.xml:1: animation \"id_idle\" names no customer state"},
        {"image without picture",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         R"(<Customers><Customer><Image id="ID_IDLE"/></Customer></Customers>)", false, 0,
         "without \"image\" skipped"},
        {"an id twice: the later wins",
         R"(<Customer id="2" name="Mail"><Properties/>)" + otherAnimation + "</Customer>",
         R"(<Customers><Customer><Image id="ID_IDLE" image="A"/><Image id="ID_IDLE" image="B"/></Customer></Customers>)",
         true, 1, ""},
        {"same name, other case: replaces", R"(<Customer id="9" name="BAKER"><Properties/></Customer>)", "-",
         true, 0, ""},
    };
    for (const Case& c : cases) {
        // The good customer precedes the tested one, so in the last row "BAKER" with id 9 arrives
        // second and takes the place of "Baker" with id 1.
        const std::string file = "<Customers>" + std::string(kGoodCustomer) + c.customer + "</Customers>";
        TiXmlDocument document;
        ASSERT_TRUE(ParseXmlDocument(file, document)) << c.what;
        std::map<std::wstring, std::string> files{{L"seq/good.xml", SequenceXml()}};
        // With "-" the path stays out of the map and the reader fails. Any other text is served as
        // the file's content, malformed or not.
        if (std::string(c.sequence) != "-")
            files[L"seq/other.xml"] = c.sequence;
        CustomerTemplateMap templates;
        CustomerDataProblems problems;
        // Refusing a customer does not fail the call; it shows only in the map and in the problem
        // lines.
        ASSERT_TRUE(
            ReadCustomerTemplates(document, templates, "CustomerTemplates.xml", &problems, FilesFrom(files)))
            << c.what;
        // Keys are names in lower case, so "Baker" and "BAKER" share the key "baker". The count
        // comes before operator[], which would insert an entry for a missing key.
        const bool replaced =
            templates.size() == 1 && templates.count(L"baker") && templates[L"baker"]->id == 9;
        EXPECT_EQ(templates.count(L"mail") == 1 || replaced, c.kept) << c.what;
        if (!replaced) {
            ASSERT_EQ(templates.count(L"baker"), 1u) << c.what;
            EXPECT_EQ(templates[L"baker"]->animations.size(), 6u) << c.what;
        }
        if (templates.count(L"mail")) {
            const CustomerAnimationMap& animations = templates[L"mail"]->animations;
            EXPECT_EQ(static_cast<int>(animations.size()), c.animations) << c.what;
            // Only the row with ID_IDLE given twice expects one animation; picture "B" is the
            // later of its two.
            if (c.animations == 1) {
                EXPECT_EQ(animations.at(CustomerState::Idle)->GetImageId(), L"B") << c.what;
            }
        }
        // An empty message is the stricter check: no line may be reported at all, so a repeated
        // state id and a replaced name both pass as ordinary data.
        if (*c.message)
            EXPECT_TRUE(HasLineWith(problems, c.message))
                << c.what << ": " << ::testing::PrintToString(problems);
        else
            EXPECT_TRUE(problems.empty()) << c.what << ": " << ::testing::PrintToString(problems);
    }

    // Without a Customers root the whole call fails, unlike a file with some bad customers in it.
    TiXmlDocument other;
    ASSERT_TRUE(ParseXmlDocument("<Templates/>", other));
    CustomerTemplateMap none;
    CustomerDataProblems problems;
    EXPECT_FALSE(ReadCustomerTemplates(other, none, "x.xml", &problems));
    EXPECT_TRUE(HasLineWith(problems, "no \"Customers\" element"));
}

TEST(CustomerTemplates, TheTemplatesNumbersTextsAndAnimations) {
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlDocument(kGoodCustomer, document));
    CustomerTemplate kind;
    // Load takes the Customer element itself, here the root. The null argument shows that a caller
    // may decline the problem lines. The 8 given to SequenceXml comes back as the frame rate
    // below.
    ASSERT_TRUE(
        kind.Load(document.RootElement(), "t.xml", nullptr, FilesFrom({{L"seq/good.xml", SequenceXml(8)}})));
    EXPECT_EQ(kind.id, 1);
    EXPECT_EQ(kind.name, L"Baker");
    EXPECT_EQ(kind.fullName, L"Bella the Baker");
    EXPECT_EQ(kind.sound, L"SOUND_BELL");
    EXPECT_EQ(kind.properties->hearts, 4);
    EXPECT_EQ(kind.properties->heartRate, 7.5f);
    // The element gives no menu rate, so this is the default of 1, not 0.
    EXPECT_EQ(kind.properties->menuRate, 1.0f);
    EXPECT_FALSE(kind.IsPhoneCustomer());
    ASSERT_EQ(kind.animations.size(), 6u);
    const CustomerAnimation& menu = *kind.animations.at(CustomerState::ReadingMenu);
    EXPECT_EQ(menu.GetImageId(), L"MENU");
    EXPECT_EQ(menu.GetFrames(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(menu.GetFps(), 8);

    // A customer made from it.
    World world;
    auto customer = std::make_shared<Customer>();
    customer->TakeTemplate(kind);
    EXPECT_EQ(customer->GetTemplateName(), L"Baker");
    EXPECT_EQ(customer->GetSound(), L"SOUND_BELL");
    EXPECT_EQ(customer->GetHearts(), 4);
    EXPECT_EQ(customer->GetAnimationCount(), 6);
    // The customer's numbers are its own.
    customer->ChangeHearts(1);
    // The template holds its properties through a pointer. Had the customer taken over that same
    // object, this would read 5.
    EXPECT_EQ(kind.properties->hearts, 4);
}

TEST(CustomerProperties, DefaultsFlagsAndDifficulties) {
    TiXmlDocument document;
    // The reader matches attribute names as spelled here, "tvPreferernce" and "mNoEatingSound"
    // included; tidying them would leave the fields at their defaults.
    ASSERT_TRUE(
        ParseXmlDocument(R"(<P><Properties/><Properties startHearts="3" heartRate="10" tvPreferernce="4"
        noUpdate="true" itPhone="yes" mNoEatingSound="TRUE" interaction="0x10" tutorialDialog="tip"/></P>)",
                         document));
    const TiXmlElement* empty = document.RootElement()->FirstChildElement();
    CustomerProperties defaults;
    defaults.Load(empty);
    EXPECT_EQ(defaults.hearts, 0);
    EXPECT_EQ(defaults.heartRate, 0.0f);
    EXPECT_EQ(defaults.menuRate, 1.0f);
    EXPECT_EQ(defaults.specialPosition, -1);

    CustomerProperties kind;
    kind.Load(empty->NextSiblingElement());
    EXPECT_TRUE(kind.noUpdate);
    EXPECT_FALSE(kind.phone); // only "TRUE" in any case counts
    EXPECT_TRUE(kind.noEatingSound);
    // The 0x prefix is understood: 0x10 is 16.
    EXPECT_EQ(kind.interaction, 16);
    EXPECT_EQ(kind.tvPreference, 4);
    EXPECT_EQ(kind.tutorialDialog, L"tip");
    // Loading over a copy keeps what the element does not give.
    kind.Load(empty);
    EXPECT_EQ(kind.hearts, 3);

    CustomerProperties difficulty;
    difficulty.hearts = 2;
    difficulty.heartRate = -1.5f;
    difficulty.tvPreference = 9;
    difficulty.spare = 5;
    difficulty.useText = true;
    difficulty.specialPosition = 3;
    difficulty.treatReaction = 2147483647;
    kind.treatReaction = 1;
    // Adding a difficulty treats fields differently: hearts sum to 3 + 2 = 5 and the heart rate to
    // 10 - 1.5 = 8.5, while tvPreference and specialPosition keep the customer's own values.
    kind.Add(difficulty);
    EXPECT_EQ(kind.hearts, 5);
    EXPECT_EQ(kind.heartRate, 8.5f);
    // The difficulty never set its menu rate, yet its default of 1 is added: 1 + 1 = 2.
    EXPECT_EQ(kind.menuRate, 2.0f);
    EXPECT_EQ(kind.tvPreference, 4);
    EXPECT_EQ(kind.spare, 5);
    EXPECT_TRUE(kind.useText);
    EXPECT_EQ(kind.specialPosition, -1);
    // A flag set on the customer survives a difficulty that leaves it unset, just as useText above
    // is switched on by the difficulty alone.
    EXPECT_TRUE(kind.noUpdate);
    EXPECT_EQ(kind.treatReaction, 2147483647); // saturated, not wrapped
}

// The sample customers of Data/ read without a problem, each with its six state
// animations on pictures of group "Customers"; a telephone caller is heard, not
// seen, and has none.
TEST(CustomerTemplates, TheSampleCustomersRead) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The path loaded next is relative, so the source root has to be the current directory while
    // reading.
    std::filesystem::current_path(KIT_SOURCE_DIR);
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocumentA("Data/Resources/Customers/CustomerTemplates.xml", document));
    CustomerTemplateMap templates;
    CustomerDataProblems problems;
    EXPECT_TRUE(ReadCustomerTemplates(document, templates, "CustomerTemplates.xml", &problems));
    std::filesystem::current_path(before);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // Keeps the loop below from passing over an empty or nearly empty map.
    EXPECT_GE(templates.size(), 3u);
    for (const auto& [name, kind] : templates) {
        EXPECT_GT(kind->properties->hearts, 0) << NarrowString(name);
        EXPECT_GT(kind->properties->heartRate, 0.0f) << NarrowString(name);
        if (kind->properties->phone) {
            EXPECT_TRUE(kind->animations.empty()) << NarrowString(name);
            continue;
        }
        // Every state's animation, the behaviours' two poses among them.
        EXPECT_EQ(kind->animations.size(), 8u) << NarrowString(name);
        // With the size fixed at 8, finding these eight rules out any other state. 11 and 12 are
        // ID_SPECIAL and ID_SPECIAL2; waiting states 8 and 9 need no entry, as they play the idle
        // animation.
        for (const int state : {0, 1, 2, 3, 6, 7, 11, 12})
            EXPECT_EQ(kind->animations.count(state), 1u) << NarrowString(name) << " " << state;
    }
}

// The bakery's customer bubbles stand wholly on the screen at every counter place,
// the last one's too (its spot is mirrored, the tail on the right, and the bubble
// on the left of its customer).
TEST(CustomerTemplates, TheBakerysBubblesStayOnTheScreen) {
    const std::string root = KIT_SOURCE_DIR;
    std::ifstream png(root + "/Data/Images/Bubbles/bubble_small.png", std::ios::binary);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    unsigned char header[24] = {};
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header));
    // The PNG header's big-endian width and height.
    const auto word = [&](int at) {
        // Each byte widens to int before its shift. Bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300.
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    const int width = word(16), height = word(20);
    TiXmlDocument layout;
    ASSERT_TRUE(LoadXmlDocumentA(root + "/Data/Resources/Screens/Bakery/layout.xml", layout));
    int bubbles = 0;
    for (const TiXmlElement* spot =
             layout.RootElement()->FirstChildElement("WorkSpots")->FirstChildElement("Spot");
         spot; spot = spot->NextSiblingElement("Spot")) {
        if (std::string(spot->Attribute("allow")) != "bubble")
            continue;
        ++bubbles;
        // QueryIntAttribute leaves its target alone when the attribute is missing, so such a spot
        // is checked at 0.
        int x = 0, y = 0;
        spot->QueryIntAttribute("x", &x);
        spot->QueryIntAttribute("y", &y);
        // The spot is the bubble's top left corner, and touching the edge is allowed: a picture
        // 300 wide fits at x = 724 but not at 725.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= 1024 && y + height <= 768)
            << "the bubble of spot " << spot->Attribute("id") << " at " << x << "," << y
            << " runs off the screen";
    }
    // Proves the loop met the bubble spots at all; a layout with more or fewer of them needs this
    // number changed.
    EXPECT_EQ(bubbles, 4);
}
