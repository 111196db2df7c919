/*
 * Drives BassMusicInterface against a fake audio output and checks fades, end notices, volumes,
 * loading and the decoded sounds it keeps. The interface owns a FakeAudio, which writes to a
 * FakeOutput that the fixture shares; tests call the interface, then read or change the voices
 * there directly. Time passes only through Update calls, so a test fixes the exact step at which a
 * fade or an end shows. The file tests add real files in a temporary folder, and the last few
 * tests cover names, the silent base class and two threads.
 */
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace Kit;
using Platform::SoundKind;
using Platform::VoiceState;

namespace {

// An audio output whose voices the test can see and steer.
struct FakeVoice {
    SoundKind kind = SoundKind::Sample;
    std::vector<uint8_t> bytes;
    bool loop = false;
    VoiceState state = VoiceState::Stopped;
    // Volume and position start at -1, so a voice that was never set cannot pass for one set to 0.
    double volume = -1.0;
    int64_t position = -1;
    int starts = 0;
};

struct FakeSound {
    SoundKind kind = SoundKind::Sample;
    std::vector<uint8_t> bytes;
};

// State shared by the fake device and the test. Sounds and voices draw handles from one rising
// counter, so the last entry of the voices map is the newest voice. Handles start at 1 because 0
// reports failure. Map entries stay in place when others are added, so a FakeVoice reference holds
// until that voice is freed.
struct FakeOutput {
    std::map<int, FakeSound> sounds;
    std::map<int, FakeVoice> voices;
    int nextHandle = 1;
    int decoded = 0;
    int freed = 0;
    bool refuse = false;
};

// The interface takes ownership of this object, so the test cannot reach it afterwards. The shared
// FakeOutput is how both sides still see the same voices.
class FakeAudio : public Platform::Audio {
public:
    explicit FakeAudio(std::shared_ptr<FakeOutput> output) : output(std::move(output)) {}

    int DecodeSound(SoundKind kind, std::vector<uint8_t> bytes) override {
        // A refusal returns before the counter, so decoded counts successful decodes only.
        if (output->refuse)
            return 0;
        ++output->decoded;
        const int handle = output->nextHandle++;
        output->sounds[handle] = FakeSound{kind, std::move(bytes)};
        return handle;
    }
    // Each byte decodes to 1,000.
    size_t SoundSize(int sound) override {
        auto found = output->sounds.find(sound);
        // An unknown handle has size 0. Five bytes such as "PLAIN" count as 5,000, which lets the
        // budget tests work with round numbers.
        return found == output->sounds.end() ? 0 : found->second.bytes.size() * 1000;
    }
    void FreeSound(int sound) override { output->sounds.erase(sound); }
    int CreateVoice(int sound) override {
        auto found = output->sounds.find(sound);
        if (found == output->sounds.end())
            return 0;
        const int handle = output->nextHandle++;
        // The voice takes its own copy of the bytes, so it stays usable after FreeSound has
        // removed the sound it came from.
        output->voices[handle] = FakeVoice{found->second.kind, found->second.bytes};
        return handle;
    }
    // erase returns 1 or 0, so freeing an unknown voice, or the same one twice, does not raise the
    // count.
    void FreeVoice(int voice) override { output->freed += int(output->voices.erase(voice)); }
    void SetLoop(int voice, bool loop) override {
        if (FakeVoice* v = Find(voice))
            v->loop = loop;
    }
    void Play(int voice, bool restart, int64_t position) override {
        FakeVoice* v = Find(voice);
        // Without restart, a playing voice is left alone and a paused one goes on where it was;
        // neither changes position or starts. In the remaining cases the voice starts at the given
        // position and is counted, so starts tells a real start from a resume.
        if (!v || (!restart && v->state == VoiceState::Playing))
            return;
        if (!restart && v->state == VoiceState::Paused) {
            v->state = VoiceState::Playing;
            return;
        }
        v->state = VoiceState::Playing;
        v->position = position;
        ++v->starts;
    }
    void Stop(int voice) override {
        if (FakeVoice* v = Find(voice))
            v->state = VoiceState::Stopped;
    }
    bool Pause(int voice) override {
        FakeVoice* v = Find(voice);
        // Only a playing voice can be paused; a stopped or paused one keeps its state and the
        // caller gets false.
        if (!v || v->state != VoiceState::Playing)
            return false;
        v->state = VoiceState::Paused;
        return true;
    }
    void SetVolume(int voice, double volume) override {
        if (FakeVoice* v = Find(voice))
            v->volume = volume;
    }
    VoiceState GetState(int voice) override {
        FakeVoice* v = Find(voice);
        return v ? v->state : VoiceState::Stopped;
    }
    void HoldOutput() override {}
    bool ResumeOutput() override { return true; }
    double GetOutputVolume() override { return 1.0; }

private:
    // Gives null for an unknown or freed handle, which the callers turn into doing nothing or into
    // a stopped state.
    FakeVoice* Find(int voice) {
        auto found = output->voices.find(voice);
        return found == output->voices.end() ? nullptr : &found->second;
    }

