/*
 * Plays sounds and music by alias on channels of a music interface. Sound lists fill the alias
 * table; a play copies one variant from it into the playing list, loads the file under a channel
 * id and starts it. Records leave that list when ReleaseFinishedChannels finds their channel
 * silent or SongEnded reports its end, and their ids are then used again. The held flag protects a
 * record that is being set up or paused, and the list flag makes SongEnded start the next file of
 * a sequence. The lock guards the alias table, so loading threads can change it during play.
 */
#include "Game/Shell/SoundManager.h"

#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/MersenneTwister.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandListener.h"
#include "libCore/ParsedCommand.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace Kit {

CSoundManager* TheSoundManager = nullptr;

namespace {

// LoadSoundList goes through the whole file once per kind, in this order. If a music and a sound
// element share an alias, the music element therefore wins, wherever the two stand in the file.
constexpr const char* kElementKinds[] = {"music", "sound"};

// Only the exact lower-case word counts: a missing attribute, "True" and "1" all read as false.
bool IsExactlyTrue(const char* value) {
    return value && std::strcmp(value, "true") == 0;
}

// An attribute of the file element, or else of its alias's element.
const char* VariantAttribute(const TiXmlElement* file, const TiXmlElement* owner, const char* name) {
    // An attribute that is present on the file element wins even when it is empty or turns
    // something off: loop="false" there overrides loop="true" on the alias's element.
    const char* value = file->Attribute(name);
    return value ? value : owner->Attribute(name);
}

double SpeedAttribute(const TiXmlElement* file, const TiXmlElement* owner, const char* name) {
    const char* value = VariantAttribute(file, owner, name);
    if (!value)
        return 1.0;
    char* end = nullptr;
    double speed = std::strtod(value, &end);
    // Text that does not start with a number counts as 1.0, like a missing attribute, while "2.5x"
    // reads as 2.5. A written 0 stays 0, which makes Play start the sound without a fade.
    return end == value ? 1.0 : speed;
}

// The variants one music or sound element defines.
std::vector<SoundVariant> ReadVariants(const TiXmlElement* element, const std::string& alias, bool isMusic) {
    std::vector<SoundVariant> variants;
    // The sequence flag is read from the alias's element alone, so all its variants agree on it
    // and AcquireChannel may ask just the first one.
    const bool list = IsExactlyTrue(element->Attribute("list"));
    for (const TiXmlElement* file = element->FirstChildElement("file"); file;
         file = file->NextSiblingElement("file")) {
        const char* text = file->GetText();
        // File elements without text take no position, so variant numbers count the named files
        // only. An element with no named file yields an empty list, for which AcquireChannel
        // returns null.
        if (!text || !*text)
            continue;
        SoundVariant variant;
        variant.file = text;
        variant.alias = alias;
        variant.isMusic = isMusic;
        variant.list = list;
        variant.loop = IsExactlyTrue(VariantAttribute(file, element, "loop"));
        variant.fadeInSpeed = SpeedAttribute(file, element, "FadeInSpeed");
        variant.fadeOutSpeed = SpeedAttribute(file, element, "FadeOutSpeed");
        variants.push_back(std::move(variant));
    }
    return variants;
}

// The name a sound list is known by, whatever its separators and letter case.
std::string ListKey(const std::string& file) {
    // Loading stores this key with the alias and unloading compares against it, so both must build
    // it here.
    return BassMusicInterface::NormalizeSongName(file);
}

bool PausedTogether(const SoundVariant& record) {
    return !record.isMusic && !record.noPause && record.alias != "SOUND_TUT_POPUP" &&
           record.alias != "SOUND_TROPHY_EARNED";
}

} // namespace

// The manager built last becomes the global one. The random source is a plain function object, so
// SetRandomSource can replace it with a predictable one.
CSoundManager::CSoundManager(CommandListener* registry)
    : registry(registry), random([] { return NextRandom(); }) {
    TheSoundManager = this;
    if (registry) {
        registry->RegisterCommand(L"play_sound", this, L"play_sound");
        registry->RegisterCommand(L"play_sound_no_pause", this, L"play_sound");
        registry->RegisterCommand(L"fade_sound", this, L"fade_sound");
        registry->RegisterCommand(L"stop_sound", this, L"stop_sound");
        registry->RegisterCommand(L"fade_all_sound", this, L"fade_all_sound");
    }
}

