/*
 * Gives command-line tools a stage around the code they run, and writes the pictures that result.
 * StartTool comes first, since it enters the root folder against which relative paths such as
 * Data/Particles are then resolved. The resource, sound and particle classes install a service on
 * construction and set it back to null on destruction, so two of one kind should not live at once.
 * Panels and frames are drawn in memory and reach the disk through WritePicture, which reports a
 * failure on stderr.
 */
#include "common/HeadlessTool.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Particles/ParticleSystem.h"
#include "common/PngWriter.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"

#include <cstdio>
#include <filesystem>

namespace Kit::Tools {

// An option counts only with an argument after it, so a trailing --root falls through to the usage
// text and code 2. That next argument is taken as the value whatever it looks like. Of several OUT
// arguments the last one stays.
int StartTool(int argc, char** argv, const char* tool, const char* usage, ToolOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            options.root = argv[++i];
        } else if (options.values.count(arg) && i + 1 < argc) {
            options.values[arg] = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            options.out = arg;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    // OUT is resolved while the caller's working folder is still current; after the change below,
    // a relative path would land under the root instead.
    options.out = std::filesystem::absolute(options.out).string();
    std::error_code error;
    std::filesystem::current_path(options.root, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot enter %s\n", tool, options.root.c_str());
        return 1;
    }
    return 0;
}

ToolResources::ToolResources(std::string tool) : tool(std::move(tool)) {
    SetSceneImageSource(&images);
}

ToolResources::~ToolResources() {
    // The source points at a member of this object, so it is cleared before the members are
    // destroyed.
    SetSceneImageSource(nullptr);
}

bool ToolResources::Load(const std::string& manifest, std::initializer_list<const char*> groups) {
    bool loaded = manager.ParseResourcesFile(manifest);
    // The loop condition carries the result: a manifest that fails skips all groups, and a group
    // that fails ends the loop, so the error text is read before anything else is loaded.
    for (auto group = groups.begin(); loaded && group != groups.end(); ++group)
        loaded = manager.LoadGroup(*group);
    if (!loaded)
        std::fprintf(stderr, "%s: %s: %s\n", tool.c_str(), manifest.c_str(), manager.GetErrorText().c_str());
    return loaded;
}

ToolSounds::ToolSounds(bool printed) : printed(printed) {
    SetSoundService(this);
}

ToolSounds::~ToolSounds() {
    SetSoundService(nullptr);
}

void ToolSounds::PlaySound(const std::wstring& alias, bool, int) {
    if (printed && !alias.empty())
        std::printf("tick %d: sound %s\n", tick, NarrowString(alias).c_str());
}

PrintedCommands::PrintedCommands(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names)
        CommandListener::Instance().RegisterCommand(name, this, L"");
}

PrintedCommands::~PrintedCommands() {
    // The constructor registered this object by pointer, so the registration has to end with it.
    CommandListener::Instance().UnregisterHandler(this);
}

void PrintedCommands::HandleCommand(const std::wstring& name, const std::wstring& arguments) {
    std::printf("tick %d: command %s(%s)\n", tick, NarrowString(name).c_str(),
                NarrowString(arguments).c_str());
}

ParticleTemplates::ParticleTemplates(const char* tool, const std::vector<int>& numbers) {
    for (int n : numbers) {
        char name[64];
        // The number is padded to two digits: 7 gives particle07.psi and 12 gives particle12.psi.
        std::snprintf(name, sizeof name, "Data/Particles/particle%02d.psi", n);
        auto system = std::make_unique<Particles::ParticleSystem>(name);
        if (system->IsLoaded())
            templates[n] = std::move(system);
        else
            std::fprintf(stderr, "%s: %s does not load\n", tool, name);
    }
    // Installed even when some templates failed to load; GetParticleTemplate answers null for
    // those numbers.
    SetGameServices(this);
}

ParticleTemplates::ParticleTemplates(const char* tool, int first, int last)
    : ParticleTemplates(tool, [first, last] {
          std::vector<int> numbers;
          // Both ends are included: 3 to 5 gives 3, 4 and 5. With last below first the list stays
          // empty.
          for (int n = first; n <= last; ++n)
              numbers.push_back(n);
          return numbers;
      }()) {}

