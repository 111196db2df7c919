// The music interface on the real mixer, under SDL's dummy audio driver (a device
// that consumes sound in real time without a sound card), with the sample data.
#include "Framework/Sound/BassMusicInterface.h"
#include "Platform/Support/Environment.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kit;

namespace {

const std::string DataDir = std::string(KIT_SOURCE_DIR) + "/Data/";

struct MixerEndNotices : BassMusicInterfaceCallback {
    void SongEnded(int songId, int kind) override { seen.emplace_back(songId, kind); }
    std::vector<std::pair<int, int>> seen;
};

} // namespace

class MixerOutput : public ::testing::Test {
protected:
    // The real mixer on the dummy driver, its songs' ends noted.
    void OpenDummyMixer() {
        driver = std::make_unique<TestSupport::Environment>("SDL_AUDIODRIVER", "dummy");
        system = Platform::CreateSdlSystem();
        created = CreateMusicInterface(system->OpenAudio(nullptr));
        music = dynamic_cast<BassMusicInterface*>(created.get());
        ASSERT_NE(music, nullptr) << "the dummy audio driver should open";
        music->endListener = &notices;
    }

    // Updates the mixer until `count` ends are noted, for ten seconds at the most.
    void UpdateUntilEnds(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (notices.seen.size() < count && std::chrono::steady_clock::now() < deadline) {
            music->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::unique_ptr<TestSupport::Environment> driver;
    std::unique_ptr<Platform::System> system;
    std::unique_ptr<MusicInterface> created;
    BassMusicInterface* music = nullptr;
    MixerEndNotices notices;
};

TEST_F(MixerOutput, NoAudioDeviceFallsBackToTheSilentInterface) {
    const TestSupport::Environment driver("SDL_AUDIODRIVER", "no-such-driver");
    auto system = Platform::CreateSdlSystem();
    std::string whyNot;
    std::unique_ptr<MusicInterface> music = CreateMusicInterface(system->OpenAudio(&whyNot));
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(whyNot.empty());
    EXPECT_EQ(dynamic_cast<BassMusicInterface*>(music.get()), nullptr);
    EXPECT_FALSE(music->LoadMusic(1, DataDir + "Music/theme.mod"));

    std::unique_ptr<MusicInterface> off = CreateMusicInterface(nullptr);
    EXPECT_EQ(dynamic_cast<BassMusicInterface*>(off.get()), nullptr);
}

TEST_F(MixerOutput, PlaysTheSampleDataAndReportsTheEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenDummyMixer());

    // Only one mixer per process: a second output is refused, not shared.
    std::string whyNot;
    EXPECT_EQ(system->OpenAudio(&whyNot), nullptr);
    EXPECT_FALSE(whyNot.empty());

    EXPECT_TRUE(music->LoadSample(1, DataDir + "Sounds/click")); // click.wav
    EXPECT_TRUE(music->LoadSample(2, DataDir + "Sounds/pop"));   // pop.ogg
    EXPECT_TRUE(music->LoadStream(3, DataDir + "Music/theme.ogg"));
    EXPECT_TRUE(music->LoadMusic(4, DataDir + "Music/theme.mod"));
    EXPECT_FALSE(music->LoadSample(5, DataDir + "Sounds/none"));
    EXPECT_FALSE(music->LoadSample(6, KIT_SOURCE_DIR "/CMakeLists.txt")); // not a sound

    music->PlayMusic(3, 0, false);
    music->PlayMusic(4, 0, false);
    music->PlayMusic(1, 0, true);
    EXPECT_TRUE(music->IsPlaying(3));
    EXPECT_TRUE(music->IsPlaying(4));

    // The 30 ms click ends on its own; updates report it once.
    UpdateUntilEnds(1);
    ASSERT_EQ(notices.seen, (std::vector<std::pair<int, int>>{{1, BassMusicInterface::KindSample}}));
    EXPECT_TRUE(music->IsPlaying(3));

    for (int id : {2, 4}) { // a looping sample on its channel, and module music
        music->PlayMusic(id, 0, false);
        music->PauseMusic(id);
        EXPECT_FALSE(music->IsPlaying(id)) << id;
        music->ResumeMusic(id);
        EXPECT_TRUE(music->IsPlaying(id)) << id;
    }
    music->StopMusic(2);
    EXPECT_FALSE(music->IsPlaying(2));

    // The stopped sample is reported first; that update ends there, so the fade
    // of the stream takes one update more.
    music->FadeOut(3, true, 0.5);
    for (int i = 0; i < 4; ++i)
        music->Update();
    EXPECT_FALSE(music->IsPlaying(3));
    EXPECT_EQ(notices.seen, (std::vector<std::pair<int, int>>{{1, BassMusicInterface::KindSample},
                                                              {2, BassMusicInterface::KindSample},
                                                              {3, BassMusicInterface::KindStream}}));

    EXPECT_TRUE(music->StopOutput(true));
    music->UnloadAll(true, true, true);
    EXPECT_FALSE(music->IsLoaded(4));
}

TEST_F(MixerOutput, SongsOfAFileShareItsSoundWhichOutlivesTheBudget) {
    ASSERT_NO_FATAL_FAILURE(OpenDummyMixer());
    for (int id : {1, 2})
        EXPECT_TRUE(music->LoadSample(id, DataDir + "Sounds/click"));
    for (int id : {3, 4})
        EXPECT_TRUE(music->LoadMusic(id, DataDir + "Music/theme.mod"));
    const BassMusicInterface::KeptSoundCounts counts = music->GetKeptSoundCounts();
    EXPECT_EQ(counts.decoded, 2);
    EXPECT_EQ(counts.fromMemory, 2);
    // The click decoded to the output's format: 30 ms of 16-bit stereo at 44.1 kHz.
    EXPECT_GE(counts.keptBytes, 5000u);

    // The kept sounds go; the songs made from them keep them.
    music->SetSoundBudget(0);
    EXPECT_EQ(music->GetKeptSoundCounts().keptBytes, 0u);
    // The second click loops, so that it still plays after its twin goes however
    // slowly the machine runs; a 30 ms click played once may be over already.
    music->PlayMusic(1, 0, true);
    music->PlayMusic(2, 0, false);
    EXPECT_TRUE(music->IsPlaying(2));
    music->PlayMusic(3, 0, false);
    EXPECT_TRUE(music->IsPlaying(3));
    music->PlayMusic(4, 0, false); // one music at a time
    EXPECT_FALSE(music->IsPlaying(3));
    EXPECT_TRUE(music->IsPlaying(4));
    music->UnloadMusic(1);
    music->UnloadMusic(4);
    // The music the other stopped is reported; the click goes on from the shared
    // sound over several of its lengths.
    UpdateUntilEnds(1);
    const auto loopedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < loopedUntil) {
        music->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(music->IsPlaying(2));
    music->StopMusic(2);
    UpdateUntilEnds(2);
    EXPECT_EQ(notices.seen, (std::vector<std::pair<int, int>>{{3, BassMusicInterface::KindMusic},
                                                              {2, BassMusicInterface::KindSample}}));
    music->PlayMusic(3, 0, false);
    EXPECT_TRUE(music->IsPlaying(3));
    music->UnloadAll(true, true, true);
}

TEST_F(MixerOutput, AMixerRestingInSilencePlaysTheNextSound) {
    // Half a second without sound lets the mixer's thread rest; the next start
    // wakes it, and the output can be closed while it rests.
    ASSERT_NO_FATAL_FAILURE(OpenDummyMixer());
    // A song's end is reported once: a click of its own for each round.
    ASSERT_TRUE(music->LoadSample(1, DataDir + "Sounds/click"));
    ASSERT_TRUE(music->LoadSample(2, DataDir + "Sounds/click"));
    for (int round = 1; round <= 2; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        music->PlayMusic(round, 0, true);
        UpdateUntilEnds(size_t(round));
        ASSERT_EQ(notices.seen.size(), size_t(round)) << "round " << round;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}
