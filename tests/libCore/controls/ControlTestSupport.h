#pragma once

#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/StockWidgetSupport.h"
#include "Framework/Widgets/WidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/TextureManager.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/DialogService.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ControlTest {

// The colours the control tests draw with and look for.
constexpr uint32_t Red = 0xFFC80000;
constexpr uint32_t Green = 0xFF00C800;
constexpr uint32_t Blue = 0xFF0000C8;
constexpr uint32_t Gold = 0xFFF0B400;
constexpr uint32_t Grey = 0xFF808080;
constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t White = 0xFFFFFFFF;

inline std::string FixturePath(const std::string& name) {
    return std::string(KIT_TEST_DATA_DIR) + "/controls/" + name;
}

inline std::string Narrow(const std::wstring& text) {
    return Kit::NarrowString(text);
}

// Images by resource id: flat-coloured images made here, or PNG files of the
// fixtures. Installed in the texture manager while it lives.
class TestImages : public Kit::ImageFinder {
public:
    TestImages() { Kit::TextureManager::Instance().SetImageFinder(this); }
    ~TestImages() override { Kit::TextureManager::Instance().SetImageFinder(nullptr); }

    Kit::MemoryImage* Add(const std::string& id, int width, int height, uint32_t argb = 0xFFFFFFFF) {
        auto image = std::make_unique<Kit::MemoryImage>();
        image->Create(width, height);
        uint32_t* bits = image->GetBits();
        for (int i = 0; i < width * height; ++i)
            bits[i] = argb;
        image->BitsChanged();
        return Keep(id, std::move(image));
    }
    Kit::MemoryImage* LoadFixture(const std::string& id, const std::string& file) {
        auto image = std::make_unique<Kit::MemoryImage>();
        Kit::ImageLib::LoadImageInto(image.get(), FixturePath(file), false);
        image->BitsChanged();
        return Keep(id, std::move(image));
    }
    Kit::Image* FindImage(const std::string& id) override {
        auto found = images.find(id);
        return found == images.end() ? nullptr : found->second.get();
    }

private:
    Kit::MemoryImage* Keep(const std::string& id, std::unique_ptr<Kit::MemoryImage> image) {
        Kit::MemoryImage* raw = image.get();
        images[id] = std::move(image);
        return raw;
    }
    std::map<std::string, std::unique_ptr<Kit::MemoryImage>> images;
};

// One fixed-width font under every id that starts with "FONT_".
class TestFonts : public Kit::FontProvider {
public:
    TestFonts() { Kit::SetFontProvider(this); }
    ~TestFonts() override { Kit::SetFontProvider(nullptr); }
    Kit::Font* GetFont(const std::string& id) override { return id.rfind("FONT_", 0) == 0 ? &font : nullptr; }
    Kit::Font* DuplicateFont(const Kit::Font* f) override { return f ? f->Duplicate().release() : nullptr; }
    void DeleteFont(Kit::Font* f) override { delete f; }

    FixedFont font;
};

// Every report of the control readers, instead of the console.
class ProblemLog {
public:
    ProblemLog() {
        Kit::SetControlProblemSink([this](const std::wstring& report) { reports.push_back(Narrow(report)); });
    }
    ~ProblemLog() { Kit::SetControlProblemSink(nullptr); }
    std::string All() const {
        std::string all;
        for (const std::string& report : reports)
            all += report + "\n";
        return all;
    }
    std::vector<std::string> reports;
};

// Sounds played, as "alias" or "nopause:alias".
class SoundLog : public Kit::SoundService {
public:
    SoundLog() { Kit::SetSoundService(this); }
    ~SoundLog() override { Kit::SetSoundService(nullptr); }
    void PlaySound(const std::wstring& alias, bool, int) override {
        if (!alias.empty())
            played.push_back(Narrow(alias));
    }
    void PlaySoundNoPause(const std::string& alias, bool, int) override {
        played.push_back("nopause:" + alias);
    }
    void StopSound(const std::string&, bool) override {}
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring&) const override { return true; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}

    std::vector<std::string> played;
};

// Whether a modal dialog is up, as the dialogs manager would say.
class FakeDialogs : public Kit::DialogService {
public:
    FakeDialogs() { Kit::SetDialogService(this); }
    ~FakeDialogs() override { Kit::SetDialogService(nullptr); }
    bool IsDialogShown(const std::wstring& name) const override { return name.empty() && modalShown; }
    bool modalShown = false;
};

// The commands that reach the program's registry, as "name(arguments)", for the
// names given. Drain() runs the posted queue first.
class CommandLog : public Kit::CommandHandler {
public:
    explicit CommandLog(std::vector<std::wstring> names) {
        Kit::CommandListener& registry = Kit::CommandListener::Instance();
        registry.Update(); // what earlier tests left queued
        for (const std::wstring& name : names)
            registry.RegisterCommand(name, this, L"");
    }
    ~CommandLog() override { Kit::CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override {
        seen.push_back(Narrow(name) + "(" + Narrow(arguments) + ")");
    }
    std::vector<std::string> Drain() {
        Kit::CommandListener::Instance().Update();
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }
    std::vector<std::string> seen;
};

// A document parsed from text ("(memory)" in reports) or loaded from the fixtures.
class XmlDoc {
public:
    explicit XmlDoc(const std::string& text) { document.Parse(text.c_str()); }
    static std::unique_ptr<XmlDoc> Fixture(const std::string& name) {
        auto doc = std::make_unique<XmlDoc>("");
        doc->document.LoadFile(FixturePath(name).c_str());
        doc->document.SetValue(name.c_str());
        return doc;
    }
    TiXmlElement* Root() { return document.RootElement(); }
    bool Ok() const { return !document.Error(); }

    TiXmlDocument document;
};

// A widget manager without application, sized like the screen.
class TestManager : public Kit::WidgetManager {
public:
    TestManager() : Kit::WidgetManager(nullptr) {
        width = 800;
        height = 600;
    }
    ~TestManager() override { RemoveAllWidgets(false, false); }

    void Click(int mx, int my) {
        MouseMove(mx, my);
        MouseDown(mx, my, 1);
        MouseUp(mx, my, 1);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            UpdateFrame();
    }
};

// The ARGB pixel of a memory image.
inline uint32_t Pixel(Kit::MemoryImage& image, int x, int y) {
    return image.GetBits()[y * image.GetWidth() + x];
}

// Equal up to the rounding of the blending (two steps per channel).
inline ::testing::AssertionResult SameColor(uint32_t actual, uint32_t expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > 2 || e - a > 2)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace ControlTest
