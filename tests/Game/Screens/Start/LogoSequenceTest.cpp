// The logos of the start: a Logo element read into its fade (timing, colours,
// texts, what makes it refuse), Escape on a logo, and the sequence of logos with
// what the start-up's loading thread waits for.
#include "Game/Screens/Start/LogoSequence.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "Game/Screens/Start/CountingFonts.h"
#include "Platform/WindowMessages.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Kit;

namespace {

// Pictures by path; a path with "missing" in it does not read.
std::unique_ptr<Image> LoadPicture(const std::string& path) {
    if (path.find("missing") != std::string::npos)
        return nullptr;
    auto image = std::make_unique<MemoryImage>();
    image->Create(8, 8);
    return image;
}

// These are running totals from the logo's first tick, not lengths: a fade of in 500, pause 2000
// and out 500 ends its parts at ticks 50, 250 and 300, ten milliseconds to a tick.
struct Ticks {
    int fadeIn, pause, out;
};

class LogoTest : public ::testing::Test {
protected:
    // A fade read from a Logo element's text.
    std::unique_ptr<FadeTransitions> Read(const char* xml, bool* ok = nullptr) {
        // The document owns its elements and goes when this call returns, so the tests see just
        // what LoadStep has taken out of them.
        TiXmlDocument document;
        document.Parse(xml);
        auto logo = std::make_unique<FadeTransitions>(host);
        const bool read = logo->LoadStep(document.RootElement(), LoadPicture);
        if (ok)
            *ok = read;
        // The fade is handed back even when it was refused; a caller that cares about that has to
        // pass ok.
        return logo;
    }
    static Ticks TicksOf(const FadeTransitions& logo) {
        return {logo.GetFadeInTicks(), logo.GetHoldEndTick(), logo.GetEndTick()};
    }
    static void Step(Widget& widget, int count) {
        for (int i = 0; i < count; ++i)
            widget.Update();
    }

    TransitionTest::FakeHost host{64, 48};
    SceneTest::RecordingSounds sounds;
};

TEST_F(LogoTest, TheFadeTakesItsTicksFromMillisecondsAndKeepsTheDefaultsOfWhatIsMissing) {
    // A missing attribute keeps its default as a total, not as a length: with in='500' alone the
    // hold still ends at 450 and not at 50 + 300. The last row shows that the parts are cut to
    // whole ticks before they are added: 1009, 19 and 5 ms give 100, 1 and 0, so 100, 101, 101,
    // where cutting the sum of 1028 ms would give 102.
    const struct {
        const char* fade;
        Ticks expected;
    } cases[] = {
        {"", {150, 450, 600}},
        {"<Fade in='500' pause='2000' out='500'/>", {50, 250, 300}},
        {"<Fade in='500'/>", {50, 450, 600}},
        {"<Fade in='1009' pause='19' out='5'/>", {100, 101, 101}},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<Logo><Image path='a.png'/>") + c.fade + "</Logo>";
        auto logo = Read(xml.c_str());
        const Ticks ticks = TicksOf(*logo);
        EXPECT_EQ(ticks.fadeIn, c.expected.fadeIn) << c.fade;
        EXPECT_EQ(ticks.pause, c.expected.pause) << c.fade;
        EXPECT_EQ(ticks.out, c.expected.out) << c.fade;
    }
}

TEST_F(LogoTest, ColoursTextsAndPositionsAsWritten) {
    auto logo = Read(R"(<Logo back_color="0,0,0" back_color_fade="TRUE">
        <Image path="a.png" x="5" y="6" width="100" height="0"/>
        <Image path="b.png" x="7" width="20" height="30"/>
        <Text string="Café" x="40" font="FONT_X" color="1;2;3" shadow="True" is_skip_note="true"/>
        <Text string="plain" y="99" shadow="true" shadow_color="9 8"/>
        <Skipable/></Logo>)");
    EXPECT_TRUE(logo->HasBackColor());
    // Black is a colour like any other here, so having a background must not be judged by its
    // value being zero.
    EXPECT_EQ(logo->GetBackColor().red, 0);
    EXPECT_TRUE(logo->BackColorFades());
    EXPECT_TRUE(logo->IsSkipable());

    ASSERT_EQ(logo->GetImages().size(), 2u);
    EXPECT_EQ(logo->GetImages()[0].x, 5);
    EXPECT_EQ(logo->GetImages()[0].width, 0); // a height below 1: its own size
    EXPECT_EQ(logo->GetImages()[1].y, 0);     // x without y
    EXPECT_EQ(logo->GetImages()[1].height, 30);

    ASSERT_EQ(logo->GetTexts().size(), 2u);
    const LogoText& first = logo->GetTexts()[0];
    // The accented letter is more than one byte in the UTF-8 text but must arrive as a single wide
    // character.
    EXPECT_EQ(first.text, L"Caf\u00e9");
    EXPECT_EQ(first.x, 40);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.fontId, L"FONT_X");
    EXPECT_EQ(first.color.blue, 3);
    EXPECT_FALSE(first.shadow); // only the exact "true"
    EXPECT_TRUE(first.skipNote);
    const LogoText& second = logo->GetTexts()[1];
    EXPECT_EQ(second.x, 10); // y alone is no position
    EXPECT_EQ(second.y, 10);
    EXPECT_EQ(second.fontId, L"FONT_SYSTEM6");
    EXPECT_TRUE(second.shadow);
    EXPECT_EQ(second.shadowColor.red, 180); // two numbers: the default stays

