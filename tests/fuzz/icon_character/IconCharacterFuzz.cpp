// Reads arbitrary bytes as the heroine portrait's config.xml and plays it: every
// state the file names and every state it returns to selected in turn, a few
// seconds of ticks after each so that show times run out and the returns and the
// effects happen, and a draw. Every image id finds the same small picture; every
// particle template number gives an empty effect.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/IconCharacter.h"
#include "Particles/ParticleSystem.h"

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class AnyIdResources : public Kit::CharacterResources {
public:
    AnyIdResources() {
        picture = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(24 * 16, 0xc0ff8040u);
        picture->SetBits(pixels.data(), 24, 16, true);
    }
    bool AddManifest(const std::string&) override { return true; }
    bool LoadGroup(const std::string&) override { return true; }
    void UnloadGroup(const std::string&) override {}
    Kit::SharedImageRef FindImage(const std::string& id) override { return id.empty() ? nullptr : picture; }
    std::unique_ptr<Particles::ParticleSystem> MakeParticles(int) override {
        return std::make_unique<Particles::ParticleSystem>();
    }

private:
    Kit::SharedImageRef picture;
};

// The longest show time played out: ticks of the game's 10 ms.
constexpr int kTicksPerState = 300;
// Enough states to play; bigger files only repeat the work.
constexpr size_t kMostStates = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnyIdResources resources;
    static bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    Kit::SetCharacterResources(&resources);

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    // The names to select: the game's, then each state of the file and where it returns to.
    std::vector<std::wstring> names = {L"idle", L"Happy", L"ANGRY", L""};
    if (const TiXmlElement* root = document.FirstChildElement("Character"))
        if (const TiXmlElement* behaviour = root->FirstChildElement("Behaviour"))
            for (const TiXmlElement* child = behaviour->FirstChildElement();
                 child && names.size() < kMostStates; child = child->NextSiblingElement()) {
                names.push_back(Kit::WidenString(child->Value()));
                if (const char* back = child->Attribute("return"))
                    names.push_back(Kit::WidenString(back));
            }

    Kit::MemoryImage target;
    target.Create(160, 120);
    Kit::Graphics g(&target);
    {
        Kit::IconCharacter icon;
        icon.LoadResources(L"Fuzz");
        icon.LoadConfigDocument(document);
        for (const std::wstring& name : names) {
            icon.SetState(name);
            for (int tick = 0; tick < kTicksPerState; ++tick)
                icon.Update();
            icon.Draw(&g);
        }
        // Read again over the states loaded (the effect shown may be replaced).
        icon.SetState(names.back());
        icon.LoadConfigDocument(document);
        icon.Update();
        icon.Draw(&g);
    }
    Kit::SetCharacterResources(nullptr);
    return 0;
}