CSoundManager::~CSoundManager() {
    // Commands stop arriving before the channels are torn down. Detaching the interface then
    // unloads the channels still in use and removes this object as listener, so that no end is
    // reported to a dead manager.
    LeaveRegistry();
    SetMusicInterface(nullptr);
    if (TheSoundManager == this)
        TheSoundManager = nullptr;
}

void CSoundManager::LeaveRegistry() {
    if (registry)
        registry->UnregisterHandler(this);
    // Clearing the pointer makes a second call harmless, such as the destructor's after an
    // explicit one.
    registry = nullptr;
}

// The listener goes first, so the old interface cannot call SongEnded while its channels are being
// unloaded. Passing the current interface again keeps the channels and only sets the listener
// anew.
void CSoundManager::SetMusicInterface(BassMusicInterface* newMusic) {
    if (music && music->endListener == this)
        music->endListener = nullptr;
    if (music && music != newMusic) {
        // The channels belong to the old interface.
        for (const SoundVariant& record : playing)
            music->UnloadMusic(record.channel);
        playing.clear();
        // With no record left no id is in use, so numbering starts again at 0 for the new
        // interface.
        nextChannelId = 0;
        freeChannelIds.clear();
    }
    music = newMusic;
    if (music)
        music->endListener = this;
}

void CSoundManager::SetMusicVolume(double volume) {
    // The value is kept even without an interface, so that GetMusicVolume still answers with what
    // was set.
    musicVolume = volume;
    if (music)
        music->SetStreamVolume(volume);
}

void CSoundManager::SetSfxVolume(double volume) {
    sfxVolume = volume;
    if (music)
        music->SetSampleVolume(volume);
}

void CSoundManager::SetVolume(double volume) {
    if (music)
        music->SetVolume(volume);
}

// --- Sound lists ---------------------------------------------------------------------

SoundListResult CSoundManager::LoadSoundList(const std::string& file) {
    SoundListResult result;
    TiXmlDocument document;
    if (!LoadXmlDocument(document, file)) {
        result.problem = XmlLoadProblem(document, file);
        return result;
    }
    if (!document.RootElement()) {
        result.problem = file + ": it holds no element";
        return result;
    }
    // From here on the list counts as read. Elements without an alias are counted and make Ok()
    // false, but the other elements are loaded all the same.
    result.read = true;
    const TiXmlElement* root = document.RootElement();
    std::vector<SoundVariant> added;
    {
        // Parsing is done before the lock is taken and decoding after it is dropped, so the main
        // thread waits only while the table changes.
        CriticalSectionLock hold(lock);
        for (const char* kind : kElementKinds) {
            const bool isMusic = std::strcmp(kind, "music") == 0;
            for (const TiXmlElement* element = root->FirstChildElement(kind); element;
                 element = element->NextSiblingElement(kind)) {
                const char* alias = element->Attribute("alias");
                if (!alias) {
                    ++result.skippedElements;
                    continue;
                }
                if (aliases.count(alias))
                    continue; // the first definition stands
                AliasEntry& entry = aliases[alias];
                entry.variants = ReadVariants(element, alias, isMusic);
                entry.sourceList = ListKey(file);
                // Copies are collected because the table may change once the lock is gone. Only
                // new aliases get here, so loading a list whose aliases are all still present
                // preloads nothing.
                added.insert(added.end(), entry.variants.begin(), entry.variants.end());
            }
        }
    }
    Preload(added);
    return result;
}

void CSoundManager::Preload(const std::vector<SoundVariant>& variants) {
    // Decoded here, where a screen loads behind its fade, and not at the first play
    // on the main thread, which would hold a frame up for the decoding (a short
    // Ogg's took 70 ms). Outside the lock, which the main thread takes to play.
    if (!music)
        return;
    for (const SoundVariant& variant : variants)
        music->Preload(variant.file,
                       variant.isMusic ? BassMusicInterface::KindStream : BassMusicInterface::KindSample);
}

void CSoundManager::UnloadSoundList(const std::string& file) {
    TiXmlDocument document;
    // The file is parsed again to learn which aliases it names; if that fails, the table stays as
    // it is.
    if (!LoadXmlDocument(document, file) || !document.RootElement())
        return;
    const TiXmlElement* root = document.RootElement();
    const std::string key = ListKey(file);
    // Only table entries go. Channels hold their own copies, so a sound in progress plays to its
    // end, but a sequence stops after its current file because SongEnded then counts no variants.
    CriticalSectionLock hold(lock);
    for (const char* kind : kElementKinds) {
        for (const TiXmlElement* element = root->FirstChildElement(kind); element;
             element = element->NextSiblingElement(kind)) {
            const char* alias = element->Attribute("alias");
            auto found = alias ? aliases.find(alias) : aliases.end();
            // An alias another list defined first stays with that list.
            if (found != aliases.end() && found->second.sourceList == key)
                aliases.erase(found);
        }
    }
}