    // One number makes no colour, and without a colour the fade flag is dropped too, although it
    // is written as true.
    auto noBackground = Read("<Logo back_color='255' back_color_fade='true'><Image path='a.png'/></Logo>");
    EXPECT_FALSE(noBackground->HasBackColor());
    EXPECT_FALSE(noBackground->BackColorFades());
    EXPECT_FALSE(noBackground->IsSkipable());
}

TEST_F(LogoTest, ALogoWithoutAReadablePictureIsRefused) {
    // Three ways to be refused: no Image at all, an Image without a path, and one unreadable
    // picture beside a good one, which is enough to refuse the whole logo.
    for (const char* xml : {"<Logo><Text string='x'/></Logo>", "<Logo><Image x='1'/></Logo>",
                            "<Logo><Image path='a.png'/><Image path='missing.png'/></Logo>"}) {
        bool ok = true;
        Read(xml, &ok);
        EXPECT_FALSE(ok) << xml;
    }
    auto none = std::make_unique<FadeTransitions>(host);
    // No element is not a failure: there is nothing to read, so the step is accepted.
    EXPECT_TRUE(none->LoadStep(nullptr, LoadPicture));
}

TEST_F(LogoTest, EscapeOnASkippableLogoStartsTheFadeOutAndTheSkipNoteGoes) {
    // The times give the ticks 50, 150 and 170, which the numbers below rest on.
    auto logo = Read("<Logo><Image path='a.png'/><Text string='skip' is_skip_note='true'/>"
                     "<Fade in='500' pause='1000' out='200'/><Skipable/></Logo>");
    logo->Init(host, nullptr, nullptr);
    Step(*logo, 10);
    EXPECT_TRUE(logo->IsTextShown(logo->GetTexts()[0]));
    logo->KeyDown(Platform::VK_ESCAPE);
    // Escape at tick 10 jumps to the end of the hold, skipping the rest of the fade-in and the
    // pause.
    EXPECT_EQ(logo->GetTick(), 150);
    EXPECT_FALSE(logo->IsTextShown(logo->GetTexts()[0]));
    Step(*logo, 1);
    EXPECT_LT(logo->GetAlpha(), 255); // fading out
    // 150 + 1 + 20 is 171, one past the end at 170.
    Step(*logo, 20);
    EXPECT_FALSE(logo->IsActive());

    // Without a Skipable element the key changes nothing, and the tick stays where the ten updates
    // left it.
    auto fixed = Read("<Logo><Image path='a.png'/></Logo>");
    fixed->Init(host, nullptr, nullptr);
    Step(*fixed, 10);
    fixed->KeyDown(Platform::VK_ESCAPE);
    EXPECT_EQ(fixed->GetTick(), 10);
}

// Drawing holds the display's lock, and the loading thread holds the resources'
// lock while it waits for the display's: a font looked up while drawing would
// wait for ever.
TEST_F(LogoTest, ATextsFontIsLookedUpWhenTheLogoIsReadAndNotWhileItDraws) {
    // The provider must be installed before the logo is read. Declared first, it also outlives the
    // logo, whose texts point at its font.
    StartTest::CountingFonts fonts;
    auto logo =
        Read("<Logo><Image path='a.png'/><Text string='one'/><Text string='two' font='FONT_X'/></Logo>");
    // One look-up for each of the two texts; the one that names no font needs its default looked
    // up as well.
    EXPECT_EQ(fonts.lookUps, 2);
    EXPECT_EQ(logo->GetTexts()[1].font, &fonts.font);
    logo->Init(host, nullptr, nullptr);
    Step(*logo, 10);
    MemoryImage picture;
    picture.Create(64, 48);
    Graphics g(&picture);
    logo->Draw(&g);
    EXPECT_EQ(fonts.lookUps, 2);
}

// --- The sequence --------------------------------------------------------------------------