    std::shared_ptr<FakeOutput> output;
};

// Records the end notices in the order they arrive, so tests can check their number, order and
// kind.
struct EndNotices : BassMusicInterfaceCallback {
    void SongEnded(int songId, int kind) override { seen.emplace_back(songId, kind); }
    std::vector<std::pair<int, int>> seen;
};

class MusicFixture : public ::testing::Test {
protected:
    // output must be declared before music, since music's initializer copies it. notices is
    // already constructed when the constructor body takes its address.
    MusicFixture() : output(std::make_shared<FakeOutput>()), music(std::make_unique<FakeAudio>(output)) {
        music.endListener = &notices;
    }

    // Loads a song of a kind from made-up bytes and returns its voice.
    FakeVoice& Load(int songId, int kind) {
        // The id must not be in use: a load to a used id also returns true but leaves no new
        // voice, and the last voice in the map could then belong to another song.
        EXPECT_TRUE(music.LoadMusicData(songId, "sound", kind, {1, 2, 3}));
        return output->voices.rbegin()->second;
    }

    // Fade speeds are amounts per Update, so the count given here is the length of time that
    // passes.
    void Updates(int count) {
        for (int i = 0; i < count; ++i)
            music.Update();
    }

    std::shared_ptr<FakeOutput> output;
    BassMusicInterface music;
    EndNotices notices;
};

} // namespace

TEST_F(MusicFixture, FadeInAtOneHundredthReachesFullVolumeAfterOneHundredUpdates) {
    FakeVoice& voice = Load(1, BassMusicInterface::KindStream);
    // The last argument asks for no looping, so false makes the voice loop.
    music.FadeIn(1, 0, 0.01, false);
    EXPECT_EQ(voice.state, VoiceState::Playing);
    EXPECT_TRUE(voice.loop);
    EXPECT_TRUE(music.IsFadingIn(1));

    Updates(99);
    EXPECT_LT(music.GetSongVolume(1), 1.0);
    EXPECT_TRUE(music.IsFading(1));
    // The exact comparison below needs the fade to settle on the maximum itself: adding 0.01 a
    // hundred times in doubles does not give exactly 1.0.
    Updates(1);
    EXPECT_EQ(music.GetSongVolume(1), 1.0);
    EXPECT_FALSE(music.IsFading(1));
    EXPECT_EQ(voice.volume, 1.0);
    Updates(5);
    EXPECT_EQ(music.GetSongVolume(1), 1.0);
}

TEST_F(MusicFixture, FadeInRisesFromTheCurrentVolumeToTheMaximum) {
    Load(1, BassMusicInterface::KindSample);
    music.SetSongVolume(1, 0.5);
    music.SetSongMaxVolume(1, 0.6);
    // From 0.5 the steps are 0.54 and 0.58, still fading after two updates. The third would reach
    // 0.62 and is held at the maximum of 0.6, which ends the fade.
    music.FadeIn(1, -1, 0.04, true);
    Updates(2);
    EXPECT_TRUE(music.IsFadingIn(1));
    Updates(1);
    EXPECT_EQ(music.GetSongVolume(1), 0.6);
    EXPECT_FALSE(music.IsFading(1));
}