// Without an interface this answers false even for a loaded alias, whereas GetVariants and
// AliasCount still report what the table holds.
bool CSoundManager::HasAlias(const std::string& alias) const {
    if (!music)
        return false;
    CriticalSectionLock hold(lock);
    return aliases.count(alias) != 0;
}

bool CSoundManager::HasAlias(const std::wstring& alias) const {
    return HasAlias(NarrowString(alias));
}

// The result is a copy, so the caller can go on using it after the lock is released and the alias
// unloaded.
std::vector<SoundVariant> CSoundManager::GetVariants(const std::string& alias) const {
    CriticalSectionLock hold(lock);
    auto found = aliases.find(alias);
    return found == aliases.end() ? std::vector<SoundVariant>() : found->second.variants;
}

size_t CSoundManager::AliasCount() const {
    CriticalSectionLock hold(lock);
    return aliases.size();
}

// --- Channel ids -----------------------------------------------------------------------

int CSoundManager::TakeChannelId() {
    // The set is sorted, so its first element is the smallest free id. With 0, 1 and 2 handed out
    // and 1 given back, the next calls return 1 and then 3.
    if (!freeChannelIds.empty()) {
        int id = *freeChannelIds.begin();
        freeChannelIds.erase(freeChannelIds.begin());
        return id;
    }
    return nextChannelId++;
}

void CSoundManager::ReturnChannelId(int id) {
    if (id < 0 || id >= nextChannelId)
        return;
    // The highest id below nextChannelId is never left in the free set. With nextChannelId at 4
    // and 1 and 2 free, giving back 3 lowers it to 3, and the loop then removes 2 and 1 and ends
    // at 1, with id 0 still in use.
    if (id == nextChannelId - 1) {
        --nextChannelId;
        // Free ids that now sit at the top are new ones again.
        while (!freeChannelIds.empty() && *freeChannelIds.rbegin() == nextChannelId - 1) {
            freeChannelIds.erase(std::prev(freeChannelIds.end()));
            --nextChannelId;
        }
        return;
    }
    freeChannelIds.insert(id);
}

// --- Playing -----------------------------------------------------------------------------

SoundVariant* CSoundManager::FirstChannel(const std::string& alias) {
    for (SoundVariant& record : playing)
        if (record.alias == alias)
            return &record;
    return nullptr;
}

const SoundVariant* CSoundManager::FirstChannel(const std::string& alias) const {
    for (const SoundVariant& record : playing)
        if (record.alias == alias)
            return &record;
    return nullptr;
}

// Returns the record with held set, since its channel is silent until started and would otherwise
// be released as finished. The caller must clear the flag, as Play does.
SoundVariant* CSoundManager::AcquireChannel(const std::string& alias, int variant, bool noPause) {
    if (!music)
        return nullptr;
    SoundVariant chosen;
    {
        CriticalSectionLock hold(lock);
        auto found = aliases.find(alias);
        if (found == aliases.end() || found->second.variants.empty())
            return nullptr;
        std::vector<SoundVariant>& variants = found->second.variants;
        const int count = static_cast<int>(variants.size());
        // A sequence starts at its first file; any other alias draws one. The cast to unsigned
        // keeps the index in range when the source returns a negative number: with three variants,
        // a plain -1 % 3 would give -1.
        if (variant < 0)
            variant = variants[0].list ? 0 : static_cast<int>(static_cast<unsigned>(random()) % count);
        // A position past the end falls back to the first file instead of failing.
        if (variant >= count)
            variant = 0;
        // The flag is set on the table's variant so that the copy taken next carries it; each play
        // writes it afresh.
        variants[static_cast<size_t>(variant)].noPause = noPause;
        chosen = variants[static_cast<size_t>(variant)];
    }

    // A channel reports its end once in its life, so a sequence, which goes on when
    // its channel ends, always starts on a new one.
    SoundVariant* first = chosen.list ? nullptr : FirstChannel(alias);
    if (first && first->variant == variant && !first->held && !music->IsPlaying(first->channel)) {
        // The file is still loaded on that channel: play it there again.
        const int channel = first->channel;
        *first = chosen;
        // The copy from the table brought -1 for both channel and variant, so the real values are
        // put back.
        first->channel = channel;
        first->variant = variant;
        first->held = true;
        return first;
    }

    // The record joins the list before loading. A list never moves its elements, so the reference
    // and the returned pointer stay valid while other records come and go.
    playing.push_back(chosen);
    SoundVariant& record = playing.back();
    record.channel = TakeChannelId();
    record.variant = variant;
    record.held = true;
    const bool loaded = record.isMusic ? music->LoadStream(record.channel, record.file)
                                       : music->LoadSample(record.channel, record.file);
    if (!loaded) {
        // Nothing is heard; the record goes too, so that it can never release the
        // id once another channel has taken it.
        ReturnChannelId(record.channel);
        playing.pop_back();
        return nullptr;
    }
    return &record;
}

