/*
 * Plays songs through the platform's audio output, with one record and one voice for each song id.
 * Loading looks for a sound already decoded under the normalised name; failing that, it reads and
 * decodes with the lock let go, then takes the lock again to store the sound and make the voice.
 * Playing, volume and fade calls change the record and its voice under that same lock. Fades
 * advance and end notices go out only in Update, so it has to be called regularly. Sounds and
 * voices are plain numbers, so dropping one means handing it back to the output explicitly.
 */
#include "Framework/Sound/BassMusicInterface.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"

namespace Kit {

using Platform::SoundKind;
using Platform::VoiceState;

// A null output is replaced by the platform's null audio, so the other methods can use audio
// without a check. The parameter hides the member of the same name, hence this->audio in the body.
BassMusicInterface::BassMusicInterface(std::unique_ptr<Platform::Audio> audio) : audio(std::move(audio)) {
    if (!this->audio)
        this->audio = Platform::CreateNullAudio();
}

// Voices go first, then the kept sounds. The store holds only sound numbers, so clearing it hands
// them back in a list and each must still be freed; the output itself is destroyed after this
// body, with the members.
BassMusicInterface::~BassMusicInterface() {
    CriticalSectionLock hold(lock);
    for (auto& entry : songs)
        ReleaseSong(entry.second);
    songs.clear();
    std::vector<int> forgotten;
    kept.Clear(forgotten);
    for (int sound : forgotten)
        audio->FreeSound(sound);
}

// Two spellings of a name must give one key: "Sounds\\Bell" and "sounds//bell" both become
// "sounds/bell". A backslash is turned before the doubling test, so mixed runs shrink too. A
// single leading or trailing separator stays.
std::string BassMusicInterface::NormalizeSongName(const std::string& fileName) {
    std::string name;
    name.reserve(fileName.size());
    for (char c : fileName) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !name.empty() && name.back() == '/')
            continue;
        name += c;
    }
    return LowerCaseCopy(name);
}

// The pointer is good only while the caller holds the lock, since another thread could unload the
// song afterwards. Adding other songs does not move it, as map entries keep their place.
BassMusicInterface::Song* BassMusicInterface::Find(int songId) {
    auto found = songs.find(songId);
    return found == songs.end() ? nullptr : &found->second;
}

// KindNone matches no flag, so it is never selected here; FadeOutKind is where it stands for all
// kinds.
bool BassMusicInterface::Selected(int kind, bool music, bool samples, bool streams) {
    return (kind == KindMusic && music) || (kind == KindSample && samples) || (kind == KindStream && streams);
}

// --- Loading -----------------------------------------------------------------------

bool BassMusicInterface::LoadMusic(int songId, const std::string& fileName) {
    return LoadMusicFile(songId, fileName, KindMusic);
}

bool BassMusicInterface::LoadSample(int songId, const std::string& fileName) {
    return LoadMusicFile(songId, fileName, KindSample);
}

bool BassMusicInterface::LoadStream(int songId, const std::string& fileName) {
    return LoadMusicFile(songId, fileName, KindStream);
}

namespace {

// The kind is later cast to SoundKind and used as an index into the three kind volumes, so the
// loaders turn away other values, KindNone among them, before any work is done.
bool KnownKind(int kind) {
    return kind == BassMusicInterface::KindMusic || kind == BassMusicInterface::KindSample ||
           kind == BassMusicInterface::KindStream;
}

} // namespace

// The kind is part of the key because the same file is decoded separately for each kind:
// "sounds/bell" is "1:sounds/bell" as a sample and "2:sounds/bell" as a stream. The extension
// found is not part of it, so "bell" and "bell.wav" are kept apart even when both read the same
// file.
std::string BassMusicInterface::KeptKey(const std::string& name, int kind) {
    return std::to_string(kind) + ':' + name;
}

// The file is opened by the name as given; the normalised name serves only the debug message. The
// first candidate that can be read ends the search, so an empty "bell" gives 0 without "bell.wav"
// being tried.
int BassMusicInterface::ReadAndDecode(const std::string& fileName, const std::string& name, int kind) {
    std::vector<uint8_t> bytes;
    bool found = false;
    for (const char* extension : {"", ".wav", ".ogg", ".mp3"}) {
        if (ReadWholeFile(fileName + extension, bytes, FileKind::Sound)) {
            found = true;
            break;
        }
    }
    if (!found || bytes.empty())
        return 0;
    return Decode(name, kind, std::move(bytes));
}

