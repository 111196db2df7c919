#pragma once
// What the shell's tests share: an audio output that records what the mixer is
// asked, a data folder of the test's own (with capitals and a blank in its path)
// that becomes the working folder, and the game application on the null platform.
#include "Framework/App/AppFixture.h"
#include "Game/Shell/GameApp.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace ShellTest {

// One voice of the recording output.
struct Voice {
    Platform::SoundKind kind = Platform::SoundKind::Sample;
    std::vector<uint8_t> bytes;
    bool loop = false;
    Platform::VoiceState state = Platform::VoiceState::Stopped;
    double volume = -1.0;
    int starts = 0;
};

struct Mixer {
    // Decoded sounds by handle: their kind and bytes.
    std::map<int, std::pair<Platform::SoundKind, std::vector<uint8_t>>> sounds;
    std::map<int, Voice> voices;
    int nextHandle = 1;
    // The voice made last.
    Voice& Last() { return voices.rbegin()->second; }
    int Playing() const {
        int count = 0;
        for (const auto& entry : voices)
            count += entry.second.state == Platform::VoiceState::Playing;
        return count;
    }
};

// An audio output that keeps every voice's bytes, loop flag, volume and state;
// a voice plays until the test stops it.
class RecordingAudio : public Platform::Audio {
public:
    explicit RecordingAudio(std::shared_ptr<Mixer> mixer) : mixer(std::move(mixer)) {}

    int DecodeSound(Platform::SoundKind kind, std::vector<uint8_t> bytes) override {
        if (bytes.empty())
            return 0;
        const int handle = mixer->nextHandle++;
        mixer->sounds[handle] = {kind, std::move(bytes)};
        return handle;
    }
    size_t SoundSize(int sound) override {
        auto found = mixer->sounds.find(sound);
        return found == mixer->sounds.end() ? 0 : found->second.second.size();
    }
    void FreeSound(int sound) override { mixer->sounds.erase(sound); }
    int CreateVoice(int sound) override {
        auto found = mixer->sounds.find(sound);
        if (found == mixer->sounds.end())
            return 0;
        const int handle = mixer->nextHandle++;
        Voice voice;
        voice.kind = found->second.first;
        voice.bytes = found->second.second;
        mixer->voices[handle] = std::move(voice);
        return handle;
    }
    void FreeVoice(int voice) override { mixer->voices.erase(voice); }
    void SetLoop(int voice, bool loop) override {
        if (Voice* v = Find(voice))
            v->loop = loop;
    }
    void Play(int voice, bool restart, int64_t) override {
        Voice* v = Find(voice);
        if (!v || (!restart && v->state == Platform::VoiceState::Playing))
            return;
        v->state = Platform::VoiceState::Playing;
        ++v->starts;
    }
    void Stop(int voice) override {
        if (Voice* v = Find(voice))
            v->state = Platform::VoiceState::Stopped;
    }
    bool Pause(int voice) override {
        Voice* v = Find(voice);
        if (!v || v->state != Platform::VoiceState::Playing)
            return false;
        v->state = Platform::VoiceState::Paused;
        return true;
    }
    void SetVolume(int voice, double volume) override {
        if (Voice* v = Find(voice))
            v->volume = volume;
    }
    Platform::VoiceState GetState(int voice) override {
        Voice* v = Find(voice);
        return v ? v->state : Platform::VoiceState::Stopped;
    }
    void HoldOutput() override {}
    bool ResumeOutput() override { return true; }
    double GetOutputVolume() override { return 1.0; }

private:
    Voice* Find(int voice) {
        auto found = mixer->voices.find(voice);
        return found == mixer->voices.end() ? nullptr : &found->second;
    }
    std::shared_ptr<Mixer> mixer;
};

