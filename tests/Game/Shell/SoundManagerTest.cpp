// The sound manager on the framework's music interface over a recording output:
// sound lists (random variants, sequences, loops, aliases defined twice), the
// script commands as typed, pausing, stopping for a screen change, fades, the
// channel id pool and a loading thread beside the main thread.
#include "Game/Shell/SoundManager.h"
#include "ShellTestSupport.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Kit;
using Platform::VoiceState;
using ShellTest::Mixer;
using ShellTest::Voice;

namespace {

// Sound files are a few bytes each, told apart by their content.
std::string SoundBytes(const std::string& name) {
    return "RIFF-" + name;
}

class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        for (const char* name : {"a", "b", "c", "theme"})
            data.Write(std::string("snd/") + name + ".wav", SoundBytes(name));
        data.Write("Lists/Main.xml", R"(<Sounds>
  <sound alias="SOUND_ONE"><file>snd/a</file></sound>
  <sound alias="SOUND_RANDOM"><file>snd/a</file><file>snd/b</file><file>snd/c</file></sound>
  <sound alias="SOUND_SEQUENCE" list="true"><file>snd/a</file><file>snd/b</file><file>snd/c</file></sound>
  <sound alias="SOUND_NOT_SEQUENCE" list="True"><file>snd/a</file><file>snd/b</file></sound>
  <sound alias="SOUND_LOOP" loop="true"><file>snd/b</file></sound>
  <sound alias="SOUND_NOT_LOOP"><file loop="TRUE">snd/b</file></sound>
  <sound alias="SOUND_TWICE"><file>snd/a</file></sound>
  <sound alias="SOUND_TWICE"><file>snd/b</file></sound>
  <sound alias="SOUND_TUT_POPUP"><file>snd/a</file></sound>
  <sound alias="SOUND_MISSING_FILE"><file>snd/none</file></sound>
  <sound alias="SOUND_SLOW" FadeInSpeed="0.25"><file>snd/c</file></sound>
  <music alias="MUSIC_THEME" loop="true"><file>snd/theme</file></music>
</Sounds>)");
        data.Write("Lists/Other.xml", R"(<Sounds>
  <sound alias="SOUND_TWICE"><file>snd/c</file></sound>
  <sound alias="SOUND_OTHER"><file>snd/c</file></sound>
  <sound><file>snd/c</file></sound>
</Sounds>)");
        sounds.SetMusicInterface(&music);
        sounds.SetRandomSource([this] { return nextRandom; });
        EXPECT_TRUE(sounds.LoadSoundList("Lists/Main.xml").Ok());
    }

    // The voice whose bytes are those of the file.
    static std::string NameOf(const Voice& voice) {
        std::string bytes(voice.bytes.begin(), voice.bytes.end());
        return "snd/" + bytes.substr(5);
    }
    std::vector<std::string> PlayingFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : mixer->voices)
            if (entry.second.state == VoiceState::Playing)
                files.push_back(NameOf(entry.second));
        return files;
    }
    // The end of a voice as the output reports it, and the updates that notice it
    // (the first ones finish the fade-in).
    void EndVoice(Voice& voice) {
        voice.state = VoiceState::Stopped;
        for (int i = 0; i < 3; ++i)
            music.Update();
    }
    void Updates(int count) {
        for (int i = 0; i < count; ++i)
            music.Update();
    }
    void Run(const wchar_t* command) { registry.ExecuteCommand(command); }

    ShellTest::DataFolder data;
    std::shared_ptr<Mixer> mixer = std::make_shared<Mixer>();
    BassMusicInterface music{std::make_unique<ShellTest::RecordingAudio>(mixer)};
    CommandListener registry;
    CSoundManager sounds{&registry};
    int nextRandom = 0;
};

} // namespace