bool BassMusicInterface::LoadMusicFile(int songId, const std::string& fileName, int kind) {
    if (!KnownKind(kind))
        return false;
    const std::string name = NormalizeSongName(fileName);
    const std::string key = KeptKey(name, kind);
    {
        // This lock covers only the lookup and is let go before the slow read. The song is made
        // inside it because the sound number belongs to the store and could be let go by another
        // thread once the lock is released.
        CriticalSectionLock hold(lock);
        if (const int* sound = kept.Use(key)) {
            ++counts.fromMemory;
            return AddSong(songId, name, kind, *sound);
        }
    }
    const int sound = ReadAndDecode(fileName, name, kind);
    if (sound == 0)
        return false;
    // Another thread may have kept the same key while this one was decoding. Keep then frees this
    // thread's sound and returns the earlier one, so the song must be made from what Keep returns,
    // not from `sound`.
    CriticalSectionLock hold(lock);
    const bool added = AddSong(songId, name, kind, Keep(key, sound));
    // After the song is made: a sound larger than the whole budget still plays.
    LetGoBeyondBudget();
    return added;
}

// Follows the path of LoadMusicFile without making a song. True means the sound was decoded or
// already kept, not that it stays: with no voice holding it, a sound larger than the whole budget
// is freed at once and its first play decodes it again.
bool BassMusicInterface::Preload(const std::string& fileName, int kind) {
    if (!KnownKind(kind))
        return false;
    const std::string name = NormalizeSongName(fileName);
    const std::string key = KeptKey(name, kind);
    {
        CriticalSectionLock hold(lock);
        if (kept.Use(key))
            return true;
    }
    const int sound = ReadAndDecode(fileName, name, kind);
    if (sound == 0)
        return false;
    CriticalSectionLock hold(lock);
    Keep(key, sound);
    ++counts.preloaded;
    LetGoBeyondBudget();
    return true;
}

// The name is stored as given and builds no key, since nothing is kept here.
bool BassMusicInterface::LoadMusicData(int songId, const std::string& fileName, int kind,
                                       std::vector<uint8_t> bytes) {
    if (!KnownKind(kind) || bytes.empty())
        return false;
    const int sound = Decode(fileName, kind, std::move(bytes));
    if (sound == 0)
        return false;
    CriticalSectionLock hold(lock);
    const bool added = AddSong(songId, fileName, kind, sound);
    // Freed whether or not a song was made: if the id was taken or no voice could be had, nothing
    // else refers to this sound.
    audio->FreeSound(sound); // the song's voice keeps it
    return added;
}

int BassMusicInterface::Decode(const std::string& fileName, int kind, std::vector<uint8_t> bytes) {
    // Decoding can take a while; it runs outside the lock so that the main thread's
    // updates are not held up by a loading thread.
    const int sound = audio->DecodeSound(static_cast<SoundKind>(kind), std::move(bytes));
    if (sound == 0)
        WriteDebugOutput("Sound: " + fileName +
                         " could not be decoded (damaged, or of a kind not read); it stays silent\n");
    return sound;
}

// Takes over the sound passed in: it is either stored or freed, so the caller goes on with the
// returned number only.
int BassMusicInterface::Keep(const std::string& key, int sound) {
    if (const int* first = kept.Use(key)) {
        audio->FreeSound(sound);
        return *first;
    }
    ++counts.decoded;
    // everDecoded is not cleared when sounds are let go, which is how a repeat shows: a file
    // decoded, let go and decoded again counts 2 in decoded and 1 in decodedAgain.
    if (!everDecoded.insert(key).second)
        ++counts.decodedAgain;
    std::vector<int> replaced; // none: the key is not kept
    kept.Put(key, sound, audio->SoundSize(sound), replaced);
    return sound;
}

void BassMusicInterface::LetGoBeyondBudget() {
    // The sound used last goes last; alone beyond the budget it goes too, and its
    // voice keeps it.
    std::vector<int> letGo;
    // The store takes the entries out and lists their numbers; they are freed here, as nothing
    // else would do it.
    kept.TrimTo(soundBudget, letGo);
    for (int sound : letGo)
        audio->FreeSound(sound);
    counts.letGo += static_cast<int>(letGo.size());
}

void BassMusicInterface::SetSoundBudget(size_t bytes) {
    CriticalSectionLock hold(lock);
    soundBudget = bytes;
    LetGoBeyondBudget();
}

