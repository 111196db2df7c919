#pragma once
// What the headless tools share around their own staging: the command line
// ([OUT] [--root DIR] and options of their own) and the data's root as the
// working folder, the resource manager serving the scene's pictures, sounds and
// console commands printed with the tick, the particle templates of Data/Particles
// and the pictures written as PNG. Each message starts with the tool's name.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/CommandHandler.h"
#include "libCore/ShellServices.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Particles {
class ParticleSystem;
}

namespace Kit::Tools {

// The command line: OUT, --root DIR and the tool's own "--name VALUE" options
// (preset in `values` with their defaults; no others are taken).
struct ToolOptions {
    std::string out;
    std::string root = ".";
    std::map<std::string, std::string> values;
};

// Reads the command line into `options`, makes OUT absolute and enters the root.
// 0 to go on; otherwise the exit code: 2 after printing `usage`, 1 when the root
// cannot be entered.
int StartTool(int argc, char** argv, const char* tool, const char* usage, ToolOptions& options);

// The tool's resource manager, serving the scene's pictures while it lives.
class ToolResources {
public:
    explicit ToolResources(std::string tool);
    ~ToolResources();
    ToolResources(const ToolResources&) = delete;
    ToolResources& operator=(const ToolResources&) = delete;

    // Reads a manifest and loads its groups in turn; false, with "tool: manifest:
    // reason" printed, at the first that fails.
    bool Load(const std::string& manifest, std::initializer_list<const char*> groups);
    ResourceManager& Manager() { return manager; }

private:
    std::string tool;
    ResourceManager manager;
    ResourceSceneImages images{manager};
};

// The sound service while it lives: quiet, or printing each sound with the tick.
class ToolSounds : public SoundService {
public:
    explicit ToolSounds(bool printed);
    ~ToolSounds() override;
    ToolSounds(const ToolSounds&) = delete;
    ToolSounds& operator=(const ToolSounds&) = delete;

    void PlaySound(const std::wstring& alias, bool overlap, int variant) override;
    void PlaySoundNoPause(const std::string&, bool, int) override {}
    void StopSound(const std::string&, bool) override {}
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring&) const override { return true; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}

    int tick = 0;

private:
    bool printed;
};

// Prints the named commands the stage sends to the rest of the game, with the tick.
class PrintedCommands : public CommandHandler {
public:
    explicit PrintedCommands(std::initializer_list<const wchar_t*> names);
    ~PrintedCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override;

    int tick = 0;
};

// The particle templates Data/Particles/particleNN.psi of the numbers given, as
// the game services' templates while it lives; one that does not load is
// reported and left out.
class ParticleTemplates : public GameServices {
public:
    ParticleTemplates(const char* tool, const std::vector<int>& numbers);
    // Those numbered first to last.
    ParticleTemplates(const char* tool, int first, int last);
    ~ParticleTemplates() override;
    ParticleTemplates(const ParticleTemplates&) = delete;
    ParticleTemplates& operator=(const ParticleTemplates&) = delete;

    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override;
    bool Is3DMode() const override { return false; }

private:
    std::map<int, std::unique_ptr<Particles::ParticleSystem>> templates;
};

// A moment of a strip: a cream wall over a floor from floorY, the stage drawn by
// `draw`, an ink frame, the tick's time ("1.25 S") at (8, timeY) and the caption
// at the bottom.
MemoryImage StripPanel(int width, int height, int floorY, const std::function<void(Graphics*)>& draw,
                       int tick, int timeY, const std::string& caption);

// Writes the picture (its alpha dropped) as PNG; false, with "tool: cannot write
// PATH" printed, when it cannot.
bool WritePicture(const char* tool, const std::string& path, MemoryImage& picture);
bool WritePicture(const char* tool, const std::string& path, const uint32_t* pixels, int width, int height);

// Writes panels of one size side by side as one picture.
bool WriteStrip(const char* tool, const std::string& path, std::vector<MemoryImage>& panels);

// Writes the frames of one size into `folder` as frame_1.png, frame_2.png, ...
// and all of them in rows of `columns` on a dark sheet as example.png. The sheet's
// path, or empty when a picture cannot be written.
std::string WriteFrames(const char* tool, const std::string& folder, std::vector<MemoryImage>& frames,
                        int columns);

} // namespace Kit::Tools
