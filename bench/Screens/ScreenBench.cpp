// The sample screen folder (Data/Resources/Screens/SampleStreet): loading it as the
// screen loader does (its manifest, its group, layout, scene images with the text
// hints, background animations), and one tick and one frame of the loaded screen
// drawn onto a 1024 x 768 picture.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/ShellServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// The game's resources and texts on the sample data, for the whole program.
struct SampleData {
    SampleData() {
        std::filesystem::current_path(KIT_SOURCE_DIR);
        Kit::TheResourceManager = &resources;
        ok = resources.ParseResourcesFile("Data/Properties/resources.xml") && resources.LoadGroup("Init");
        Kit::BindCoreToResources(&resources);
        Kit::SetSceneImageSource(&images);
        texts.LoadStrings("Data/Resources/Strings.xml");
        Kit::SetTextService(&texts);
    }
    Kit::SharedImageStore store;
    Kit::CResourceManager resources{&store};
    Kit::ResourceSceneImages images{resources};
    Kit::TextManager texts;
    bool ok = false;
};

SampleData& Data() {
    static SampleData data;
    return data;
}

void BM_LoadSampleScreenFolder(benchmark::State& state) {
    SampleData& data = Data();
    if (!data.ok) {
        state.SkipWithError("the sample data did not load");
        return;
    }
    for (auto _ : state) {
        auto screen = std::make_unique<Kit::Screen>(L"SampleStreet");
        screen->LoadScreenFolder({});
        benchmark::DoNotOptimize(screen->sceneObjects.Size());
        state.PauseTiming();
        screen.reset();
        data.resources.UnloadGroup("SampleStreet");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSampleScreenFolder)->Unit(benchmark::kMillisecond);

void BM_UpdateAndDrawSampleScreen(benchmark::State& state) {
    SampleData& data = Data();
    if (!data.ok) {
        state.SkipWithError("the sample data did not load");
        return;
    }
    Kit::Screen screen(L"SampleStreet");
    screen.LoadScreenFolder({});
    screen.textHints[L"welcome"]->SetAlpha(255);
    Kit::MemoryImage frame;
    frame.Create(1024, 768);
    Kit::Graphics g(&frame);
    for (auto _ : state) {
        screen.Update();
        screen.Draw(&g);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(screen.sceneObjects.Size());
}
BENCHMARK(BM_UpdateAndDrawSampleScreen)->Unit(benchmark::kMicrosecond);

} // namespace
