// Renders particle templates into a PNG: one row per template, one column per
// frame, each frame showing the emitter after a number of 0.05 s steps. Emitters
// are drawn on a display image, as in the game, so that stretched sprites take
// their colour and the additive mode.
//
//   kit_particlestrip [--steps N] [--every K] [--cell W H] [--seed S] [--root DIR]
//                     --out sheet.png template.psi [template.psi ...]
//
// N steps (24) are run and every K-th (3) is drawn; row r runs from seed S + r. Sprite names in the files are
// found below DIR (the folder holding Data/, by default the current one).
// Templates with a path start on it; the path, or else the clip polygon, or else
// the emitter's place is centred in its cell.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Resources/SharedImages.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "Platform/Window.h"
#include "common/PngWriter.h"
#include "common/SheetFont.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Particles::ParticleSystem;

constexpr int kLabelWidth = 120;
constexpr int kHeaderHeight = 16;
const Kit::Color kBackground(40, 44, 62);
const Kit::Color kLabelColor(235, 225, 200);

struct Options {
    int steps = 24;
    int every = 3;
    int cellWidth = 160;
    int cellHeight = 160;
    uint32_t seed = 2024;
    std::string root = ".";
    std::string out;
    std::vector<std::string> templates;
};

bool ParseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int& out) {
            if (i + 1 >= argc)
                return false;
            out = std::atoi(argv[++i]);
            return true;
        };
        int seed = 0;
        if (arg == "--steps") {
            if (!number(o.steps))
                return false;
        } else if (arg == "--every") {
            if (!number(o.every))
                return false;
        } else if (arg == "--cell") {
            if (!number(o.cellWidth) || !number(o.cellHeight))
                return false;
        } else if (arg == "--seed") {
            if (!number(seed))
                return false;
            o.seed = static_cast<uint32_t>(seed);
        } else if (arg == "--root" && i + 1 < argc) {
            o.root = argv[++i];
        } else if (arg == "--out" && i + 1 < argc) {
            o.out = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            o.templates.push_back(arg);
        }
    }
    return !o.out.empty() && !o.templates.empty() && o.steps > 0 && o.every > 0 && o.cellWidth > 0 &&
           o.cellHeight > 0 && o.cellWidth <= 2048 && o.cellHeight <= 2048 && o.steps / o.every <= 64;
}

// Sprite names of the files ("Data\Particles\dot.png") below the root folder.
std::shared_ptr<Kit::Image> LoadSpriteBelow(const std::string& root, const std::string& name) {
    std::string path = root + "/" + name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::shared_ptr<Kit::Image>(Kit::GetDefaultSharedImageStore().GetImage(path, true));
}

// The point of a template that goes to the middle of its cell.
Kit::Vec2 Anchor(const ParticleSystem& system) {
    const Particles::PointList& shape =
        system.GetPath().Points().size() >= 2 ? system.GetPath().Points() : system.GetClipPolygon();
    if (shape.size() >= 2) {
        int left = shape[0].x, top = shape[0].y, right = left, bottom = top;
        for (const Kit::Point& p : shape) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return Kit::Vec2((left + right) * 0.5f, (top + bottom) * 0.5f);
    }
    float x = 0, y = 0;
    system.GetEmitterPosition(x, y);
    return Kit::Vec2(x, y);
}

// The base name of a path, upper-cased for the label font.
std::string Label(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// One template's row: the emitter run step by step, drawn into every frame's cell.
bool DrawRow(Kit::Image* target, const Options& o, const std::string& file, int row) {
    const int top = kHeaderHeight + row * o.cellHeight;
    ParticleSystem system(file);
    if (!system.IsLoaded()) {
        std::fprintf(stderr, "%s: not a particle file\n", file.c_str());
        return false;
    }
    Kit::Graphics labels(target);
    labels.SetColor(kLabelColor);
    Kit::Tools::DrawLabel(labels, 6, top + o.cellHeight / 2 - 5, Label(file));

    const Kit::Vec2 anchor = Anchor(system);
    Particles::SeedParticleRandom(o.seed + static_cast<uint32_t>(row));
    system.StartOnPath(Particles::kPathKeepMode);
    if (!system.IsOnPath()) {
        float x = 0, y = 0;
        system.GetEmitterPosition(x, y);
        system.StartAt(x, y);
    }
    int column = 0;
    for (int step = 1; step <= o.steps; ++step) {
        system.Step(1.0f / Particles::kTemplateStepsPerSecond);
        if (step % o.every != 0)
            continue;
        const int left = kLabelWidth + column * o.cellWidth;
        Kit::Graphics g(target);
        g.ClipRect(left + 1, top + 1, o.cellWidth - 2, o.cellHeight - 2);
        g.Translate(left + o.cellWidth / 2 - static_cast<int>(anchor.x),
                    top + o.cellHeight / 2 - static_cast<int>(anchor.y));
        system.Render(&g);
        ++column;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArguments(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: kit_particlestrip [--steps N] [--every K] [--cell W H] [--seed S] [--root DIR]\n"
                     "                         --out sheet.png template.psi [template.psi ...]\n");
        return 2;
    }
    const int frames = o.steps / o.every;
    const int width = kLabelWidth + frames * o.cellWidth;
    const int height = kHeaderHeight + static_cast<int>(o.templates.size()) * o.cellHeight;

    Kit::BasicDisplayHost host;
    host.width = width;
    host.height = height;
    Platform::NullWindow window;
    window.Create(Platform::WindowSettings{});
    Kit::DDInterface display(&host);
    if (display.Init(&window, true) != Kit::RESULT_OK || !display.GetScreenImage()) {
        std::fprintf(stderr, "no display to draw on\n");
        return 1;
    }
    Kit::DDImage* target = display.GetScreenImage();
    Particles::SetSpriteLoader([&o](const std::string& name) { return LoadSpriteBelow(o.root, name); });

    Kit::Graphics g(target);
    g.SetColor(Kit::Color(24, 26, 36));
    g.FillRect(0, 0, width, height);
    g.SetColor(kBackground);
    for (size_t row = 0; row < o.templates.size(); ++row)
        for (int column = 0; column < frames; ++column)
            g.FillRect(kLabelWidth + column * o.cellWidth + 1,
                       kHeaderHeight + static_cast<int>(row) * o.cellHeight + 1, o.cellWidth - 2,
                       o.cellHeight - 2);
    g.SetColor(kLabelColor);
    for (int column = 0; column < frames; ++column)
        Kit::Tools::DrawLabel(g, kLabelWidth + column * o.cellWidth + 6, 4,
                              "STEP " + std::to_string((column + 1) * o.every));

    bool ok = true;
    for (size_t row = 0; row < o.templates.size(); ++row)
        ok &= DrawRow(target, o, o.templates[row], static_cast<int>(row));
    Particles::SetSpriteLoader(nullptr);

    std::string error;
    if (!Kit::Tools::WritePng(o.out, target->GetBits(), width, height, width, false, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu templates, %d frames of %d steps each\n", o.out.c_str(), o.templates.size(), frames,
                o.every);
    return ok ? 0 : 1;
}