TEST_F(SoundTest, SoundLists) {
    struct Case {
        const char* alias;
        std::vector<std::string> files;
        bool list;
        bool loop;
    } cases[] = {
        {"SOUND_RANDOM", {"snd/a", "snd/b", "snd/c"}, false, false},
        {"SOUND_SEQUENCE", {"snd/a", "snd/b", "snd/c"}, true, false},
        {"SOUND_NOT_SEQUENCE", {"snd/a", "snd/b"}, false, false}, // list="True" is no sequence
        {"SOUND_LOOP", {"snd/b"}, false, true},
        {"SOUND_NOT_LOOP", {"snd/b"}, false, false}, // loop="TRUE" does not loop
        {"SOUND_TWICE", {"snd/a"}, false, false},    // the first definition wins
        {"MUSIC_THEME", {"snd/theme"}, false, true},
    };
    EXPECT_FALSE(sounds.LoadSoundList("Lists/Other.xml").Ok()); // one sound without alias
    for (const Case& c : cases) {
        std::vector<SoundVariant> variants = sounds.GetVariants(c.alias);
        std::vector<std::string> files;
        for (const SoundVariant& variant : variants) {
            files.push_back(variant.file);
            EXPECT_EQ(variant.list, c.list) << c.alias;
            EXPECT_EQ(variant.loop, c.loop) << c.alias;
            EXPECT_EQ(variant.isMusic, std::string(c.alias).rfind("MUSIC_", 0) == 0) << c.alias;
        }
        EXPECT_EQ(files, c.files) << c.alias;
    }
    EXPECT_EQ(sounds.GetVariants("SOUND_SLOW")[0].fadeInSpeed, 0.25);
    EXPECT_TRUE(sounds.HasAlias("SOUND_OTHER"));
    EXPECT_FALSE(sounds.LoadSoundList("Lists/None.xml").read);

    // Unloading takes back what the list defined, not an alias another list defined first.
    sounds.UnloadSoundList("Lists/Other.xml");
    EXPECT_FALSE(sounds.HasAlias("SOUND_OTHER"));
    EXPECT_TRUE(sounds.HasAlias("SOUND_TWICE"));
    sounds.UnloadSoundList("LISTS\\main.xml");
    EXPECT_EQ(sounds.AliasCount(), 0u);
    Run(L"play_sound(SOUND_ONE)");
    EXPECT_TRUE(mixer->voices.empty());
}

TEST_F(SoundTest, PlaySoundAsksTheMixerForTheFileVolumeAndLoop) {
    sounds.SetSfxVolume(0.4);
    Run(L"play_sound(SOUND_ONE)");
    ASSERT_EQ(mixer->voices.size(), 1u);
    Voice& voice = mixer->Last();
    EXPECT_EQ(voice.bytes, ShellTest::FileBytes(data.root / "snd/a.wav"));
    EXPECT_EQ(voice.kind, Platform::SoundKind::Sample);
    EXPECT_EQ(voice.state, VoiceState::Playing);
    EXPECT_FALSE(voice.loop);
    music.Update(); // the fade-in of speed 1 reaches full volume at once
    EXPECT_DOUBLE_EQ(voice.volume, 0.4);

    // Without "iterate" the alias restarts on its channel; with it a second one plays.
    Run(L"play_sound(SOUND_ONE)");
    EXPECT_EQ(mixer->voices.size(), 1u);
    EXPECT_EQ(voice.starts, 2);
    Run(L"play_sound(SOUND_ONE,iterate)");
    EXPECT_EQ(mixer->Playing(), 2);

    // "loop" in any case: the channel loops from its start on.
    Run(L"play_sound(MUSIC_THEME)");
    EXPECT_TRUE(mixer->Last().loop);
    EXPECT_EQ(mixer->Last().kind, Platform::SoundKind::Stream);
    Run(L"play_sound(SOUND_RANDOM,LOOP)");
    EXPECT_TRUE(mixer->Last().loop);
    EXPECT_EQ(mixer->Last().state, VoiceState::Playing);

    // Accepted, and nothing changes.
    const int playing = mixer->Playing();
    Run(L"stop_sound(SOUND_ONE)");
    Run(L"fade_all_sound(1)");
    Run(L"play_sound()");
    Run(L"play_sound(SOUND_UNKNOWN)");
    Updates(3);
    EXPECT_EQ(mixer->Playing(), playing);
}