TEST_F(MusicFixture, FadeOutAtVolumeZeroStartsNoFade) {
    FakeVoice& voice = Load(1, BassMusicInterface::KindSample);
    // A song just loaded is at volume 0, so there is nothing to fade. Even with the stop asked
    // for, no end is reported.
    music.FadeOut(1, true, 0.1);
    EXPECT_FALSE(music.IsFading(1));
    Updates(3);
    EXPECT_TRUE(notices.seen.empty());

    music.PlayMusic(1, 0, true);
    // PlayMusic put the volume at 1.0, so four steps of 0.25 bring it to 0. It takes a fifth
    // update to find it silent and end the fade.
    music.FadeOut(1, false, 0.25);
    EXPECT_TRUE(music.IsFadingOut(1));
    Updates(4);
    EXPECT_EQ(music.GetSongVolume(1), 0.0);
    Updates(1);
    // Without stop at silence the song stays silent but playing.
    EXPECT_FALSE(music.IsFading(1));
    EXPECT_EQ(voice.state, VoiceState::Playing);
    EXPECT_EQ(voice.volume, 0.0);
    EXPECT_TRUE(notices.seen.empty());
}

TEST_F(MusicFixture, FadeOutWithStopAtSilenceStopsAndReportsTheKind) {
    FakeVoice& voice = Load(7, BassMusicInterface::KindStream);
    music.PlayMusic(7, 0, false);
    music.FadeOut(7, true, 0.5);
    // Two steps of 0.5 reach silence, but the voice still plays; the update after that stops it
    // and sends the notice.
    Updates(2);
    EXPECT_EQ(voice.state, VoiceState::Playing);
    Updates(1);
    EXPECT_EQ(voice.state, VoiceState::Stopped);
    // PlayMusic had set the loop, so this shows that the stop clears it too.
    EXPECT_FALSE(voice.loop);
    EXPECT_EQ(notices.seen, (std::vector<std::pair<int, int>>{{7, BassMusicInterface::KindStream}}));
}

TEST_F(MusicFixture, AtMostOneEndNoticePerUpdate) {
    FakeVoice& a = Load(1, BassMusicInterface::KindSample);
    FakeVoice& b = Load(2, BassMusicInterface::KindStream);
    FakeVoice& c = Load(3, BassMusicInterface::KindMusic);
    for (int id : {1, 2, 3})
        music.PlayMusic(id, 0, true);
    Updates(1);
    EXPECT_TRUE(notices.seen.empty());

    // Changing the state directly plays the part of a device whose voices ended without the
    // interface being told.
    a.state = VoiceState::Stopped;
    b.state = VoiceState::Paused; // a paused song counts as ended
    c.state = VoiceState::Stopped;
    // All three have ended by now, yet each update reports just one, in the order 1, 2, 3. Later
    // updates must not repeat any of them.
    Updates(1);
    EXPECT_EQ(notices.seen, (std::vector<std::pair<int, int>>{{1, BassMusicInterface::KindSample}}));
    Updates(1);
    EXPECT_EQ(notices.seen.size(), 2u);
    EXPECT_EQ(notices.seen[1], std::make_pair(2, int(BassMusicInterface::KindStream)));
    Updates(1);
    EXPECT_EQ(notices.seen.size(), 3u);
    EXPECT_EQ(notices.seen[2], std::make_pair(3, int(BassMusicInterface::KindMusic)));
    Updates(3);
    EXPECT_EQ(notices.seen.size(), 3u);
}

