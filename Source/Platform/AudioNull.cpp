#include "Platform/Audio.h"

#include <map>
#include <mutex>
#include <set>

namespace Platform {
namespace {

class NullAudio : public Audio {
public:
    int CreateVoice(SoundKind, std::vector<uint8_t> bytes) override {
        if (bytes.empty())
            return 0;
        std::lock_guard<std::mutex> hold(lock);
        const int handle = nextHandle++;
        states[handle] = VoiceState::Stopped;
        return handle;
    }

    void FreeVoice(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        states.erase(voice);
        held.erase(voice);
    }

    void SetLoop(int, bool) override {}

    void Play(int voice, bool restart, int64_t) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = states.find(voice);
        if (found != states.end() && (restart || found->second != VoiceState::Playing))
            found->second = VoiceState::Playing;
    }

    void Stop(int voice) override { Set(voice, VoiceState::Stopped); }

    bool Pause(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = states.find(voice);
        if (found == states.end() || found->second != VoiceState::Playing)
            return false;
        found->second = VoiceState::Paused;
        return true;
    }

    void SetVolume(int, double) override {}

    VoiceState GetState(int voice) override {
        std::lock_guard<std::mutex> hold(lock);
        auto found = states.find(voice);
        return found == states.end() ? VoiceState::Stopped : found->second;
    }

    void HoldOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& entry : states) {
            if (entry.second == VoiceState::Playing) {
                entry.second = VoiceState::Paused;
                held.insert(entry.first);
            }
        }
    }

    bool ResumeOutput() override {
        std::lock_guard<std::mutex> hold(lock);
        for (int voice : held) {
            auto found = states.find(voice);
            if (found != states.end() && found->second == VoiceState::Paused)
                found->second = VoiceState::Playing;
        }
        held.clear();
        return true;
    }

    double GetOutputVolume() override { return 1.0; }

private:
    void Set(int voice, VoiceState state) {
        std::lock_guard<std::mutex> hold(lock);
        auto found = states.find(voice);
        if (found != states.end())
            found->second = state;
        held.erase(voice);
    }

    std::mutex lock;
    std::map<int, VoiceState> states;
    std::set<int> held;
    int nextHandle = 1;
};

} // namespace

std::unique_ptr<Audio> CreateNullAudio() {
    return std::make_unique<NullAudio>();
}

} // namespace Platform
