#pragma once
// Doubles for the screen tests: the program around a screen (cursor, window,
// resources) that logs what it is asked, sounds that log, customer managers that
// log, the images by id, and the fixture's data folder as the working folder.
#include "Game/Scene/SceneTestSupport.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"
#include "libCore/ShellServices.h"
#include "libCore/TestTexts.h"
#include "libCore/XmlHelpers.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ScreenTest {

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The screen fixtures: tests/fixtures/screens holds a Data folder of its own.
class WorkingFolder {
public:
    WorkingFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(std::string(KIT_TEST_DATA_DIR) + "/screens");
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// The id of the last "Resources" group of a fixture manifest (read with TinyXML:
// the fixtures give every attribute a value).
inline std::string ReadLastManifestGroup(const std::string& path) {
    TiXmlDocument document;
    std::string last;
    if (!Kit::LoadXmlDocumentA(path, document) || !document.RootElement())
        return last;
    for (const TiXmlElement* group = document.RootElement()->FirstChildElement("Resources"); group;
         group = group->NextSiblingElement("Resources")) {
        const char* id = group->Attribute("id");
        last = id ? id : "";
    }
    return last;
}

// The program around the screens: every resource call is logged (from whichever
// thread makes it), groups load unless listed as failing, images come from a map.
class TestEnvironment : public Kit::ScreenEnvironment {
public:
    TestEnvironment() { Kit::SetScreenEnvironment(this); }
    ~TestEnvironment() override { Kit::SetScreenEnvironment(nullptr); }

    int GetCursor() const override { return cursor; }
    void SetCursor(int number) override { cursor = number; }
    bool IsWindowActive() const override { return windowActive; }
    int DisplayWidth() const override { return 1024; }
    int DisplayHeight() const override { return 768; }
    bool IsDesignSizeAvailable() const override { return designSize; }
    Kit::Image* DisplayCursorImage() const override { return cursorImage; }
    void EraseSharedImages(const std::vector<std::string>& names) override {
        Log("erase " + std::to_string(names.size()));
    }
    void DeleteNativeImageData() override {}
    bool ParseResourcesFile(const std::string& path, std::string& lastGroup) override {
        Log("parse " + path);
        lastGroup = ReadLastManifestGroup(path);
        return !lastGroup.empty();
    }
    bool LoadGroup(const std::string& group) override {
        Log("group " + group);
        if (!failingGroups.count(group))
            return true;
        resourceError = ": Failed to load image: Data/Resources/Screens/" + group + "/map.png: cut short";
        return false;
    }
    std::string ResourceError() const override { return resourceError; }
    void ClearResourceError() override {
        Log("clear error");
        resourceError.clear();
    }
    Kit::SharedImageRef FindImage(const std::string& id) override { return images.GetImage(id); }
    Kit::Font* GetFont(const std::string&) override { return nullptr; }
    void SetMouseTrailVeiled(bool veiled) override { trailVeils.push_back(veiled); }

    void Log(const std::string& line) {
        std::lock_guard<std::mutex> hold(mutex);
        log.push_back(line);
    }
    std::vector<std::string> TakeLog() {
        std::lock_guard<std::mutex> hold(mutex);
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    int cursor = 0;
    bool windowActive = true;
    bool designSize = true;
    Kit::Image* cursorImage = nullptr;
    std::set<std::string> failingGroups;
    std::string resourceError; // the manager's text after a group of failingGroups
    Kit::SceneTest::MapSceneImages images;
    // What the screens told of a dialog's veil, in order.
    std::vector<bool> trailVeils;

private:
    std::mutex mutex;
    std::vector<std::string> log;
};

// The scene tests' recording sounds, which also log "pause:on/off" and "fade all";
// IsPlaying and HasAlias answer from sets.
class TestSounds : public Kit::SceneTest::RecordingSounds {
public:
    bool IsPlaying(const std::wstring& alias) const override { return playing.count(Narrow(alias)) > 0; }
    bool HasAlias(const std::wstring& alias) const override { return aliases.count(Narrow(alias)) > 0; }
    void PauseAll(bool pause) override { log.push_back(pause ? "pause:on" : "pause:off"); }
    void FadeOutAll(bool) override { log.push_back("fade all"); }
    void FadeOutSounds(bool) override { log.push_back("fade sounds"); }

    std::set<std::string> playing;
    std::set<std::string> aliases;
};

// A customer manager that logs its calls under its own name.
class LoggingCustomers : public Kit::ScreenCustomerManager {
public:
    LoggingCustomers(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Activate(bool) override { log.push_back(name + " activate"); }
    void Deactivate() override { log.push_back(name + " deactivate"); }
    void ClearCustomers() override { log.push_back(name + " clear"); }
    void ForgetHeldCustomer() override { log.push_back(name + " forget"); }
    bool CanServeCustomerAt(int index) override { return index == 1; }
    bool CustomerAcceptsAt(int, int index, unsigned char& out) override {
        out = 7;
        return index == 1;
    }
    std::vector<std::wstring> GetCustomerResourceNames() override { return {L"granny"}; }
    void LoadSpots(const std::wstring& screen) override { log.push_back(name + " spots " + Narrow(screen)); }
    void SetupForCurrentSublevel() override { log.push_back(name + " setup"); }
    void ReloadCustomerResources(const std::vector<std::wstring>& names) override {
        log.push_back(name + " reload " + (names.empty() ? std::string() : Narrow(names.front())));
    }

private:
    std::string name;
    std::vector<std::string>& log;
};

// The four managers (FPS, TPS, shop, pizza); TPS is the current one when asked.
class TestCustomerManagers : public Kit::ScreenCustomerManagers {
public:
    TestCustomerManagers() { Kit::SetScreenCustomers(this); }
    ~TestCustomerManagers() override { Kit::SetScreenCustomers(nullptr); }
    Kit::ScreenCustomerManager* Current() override { return current; }
    std::vector<Kit::ScreenCustomerManager*> All() override { return {&fps, &tps, &shop, &pizza}; }

    std::vector<std::string> log;
    LoggingCustomers fps{"fps", log};
    LoggingCustomers tps{"tps", log};
    LoggingCustomers shop{"shop", log};
    LoggingCustomers pizza{"pizza", log};
    Kit::ScreenCustomerManager* current = nullptr;
};

using KitTest::TestTexts;

// The images the fixture's screens name.
inline void AddShopImages(Kit::SceneTest::MapSceneImages& images) {
    images.images["IMAGE_SHOP_WALL"] = Kit::SceneTest::MakeSolidSheet(1, 1, 64, 48);
    images.images["IMAGE_SHOP_LAMP"] = Kit::SceneTest::MakeSolidSheet(1, 8, 20, 30);
    images.images["IMAGE_SHOP_SIGN"] = Kit::SceneTest::MakeSolidSheet(1, 1, 40, 16);
}

} // namespace ScreenTest