TEST_F(MusicFixture, ASongEndsByItselfOnceInItsLifetime) {
    FakeVoice& voice = Load(1, BassMusicInterface::KindSample);
    music.PlayMusic(1, 0, true);
    voice.state = VoiceState::Stopped;
    Updates(1);
    EXPECT_EQ(notices.seen.size(), 1u);

    // Playing the song again does not clear the mark left by its first end, so the second end goes
    // unreported.
    music.PlayMusic(1, 0, true);
    voice.state = VoiceState::Stopped;
    Updates(2);
    EXPECT_EQ(notices.seen.size(), 1u);

    // A fade-out that stops at silence still reports each time.
    music.PlayMusic(1, 0, true);
    // At speed 1.0 the first update reaches silence and the second stops the song, which adds the
    // second notice.
    music.FadeOut(1, true, 1.0);
    Updates(2);
    EXPECT_EQ(notices.seen.size(), 2u);
}

TEST_F(MusicFixture, WithoutAListenerEveryEndedSongIsMarkedInOneUpdate) {
    music.endListener = nullptr;
    FakeVoice& a = Load(1, BassMusicInterface::KindSample);
    FakeVoice& b = Load(2, BassMusicInterface::KindSample);
    music.PlayMusic(1, 0, true);
    music.PlayMusic(2, 0, true);
    // With no listener nothing limits the update to one song, so both are marked at once. The
    // listener set afterwards hears of neither, since the ends have already been used up.
    a.state = b.state = VoiceState::Stopped;
    Updates(1);
    music.endListener = &notices;
    Updates(2);
    EXPECT_TRUE(notices.seen.empty());
}

TEST_F(MusicFixture, MaximumVolumeCapsTheVolume) {
    FakeVoice& voice = Load(1, BassMusicInterface::KindSample);
    music.SetSongVolume(1, 0.8);
    // Lowering the maximum pulls the volume from 0.8 down to 0.5 at once. Raising it to 0.9 leaves
    // the volume at 0.5 until PlayMusic sets it to the maximum again.
    music.SetSongMaxVolume(1, 0.5);
    EXPECT_EQ(music.GetSongVolume(1), 0.5);
    EXPECT_EQ(voice.volume, 0.5);
    music.SetSongMaxVolume(1, 0.9);
    EXPECT_EQ(music.GetSongVolume(1), 0.5);
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(music.GetSongVolume(1), 0.9);
}

TEST_F(MusicFixture, GlobalVolumesScaleTheirKindOnly) {
    FakeVoice& sample = Load(1, BassMusicInterface::KindSample);
    FakeVoice& stream = Load(2, BassMusicInterface::KindStream);
    music.PlayMusic(1, 0, false);
    music.PlayMusic(2, 0, false);
    // A voice gets the song's volume times that of its kind: here 1.0 * 0.5 for the sample, while
    // the stream stays at 1.0.
    music.SetSampleVolume(0.5);
    EXPECT_EQ(sample.volume, 0.5);
    EXPECT_EQ(stream.volume, 1.0);
    EXPECT_EQ(music.GetSampleVolume(), 0.5);
    // SetVolume sets the music and the stream volume together, as both getters show.
    music.SetVolume(0.25);
    EXPECT_EQ(stream.volume, 0.25);
    EXPECT_EQ(music.GetMusicVolume(), 0.25);
    EXPECT_EQ(music.GetStreamVolume(), 0.25);
}

