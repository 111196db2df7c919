// The label sheet: the controls of Data/Resources/Demo/Labels.xml on one widget
// manager, played headless for a few seconds and written as a picture:
// labels with rich-text markup (fonts, alignments, line ends, an unknown command),
// the three alignments, a paged label turned to its second page by its button, a
// typewriter label half revealed, accented texts (one from the string table), a
// label flying in, and every input and display control: check boxes, edits with a
// selection and a digits-only filter, a list of rich-text lines with its scroll
// bar, a scroll bar, a slider, a list of widgets, progress bars (one with its hint
// shown under the mouse), animated pictures, a rectangle, a group box, a tab strip,
// the movie area and the cake place with its buttons, overlay and chosen piece.
//
//   kit_labelsheet [out.png]    (run from the repository root; default
//                                tools/sheets/labelsheet/example.png)
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Shell/TextManager.h"
#include "Platform/Audio.h"
#include "common/PngWriter.h"
#include "libCore/Conversions.h"
#include "libCore/FontManager.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/RichText.h"
#include "libCore/TextureManager.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/GUIList.h"
#include "libCore/controls/GUIPolytypicList.h"
#include "libCore/controls/GUIScrollbar.h"
#include "libCore/controls/GUISlider.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* Manifest = "Data/Properties/framework.xml";
constexpr const char* SheetFile = "Data/Resources/Demo/Labels.xml";
constexpr const char* StringsFile = "Data/Resources/Strings.xml";
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr uint32_t Backdrop = 0xFF7A4E2E;

int Fail(const std::string& what) {
    std::fprintf(stderr, "kit_labelsheet: %s\n", what.c_str());
    return 1;
}

class Sheet {
public:
    explicit Sheet(Kit::WidgetManager& manager) : manager(manager), layer(Kit::ExtendedWidget::KindLayer) {}
    ~Sheet() { manager.RemoveWidget(&layer); }

    bool Load(std::string& error) {
        if (!Kit::LoadXmlDocumentA(SheetFile, document, false, nullptr) || !document.RootElement()) {
            error = std::string("cannot read ") + SheetFile;
            return false;
        }
        layer.LoadControls(document.RootElement()->FirstChildElement("Layer"));
        manager.AddWidget(&layer);
        return true;
    }
    template <class T> T* Get(const wchar_t* name) const { return layer.GetControlWidget<T>(name); }

    void Ticks(int count, bool draw = false) {
        for (int i = 0; i < count; ++i) {
            manager.UpdateFrame();
            if (draw)
                DrawFrame();
        }
    }
    void Click(int x, int y) {
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, 1);
        Ticks(2);
        manager.MouseUp(x, y, 1);
        Ticks(2);
    }
    void DrawFrame() {
        if (frame.GetWidth() == 0)
            frame.Create(ScreenWidth, ScreenHeight);
        uint32_t* bits = frame.GetBits();
        for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
            bits[i] = Backdrop;
        frame.BitsChanged();
        Kit::Graphics g(&frame);
        manager.DrawWidgetsTo(&g);
    }

    void FillInputs() {
        auto* list = Get<Kit::GUIList>(L"list");
        const wchar_t* lines[] = {
            L"^FONT:FONT_SAMPLE^Bread^FONT:FONT_BODY^ - fresh from the oven",
            L"Croissant, butter",
            L"^ALIGN:RIGHT^Apple pie",
            L"Crème brûlée",
            L"Cherry tart ^FONT:FONT_TITLE^big",
            L"Baguette",
            L"Cinnamon roll",
            L"Éclair au café",
            L"Lemon cake",
            L"Muffin",
        };
        for (const wchar_t* line : lines)
            list->AddLine(line, false);
        list->drawSelectWhenHilited = true;
        list->SetSelect(2);
        static_cast<Kit::GUIScrollbar*>(list->scrollbar)->SetValue(1);

        auto* bar = Get<Kit::GUIScrollbar>(L"hbar");
        bar->SetMaxValue(10);
        bar->SetPageSize(3);
        bar->SetValue(4);
        Get<Kit::GUISlider>(L"slider")->SetValue(0.65);
        Get<Kit::GUICheckbox>(L"check_on")->SetChecked(true, false);
        Get<Kit::GUICheckbox>(L"check_drawn")->SetChecked(true, false);

        auto* digits = Get<Kit::GUIEdit>(L"digits");
        for (wchar_t c : std::wstring(L"a1b2c3 four5"))
            digits->KeyChar(c);
        auto* edit = Get<Kit::GUIEdit>(L"edit");
        manager.SetFocus(edit);
        for (wchar_t c : std::wstring(L"Crème brûlée^ for two"))
            edit->KeyChar(c);
        edit->hilitePos = 6; // "brûlée^" was refused its caret; "brûlée" is selected
        edit->cursorPos = 12;

        auto* widgets = Get<Kit::GUIPolytypicList>(L"widgets");
        const wchar_t* items[] = {L"^FONT:FONT_SAMPLE^Widgets", L"in a list:", L"^ALIGN:CENTER^each a label",
                                  L"^ALIGN:RIGHT^of its own",   L"scrolled",   L"by its bar"};
        int row = 0;
        for (const wchar_t* text : items) {
            auto label = std::make_unique<Kit::GUILabel>(0);
            label->SetFont(std::unique_ptr<Kit::Font>(
                Kit::GetFontProvider()->DuplicateFont(Kit::GetFontById(L"FONT_BODY"))));
            label->Resize(0, row++ * 30, 250, 30);
            label->SetTextRect(Kit::Rect(8, 3, 240, 27));
            label->SetTextById(text);
            label->SetColor(0, Kit::Color(0, 0, 0, 0));
            label->SetColor(2, Kit::Color(0x4A, 0x30, 0x21));
            widgets->AddItem(std::move(label));
        }
        widgets->SetSelect(1);
    }

    void FillCakePlace() {
        auto* place = Get<Kit::GUICakePlace>(L"CakePlace");
        place->SetDecoration(nullptr); // the cakes bring theirs; the buttons take their pictures
        place->SelectButton(L"Candle");
        place->EnableButtons({L"cherry", L"candle"});
        place->SetOverlayImage(Kit::TextureManager::Instance().FindImage(L"IMAGE_LABELS_OVERLAY"),
                               Kit::Point(170, 14));
        place->SetFade(120);
        place->MouseMove(250, 120);
    }

    Kit::WidgetManager& manager;
    Kit::ControlContainer layer;
    TiXmlDocument document;
    Kit::MemoryImage frame;
};