// The null platform with the recording output.
class RecordingSystem : public Platform::NullSystem {
public:
    RecordingSystem(std::shared_ptr<Mixer> mixer, std::shared_ptr<Platform::ManualClock> clock,
                    std::shared_ptr<Platform::MemorySettingsStore> settings)
        : NullSystem(std::move(clock), std::move(settings)), mixer(std::move(mixer)) {}
    std::unique_ptr<Platform::Audio> OpenAudio(std::string*) override {
        return std::make_unique<RecordingAudio>(mixer);
    }
    // The settings store a test gives in place of the shared memory store.
    std::unique_ptr<Platform::SettingsStore> OpenSettingsStore() override {
        return openSettings ? openSettings() : NullSystem::OpenSettingsStore();
    }
    std::shared_ptr<Mixer> mixer;
    std::function<std::unique_ptr<Platform::SettingsStore>()> openSettings;
};

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data folder of the test's own under the temporary folder, made the working
// folder for the test's life; files are written into it or copied from the
// project's sample data.
class DataFolder {
public:
    DataFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        base = std::filesystem::temp_directory_path() / ("kit_shell_" + std::to_string(::getpid()) + "_" +
                                                         test->test_suite_name() + "_" + test->name());
        root = base / "My Games" / "Shop Town";
        std::filesystem::create_directories(root);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
    }
    ~DataFolder() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(base, error);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Copies a file or folder of the project's sample data to the same place here.
    void Copy(const std::string& relative) const {
        std::filesystem::path to = root / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy(std::filesystem::path(KIT_SOURCE_DIR) / relative, to,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void Remove(const std::string& relative) const { std::filesystem::remove_all(root / relative); }

    std::filesystem::path base;
    std::filesystem::path root;
    std::filesystem::path previous;
};

// The game application for tests: no loading thread of its own (the test runs the
// loading body), quiet, and an Exit that throws instead of ending the test program.
class TestGameApp : public Kit::GameApp {
public:
    TestGameApp() {
        startLoadingThread = false;
        logProgress = false;
    }
    [[noreturn]] void Exit(int code) override { throw ExitCalled{code}; }
    // What the screen manager tells the game as a switch ends.
    using Kit::GameApp::LeftLocation;
    using Kit::GameApp::LetUnusedPicturesGo;
    using Kit::GameApp::ReleaseMemoryOfScreenLeft;
};

// Game applications on the null platform with the recording output, in a data
// folder of the test's own, with the per-user folders below it.
class GameAppTest : public ::testing::Test {
protected:
    GameAppTest() {
        setenv("XDG_DATA_HOME", (data.base / "user-data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", data.base.c_str(), 1);
    }
    ~GameAppTest() override { app.reset(); }

    // The project's sample data in the test's folder.
    void CopySampleData() const { data.Copy("Data"); }

    TestGameApp& NewApp() {
        app.reset();
        app = std::make_unique<TestGameApp>();
        auto platform = std::make_unique<RecordingSystem>(mixer, clock, settings);
        platform->openSettings = openSettings;
        system = platform.get();
        app->UseSystem(std::move(platform));
        return *app;
    }

    // Init as Start does before its loop; loading is done and the loop runs.
    TestGameApp& Started() {
        NewApp();
        app->Init();
        app->mainLoopRunning = true;
        return *app;
    }

    // Steps the main loop, the clock moving a tick each time, until one update ran.
    void Step() {
        const int before = app->updateCount;
        for (int i = 0; i < 20 && app->updateCount == before; ++i) {
            bool updated = false;
            app->UpdateAppStep(&updated);
            clock->Advance(10);
        }
    }

    DataFolder data;
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();
    std::shared_ptr<Platform::ManualClock> clock = std::make_shared<Platform::ManualClock>(100000);
    std::shared_ptr<Platform::MemorySettingsStore> settings =
        std::make_shared<Platform::MemorySettingsStore>();
    // When set, the store the next NewApp opens.
    std::function<std::unique_ptr<Platform::SettingsStore>()> openSettings;
    RecordingSystem* system = nullptr;
    std::unique_ptr<TestGameApp> app;
};

} // namespace ShellTest