TEST_F(MusicFixture, PlayingStartsEachKindAsItShould) {
    FakeVoice& sample = Load(1, BassMusicInterface::KindSample);
    FakeVoice& stream = Load(2, BassMusicInterface::KindStream);
    FakeVoice& module = Load(3, BassMusicInterface::KindMusic);

    music.PlayMusic(1, 0, true);
    music.PauseMusic(1);
    EXPECT_EQ(sample.state, VoiceState::Paused);
    music.PlayMusic(1, -1, true); // a sample at offset -1 goes on where it was
    EXPECT_EQ(sample.state, VoiceState::Playing);
    EXPECT_EQ(sample.starts, 1);
    // The voice is already playing, and the fake ignores a Play without restart in that state, so
    // a second start shows that offset 0 really begins the sample again.
    music.PlayMusic(1, 0, true);
    EXPECT_EQ(sample.starts, 2);
    EXPECT_FALSE(sample.loop);

    music.PlayMusic(2, 0, false);
    music.PlayMusic(2, 4096, false); // a stream always starts anew
    EXPECT_EQ(stream.starts, 2);
    EXPECT_EQ(stream.position, 4096);
    EXPECT_TRUE(stream.loop);

    // 0x30002 has 3 in its high half and 2 in its low 16 bits; the voice must be given 2 alone.
    music.PlayMusic(3, 0x30002, false); // module order from the low 16 bits
    EXPECT_EQ(module.position, 2);
    EXPECT_TRUE(music.IsPlaying(3));
    music.StopMusic(3);
    EXPECT_FALSE(music.IsPlaying(3));
    // Stopping also sets the song's volume to 0, so a later FadeIn rises from silence.
    EXPECT_EQ(music.GetSongVolume(3), 0.0);
}

TEST_F(MusicFixture, PauseAllAndResumeAllTouchTheSelectedKinds) {
    FakeVoice& sample = Load(1, BassMusicInterface::KindSample);
    FakeVoice& stream = Load(2, BassMusicInterface::KindStream);
    music.PlayMusic(1, 0, false);
    music.PlayMusic(2, 0, false);
    // The second flag selects samples and the third streams, so only the sample pauses here.
    music.PauseAll(false, true, false);
    EXPECT_EQ(sample.state, VoiceState::Paused);
    EXPECT_EQ(stream.state, VoiceState::Playing);
    music.PauseAll(true, true, true);
    // Both voices are paused at this point; resuming by the third flag alone must leave the sample
    // as it was.
    music.ResumeAll(false, false, true);
    EXPECT_EQ(sample.state, VoiceState::Paused);
    EXPECT_EQ(stream.state, VoiceState::Playing);
    music.StopAll(false, true, false);
    EXPECT_EQ(sample.state, VoiceState::Stopped);
}

TEST_F(MusicFixture, OperationsOnUnknownIdsDoNothing) {
    music.PlayMusic(9, 0, false);
    music.FadeIn(9, 0, 0.1, false);
    music.FadeOut(9, true, 0.1);
    music.SetSongVolume(9, 1.0);
    music.StopMusic(9);
    music.UnloadMusic(9);
    Updates(2);
    EXPECT_FALSE(music.IsPlaying(9));
    EXPECT_FALSE(music.IsFading(9));
    // No call for an unknown id may create a voice on the way, and the questions above answer
    // false.
    EXPECT_TRUE(output->voices.empty());
}

TEST_F(MusicFixture, UnloadingFreesTheVoices) {
    Load(1, BassMusicInterface::KindSample);
    Load(2, BassMusicInterface::KindStream);
    Load(3, BassMusicInterface::KindMusic);
    music.UnloadMusic(2);
    EXPECT_EQ(output->freed, 1);
    EXPECT_FALSE(music.IsLoaded(2));
    // With the second flag alone set, the sample and the module both go, which takes freed from 1
    // to 3.
    music.UnloadAll(false, true, false);
    EXPECT_EQ(output->freed, 3);
    EXPECT_FALSE(music.IsLoaded(1));
    EXPECT_FALSE(music.IsLoaded(3));
}

