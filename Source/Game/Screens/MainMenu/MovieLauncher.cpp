#include "Game/Screens/MainMenu/MovieLauncher.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Shell/FlashPlayer.h"
#include "Game/Shell/SoundManager.h"
#include "libCore/CommandListener.h"
#include "libCore/Conversions.h"
#include "libCore/ShellServices.h"
#include "libCore/TextureManager.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <system_error>

namespace Kit {
namespace {

// Movie time per update tick.
constexpr uint32_t TickMilliseconds = 10;
// The background is stretched over the design screen.
constexpr int DesignWidth = 1024;
constexpr int DesignHeight = 768;
// The cursor number that hides the mouse cursor.
constexpr int NoCursor = 11;
constexpr const wchar_t* StarsImage = L"ID_IMAGE_BACK_STARS";

// The movie's sound commands on the game's sound manager.
class ManagerSounds : public MovieSounds {
public:
    explicit ManagerSounds(CSoundManager& sounds) : sounds(sounds) {}
    void Play(const std::wstring& alias) override { sounds.PlaySound(alias, false); }
    void Stop(const std::wstring& alias) override { sounds.StopSound(NarrowString(alias), true); }
    void FadeOut(const std::wstring& alias) override { sounds.FadeOutSound(NarrowString(alias), true); }

private:
    CSoundManager& sounds;
};

std::wstring TextAttributeOf(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? Utf8ToWide(value) : std::wstring();
}

std::wstring JoinArguments(const std::vector<std::wstring>& arguments, size_t first) {
    std::wstring joined;
    for (size_t i = first; i < arguments.size(); ++i)
        joined += (i > first ? L"," : L"") + arguments[i];
    return joined;
}

} // namespace

MovieLauncher::MovieLauncher(PlayerManager& players, bool recordOpened, MovieHost movieHost)
    : Screen(L"MovieLauncher"), players(players), recordOpened(recordOpened), host(std::move(movieHost)) {
    if (host.sounds)
        movieSounds = std::make_unique<ManagerSounds>(*host.sounds);
}

MovieLauncher::~MovieLauncher() = default;

bool MovieLauncher::LoadMovieDefinitions(const std::string& path) {
    definitions.clear();
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    const TiXmlElement* movies = document.FirstChildElement("Movies");
    if (!movies)
        return false;
    for (const TiXmlElement* group = movies->FirstChildElement(); group;
         group = group->NextSiblingElement()) {
        const std::wstring groupName = LowerCaseCopyW(Utf8ToWide(group->ValueStr()));
        if (groupName.empty())
            continue;
        for (const TiXmlElement* movie = group->FirstChildElement(); movie;
             movie = movie->NextSiblingElement()) {
            const std::wstring name = LowerCaseCopyW(Utf8ToWide(movie->ValueStr()));
            Definition definition{TextAttributeOf(*movie, "swf"), TextAttributeOf(*movie, "xml"),
                                  TextAttributeOf(*movie, "music")};
            // Incomplete movies are left out; a later definition replaces an earlier one.
            if (name.empty() || definition.swf.empty() || definition.xml.empty())
                continue;
            definitions[groupName][name] = definition;
        }
    }
    return true;
}

void MovieLauncher::LoadResources() {
    PrepareStars();
    if (host.sounds)
        host.sounds->LoadSoundList(SoundListPath);
    Start();
}

void MovieLauncher::PrepareStars() {
    // Looked up here, not as a frame is drawn under the display's lock: a lookup
    // takes the resource manager's, which a loading thread holds as it takes the
    // display's.
    stars = dynamic_cast<MemoryImage*>(TextureManager::Instance().FindImage(StarsImage));
    if (!stars || starsCopy.valid())
        return;
    // The stars are the game's for its whole run: they outlast this thread, which
    // only reads their pixels.
    try {
        starsCopy = std::async(std::launch::async, [picture = stars, format = DefaultHostFormat()] {
            return picture->PrepareNativeCopy(&format);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first draw makes the copy.
    }
}

MemoryImage* MovieLauncher::StarsReadyToDraw() {
    if (!starsCopy.valid())
        return stars;
    try {
        // Made by now as a rule; a machine too busy for that makes this frame wait for it.
        MemoryImage::PreparedNativeCopy copy = starsCopy.get();
        if (stars)
            stars->AdoptNativeCopy(std::move(copy));
    } catch (const std::bad_alloc&) {
        // Left to the draw, as any picture's copy.
    }
    return stars;
}

void MovieLauncher::Start() {
    Sounds().FadeOutAll(true);
    player.reset();
    stopping = false;
    waitingForLoad = true;
    if (arguments.size() >= 3) {
        const std::wstring group = LowerCaseCopyW(arguments[1]);
        const std::wstring movie = LowerCaseCopyW(arguments[2]);
        if (LoadMovieDefinitions(DefinitionsPath)) {
            const Definition* definition = nullptr;
            if (auto found = definitions.find(group); found != definitions.end() && !found->second.empty()) {
                auto named = found->second.find(movie);
                // A movie its group does not define: the group's first one.
                definition = &(named != found->second.end() ? named : found->second.begin())->second;
            }
            if (definition) {
                auto made = std::make_shared<FlashPlayer>(definition->swf, definition->xml,
                                                          host.makeControl ? host.makeControl() : nullptr,
                                                          movieSounds.get());
                made->drawClock = host.drawClock;
                if (made->HasMovieFile())
                    player = std::move(made);
                else
                    OutputDebugFormat("Movie %s cannot be read: the movie is skipped\n",
                                      WideToUtf8(definition->swf).c_str());
                if (!definition->music.empty())
                    Sounds().PlaySound(definition->music, false);
            }
            if (recordOpened) {
                players.UnlockMovie(group, movie);
                // Saved after every unlock, so that an opened movie is never shown again.
                players.SavePlayers();
            }
        }
    }
    nextScreen = arguments.size() >= 4 ? arguments[3] : std::wstring();
    nextArguments = JoinArguments(arguments, 3);
    chain.clear();
    if (nextScreen == L"MovieLauncher")
        chain.assign(arguments.begin() + 3, arguments.end());
    if (nextScreen.empty())
        nextScreen = nextArguments = L"MainMenu";
    if (!player) {
        finished = true;
        return;
    }
    player->CreateWindow(host.area);
    if (chain.empty())
        player->finishCommand = L"load_screen(" + nextArguments + L")";
}

void MovieLauncher::PlayMovie() {
    if (!player) {
        finished = true;
        return;
    }
    TheScreenEnvironment().SetCursor(NoCursor);
    if (player->Play()) {
        player->SetVolumes(host.sfxVolume ? host.sfxVolume() : 1.0,
                           host.musicVolume ? host.musicVolume() : 1.0);
        return;
    }
    finished = true;
}

void MovieLauncher::StopMovie() {
    if (stopping || !player)
        return;
    player->SetPlayState(1);
    stopping = true;
}

void MovieLauncher::Activate(WidgetManager* manager) {
    // No music or commands of a screen: the movie is all it shows.
    AScene::Activate(manager);
    PlayMovie();
}

void MovieLauncher::Deactivate() {
    AScene::Deactivate();
    if (host.sounds)
        host.sounds->UnloadSoundList(SoundListPath);
}

void MovieLauncher::Update() {
    AScene::Update();
    if (player) {
        const bool active = !host.isActive || host.isActive();
        if (stopping) {
            const int state = player->GetPlayState();
            if (state == 0 || state == 2) {
                player->SetPlayState(2);
                if (host.focusGame)
                    host.focusGame();
                if (manager)
                    manager->SetFocus(this);
                stopping = false;
            }
        } else if (active != wasActive) {
            player->SetPlayState(active ? 2 : 0);
        }
        wasActive = active;
        if (active)
            player->Advance(TickMilliseconds);
        if (player->IsAborted()) {
            player.reset();
            if (host.quit)
                host.quit();
            return;
        }
        if (player->IsFinished())
            finished = true;
        MarkDirty();
    }
    if (finished) {
        finished = false;
        if (!chain.empty()) {
            arguments = chain;
            Start();
            PlayMovie();
            return;
        }
        // The player posted the same request at the movie's end: once is enough.
        if (!player || !player->PostedFinishCommand())
            CommandListener::Instance().PostCommand(L"load_screen(" + nextArguments + L")");
        player.reset();
        return;
    }
    if (waitingForLoad && player && player->IsLoaded())
        waitingForLoad = false;
}

void MovieLauncher::Draw(Graphics* g) {
    if (MemoryImage* stars = StarsReadyToDraw()) {
        const bool colorize = g->GetColorizeImages();
        g->SetColorizeImages(false);
        // A picture of the screen's size is copied as it is, no stretched copy made.
        if (stars->GetWidth() == DesignWidth && stars->GetHeight() == DesignHeight)
            g->DrawImage(stars, 0, 0);
        else
            g->DrawImageStretched(stars, 0, 0, DesignWidth, DesignHeight);
        g->SetColorizeImages(colorize);
    }
    if (player)
        player->Draw(g);
}

} // namespace Kit