BassMusicInterface::KeptSoundCounts BassMusicInterface::GetKeptSoundCounts() {
    CriticalSectionLock hold(lock);
    KeptSoundCounts now = counts;
    // The running counters do not track the size, so it is filled into the copy from the store.
    now.keptBytes = kept.Bytes();
    return now;
}

bool BassMusicInterface::AddSong(int songId, const std::string& fileName, int kind, int sound) {
    // Callers see success although the new sound is not used; to give an id another song, unload
    // it first.
    if (songs.count(songId))
        return true; // the id keeps the song it has
    const int voice = audio->CreateVoice(sound);
    if (voice == 0)
        return false;
    // The record is made only once there is a voice, so a failure leaves no half-made song. It
    // starts at volume 0 with a maximum of 1: PlayMusic raises it at once, while FadeIn climbs
    // from 0.
    Song& song = songs[songId];
    song.kind = kind;
    song.voice = voice;
    song.fileName = fileName;
    return true;
}

// Leaves the record in the map with voice 0, which no later call may use, so every caller erases
// the record before letting the lock go.
void BassMusicInterface::ReleaseSong(Song& song) {
    song.volume = 0.0;
    audio->SetLoop(song.voice, false);
    audio->Stop(song.voice);
    audio->FreeVoice(song.voice);
    song.voice = 0;
}

// With the record gone, Update no longer sees the song, so unloading one that is playing sends no
// end notice.
void BassMusicInterface::UnloadMusic(int songId) {
    CriticalSectionLock hold(lock);
    auto found = songs.find(songId);
    if (found == songs.end())
        return;
    ReleaseSong(found->second);
    songs.erase(found);
}

void BassMusicInterface::UnloadAll(bool, bool, bool) {
    // Every record goes, whatever its kind, and with it its voice: a song without
    // a record could neither be stopped nor freed any more. The kind selection
    // therefore makes no difference.
    CriticalSectionLock hold(lock);
    for (auto& entry : songs)
        ReleaseSong(entry.second);
    songs.clear();
}

bool BassMusicInterface::IsLoaded(int songId) {
    CriticalSectionLock hold(lock);
    return Find(songId) != nullptr;
}

// --- Playing -----------------------------------------------------------------------

void BassMusicInterface::ApplyVolume(const Song& song) {
    // The record keeps the unscaled volume and only the product reaches the voice: a song at 0.5
    // in a kind at 0.5 sounds at 0.25. A later change of the kind volume can therefore be applied
    // afresh without losing the song's own level.
    audio->SetVolume(song.voice, song.volume * kindVolumes[song.kind]);
}

void BassMusicInterface::PlayMusic(int songId, int offset, bool noLoop) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    if (!song)
        return;
    // Starts at full level and cancels any running fade; otherwise the next Update would go on
    // moving the volume just set.
    song->volume = song->maxVolume;
    song->stopAtSilence = noLoop;
    song->fadeStep = 0.0;
    song->started = true;
    ApplyVolume(*song);

    audio->SetLoop(song->voice, !noLoop);
    if (song->kind == KindMusic) {
        // Module music starts at the order given in the offset's low 16 bits.
        const int order = offset < 0 ? 0 : (offset & 0xFFFF);
        audio->Play(song->voice, true, order);
    } else if (song->kind == KindStream) {
        audio->Stop(song->voice);
        audio->Play(song->voice, false, offset >= 1 ? offset : 0);
    } else {
        // A sample at offset -1 goes on where it is; any other offset starts it anew.
        audio->Play(song->voice, offset != -1, offset >= 1 ? offset : 0);
    }
}

void BassMusicInterface::FadeIn(int songId, int offset, double speed, bool noLoop) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    if (!song)
        return;
    // The volume is not reset: a fade-in rises from wherever the volume stands. A
    // faded-in song has started as much as a played one: its end is reported too.
    song->fadeStep = speed;
    song->stopAtSilence = noLoop;
    song->started = true;
    // Samples are not stopped first, so only music and streams are interrupted before they start
    // again.
    if (song->kind != KindSample)
        audio->Stop(song->voice);
    ApplyVolume(*song);

    audio->SetLoop(song->voice, !noLoop);
    if (song->kind == KindMusic)
        audio->Play(song->voice, true, offset < 0 ? 0 : (offset & 0xFFFF));
    else
        audio->Play(song->voice, false, offset >= 1 ? offset : 0);
}

// The record stays, at volume 0, so a later FadeIn rises from silence. The started flag stays too:
// once no fade is running, the next Update finds the voice no longer playing and can report the
// end.
void BassMusicInterface::StopSong(Song& song) {
    song.volume = 0.0;
    audio->SetLoop(song.voice, false);
    audio->Stop(song.voice);
}

