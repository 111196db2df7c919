// Composing and drawing a five-layer cake (a 200 x 200 picture of five 160 x 160
// layers: two cake tiers of one component, the icing, two toppings placed by their
// count, one of them turned and scaled): the cake made from its template, every
// component added by the rules with the picture redrawn after each, and the
// picture redrawn alone.
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/ProductManager.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/XmlHelpers.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Loads a small bakery catalogue from XML text and times the product code on it, with generated
// pictures in place of image files. Setup installs this image source, then loads the components,
// the configuration and the templates, and its destructor undoes that. Each benchmark holds one
// Setup outside its timed loop. One creates the product "Five" in every pass, the other creates it
// once and only redraws it.
class BenchImages : public SceneImageSource {
public:
    SharedImageRef GetImage(const std::string& id) override {
        // The lookup inserts an empty reference for a new id, which is filled below. Later
        // requests for that id share the same image.
        SharedImageRef& image = images[id];
        if (!image) {
            image = std::make_shared<MemoryImage>();
            std::vector<uint32_t> pixels(160 * 160);
            // Every seventh pixel is half transparent, the others opaque, so blending has both to
            // handle. The colour grows from the length of the id: for "CB", pixel 8 is 0xff000000
            // + 2 * 0x102030 + 8 = 0xff204068. Ids of equal length get equal pictures.
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = (i % 7 == 0 ? 0x80000000u : 0xff000000u) |
                            static_cast<uint32_t>(id.size() * 0x102030u + i);
            image->SetBits(pixels.data(), 160, 160, true);
        }
        return image;
    }
    std::map<std::string, SharedImageRef> images;
};

const char* const kComponents = R"(<BakeryComponents>
  <Cake name="Vanilla" price="3"><Images><Bottom id="CB"/><Top id="CTOP"/></Images></Cake>
  <Frosting name="Pink" price="2"><Images><Icing id="FICE"/></Images></Frosting>
  <Topping name="Cherry" price="1"><Images><Topping id="TOPC"/></Images></Topping>
  <Topping name="Candle" price="1"><Images><Topping id="TOPCA"/></Images></Topping></BakeryComponents>)";
// Counted from zero, the two Topping objects stand at 3 and 4, the numbers used in AddCountOrder.
// An object inserted before them would shift those positions.
const char* const kConfigs = R"(<BakeryConfigs><Cake id="Cake" width="200" height="200"><ImagesOrder>
  <Object type="Cake" image="Bottom" xdec="20" ydec="40"/><Object type="Cake" image="Top" xdec="20" ydec="10"/>
  <Object type="Frosting" image="Icing" xdec="20" ydec="5"/>
  <Object type="Topping" image="Topping" xdec="0" ydec="0"/>
  <Object type="Topping" image="Topping" xdec="40" ydec="0" rotate="15" scale="0.8"/></ImagesOrder>
  <TypesOrder><Cake order="0"/><Frosting order="1"/><Topping order="2"/></TypesOrder>
  <AddCountOrder><Topping count="2" indexes="4"/><Topping count="3" indexes="3, 4"/></AddCountOrder></Cake></BakeryConfigs>)";
// Refers to the other two texts by name: "Cake" is the id of the configuration, and the parts
// carry the names of the components.
const char* const kTemplates = R"(<BakeryTemplates><Five id="Five" definition="Cake"><Cake name="Vanilla"/>
  <Frosting name="Pink"/><Topping name="Cherry"/><Topping name="Candle"/></Five></BakeryTemplates>)";

// The document is local, so the root element and all below it are valid only while load runs.
template <class Load> void LoadText(const char* text, Load load) {
    TiXmlDocument document;
    ParseXmlDocument(text, document);
    load(document.RootElement());
}

struct Setup {
    Setup() {
        SetSceneImageSource(&images);
        LoadText(kComponents, [](const TiXmlElement* root) {
            return BakeryProductComponents::Instance().Load(root, ComponentFilter());
        });
        LoadText(kConfigs,
                 [](const TiXmlElement* root) { return BakeryProductConfiguration::Instance().Load(root); });
        LoadText(kTemplates,
                 [](const TiXmlElement* root) { return BakeryProductTemplateLoader::Instance().Load(root); });
    }
    // The body runs before the member images is destroyed, so the source is withdrawn while it
    // still exists.
    ~Setup() {
        ProductManager::Instance().Reset();
        SetSceneImageSource(nullptr);
    }
    BenchImages images;
};

void BM_ComposeFiveLayerCake(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        // The reference is dropped at the end of each pass, so releasing it falls within the
        // measured time.
        ProductRef cake = ProductManager::Instance().CreateProduct(L"Five");
        benchmark::DoNotOptimize(cake.get());
        // Four components make the five layers, because the one cake component supplies both the
        // Bottom and the Top picture.
        if (AsBakeryProduct(cake.get())->GetComponents().size() != 4)
            state.SkipWithError("the cake did not take its components");
    }
}
BENCHMARK(BM_ComposeFiveLayerCake)->Unit(benchmark::kMicrosecond);

void BM_RenderFiveLayerCake(benchmark::State& state) {
    Setup setup;
    // Declared after setup and so destroyed before it: the cake is released while the catalogue is
    // still loaded.
    ProductRef cake = ProductManager::Instance().CreateProduct(L"Five");
    BakeryProduct* bakery = AsBakeryProduct(cake.get());
    for (auto _ : state) {
        bakery->RenderComposite();
        benchmark::DoNotOptimize(bakery->GetRenderTarget()->GetBits());
    }
}
BENCHMARK(BM_RenderFiveLayerCake)->Unit(benchmark::kMicrosecond);

} // namespace