TEST_F(MusicFixture, LoadingRefusalsStoreNothing) {
    // Kind 3 is outside the known kinds and the next call has no bytes; both are refused although
    // the output would accept a decode.
    EXPECT_FALSE(music.LoadMusicData(1, "x", 3, {1}));
    EXPECT_FALSE(music.LoadMusicData(1, "x", BassMusicInterface::KindSample, {}));
    // A damaged file that does not decode is told.
    const std::string logFile =
        (std::filesystem::temp_directory_path() / ("music_refused_" + std::to_string(::getpid()) + ".log"))
            .string();
    // The process id in the file name keeps test runs at the same time from writing to one log.
    ASSERT_TRUE(Kit::SetDebugLogFile(logFile));
    output->refuse = true;
    EXPECT_FALSE(music.LoadMusicData(1, "x", BassMusicInterface::KindSample, {1}));
    Kit::SetDebugLogFile("");
    EXPECT_FALSE(music.IsLoaded(1));
    output->refuse = false;
    std::ifstream in(logFile);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    // Removed before the check, so a failing expectation leaves no file behind.
    std::filesystem::remove(logFile);
    EXPECT_NE(log.find("Sound: x could not be decoded"), std::string::npos) << log;

    // An id in use keeps its song; the second sound is let go, not leaked.
    FakeVoice& first = Load(1, BassMusicInterface::KindSample);
    // The answer is true because the id has a song, although the new bytes are not used.
    EXPECT_TRUE(music.LoadMusicData(1, "y", BassMusicInterface::KindStream, {9}));
    EXPECT_EQ(output->voices.size(), 1u);
    // Sounds made from given bytes are not kept: those of both loads are freed, and the first
    // voice plays on from its own copy.
    EXPECT_TRUE(output->sounds.empty());
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(first.state, VoiceState::Playing);
}

