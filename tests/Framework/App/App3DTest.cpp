// The application in 3-D on the null platform, whose renderer is SDL's software
// renderer drawing in memory: the stored choice turns 3-D on, the self-test runs
// once, keeps its verdict in the settings and is trusted at the next start, the
// frames go through the renderer, and a failing renderer call is kept in the
// settings and makes the display be built again.
#include "AppFixture.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/Widget.h"

namespace {

class FillWidget : public Kit::Widget {
public:
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Kit::Color(20, 120, 220));
        g->FillRect(0, 0, width, height);
    }
};

const char* const TestKey = "SOFTWARE\\Kit Tests\\App\\Test3D";

// The null platform's renderer, made to fail every drawing call on request.
class BreakableRenderer : public Platform::Renderer {
public:
    BreakableRenderer(std::unique_ptr<Platform::Renderer> real, const bool& broken)
        : real(std::move(real)), broken(broken) {}
    const Platform::RendererInfo& Info() const override { return real->Info(); }
    std::unique_ptr<Platform::RenderTexture> CreateTexture(int w, int h, Platform::TexelFormat f) override {
        return real->CreateTexture(w, h, f);
    }
    std::unique_ptr<Platform::RenderTexture> CreateTarget(int w, int h) override {
        return real->CreateTarget(w, h);
    }
    bool SetTarget(Platform::RenderTexture* t) override { return real->SetTarget(t); }
    bool Clear(uint32_t c) override { return real->Clear(c); }
    bool DrawTriangles(Platform::RenderTexture* t, const Platform::RenderVertex* v, int n, const int* i,
                       int ni, Platform::RenderBlend b, bool l) override {
        return !broken && real->DrawTriangles(t, v, n, i, ni, b, l);
    }
    bool DrawLines(const Platform::RenderVertex* p, int n, Platform::RenderBlend b) override {
        return real->DrawLines(p, n, b);
    }
    bool ReadPixels(int x, int y, int w, int h, uint32_t* argb, int pitch) override {
        return real->ReadPixels(x, y, w, h, argb, pitch);
    }
    bool Present() override { return real->Present(); }
    std::string LastError() const override { return broken ? "device lost" : real->LastError(); }

private:
    std::unique_ptr<Platform::Renderer> real;
    const bool& broken;
};

class BreakableSystem : public Platform::NullSystem {
public:
    using NullSystem::NullSystem;
    std::unique_ptr<Platform::Renderer> NewRenderer(Platform::Window& w) override {
        auto real = NullSystem::NewRenderer(w);
        return real ? std::make_unique<BreakableRenderer>(std::move(real), broken) : nullptr;
    }
    bool broken = false;
};

class App3DTest : public AppTest {
protected:
    App3DTest() { rendererStandsInForDevice = true; }

    void Want3D() {
        Platform::SettingValue on;
        on.data = {1, 0, 0, 0};
        settings.Write("SOFTWARE\\Kit Tests\\App", "Is3D", on);
    }
    std::string Text(const char* key, const char* name) {
        Platform::SettingValue v;
        if (!settings.Read(key, name, v))
            return "<none>";
        return std::string(v.data.begin(), v.data.end());
    }
};

} // namespace

TEST_F(App3DTest, TheStoredChoiceTurnsThreeDOnAndFramesGoThroughTheRenderer) {
    Want3D();
    TestApp& a = StartedApp();
    ASSERT_TRUE(a.Is3DMode());
    ASSERT_NE(a.display->GetTester(), nullptr);
    EXPECT_EQ(a.display->GetTester()->failureReason, "");
    EXPECT_TRUE(a.display->GetTester()->firstTest);
    EXPECT_TRUE(a.GetScreenImage()->Is3DDrawSurface());
    EXPECT_EQ(Text(TestKey, "FailureReason"), "");

    FillWidget fill;
    fill.Resize(0, 0, 320, 240);
    a.widgetManager->AddWidget(&fill);
    const int before = window->presentCount;
    for (int i = 0; i < 200 && window->presentCount == before; ++i)
        Step();
    ASSERT_GT(window->presentCount, before);
    EXPECT_EQ(window->lastPixel & 0xFFFFFF, 0x1478DCu);
    EXPECT_EQ(a.GetScreenImage()->GetBits()[100 * 320 + 100] & 0xFFFFFF, 0x1478DCu);
    a.widgetManager->RemoveWidget(&fill);
}

