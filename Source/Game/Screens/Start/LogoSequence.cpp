/*
 * Plays the start's logos in turn, with one index walking through the list that LoadLogoList
 * fills. Start must run before OnAdded, which begins the first logo; after that Update watches the
 * current logo and begins the next once it is no longer active. The two atomic flags carry the
 * state to the loading thread: one is set when the last logo has faded in, the other when all is
 * over.
 */
#include "Game/Screens/Start/LogoSequence.h"

#include "Framework/Widgets/WidgetManager.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

// The logos lie above the title screen beneath them.
constexpr int LogoOrder = 4;

} // namespace

LogoSequence::LogoSequence(TransitionHost& host, LogoImageLoader loadImage)
    : host(host), loadImage(std::move(loadImage)) {}

LogoSequence::~LogoSequence() {
    OnRemoved();
}

void LogoSequence::LoadLogoList(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return;
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    for (const TiXmlElement* element = root->FirstChildElement("Logo"); element;
         element = element->NextSiblingElement("Logo")) {
        auto logo = std::make_shared<FadeTransitions>(host);
        // A logo left out takes no index, so lastLogo always names the last one kept.
        if (!logo->LoadStep(element, loadImage))
            continue;
        logo->Init(host, this, nullptr);
        logo->zOrder = LogoOrder;
        logos.push_back(std::move(logo));
        lastLogo = static_cast<int>(logos.size()) - 1;
    }
}

void LogoSequence::Start() {
    LoadLogoList(StudioLogoList);
    LoadLogoList(LogoList);
    if (logos.empty()) {
        // Nothing to show: the start goes on at once.
        allLogosShown = true;
        finished = true;
        return;
    }
    Sounds().PlaySound(L"MUSIC_START", false);
}

// The screen is captured before the logo joins the widget manager; that picture is what it fades
// in over. Without a manager the logo is only prepared.
void LogoSequence::Begin(FadeTransitions& logo, bool overLastPicture) {
    logo.Init(host, this, nullptr);
    if (overLastPicture)
        logo.CaptureScreen();
    if (!manager)
        return;
    manager->AddWidget(&logo);
    manager->SetFocus(&logo);
}

void LogoSequence::OnAdded(WidgetManager& widgets) {
    manager = &widgets;
    if (!logos.empty() && !finished)
        Begin(*logos[static_cast<size_t>(currentLogo)], false);
}

// May run more than once, from the logo screen's removal and from both destructors: a logo without
// a manager is passed over.
void LogoSequence::OnRemoved() {
    for (const auto& logo : logos)
        if (logo->manager)
            logo->manager->RemoveWidget(logo.get());
    manager = nullptr;
}

bool LogoSequence::Update(bool shutdown) {
    if (shutdown)
        finished = true;
    if (finished || logos.empty())
        return false;
    FadeTransitions& logo = *logos[static_cast<size_t>(currentLogo)];
    if (logo.IsActive())
        return false;
    logo.SetVisible(false);
    logo.ClearImages();
    // With three logos lastLogo is 2: the index goes 0, 1, 2, and the end of logo 2 finishes the
    // sequence. Earlier logos stay in the widget manager, hidden and without pictures, until
    // OnRemoved.
    if (currentLogo >= lastLogo) {
        allLogosShown = true;
        finished = true;
        Sounds().PlaySound(L"MUSIC_LOADING");
        return true;
    }
    ++currentLogo;
    Begin(*logos[static_cast<size_t>(currentLogo)], true);
    return false;
}

void LogoSequence::TransitionShown(Transitions* transition) {
    if (auto* logo = dynamic_cast<FadeTransitions*>(transition))
        logo->DropSnapshot();
    if (currentLogo == lastLogo)
        allLogosShown = true;
}

} // namespace Kit
