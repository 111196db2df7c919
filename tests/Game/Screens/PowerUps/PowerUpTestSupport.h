#pragma once

// Doubles for the power-up tests: a logo that shows for a fixed number of ticks,
// the equipment's rush switch, the break's customers and cursor, and a power-up
// file parsed from text.

#include "Framework/Files/TinyXmlFile.h"
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Screens/PowerUps/PowerUpServices.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"
#include "Particles/ParticleSystem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace Kit::PowerUpTest {

// A logo that, once started, shows for `showTicks` updates.
class ShowingLogo : public LogoEffect {
public:
    explicit ShowingLogo(int showTicks) : showTicks(showTicks) {}
    void ClearImages() override { images.clear(); }
    void AddImage(const SharedImageRef& image, int x, int y, float) override {
        images.push_back({image, x, y});
    }
    void SetParticles(std::unique_ptr<Particles::ParticleSystem> p) override { particles = std::move(p); }
    void Start(int x, int y) override {
        starts.push_back(Point(x, y));
        left = showTicks;
    }
    void Update() override {
        if (left > 0)
            --left;
    }
    void Draw(Graphics*) override {}
    bool IsVisible() const override { return left > 0; }

    struct Placed {
        SharedImageRef image;
        int x, y;
    };
    std::vector<Placed> images;
    std::vector<Point> starts;
    std::unique_ptr<Particles::ParticleSystem> particles;

private:
    int showTicks;
    int left = 0;
};

// Installs a maker of ShowingLogo while it lives; `made` lists the logos made.
class LogoMaker {
public:
    explicit LogoMaker(int showTicks = 50) {
        SetLogoEffectMaker([this, showTicks] {
            auto logo = std::make_unique<ShowingLogo>(showTicks);
            made.push_back(logo.get());
            return logo;
        });
    }
    ~LogoMaker() { SetLogoEffectMaker(nullptr); }
    std::vector<ShowingLogo*> made;
};

class RecordingEquipment : public RushEquipment {
public:
    void SetAllEquipmentActive(bool on) override {
        active = on;
        log.push_back(on ? "on" : "off");
    }
    bool IsAllEquipmentActive() const override { return active; }
    bool active = false;
    std::vector<std::string> log;
};

// Particle templates by number, installed while it lives.
class TemplateGame : public GameServices {
public:
    TemplateGame() { SetGameServices(this); }
    ~TemplateGame() override { SetGameServices(nullptr); }
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        const auto it = templates.find(index);
        return it == templates.end() ? nullptr : it->second;
    }
    bool Is3DMode() const override { return false; }
    std::map<int, const Particles::ParticleSystem*> templates;
};

// Reads a power-up file from text into the meter.
inline bool LoadFromText(ProgressMeter& meter, const std::string& text,
                         const std::wstring& name = L"test.xml") {
    TiXmlDocument document;
    ParseXmlText(document, text);
    return meter.LoadConfigDocument(document, name);
}

// A file with the given attributes on ProgressMeter and children inside it.
inline std::string PowerUpFile(const std::string& attributes, const std::string& children) {
    return "<PowerUp><ProgressMeter " + attributes + ">" + children + "</ProgressMeter></PowerUp>";
}

// Pictures drawn onto a clear image lose a level or two per channel.
inline ::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xff);
        const int e = static_cast<int>((expected >> shift) & 0xff);
        if (a < e - 2 || a > e + 2)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

inline void Ticks(ImageObject& object, int count) {
    for (int i = 0; i < count; ++i)
        object.Update();
}

// Updates until the predicate holds, at most `limit` ticks; the number of
// updates it took, or -1.
template <typename Predicate> int TicksUntil(ImageObject& object, int limit, Predicate done) {
    for (int t = 1; t <= limit; ++t) {
        object.Update();
        if (done())
            return t;
    }
    return -1;
}

} // namespace Kit::PowerUpTest