class LogoSequenceTest : public LogoTest {
protected:
    LogoSequenceTest() {
        // Process id and object address keep the folders of tests running at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("logos-" + std::to_string(getpid()) + "-" +
                                                           std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder);
    }
    ~LogoSequenceTest() override { std::filesystem::remove_all(folder); }

    std::string Write(const char* name, const std::string& xml) {
        const std::string path = (folder / name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is used.
        std::ofstream(path) << xml;
        return path;
    }
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The widgets go first, so the sequence judges the logo as this tick has left it. The
            // other order would move the change of logos, and the tick counts below with it.
            widgets.UpdateFrame();
            sequence.Update(false);
        }
    }

    std::filesystem::path folder;
    TestWidgetManager widgets{64, 48};
    LogoSequence sequence{host, LoadPicture};
};

// Both good logos end their parts at ticks 10, 20 and 30. The broken one between them is left out,
// so b.png becomes logo 1.
const char* const TwoLogosAndABrokenOne = R"(<Logos>
  <Logo><Image path="a.png"/><Fade in="100" pause="100" out="100"/><Skipable/></Logo>
  <Logo><Image path="missing.png"/></Logo>
  <Logo><Image path="b.png"/><Fade in="100" pause="100" out="100"/><Skipable/></Logo>
</Logos>)";

TEST_F(LogoSequenceTest, LogosPlayInTurnAndTheStartWaitsForTheLastOne) {
    sequence.LoadLogoList(Write("logos.xml", TwoLogosAndABrokenOne));
    // A list that does not parse adds nothing and leaves the logos already loaded in place.
    sequence.LoadLogoList(Write("unreadable.xml", "<Logos><Logo>"));
    ASSERT_EQ(sequence.Logos().size(), 2u);
    sequence.OnAdded(widgets);
    EXPECT_TRUE(widgets.HasWidget(sequence.Logos()[0].get()));

    Tick(31); // the first logo: 10 + 10 + 10 ticks, ended at the next
    EXPECT_EQ(sequence.CurrentLogo(), 1);
    EXPECT_FALSE(sequence.Logos()[0]->visible);
    EXPECT_EQ(host.captures, 1); // the second fades in over the first's last picture
    EXPECT_FALSE(sequence.AllLogosShown());
    // The second logo's fade-in ends here. That is what the loading thread waits for, and the
    // snapshot behind the logo is no longer needed; the sequence itself runs on until the logo has
    // faded out.
    Tick(10);
    EXPECT_TRUE(sequence.AllLogosShown());
    EXPECT_EQ(sequence.Logos()[1]->GetSnapshot(), nullptr);
    EXPECT_FALSE(sequence.IsFinished());
    // 35 ticks into the second logo, past its end at 30.
    Tick(25);
    EXPECT_TRUE(sequence.IsFinished());
    EXPECT_EQ(sounds.log.back(), "play:MUSIC_LOADING");

    sequence.OnRemoved();
    EXPECT_FALSE(widgets.HasWidget(sequence.Logos()[1].get()));
}

TEST_F(LogoSequenceTest, EscapeDuringTheLastFadeInStillLetsTheStartGoOn) {
    sequence.LoadLogoList(Write("logos.xml", TwoLogosAndABrokenOne));
    sequence.OnAdded(widgets);
    Tick(31);
    // Two ticks into a fade-in of ten, so the last logo has not yet been fully shown.
    Tick(2);
    widgets.KeyDown(Platform::VK_ESCAPE);
    // This holds right after the key, before another update: the jump to tick 20 has passed the
    // end of the fade-in. Twelve more ticks then pass the end at 30.
    EXPECT_TRUE(sequence.AllLogosShown());
    Tick(12);
    EXPECT_TRUE(sequence.IsFinished());
}

TEST_F(LogoSequenceTest, WithoutAnyLogoOrOnShutdownTheSequenceIsOverAtOnce) {
    // The working folder has no logo lists.
    const std::filesystem::path before = std::filesystem::current_path();
    // Start finds its lists relative to the working folder, which belongs to the whole process, so
    // it is put back straight after the call.
    std::filesystem::current_path(folder);
    sequence.Start();
    std::filesystem::current_path(before);
    EXPECT_TRUE(sequence.AllLogosShown());
    EXPECT_TRUE(sequence.IsFinished());
    EXPECT_TRUE(sounds.log.empty());

    LogoSequence closing{host, LoadPicture};
    closing.LoadLogoList(Write("logos.xml", TwoLogosAndABrokenOne));
    closing.OnAdded(widgets);
    // The widgets are not updated here, so the logo has not run out: the end below comes from the
    // shutdown flag alone.
    closing.Update(false);
    EXPECT_FALSE(closing.IsFinished());
    closing.Update(true);
    EXPECT_TRUE(closing.IsFinished());
}

} // namespace
