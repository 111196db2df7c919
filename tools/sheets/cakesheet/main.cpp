// cakesheet: composes cakes from the bakery's sample product data and writes their
// pictures side by side to a PNG sheet.
//
// The product folder Data/Resources/Products/Bakery is loaded through the product
// manager on the pictures of group "Products" of the resource manifest. Every
// template becomes a cake; one more cake is built a component at a time through
// the manager's actions (with refusals the rules give); last, the special
// decoration "Heart" of Data/Resources/MirelStation/SpecialDecorations.xml is
// completed by placing a rose on each of its spots, and the heart plaque it
// names goes onto a vanilla cake. Each cake's components and price are printed.
// The sheet goes to the file given (default tools/sheets/cakesheet/example.png).

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/ProductManager.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/XmlHelpers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

using namespace Kit;

namespace {

constexpr const wchar_t* kFolder = L"Data/Resources/Products/Bakery/";
constexpr const wchar_t* kDecorations = L"Data/Resources/MirelStation/SpecialDecorations.xml";
constexpr int kCell = 200;
constexpr int kColumns = 4;

std::string Describe(const Product& product) {
    const BakeryProduct* cake = AsBakeryProduct(&product);
    std::string out;
    if (cake)
        for (const ComponentPair& pair : cake->GetComponents())
            out += " " + NarrowString(pair.type) + ":" + NarrowString(pair.name);
    char price[32];
    std::snprintf(price, sizeof price, " price %g", static_cast<double>(product.GetPrice()));
    return out + price;
}

struct Cell {
    std::string caption;
    Image* picture = nullptr;
    ProductRef keep;
    SpecialCakeDecoration* decoration = nullptr;
};

// The decoration's rose piece on every spot, in file order.
bool CompleteHeart(SpecialCakeDecoration& heart, const SharedImageRef& rose, bool& completed) {
    heart.GetCompletionCallback() = [&completed](SpecialCakeDecoration&) { return completed = true; };
    for (const DecorationSegment& spot : std::vector<DecorationSegment>(heart.GetSegments()))
        if (!heart.PlacePiece({spot.x + 3, spot.y - 2}, L"Rose", {-10, -10}, rose))
            return false;
    return completed;
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/cakesheet/example.png";
    if (const int exit =
            Tools::StartTool(argc, argv, "cakesheet",
                             "usage: cakesheet [OUT.png] [--root DIR]\n"
                             "  Composes cakes from DIR/Data (default: the current folder) and writes\n"
                             "  their pictures to OUT.png (default tools/sheets/cakesheet/example.png).\n",
                             options))
        return exit;
    Tools::ToolResources resources("cakesheet");
    if (!resources.Load("Data/Properties/resources.xml", {"Products"}))
        return 1;

    ProductManager& manager = ProductManager::Instance();
    if (!manager.LoadProductFolder(kFolder, ComponentFilter())) {
        std::fprintf(stderr, "cakesheet: cannot read %s\n", NarrowString(kFolder).c_str());
        return 1;
    }
    std::vector<Cell> cells;
    for (const auto& entry : BakeryProductTemplateLoader::Instance().GetTemplates()) {
        ProductRef cake = manager.CreateProduct(entry.first);
        std::printf("%s:%s\n", NarrowString(entry.first).c_str(), Describe(*cake).c_str());
        cells.push_back({NarrowString(entry.first), cake->GetImage(), cake, nullptr});
    }

    // A cake built step by step, as equipment does it.
    ProductRef built;
    struct Step {
        const wchar_t* action;
        const wchar_t* type;
        const wchar_t* name;
    } steps[] = {
        {L"create", L"Cake", L"Chocolate"},  {L"add", L"Topping", L"Cherry"},
        {L"add", L"Frosting", L"Pink"},      {L"check_to_add", L"Cake", L"Vanilla"},
        {L"add", L"Topping", L"Cherry"},     {L"add", L"Topping", L"Candle"},
        {L"add", L"Topping", L"Strawberry"},
    };
    for (const Step& step : steps) {
        const bool done = manager.ApplyAction(step.action, step.type, step.name, built);
        std::printf("%s %s %s: %s\n", NarrowString(step.action).c_str(), NarrowString(step.type).c_str(),
                    NarrowString(step.name).c_str(), done ? "yes" : "no");
    }
    if (!built)
        return 1;
    std::printf("built:%s\n", Describe(*built).c_str());
    cells.push_back({"BUILT", built->GetImage(), built, nullptr});

    // The special decoration, completed, and the cake that receives it.
    TiXmlDocument document;
    const TiXmlElement* root = LoadXmlDocument(kDecorations, document) ? document.RootElement() : nullptr;
    SpecialCakeDecoration heart;
    if (!root || !heart.Load(root->FirstChildElement("Heart"))) {
        std::fprintf(stderr, "cakesheet: cannot read %s\n", NarrowString(kDecorations).c_str());
        return 1;
    }
    heart.SetImage(SpecialCakeDecoration::LoadImage(L"IMAGE_PRODUCT_DECORATING_HEART"), {0, 0});
    heart.PrepareSegments();
    bool completed = false;
    if (!CompleteHeart(heart, SpecialCakeDecoration::LoadImage(heart.GetCursor()), completed)) {
        std::fprintf(stderr, "cakesheet: the heart was not completed\n");
        return 1;
    }
    std::printf("decoration %s completed, adds %s:%s\n", NarrowString(heart.GetName()).c_str(),
                NarrowString(heart.GetProductComponent().type).c_str(),
                NarrowString(heart.GetProductComponent().name).c_str());
    heart.GetProductComponent().name = L"Heart"; // the plaque, not the last piece
    cells.push_back({"HEART DECORATION", nullptr, nullptr, &heart});
    ProductRef decorated = manager.CreateProduct(L"VanillaCherry");
    decorated->SetName(heart.GetName());
    const bool applied = decorated->ApplySpecialDecoration(&heart);
    std::printf("decorated: %s%s\n", applied ? "yes" : "no", Describe(*decorated).c_str());
    cells.push_back({"DECORATED", decorated->GetImage(), decorated, nullptr});

    const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
    MemoryImage sheet;
    sheet.Create(kColumns * kCell, rows * (kCell + 24));
    sheet.Clear();
    Graphics g(&sheet);
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, sheet.GetWidth(), sheet.GetHeight());
    for (size_t i = 0; i < cells.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCell;
        const int y = static_cast<int>(i / kColumns) * (kCell + 24);
        g.SetColor(Color(250, 214, 190));
        g.FillRect(x + 4, y + 4, kCell - 8, kCell - 8);
        g.SetColor(Color(255, 255, 255));
        if (const Cell& cell = cells[i]; cell.decoration) {
            Graphics inner(g);
            inner.Translate(x, y);
            cell.decoration->Draw(&inner);
        } else if (cell.picture) {
            g.DrawImage(cell.picture, x + (kCell - cell.picture->GetWidth()) / 2,
                        y + (kCell - cell.picture->GetHeight()) / 2);
        }
        g.SetColor(Color(74, 48, 33));
        std::string caption;
        for (char c : cells[i].caption)
            caption += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Tools::DrawLabel(g, x + 8, y + kCell + 4, caption);
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(options.out).parent_path(), error);
    if (!Tools::WritePicture("cakesheet", options.out, sheet))
        return 1;
    std::printf("cakes: %zu\n", cells.size());
    manager.Reset();
    return 0;
}