void BassMusicInterface::StopMusic(int songId) {
    CriticalSectionLock hold(lock);
    if (Song* song = Find(songId))
        StopSong(*song);
}

void BassMusicInterface::StopAll(bool music, bool samples, bool streams) {
    CriticalSectionLock hold(lock);
    for (auto& entry : songs) {
        if (Selected(entry.second.kind, music, samples, streams))
            StopSong(entry.second);
    }
}

void BassMusicInterface::PauseMusic(int songId) {
    CriticalSectionLock hold(lock);
    if (Song* song = Find(songId))
        audio->Pause(song->voice);
}

void BassMusicInterface::ResumeMusic(int songId) {
    CriticalSectionLock hold(lock);
    // Unlike ResumeAll, this does not look whether the voice is paused before playing it.
    if (Song* song = Find(songId))
        audio->Play(song->voice, false, 0);
}

void BassMusicInterface::PauseAll(bool music, bool samples, bool streams) {
    CriticalSectionLock hold(lock);
    for (auto& entry : songs) {
        Song& song = entry.second;
        if (!Selected(song.kind, music, samples, streams))
            continue;
        // A voice that cannot be paused is stopped, so that it does not sound on through the
        // pause. ResumeAll restarts only voices reported as paused.
        if (audio->GetState(song.voice) == VoiceState::Playing && !audio->Pause(song.voice))
            audio->Stop(song.voice);
    }
}

void BassMusicInterface::ResumeAll(bool music, bool samples, bool streams) {
    CriticalSectionLock hold(lock);
    for (auto& entry : songs) {
        Song& song = entry.second;
        if (Selected(song.kind, music, samples, streams) && audio->GetState(song.voice) == VoiceState::Paused)
            audio->Play(song.voice, false, 0);
    }
}

void BassMusicInterface::SetSongLoop(int songId, bool loop) {
    CriticalSectionLock hold(lock);
    if (Song* song = Find(songId))
        audio->SetLoop(song->voice, loop);
}

bool BassMusicInterface::IsPlaying(int songId) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    // A paused song counts as not playing, as does an id that is not loaded.
    return song && audio->GetState(song->voice) == VoiceState::Playing;
}

bool BassMusicInterface::StopOutput(bool restart) {
    audio->HoldOutput();
    return restart ? audio->ResumeOutput() : true;
}

// --- Volumes and fades -------------------------------------------------------------

void BassMusicInterface::FadeOut(int songId, bool stopAtSilence, double speed) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    if (!song)
        return;
    // A song already at 0 gets no new fade, but its stopAtSilence is still replaced.
    if (song->volume != 0.0)
        song->fadeStep = -speed;
    song->stopAtSilence = stopAtSilence;
}

void BassMusicInterface::FadeOutKind(int kind, bool stopAtSilence, double speed) {
    CriticalSectionLock hold(lock);
    for (auto& entry : songs) {
        // KindNone selects songs of every kind. Unlike in FadeOut, a song already at 0 gets the
        // step as well, so the next Update takes it below 0 and, with stopAtSilence, stops it.
        if (kind == KindNone || entry.second.kind == kind) {
            entry.second.fadeStep = -speed;
            entry.second.stopAtSilence = stopAtSilence;
        }
    }
}

void BassMusicInterface::FadeOutAll(bool stopAtSilence, double speed) {
    FadeOutKind(KindNone, stopAtSilence, speed);
}

void BassMusicInterface::FadeOutAllMusic(bool stopAtSilence, double speed) {
    FadeOutKind(KindMusic, stopAtSilence, speed);
}

void BassMusicInterface::FadeOutAllSamples(bool stopAtSilence, double speed) {
    FadeOutKind(KindSample, stopAtSilence, speed);
}

void BassMusicInterface::FadeOutAllStreams(bool stopAtSilence, double speed) {
    FadeOutKind(KindStream, stopAtSilence, speed);
}

void BassMusicInterface::SetSongVolume(int songId, double volume) {
    CriticalSectionLock hold(lock);
    if (Song* song = Find(songId)) {
        // The value is not held to maxVolume here, and a running fade continues from it.
        song->volume = volume;
        ApplyVolume(*song);
    }
}

