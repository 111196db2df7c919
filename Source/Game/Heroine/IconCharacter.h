#pragma once

#include "Game/Heroine/HeroineServices.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/TimerCounter.h"

#include <map>
#include <memory>
#include <string>

class TiXmlDocument;

namespace Particles {
class ParticleSystem;
}

namespace Kit {

// The heroine's portrait in a corner of the shops served with the cursor. It
// shows one of its states ("idle", "happy", "angry", ...), each a picture with an
// optional scale and particle effect; `icon_state` selects one, and a state with
// a show time goes back by itself to its return state once that time is up.
//
// Files under "Data/Resources/Character/<name>/": resources.xml (the pictures,
// group "Character") and config.xml:
//
//   <Character>
//     <Behaviour xdec="16" ydec="600">
//       <Idle image="IMAGE_ICON_IDLE"/>
//       <Happy image="IMAGE_ICON_HAPPY" show="1500" return="idle" scale="1.1" particle="3"/>
//     </Behaviour>
//   </Character>
//
// Every child of "Behaviour" is a state named by its tag, lower-cased. The
// resources come through TheCharacterResources (tests install their own).
class IconCharacter : public ImageObject, public HeroineIcon {
public:
    // One state: its picture's animation index, how long it shows before the
    // return (0: it stays), its scale, where it returns to and its effect.
    struct Action {
        int animationIndex = -1;
        int showTimeMs = 0;
        float scale = 1.0f;
        std::wstring returnState;
        std::unique_ptr<Particles::ParticleSystem> particle;
    };

    IconCharacter();
    ~IconCharacter() override;

    // Unloads first, then adds the manifest and loads the group "Character".
    bool LoadResources(const std::wstring& name) override;
    // Reads the states; false when the file does not read or a state names no
    // known picture (the other states stay loaded).
    bool LoadConfig(const std::wstring& name) override;
    // The same from the file's document.
    bool LoadConfigDocument(const TiXmlDocument& document);
    void Unload() override;
    // A name not among the states changes nothing.
    void SetState(const std::wstring& state) override;

    void Update() override;
    void Draw(Graphics* g) override;

    // The state last selected; empty before the first.
    const std::wstring& GetStateName() const { return stateName; }
    size_t GetStateCount() const { return states.size(); }
    const Action* FindState(const std::wstring& name) const;
    // The effect drawn now; null when none runs.
    const Particles::ParticleSystem* GetCurrentParticle() const { return currentParticle; }
    // Whose return is due when the return timer fires; empty when none is.
    const std::wstring& GetPendingReturn() const { return pendingReturn; }

private:
    void ShowAnimation(int index, float scale);

    TimerCounter returnTimer;
    std::map<std::wstring, std::shared_ptr<Action>> states;
    std::wstring stateName;
    std::wstring pendingReturn;
    Particles::ParticleSystem* currentParticle = nullptr;
    bool resourcesLoaded = false;
    int homeX = 0;
    int homeY = 0;
};

} // namespace Kit