TEST_F(App3DTest, TheVerdictIsReadBackAtTheNextStartAndHonoured) {
    Want3D();
    StartedApp();
    app.reset();
    // A warning kept with a passing verdict is reused as it is: no new test.
    Platform::SettingValue kept;
    kept.type = Platform::SettingString;
    kept.data = {'k', 'e', 'p', 't'};
    settings.Write(TestKey, "Warning", kept);
    TestApp& second = StartedApp();
    EXPECT_TRUE(second.Is3DMode());
    EXPECT_FALSE(second.display->GetTester()->firstTest);
    EXPECT_EQ(second.display->GetTester()->warning, "kept");
    app.reset();

    // A kept failure is never trusted: the next start tests again, and passes.
    Platform::SettingValue failed;
    failed.type = Platform::SettingString;
    failed.data = {'o', 'l', 'd'};
    settings.Write(TestKey, "FailureReason", failed);
    TestApp& third = StartedApp();
    EXPECT_TRUE(third.Is3DMode());
    EXPECT_EQ(third.display->GetTester()->failureReason, "");
    EXPECT_EQ(Text(TestKey, "FailureReason"), "");
    EXPECT_EQ(Text(TestKey, "Warning"), "");
}

TEST_F(App3DTest, AMachineThatFailsTheTestRunsWithoutThreeD) {
    Want3D();
    TestApp& a = NewApp();
    // The null system without a renderer stands for a machine without 3-D.
    system->renderersFail = true;
    Begin();
    EXPECT_FALSE(a.Is3DMode());
    EXPECT_EQ(a.display->GetTester()->failureReason, "No DirectDrawCreateEx");
    EXPECT_EQ(Text(TestKey, "FailureReason"), "No DirectDrawCreateEx");
    EXPECT_FALSE(a.GetScreenImage()->Is3DDrawSurface());
}

TEST_F(App3DTest, ARendererThatDrawsInSoftwareCountsAsNoThreeDAndTheVerdictSaysWhy) {
    Want3D();
    TestApp& a = NewApp();
    // The null platform's renderer as it reports itself: SDL's software renderer.
    system->softwareRenderers = true;
    Begin();
    EXPECT_FALSE(a.Is3DMode());
    EXPECT_FALSE(a.GetScreenImage()->Is3DDrawSurface());
    EXPECT_EQ(a.display->GetTester()->failureReason, "Software renderer: software");
    EXPECT_EQ(Text(TestKey, "FailureReason"), "Software renderer: software");
}

TEST_F(App3DTest, SwitchingThreeDRebuildsTheDisplayEitherWay) {
    TestApp& a = StartedApp();
    EXPECT_FALSE(a.Is3DMode());
    a.want3D = true;
    a.Set3DAcceleration(true, true);
    EXPECT_TRUE(a.Is3DMode());
    EXPECT_TRUE(a.GetScreenImage()->Is3DDrawSurface());
    EXPECT_EQ(a.widgetManager->image, a.GetScreenImage());
    a.SwitchScreenMode(true, false, false);
    EXPECT_FALSE(a.Is3DMode());
    EXPECT_FALSE(a.GetScreenImage()->Is3DDrawSurface());
}

TEST_F(App3DTest, ARendererFailureIsKeptAndTheDisplayIsBuiltAgain) {
    Want3D();
    TestApp& a = NewApp();
    auto breakable = std::make_unique<BreakableSystem>(sharedClock, sharedSettings);
    breakable->softwareRenderers = false;
    BreakableSystem& machine = *breakable;
    system = breakable.get();
    a.UseSystem(std::move(breakable));
    Begin();
    ASSERT_TRUE(a.Is3DMode());
    machine.broken = true;
    Kit::MemoryImage sprite;
    sprite.Create(4, 4);
    Kit::Graphics g(a.GetScreenImage());
    g.DrawImage(&sprite, 0, 0);
    const std::string error = a.display->GetRenderer3D()->GetErrorText();
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error, "DrawPrimitive (Tri) 1: device lost");
    EXPECT_EQ(Text(TestKey, "RuntimeError"), error);
    machine.broken = false;
    // The frame is not shown and 3-D goes off; the display is built again at once,
    // and as the self-test passed, with 3-D.
    const int before = window->presentCount;
    a.Redraw(nullptr);
    EXPECT_EQ(window->presentCount, before);
    EXPECT_TRUE(a.Is3DMode());
    EXPECT_EQ(a.display->GetRenderer3D()->GetErrorText(), "");
    EXPECT_EQ(a.widgetManager->image, a.GetScreenImage());
    a.Redraw(nullptr);
    EXPECT_EQ(window->presentCount, before + 1);
}

TEST_F(App3DTest, AfterASessionWhoseFramesCouldNotStartThePlayerMayTurnThreeDOff) {
    struct Case {
        int button; // of Yes, No
        const char* stored;
    } cases[] = {{0, "\x01"}, {1, "\x00"}};
    for (const Case& c : cases) {
        Want3D();
        TestApp& a = NewApp();
        system->messageBoxButton = c.button;
        Begin();
        ASSERT_TRUE(a.Is3DMode());
        a.display->GetRenderer3D()->sceneStartFailed = true;
        app.reset();
        Platform::SettingValue is3D;
        ASSERT_TRUE(settings.Read("SOFTWARE\\Kit Tests\\App", "Is3D", is3D));
        EXPECT_EQ(is3D.data[0], static_cast<uint8_t>(c.stored[0])) << c.button;
    }
}