// Adds real files whose content names them, so the bytes of the newest voice tell which file was
// read. The folder is made anew for each test and removed after it, because some tests overwrite
// the files.
class MusicFiles : public MusicFixture {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / "music_files_test";
        std::filesystem::create_directories(folder / "Sub");
        Write("Sub/only_ogg.ogg", "OGG");
        Write("Sub/plain", "PLAIN");
        Write("Sub/plain.wav", "WAV");
        Write("Sub/empty.wav", "");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Write(const std::string& name, const std::string& content) {
        std::FILE* file = std::fopen((folder / name).c_str(), "wb");
        // This ASSERT leaves only Write, which keeps a null file from fwrite; the test that called
        // it goes on, marked as failed.
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

    std::string Bytes() const {
        // At least one voice must exist, so call this after a load that succeeded and before its
        // song is unloaded.
        const auto& bytes = output->voices.rbegin()->second.bytes;
        return std::string(bytes.begin(), bytes.end());
    }

    std::filesystem::path folder;
};

TEST_F(MusicFiles, TriesTheNameThenWavOggMp3) {
    // Neither the bare name nor the .wav exists here, so the .ogg is found by its added ending.
    EXPECT_TRUE(music.LoadStream(1, (folder / "Sub/only_ogg").string()));
    EXPECT_EQ(Bytes(), "OGG");
    EXPECT_EQ(output->voices.rbegin()->second.kind, SoundKind::Stream);
    // Both plain and plain.wav exist; the name as given wins. The next load names the .wav
    // outright and gets that file.
    EXPECT_TRUE(music.LoadSample(2, (folder / "Sub/plain").string()));
    EXPECT_EQ(Bytes(), "PLAIN");
    EXPECT_TRUE(music.LoadMusic(3, (folder / "Sub/plain.wav").string()));
    EXPECT_EQ(Bytes(), "WAV");
    EXPECT_EQ(output->voices.rbegin()->second.kind, SoundKind::Music);

    EXPECT_FALSE(music.LoadSample(4, (folder / "Sub/missing").string()));
    // The name leads to empty.wav, which exists but holds no bytes, so the load fails just as for
    // a missing file.
    EXPECT_FALSE(music.LoadSample(5, (folder / "Sub/empty").string()));
    // The file is there, but 7 is no known kind. None of the three failures leaves a voice, hence
    // the count of three below.
    EXPECT_FALSE(music.LoadMusicFile(6, (folder / "Sub/plain").string(), 7));
    EXPECT_EQ(output->voices.size(), 3u);
}

TEST_F(MusicFiles, AFileLoadedAgainIsNeitherReadNorDecoded) {
    EXPECT_TRUE(music.LoadSample(1, (folder / "Sub/plain").string()));
    Write("Sub/plain", "CHANGED"); // what a second read would find
    music.UnloadMusic(1);
    // Any spelling of the name, as often as asked, to any id.
    for (const char* name : {"Sub/plain", "SUB\\Plain", "Sub//plain"}) {
        // Letter case, backslashes and doubled slashes all reduce to one key. Getting "PLAIN"
        // proves the sound came from memory, since the disk now holds "CHANGED".
        EXPECT_TRUE(music.LoadSample(2, (folder / name).string())) << name;
        EXPECT_EQ(Bytes(), "PLAIN") << name;
        music.UnloadMusic(2);
    }
    EXPECT_EQ(output->decoded, 1);
    // Each kind decodes a file its own way: a stream of it is read and decoded.
    EXPECT_TRUE(music.LoadStream(3, (folder / "Sub/plain").string()));
    EXPECT_EQ(Bytes(), "CHANGED");
    const BassMusicInterface::KeptSoundCounts counts = music.GetKeptSoundCounts();
    EXPECT_EQ(counts.decoded, 2);
    // One for each of the three spellings; the first load and the stream were decoded instead.
    EXPECT_EQ(counts.fromMemory, 3);
    EXPECT_EQ(counts.keptBytes, 12000u); // "PLAIN" and "CHANGED", 1,000 bytes a byte
}

// A file preloaded is read and decoded ahead, and its first play decodes nothing;
// a preload of a file kept already reads nothing, one of a missing file or of an
// unknown kind keeps nothing.
TEST_F(MusicFiles, APreloadedFileIsNotDecodedAtItsFirstPlay) {
    const std::string plain = (folder / "Sub/plain").string();
    EXPECT_TRUE(music.Preload(plain, BassMusicInterface::KindSample));
    EXPECT_EQ(output->decoded, 1);
    EXPECT_TRUE(output->voices.empty()); // nothing made to play
    Write("Sub/plain", "CHANGED");       // what a second read would find
    // True although nothing is read: the sound is already kept under the same normalised name.
    EXPECT_TRUE(music.Preload((folder / "SUB/Plain").string(), BassMusicInterface::KindSample));
    EXPECT_TRUE(music.LoadSample(1, plain));
    EXPECT_EQ(Bytes(), "PLAIN");
    EXPECT_FALSE(music.Preload((folder / "Sub/missing").string(), BassMusicInterface::KindSample));
    EXPECT_FALSE(music.Preload(plain, 7));
    EXPECT_EQ(output->decoded, 1);
    const BassMusicInterface::KeptSoundCounts counts = music.GetKeptSoundCounts();
    EXPECT_EQ(counts.decoded, 1);
    // The second preload, which found the file kept, counts neither here nor in fromMemory; the
    // one in fromMemory is LoadSample's.
    EXPECT_EQ(counts.preloaded, 1);
    EXPECT_EQ(counts.fromMemory, 1);
}

TEST_F(MusicFiles, BeyondTheBudgetTheLeastRecentlyLoadedSoundsGo) {
    for (const char* name : {"a", "b", "c", "d"})
        Write(name, name); // 1,000 decoded bytes each
    // Reads the bytes before it unloads, as the voice is gone afterwards. Unloading also makes
    // sure that no song still uses the sound when the budget is applied.
    const auto load = [this](int id, const char* name) {
        EXPECT_TRUE(music.LoadSample(id, (folder / name).string())) << name;
        const std::string bytes = Bytes();
        music.UnloadMusic(id);
        return bytes;
    };
    // Room for two sounds of 1,000 bytes. With a and b kept, loading a again makes it the newest,
    // so c, which would bring the total to 3,000, pushes out b.
    music.SetSoundBudget(2500);
    load(1, "a");
    load(2, "b");
    load(3, "a"); // b is now the least recently loaded
    load(4, "c");
    EXPECT_EQ(music.GetKeptSoundCounts().letGo, 1);
    for (const char* name : {"a", "b", "c"})
        Write(name, std::string(name) + "2");
    // a and c still give their old bytes, so they came from memory. Loading them in this order
    // also makes a the oldest for the next step.
    EXPECT_EQ(load(5, "a"), "a");
    EXPECT_EQ(load(6, "c"), "c");
    // The new b2 has two bytes and counts 2,000. Added to a and c that makes 4,000; dropping a
    // leaves 3,000, still over 2,500, so c goes too.
    EXPECT_EQ(load(7, "b"), "b2") << "b went and is read again";
    const BassMusicInterface::KeptSoundCounts counts = music.GetKeptSoundCounts();
    EXPECT_EQ(counts.decodedAgain, 1);
    EXPECT_EQ(counts.keptBytes, 2000u); // b2's alone: a, then c went for them
    // b went first, then a and c.
    EXPECT_EQ(counts.letGo, 3);
    EXPECT_EQ(output->sounds.size(), 1u) << "a sound let go is freed";

    // A sound alone larger than the budget still plays, and is not kept.
    music.SetSoundBudget(500);
    EXPECT_TRUE(output->sounds.empty());
    // d decodes to 1,000 bytes, twice the budget. The voice has what it needs to play, so the
    // sound need not be kept.
    EXPECT_TRUE(music.LoadSample(8, (folder / "d").string()));
    music.PlayMusic(8, 0, true);
    EXPECT_EQ(output->voices.rbegin()->second.state, VoiceState::Playing);
    EXPECT_EQ(music.GetKeptSoundCounts().keptBytes, 0u);
}

TEST(MusicNames, NormalisedNames) {
    // Lower case, forward slashes, and a run of separators cut to one: this is the form in which
    // different spellings of a path meet.
    EXPECT_EQ(BassMusicInterface::NormalizeSongName("Data\\Sounds\\\\Click.WAV"), "data/sounds/click.wav");
    EXPECT_EQ(BassMusicInterface::NormalizeSongName("a//b///c"), "a/b/c");
}

TEST(SilentMusic, AnswersFalseAndPlaysNothing) {
    // The base class can be used on its own where no sound is wanted: loading fails, and the calls
    // that follow must do no harm.
    MusicInterface silent;
    EXPECT_FALSE(silent.LoadMusic(1, "Data/Sounds/click"));
    silent.PlayMusic(1, 0, false);
    silent.FadeIn(1, 0, 0.1, false);
    silent.Update();
    EXPECT_FALSE(silent.IsPlaying(1));
    EXPECT_FALSE(silent.IsFading(1));
    EXPECT_FALSE(silent.IsFadingIn(1));
    EXPECT_FALSE(silent.IsFadingOut(1));
}

TEST(MusicThreads, ALoadingThreadAndTheMainThreadShareTheSongs) {
    BassMusicInterface music(Platform::CreateNullAudio());
    std::thread loader([&music] {
        for (int id = 0; id < 400; ++id)
            music.LoadMusicData(id, "song", BassMusicInterface::KindSample, {1});
    });
    for (int round = 0; round < 400; ++round) {
        // The loader may not have reached this id yet; a call for an unknown id does nothing, so
        // either order of the threads is fine. For the same reason nothing is checked inside the
        // loop.
        music.PlayMusic(round, 0, true);
        music.FadeOutAll(true, 0.5);
        music.Update();
        if (round % 2 == 0)
            music.UnloadMusic(round / 2);
    }
    // Joined before UnloadAll, since a load still running could add a song after it and make the
    // last check fail.
    loader.join();
    music.UnloadAll(true, true, true);
    EXPECT_FALSE(music.IsLoaded(399));
}

TEST_F(MusicFixture, AFadedInSongReportsItsEndLikeAPlayedOne) {
    FakeVoice& voice = Load(1, BassMusicInterface::KindSample);
    // Playing without a loop, so the song can end by itself. From 0 the volume reaches 1.0 in two
    // updates, and the third shows that the end of a fade-in sends no notice.
    music.FadeIn(1, 0, 0.5, true);
    Updates(3); // the fade-in is over
    EXPECT_TRUE(notices.seen.empty());
    voice.state = VoiceState::Stopped;
    Updates(1);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(notices.seen[0], std::make_pair(1, int(BassMusicInterface::KindSample)));
}