void BassMusicInterface::SetSongMaxVolume(int songId, double volume) {
    CriticalSectionLock hold(lock);
    if (Song* song = Find(songId)) {
        song->maxVolume = volume;
        // Lowering the maximum pulls the volume down with it, but raising it does not bring the
        // volume back: 0.8 under a new maximum of 0.5 becomes 0.5 and stays there when the maximum
        // returns to 1.
        if (song->volume > volume)
            song->volume = volume;
        ApplyVolume(*song);
    }
}

double BassMusicInterface::GetSongVolume(int songId) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    return song ? song->volume : 0.0;
}

void BassMusicInterface::SetSongAmplify(int, double) {}

void BassMusicInterface::SetKindVolume(int kind, double volume) {
    CriticalSectionLock hold(lock);
    // The kind is used as an index without a check, so it must be 0 to 2; KindNone would fall
    // outside the array.
    kindVolumes[kind] = volume;
    for (auto& entry : songs) {
        if (entry.second.kind == kind)
            ApplyVolume(entry.second);
    }
}

void BassMusicInterface::SetVolume(double volume) {
    // The lock is taken anew for each kind, so another thread can run between the three changes.
    SetKindVolume(KindSample, volume);
    SetKindVolume(KindStream, volume);
    SetKindVolume(KindMusic, volume);
}

void BassMusicInterface::SetSampleVolume(double volume) {
    SetKindVolume(KindSample, volume);
}
void BassMusicInterface::SetMusicVolume(double volume) {
    SetKindVolume(KindMusic, volume);
}
void BassMusicInterface::SetStreamVolume(double volume) {
    SetKindVolume(KindStream, volume);
}

double BassMusicInterface::GetOutputVolume() {
    return audio->GetOutputVolume();
}

bool BassMusicInterface::IsFading(int songId) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    // The sign of fadeStep gives the direction: above 0 the song fades in, below 0 it fades out,
    // and 0 means no fade.
    return song && song->fadeStep != 0.0;
}

bool BassMusicInterface::IsFadingIn(int songId) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    return song && song->fadeStep > 0.0;
}

bool BassMusicInterface::IsFadingOut(int songId) {
    CriticalSectionLock hold(lock);
    Song* song = Find(songId);
    return song && song->fadeStep < 0.0;
}

// --- Each update ---------------------------------------------------------------------

void BassMusicInterface::Update() {
    int endedId = 0;
    int endedKind = KindNone;
    BassMusicInterfaceCallback* listener = nullptr;
    {
        CriticalSectionLock hold(lock);
        for (auto& entry : songs) {
            Song& song = entry.second;
            bool ended = false;
            // While a fade runs, the voice's state is not looked at, so a song that ends by itself
            // in the middle of one is noticed only after the fade is over.
            if (song.fadeStep != 0.0) {
                song.volume += song.fadeStep;
                // Both limits must be passed, not just met. From volume 1 with a step of -0.25,
                // four updates reach exactly 0 and the fifth goes to -0.25, which is set back to 0
                // and ends the fade.
                if (song.volume > song.maxVolume) {
                    song.volume = song.maxVolume;
                    song.fadeStep = 0.0;
                } else if (song.volume < 0.0) {
                    song.volume = 0.0;
                    song.fadeStep = 0.0;
                    // Without stopAtSilence the voice plays on unheard at volume 0, and a later
                    // fade-in or volume change can bring it back.
                    if (song.stopAtSilence) {
                        audio->SetLoop(song.voice, false);
                        audio->Stop(song.voice);
                        ended = true;
                    }
                }
                ApplyVolume(song);
            } else if (song.started && !song.endReported) {
                // Stopped, or paused: either way the song no longer plays.
                ended = audio->GetState(song.voice) != VoiceState::Playing;
            }
            if (!ended)
                continue;
            // Marked even when there is no listener, so a listener set later is not told of ends
            // that have already passed.
            song.endReported = true;
            song.started = false;
            if (endListener) {
                // One notice per update; the rest wait for the next one.
                listener = endListener;
                endedId = entry.first;
                endedKind = song.kind;
                break;
            }
        }
    }
    // Told outside the lock, so the listener may call back in or take locks of its own.
    if (listener)
        listener->SongEnded(endedId, endedKind);
}

// --- Choosing the interface -----------------------------------------------------------

std::unique_ptr<MusicInterface> CreateMusicInterface(std::unique_ptr<Platform::Audio> audio) {
    // The plain MusicInterface is the silent one, so callers get a usable object either way and
    // need no null check.
    if (!audio)
        return std::make_unique<MusicInterface>();
    return std::make_unique<BassMusicInterface>(std::move(audio));
}

} // namespace Kit