// A sound list's files are decoded as the list loads, each once whatever aliases
// share it: no play reads a file or decodes anything, the first one included.
TEST_F(SoundTest, EverySoundIsDecodedAsItsListLoadsAndNoPlayReadsAFile) {
    EXPECT_EQ(mixer->sounds.size(), 4u) << "a, b, c and the theme, each once";
    std::filesystem::remove_all(data.root / "snd");
    for (int variant : {0, 2, 0, 1}) {
        sounds.PlaySound("SOUND_RANDOM", true, variant);
        EXPECT_EQ(NameOf(mixer->Last()), "snd/" + std::string(1, "abc"[variant]));
        EndVoice(mixer->Last());
    }
    sounds.PlaySound("SOUND_ONE"); // the same file under another alias
    EXPECT_EQ(NameOf(mixer->Last()), "snd/a");
    Run(L"play_sound(MUSIC_THEME)");
    EXPECT_EQ(NameOf(mixer->Last()), "snd/theme");
    EXPECT_EQ(mixer->sounds.size(), 4u);
    const BassMusicInterface::KeptSoundCounts counts = music.GetKeptSoundCounts();
    EXPECT_EQ(counts.decoded, 4);
    EXPECT_EQ(counts.preloaded, 4);
    EXPECT_EQ(counts.fromMemory, 6);
}

TEST_F(SoundTest, RandomVariantsAreTheRandomNumberModuloTheirCount) {
    for (int random : {0, 1, 2, 5, 7}) {
        nextRandom = random;
        sounds.PlaySound("SOUND_RANDOM", true);
        EXPECT_EQ(NameOf(mixer->Last()), "snd/" + std::string(1, "abc"[random % 3])) << random;
    }
    nextRandom = 7;
    sounds.PlaySound("SOUND_ONE", true);
    EXPECT_EQ(NameOf(mixer->Last()), "snd/a");
    sounds.PlaySound("SOUND_RANDOM", true, 9); // past the last: the first
    EXPECT_EQ(NameOf(mixer->Last()), "snd/a");
}

TEST_F(SoundTest, ASequencePlaysItsFilesInTurnAndStops) {
    nextRandom = 2;
    for (int round = 0; round < 2; ++round) {
        Run(L"play_sound(SOUND_SEQUENCE)");
        std::vector<std::string> heard;
        for (int step = 0; step < 5 && mixer->Playing() == 1; ++step) {
            heard.push_back(PlayingFiles()[0]);
            for (auto& entry : mixer->voices)
                if (entry.second.state == VoiceState::Playing) {
                    EndVoice(entry.second);
                    break;
                }
        }
        EXPECT_EQ(heard, (std::vector<std::string>{"snd/a", "snd/b", "snd/c"})) << "round " << round;
        EXPECT_EQ(mixer->Playing(), 0);
        EXPECT_TRUE(sounds.GetChannels().empty());
    }
}

TEST_F(SoundTest, PausingLeavesMusicPopupsAndNoPauseSoundsPlaying) {
    Run(L"play_sound(SOUND_ONE)");
    Run(L"play_sound(MUSIC_THEME)");
    Run(L"play_sound(SOUND_TUT_POPUP)");
    Run(L"play_sound_no_pause(SOUND_OTHER_NONE)");
    sounds.PlaySoundNoPause("SOUND_LOOP");
    Run(L"play_sound(SOUND_RANDOM)");
    EXPECT_EQ(mixer->Playing(), 5);

    sounds.PauseAll(true);
    EXPECT_EQ(PlayingFiles(), (std::vector<std::string>{"snd/theme", "snd/a", "snd/b"}));
    sounds.ReleaseFinishedChannels(); // paused channels are held
    EXPECT_EQ(sounds.GetChannels().size(), 5u);
    sounds.PauseAll(false);
    EXPECT_EQ(mixer->Playing(), 5);

    // A screen change stops the sounds, the music plays on.
    sounds.StopForScreenChange();
    EXPECT_EQ(PlayingFiles(), (std::vector<std::string>{"snd/theme"}));
    EXPECT_EQ(sounds.GetChannels().size(), 1u);
}