void CSoundManager::Play(const std::string& alias, bool allowOverlap, int variant, bool noPause, bool loop) {
    if (alias.empty() || !music)
        return;
    // The stopped record is deliberately not released, so that AcquireChannel can restart the same
    // file on it without loading. A caller that names a variant, as SongEnded does, skips this
    // stop.
    if (!allowOverlap && variant == -1)
        StopSound(alias, false);
    SoundVariant* record = AcquireChannel(alias, variant, noPause);
    if (!record)
        return;
    record->held = false;
    if (noPause)
        record->noPause = true;
    // Either source is enough for a loop: the sound list's flag or the caller's request.
    const bool noLoop = !(record->loop || loop);
    // A list that gives no speed has 1.0, so a fade-in is the normal start; a speed of 0 or less
    // starts at full level.
    if (record->fadeInSpeed > 0.0)
        music->FadeIn(record->channel, 0, record->fadeInSpeed, noLoop);
    else
        music->PlayMusic(record->channel, 0, noLoop);
    // Cleaning up comes after the start, because the new record is no longer held and must count
    // as playing by now. The record pointer must not be used after this call.
    ReleaseFinishedChannels();
}

void CSoundManager::PlaySound(const std::string& alias, bool allowOverlap, int variant) {
    Play(alias, allowOverlap, variant, false, false);
}

void CSoundManager::PlaySound(const std::wstring& alias, bool allowOverlap, int variant) {
    PlaySound(NarrowString(alias), allowOverlap, variant);
}

void CSoundManager::PlaySoundNoPause(const std::string& alias, bool allowOverlap, int variant) {
    Play(alias, allowOverlap, variant, true, false);
}

void CSoundManager::StopSound(const std::string& alias, bool release) {
    if (!music)
        return;
    if (SoundVariant* record = FirstChannel(alias)) {
        music->StopMusic(record->channel);
        // Without the list flag, a later report of this channel's end does not start the next
        // file. Clearing held lets a paused channel be released too.
        record->list = false;
        record->held = false;
    }
    if (release)
        ReleaseFinishedChannels();
}

bool CSoundManager::IsPlaying(const std::string& alias) const {
    const SoundVariant* record = music ? FirstChannel(alias) : nullptr;
    return record && music->IsPlaying(record->channel);
}

bool CSoundManager::IsPlaying(const std::wstring& alias) const {
    return IsPlaying(NarrowString(alias));
}

void CSoundManager::SetChannelOption(const std::string& alias, bool loop) {
    if (!music)
        return;
    if (SoundVariant* record = FirstChannel(alias))
        music->SetSongLoop(record->channel, loop);
}

// --- Fades, pauses and stops ------------------------------------------------------------

void CSoundManager::FadeOutSound(const std::string& alias, bool force) {
    if (!music)
        return;
    // The loop flag asked here is the one from the sound list. A looping sound faded without force
    // passes false, so it is not told to stop at silence.
    if (SoundVariant* record = FirstChannel(alias))
        music->FadeOut(record->channel, !record->loop || force, record->fadeOutSpeed);
    ReleaseFinishedChannels();
}

void CSoundManager::FadeOutChannels(bool force, bool musicToo) {
    if (!music)
        return;
    for (SoundVariant& record : playing) {
        if (record.isMusic && !musicToo)
            continue;
        // Sequences must not go on after a general fade, and the mixer's loop is switched off. The
        // record's own loop flag stays, since the next call uses it to decide whether the channel
        // stops.
        record.list = false;
        music->SetSongLoop(record.channel, false);
        music->FadeOut(record.channel, !record.loop || force, record.fadeOutSpeed);
    }
    ReleaseFinishedChannels();
}