ParticleTemplates::~ParticleTemplates() {
    SetGameServices(nullptr);
}

// The map keeps ownership, so the pointer is good only while this object lives.
const Particles::ParticleSystem* ParticleTemplates::GetParticleTemplate(int index) const {
    const auto it = templates.find(index);
    return it == templates.end() ? nullptr : it->second.get();
}

MemoryImage StripPanel(int width, int height, int floorY, const std::function<void(Graphics*)>& draw,
                       int tick, int timeY, const std::string& caption) {
    MemoryImage image;
    image.Create(width, height);
    Graphics g(&image);
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, width, height);
    g.SetColor(Color(214, 196, 170));
    // The floor starts 4 pixels above floorY and runs to the bottom edge: with height 200 and
    // floorY 150 it covers 54 rows from 146.
    g.FillRect(0, floorY - 4, width, height - floorY + 4);
    draw(&g);
    // The frame and the labels come after draw so that the stage cannot cover them.
    g.SetColor(Color(74, 48, 33));
    g.DrawRect(0, 0, width - 1, height - 1);
    char time[32];
    std::snprintf(time, sizeof time, "%.2f S", tick / 100.0);
    DrawLabel(g, 8, timeY, time);
    DrawLabel(g, 8, height - 20, caption);
    return image;
}

bool WritePicture(const char* tool, const std::string& path, const uint32_t* pixels, int width, int height) {
    if (WritePng(path, pixels, width, height, width, false))
        return true;
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return false;
}

bool WritePicture(const char* tool, const std::string& path, MemoryImage& picture) {
    return WritePicture(tool, path, picture.GetBits(), picture.GetWidth(), picture.GetHeight());
}

bool WriteStrip(const char* tool, const std::string& path, std::vector<MemoryImage>& panels) {
    // The first panel sets the size for all: three panels 100 wide make a strip of 300, the third
    // starting at 200.
    const int panelWidth = panels.empty() ? 0 : panels.front().GetWidth();
    const int height = panels.empty() ? 0 : panels.front().GetHeight();
    MemoryImage strip;
    strip.Create(panelWidth * static_cast<int>(panels.size()), height);
    Graphics g(&strip);
    for (size_t i = 0; i < panels.size(); ++i)
        g.DrawImage(&panels[i], static_cast<int>(i) * panelWidth, 0);
    return WritePicture(tool, path, strip);
}

std::string WriteFrames(const char* tool, const std::string& folder, std::vector<MemoryImage>& frames,
                        int columns) {
    const std::filesystem::path out(folder);
    std::error_code error;
    // A folder that cannot be made is not reported here; the first picture written into it fails
    // and is reported instead.
    std::filesystem::create_directories(out, error);
    const int width = frames.empty() ? 0 : frames.front().GetWidth();
    const int height = frames.empty() ? 0 : frames.front().GetHeight();
    // Rounds up to keep a partly filled last row: 7 frames in 3 columns give (7 + 3 - 1) / 3 = 3
    // rows. As a divisor, columns must be at least 1.
    const int rows = static_cast<int>((frames.size() + size_t(columns) - 1) / size_t(columns));
    MemoryImage sheet;
    // A gap of 8 pixels stands before each column and after the last: 3 columns of 100 need 300 +
    // 4 * 8 = 332.
    sheet.Create(columns * width + (columns + 1) * 8, rows * height + (rows + 1) * 8);
    sheet.Clear();
    Graphics g(&sheet);
    g.SetColor(Color(74, 48, 33));
    g.FillRect(0, 0, sheet.GetWidth(), sheet.GetHeight());
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string path = (out / ("frame_" + std::to_string(i + 1) + ".png")).string();
        // The first failure ends the work: frames already written stay in the folder and no sheet
        // is made.
        if (!WritePicture(tool, path, frames[i]))
            return std::string();
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        g.DrawImage(&frames[i], 8 + column * (width + 8), 8 + row * (height + 8));
    }
    const std::string examplePath = (out / "example.png").string();
    return WritePicture(tool, examplePath, sheet) ? examplePath : std::string();
}

} // namespace Kit::Tools