TEST_F(SoundTest, AnEndedSoundIsNotResumedByAPause) {
    Run(L"play_sound(SOUND_ONE)");
    mixer->Last().state = VoiceState::Stopped; // ended, not yet noticed
    sounds.PauseAll(true);
    sounds.PauseAll(false);
    EXPECT_EQ(mixer->Playing(), 0);
}

TEST_F(SoundTest, FadesStopAtSilenceUnlessALoopIsFadedWithoutForce) {
    Run(L"play_sound(SOUND_LOOP)");
    Voice& loop = mixer->Last();
    Run(L"play_sound(MUSIC_THEME)");
    Updates(1);
    sounds.FadeOutSound("SOUND_LOOP", false);
    Run(L"fade_sound(MUSIC_THEME)"); // forced
    Updates(3);
    EXPECT_EQ(loop.state, VoiceState::Playing);
    EXPECT_DOUBLE_EQ(loop.volume, 0.0);
    EXPECT_EQ(PlayingFiles(), std::vector<std::string>{"snd/b"}); // the theme stopped
}

TEST_F(SoundTest, AFileThatCannotBeLoadedPlaysNothingAndKeepsNoChannel) {
    Run(L"play_sound(SOUND_MISSING_FILE)");
    EXPECT_TRUE(sounds.GetChannels().empty());
    EXPECT_EQ(sounds.TakeChannelId(), 0); // the id went back at once
}

TEST(SoundChannelIds, SmallestFreeIdFirstAndTheHighestLowersTheCounter) {
    CSoundManager sounds(nullptr);
    EXPECT_EQ(sounds.TakeChannelId(), 0);
    EXPECT_EQ(sounds.TakeChannelId(), 1);
    EXPECT_EQ(sounds.TakeChannelId(), 2);
    sounds.ReturnChannelId(1);
    sounds.ReturnChannelId(7); // never handed out
    EXPECT_EQ(sounds.TakeChannelId(), 1);
    sounds.ReturnChannelId(2);
    EXPECT_EQ(sounds.TakeChannelId(), 2);
    sounds.ReturnChannelId(0);
    sounds.ReturnChannelId(0);
    EXPECT_EQ(sounds.TakeChannelId(), 0);
    EXPECT_EQ(sounds.TakeChannelId(), 3);
}

TEST(SoundWithoutMusic, NothingPlaysButListsStillDefineAliases) {
    ShellTest::DataFolder data;
    data.Write("L.xml", "<S><sound alias='SOUND_X'><file>x</file></sound></S>");
    CSoundManager sounds(nullptr);
    EXPECT_TRUE(sounds.LoadSoundList("L.xml").Ok());
    EXPECT_EQ(sounds.AliasCount(), 1u);
    EXPECT_FALSE(sounds.HasAlias("SOUND_X"));
    sounds.PlaySound("SOUND_X");
    EXPECT_FALSE(sounds.IsPlaying("SOUND_X"));
    EXPECT_TRUE(sounds.GetChannels().empty());
}

TEST_F(SoundTest, ALoadingThreadAddsListsWhileTheMainThreadPlays) {
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 300; ++i) {
            sounds.LoadSoundList("Lists/Other.xml");
            sounds.UnloadSoundList("Lists/Other.xml");
        }
        done = true;
    });
    while (!done) {
        sounds.PlaySound("SOUND_ONE", false);
        sounds.PlaySound("SOUND_OTHER", false);
        sounds.ReleaseFinishedChannels();
    }
    loader.join();
    EXPECT_TRUE(sounds.HasAlias("SOUND_ONE"));
    EXPECT_FALSE(sounds.HasAlias("SOUND_OTHER"));
}