void CSoundManager::FadeOutAll(bool force) {
    FadeOutChannels(force, true);
}

void CSoundManager::FadeOutSounds(bool force) {
    FadeOutChannels(force, false);
}

void CSoundManager::StopForScreenChange() {
    if (!music)
        return;
    // The flags are cleared before StopAll, so that an end it reports cannot continue a sequence
    // and sounds that were paused can be released below.
    for (SoundVariant& record : playing) {
        if (!record.isMusic) {
            record.held = false;
            record.list = false;
        }
    }
    music->StopAll(false, true, false);
    ReleaseFinishedChannels();
}

void CSoundManager::PauseAll(bool pause) {
    if (!music)
        return;
    // Channels that have ended go first: resuming one later would play it again.
    if (pause)
        ReleaseFinishedChannels();
    for (SoundVariant& record : playing) {
        if (!PausedTogether(record))
            continue;
        // A paused channel may not count as playing, so held keeps its record from being released
        // until the resume clears it.
        record.held = pause;
        if (pause)
            music->PauseMusic(record.channel);
        else
            music->ResumeMusic(record.channel);
    }
    ReleaseFinishedChannels();
}

// --- Releasing channels -------------------------------------------------------------------

bool CSoundManager::Releasable(const SoundVariant& record) const {
    // Being releasable says nothing about whether the channel is silent; callers settle that
    // themselves.
    return !record.held && !record.file.empty() && !record.alias.empty();
}

// Callers must have checked that there is a music interface. The erase comes last because both
// calls before it read the channel from the record, and its result lets a loop continue with the
// next record.
std::list<SoundVariant>::iterator CSoundManager::Release(std::list<SoundVariant>::iterator record) {
    CriticalSectionLock hold(lock);
    music->UnloadMusic(record->channel);
    ReturnChannelId(record->channel);
    return playing.erase(record);
}

void CSoundManager::ReleaseFinishedChannels() {
    if (!music)
        return;
    for (auto record = playing.begin(); record != playing.end();) {
        if (Releasable(*record) && !music->IsPlaying(record->channel))
            record = Release(record);
        else
            ++record;
    }
}

// Continues a sequence or releases the channel that ended. An id with no record changes nothing
// here and only leads to the general cleanup.
void CSoundManager::SongEnded(int channel, int /*kind*/) {
    if (!music)
        return;
    auto record = playing.begin();
    while (record != playing.end() && record->channel != channel)
        ++record;
    if (record != playing.end() && record->list) {
        // The sequence goes on with its next file, and ends after the last.
        record->list = false;
        // The alias is copied because starting the next file may release this record.
        const std::string alias = record->alias;
        const int next = record->variant + 1;
        StopSound(alias, false);
        size_t count = 0;
        {
            // The lock is held just for the count and dropped before PlaySound, which looks the
            // alias up again.
            CriticalSectionLock hold(lock);
            auto found = aliases.find(alias);
            count = found == aliases.end() ? 0 : found->second.variants.size();
        }
        // With three files, the end of variant 1 starts 2; after that next is 3, which is not
        // below 3, and the sequence is over. The new record takes its list flag from the table, so
        // its own end leads on in turn.
        if (next < static_cast<int>(count))
            PlaySound(alias, false, next);
    } else if (record != playing.end() && Releasable(*record)) {
        // There is no need to ask whether it plays, since its end has just been reported.
        Release(record);
    }
    ReleaseFinishedChannels();
}

// --- Commands ------------------------------------------------------------------------------

void CSoundManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    const std::string alias = NarrowString(command.ArgOrEmpty(0));
    if (name == L"play_sound" || name == L"play_sound_no_pause") {
        if (alias.empty())
            return;
        // The second argument is compared without regard to case. "iterate" lets plays of the
        // alias overlap; with "loop", any other word or none, the earlier play is stopped first.
        const std::wstring option = LowerCaseCopyW(command.ArgOrEmpty(1));
        const bool loop = option == L"loop";
        // The loop flag goes with the start: this mixer applies a loop flag changed
        // while a sound plays only at its next start.
        Play(alias, option == L"iterate", -1, name == L"play_sound_no_pause", loop);
        if (loop)
            SetChannelOption(alias, true);
    } else if (name == L"fade_sound") {
        // Force is set, so a looping sound stops at silence as well.
        FadeOutSound(alias, true);
    }
    // stop_sound and fade_all_sound are accepted and do nothing.
}

} // namespace Kit