int Run(const std::string& path) {
    Kit::BassMusicInterface music(Platform::CreateNullAudio());
    Kit::SharedImageStore images;
    Kit::ResourceManager resources(&images);
    resources.SetMusicInterface(&music);
    if (!resources.ParseResourcesFile(Manifest) || !resources.LoadGroup("Init") ||
        !resources.LoadGroup("Labels"))
        return Fail(resources.GetErrorText());
    Kit::BindCoreToResources(&resources);
    Kit::TextManager texts;
    texts.LoadStrings(StringsFile);
    Kit::SetTextService(&texts);

    Kit::WidgetManager manager(nullptr);
    manager.width = ScreenWidth;
    manager.height = ScreenHeight;
    int result = 0;
    {
        Sheet sheet(manager);
        std::string error;
        if (!sheet.Load(error)) {
            result = Fail(error);
        } else {
            sheet.FillInputs();
            sheet.FillCakePlace();
            sheet.Ticks(Kit::GUIButton::DefaultCooldown + 1);
            sheet.Click(294 + 17, 377 + 17); // the paged label's next button

            auto* paged = sheet.Get<Kit::GUILabel>(L"paged");
            std::printf("paged label: page %d of %d\n", paged->GetPage() + 1, paged->GetLastPage() + 1);
            auto* accented = sheet.Get<Kit::GUILabel>(L"accented");
            std::printf("accented: %s\n", Kit::WideToUtf8(accented->GetText()).c_str());
            std::printf("edit: %s, digits: %s\n",
                        Kit::WideToUtf8(sheet.Get<Kit::GUIEdit>(L"edit")->text).c_str(),
                        Kit::WideToUtf8(sheet.Get<Kit::GUIEdit>(L"digits")->text).c_str());

            manager.MouseMove(760, 78); // over the progress bar: its hint shows
            sheet.Ticks(40);
            sheet.Ticks(14, true); // the typewriter reveals a letter a frame
            sheet.Get<Kit::GUILabel>(L"flyin")->StartArrivalEffect();
            sheet.Ticks(10, true);
            sheet.DrawFrame();
            if (!Kit::Tools::WritePng(path, sheet.frame.GetBits(), ScreenWidth, ScreenHeight, ScreenWidth,
                                      false, &error))
                result = Fail(error);
            else
                std::printf("picture: %s\n", path.c_str());
        }
        manager.RemoveAllWidgets(false, false);
    }
    Kit::SetTextService(nullptr);
    Kit::BindCoreToResources(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: kit_labelsheet [out.png]\n");
        return 2;
    }
    return Run(argc == 2 ? argv[1] : "tools/sheets/labelsheet/example.png");
}
