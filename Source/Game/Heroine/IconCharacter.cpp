/*
 * Turns a config document into picture states and switches between them while the game runs.
 * LoadResources should come before LoadConfig, because the states look up their pictures among the
 * loaded resources and a state whose picture is not found is dropped. SetState shows a state,
 * starts its effect and arms the return timer; Update later carries out the return and advances
 * the effect, and Draw paints the effect over the picture. The effect pointer is borrowed from the
 * state map, so code that drops a state must clear that pointer first.
 */
#include "Game/Heroine/IconCharacter.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Heroine/Character.h"
#include "Particles/ParticleSystem.h"
#include "libCore/XmlHelpers.h"
#include <tinyxml.h>

namespace Kit {

namespace {

constexpr const char* kGroup = "Character";
constexpr unsigned kDefaultReturnMs = 100;
// Update passes this fixed step whatever time has really gone by, so an effect's speed follows the
// number of updates.
constexpr float kParticleStep = 0.01f;
constexpr float kParticleRate = 20.0f;

std::wstring IconFile(const std::wstring& name, const wchar_t* file) {
    return L"Data/Resources/Character/" + name + L"/" + file;
}

} // namespace

IconCharacter::IconCharacter() {
    returnTimer.SetPeriodMs(kDefaultReturnMs);
}

IconCharacter::~IconCharacter() {
    Unload();
}

bool IconCharacter::LoadResources(const std::wstring& name) {
    Unload();
    CharacterResources& resources = TheCharacterResources();
    if (!resources.AddManifest(NarrowString(IconFile(name, L"resources.xml"))) ||
        !resources.LoadGroup(kGroup))
        return false;
    // Set only after both calls succeed, so that Unload does not release a group that was not
    // loaded.
    resourcesLoaded = true;
    return true;
}

bool IconCharacter::LoadConfig(const std::wstring& name) {
    TiXmlDocument document;
    if (!LoadXmlDocument(IconFile(name, L"config.xml"), document))
        return false;
    return LoadConfigDocument(document);
}

bool IconCharacter::LoadConfigDocument(const TiXmlDocument& document) {
    const TiXmlElement* root = document.FirstChildElement("Character");
    if (!root)
        return true;
    ClearAnimations();
    const TiXmlElement* behaviour = root->FirstChildElement("Behaviour");
    if (!behaviour)
        return true;
    // Zeroed first, so that a home position from an earlier config does not carry over when an
    // attribute is absent.
    homeX = 0;
    homeY = 0;
    GetXmlIntAttr(behaviour, "xdec", homeX);
    GetXmlIntAttr(behaviour, "ydec", homeY);
    SetPosition(homeX, homeY, true);

    CharacterResources& resources = TheCharacterResources();
    bool complete = true;
    for (const TiXmlElement* child = behaviour->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::wstring stateKey = LowerCaseCopyW(WidenString(child->Value()));
        std::wstring imageId;
        GetXmlStringAttr(child, "image", imageId);
        SharedImageRef image = imageId.empty() ? nullptr : resources.FindImage(NarrowString(imageId));
        if (!image) {
            complete = false;
            continue;
        }
        auto action = std::make_shared<Action>();
        // Taken before the picture is added below, so it is the index that picture will get. A
        // child skipped above adds neither a state nor an animation: with Idle, an unknown picture
        // and Happy, Happy's index directly follows Idle's.
        action->animationIndex = GetAnimationCount();
        GetXmlIntAttr(child, "show", action->showTimeMs);
        GetXmlStringAttr(child, "return", action->returnState);
        GetXmlFloatAttr(child, "scale", action->scale);
        int particle = 0;
        GetXmlIntAttr(child, "particle", particle);
        if (particle > 0) {
            action->particle = resources.MakeParticles(particle);
            if (action->particle) {
                action->particle->SetUpdateRate(kParticleRate);
                action->particle->MoveEmitter(static_cast<float>(homeX), static_cast<float>(homeY), false);
            }
        }
        // A later state of the same name replaces the earlier one; the effect
        // drawn now may belong to it.
        auto earlier = states.find(stateKey);
        if (earlier != states.end() && earlier->second->particle.get() == currentParticle)
            currentParticle = nullptr;
        // This may release the last reference to the earlier Action and destroy its effect, which
        // is why the pointer check comes before it.
        states[stateKey] = std::move(action);
        AddAnimationWithOffset(image, 0, 0, 1.0f, true);
    }
    return complete;
}

void IconCharacter::Unload() {
    ClearAnimations();
    // The pointer leads into an Action that the next line destroys. A second Unload in a row finds
    // the containers empty and skips the group.
    currentParticle = nullptr;
    states.clear();
    stateName.clear();
    pendingReturn.clear();
    if (resourcesLoaded)
        TheCharacterResources().UnloadGroup(kGroup);
    resourcesLoaded = false;
}

const IconCharacter::Action* IconCharacter::FindState(const std::wstring& name) const {
    // Keys are stored in lower case, so "Happy" and "happy" find the same state. The result
    // belongs to the map and is valid until Unload or until a state of that name is loaded again.
    auto found = states.find(LowerCaseCopyW(name));
    return found == states.end() ? nullptr : found->second.get();
}

void IconCharacter::ShowAnimation(int index, float scale) {
    SelectAnimation(index);
    SetScale(scale);
    SetPosition(homeX, homeY, true);
    SetLoopRange(true);
    Play();
}

void IconCharacter::SetState(const std::wstring& state) {
    const std::wstring key = LowerCaseCopyW(state);
    auto found = states.find(key);
    if (found == states.end())
        return;
    Action& action = *found->second;
    stateName = key;
    ShowAnimation(action.animationIndex, action.scale);
    // A state without an effect leaves one that is already running to finish by itself.
    if (action.particle) {
        currentParticle = action.particle.get();
        currentParticle->StartAt(static_cast<float>(homeX), static_cast<float>(homeY));
    }
    if (action.showTimeMs > 0) {
        // With show="1500" on Happy the period becomes 1500 and "happy" is remembered; its return
        // state is looked up only when the timer fires.
        returnTimer.SetPeriodMs(static_cast<unsigned>(action.showTimeMs));
        pendingReturn = key;
    }
}

void IconCharacter::Update() {
    ImageObject::Update();
    // The timer is ticked only while a return is waiting.
    if (!pendingReturn.empty() && returnTimer.Tick()) {
        if (const Action* pending = FindState(pendingReturn)) {
            if (const Action* target = FindState(pending->returnState)) {
                stateName = LowerCaseCopyW(pending->returnState);
                // The return does not go through SetState: the target is shown at scale 1 and its
                // own scale, effect and show time are not applied, so one return does not start
                // another.
                ShowAnimation(target->animationIndex, 1.0f);
            }
        }
        // Cleared even when the return state is unknown; the picture then stays and the return is
        // not tried again.
        pendingReturn.clear();
    }
    if (currentParticle) {
        currentParticle->Update(kParticleStep);
        // A stopped effect is kept until its last particle has gone. Only the pointer is dropped
        // here; the Action still owns the system, and SetState can start it again.
        if (currentParticle->GetAge() == Particles::ParticleSystem::kStoppedAge &&
            currentParticle->GetAliveCount() == 0)
            currentParticle = nullptr;
    }
}

void IconCharacter::Draw(Graphics* g) {
    ImageObject::Draw(g);
    if (currentParticle)
        currentParticle->Render(g);
}

} // namespace Kit
