// Every text of the sample data laid out with its font in its control: the labels,
// buttons and name fields of every dialog and screen under Data/Resources, with
// the texts of Strings.xml, the texts the game puts into the message dialogs
// (tutorials, trophies, unlocked places) and the texts it sets while it runs, at
// their longest sample values (the days' intro and outro texts and the accounts'
// rows, the replay question with every day's name, the equipment dialogs' names,
// prices and descriptions, the current player's name, the book shops' price box).
// A label must hold all its rows, the descent of the last one included, and no
// word wider than itself; a button's label must fit its picture with a margin on
// either side and stand inside it, pressed too; a name field must be as high as
// its font. In a dialog on the game's framed panel every control keeps clear of
// the frame, its ribbon is centred on it, a title on the ribbon stays between the
// ribbon's studs, and no two buttons overlap.
//
// The fonts are those of the manifests, made from the system's faces as the game
// makes them (scripts/deps.sh installs them).

#include "Framework/Fonts/Font.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Program/SaveBoxes.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "SampleData.h"
#include "libCore/Conversions.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/RichText.h"
#include "libCore/ShellServices.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kit;
using Game::TextLookup;
namespace fs = std::filesystem;

// The room a button's picture keeps around its label on either side (its rounded
// ends and frame).
constexpr int kButtonMargin = 12;
// Counters are checked with an amount of this many digits.
constexpr double kLargeAmount = 9999;
// The money of the day's dialogs (its accounts and intro rows), with cents.
constexpr double kLargeMoney = 9999.99;
// The room the framed dialog panel's wood and gold line take from its edge: a
// label keeps this much inside, and so does a button's pill (its picture's pill
// drawn 4 px in, its shadow in the lowest 8 px).
constexpr int kPanelFrame = 24;
constexpr int kPillFrame = 22;
constexpr int kPillInset = 4;
constexpr int kPillShadow = 8;
// A title on the dialog ribbon stands between its studs: this far in from the
// ribbon picture's ends.
constexpr int kRibbonStuds = 48;
constexpr int kRibbonWidth = 300;

// A text the game sets at run time into a control: the control's name, its
// dialog (empty: any) and the file that holds it (a path ending; empty: any).
struct RunTimeText {
    std::string file;
    std::string dialog;
    std::string control;
    std::wstring text;
};

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

std::string ChildText(const TiXmlElement& element, const char* name) {
    const TiXmlElement* child = element.FirstChildElement(name);
    return child && child->GetText() ? child->GetText() : std::string();
}

int ChildInt(const TiXmlElement& element, const char* name) {
    return std::atoi(ChildText(element, name).c_str());
}

// The dialog or layer an element belongs to: the path of its ancestors under the
// file's root.
std::string Where(const fs::path& file, const TiXmlElement& element) {
    std::string path;
    for (const TiXmlNode* node = &element; node && node->Parent() && node->Parent()->ToElement();
         node = node->Parent()) {
        const TiXmlElement* e = node->ToElement();
        const char* name = e->Attribute("name");
        path = std::string("/") + (name ? name : e->Value()) + path;
    }
    return file.generic_string() + ":" + std::to_string(element.Row()) + " " + path;
}

// The fonts of every manifest of the sample data, by id.
class SampleFonts : public FontProvider {
public:
    SampleFonts() {
        std::vector<std::string> manifests = {"Data/Properties/framework.xml",
                                              "Data/Properties/resources.xml"};
        for (const auto& entry : fs::recursive_directory_iterator("Data/Resources"))
            if (entry.path().filename() == "resources.xml")
                manifests.push_back(entry.path().generic_string());
        for (const std::string& manifest : manifests)
            EXPECT_TRUE(resources.ParseResourcesFile(manifest))
                << manifest << ": " << resources.GetErrorText();
        // References name fonts made before them: two rounds.
        for (int round = 0; round < 2; ++round)
            for (auto& [id, record] : resources.GetFontMap()) {
                auto* font = static_cast<ResourceManager::FontRes*>(record.get());
                if (!font->font)
                    resources.LoadFont(font);
            }
        SetFontProvider(this);
    }
    ~SampleFonts() override { SetFontProvider(nullptr); }

    Font* GetFont(const std::string& id) override {
        ResourceManager::FontRes* record = resources.GetFontRes(id);
        return record ? record->font.get() : nullptr;
    }
    Font* DuplicateFont(const Font*) override { return nullptr; }
    void DeleteFont(Font*) override {}

private:
    SharedImageStore images;
    CResourceManager resources{&images};
};

// What goes wrong with one control, or nothing.
class Findings {
public:
    void Add(const std::string& where, const std::string& what) { lines.push_back(where + ": " + what); }
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};

class SampleTexts : public ::testing::Test {
protected:
    SampleTexts() {
        texts.LoadStrings(TextManager::DefaultPath);
        SetTextService(&texts);
        CollectMessageTexts();
        CollectRunTimeTexts();
    }
    ~SampleTexts() override { SetTextService(nullptr); }

    // A text from data as the control shows it: a text id becomes its text, and a
    // counter's format gets a large amount.
    std::wstring Shown(const std::wstring& raw) const {
        const std::wstring text = texts.GetText(raw);
        return text.find(L'%') == std::wstring::npos ? text : FormatAmount(text, kLargeAmount);
    }

    // The texts the game puts into the labels of the message dialogs: dialog
    // template name -> label name -> texts.
    void CollectMessageTexts() {
        for (const fs::path& file : DataFiles()) {
            TiXmlDocument document;
            if (!document.LoadFile(file.string()) || !document.RootElement())
                continue;
            for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e;
                 e = e->NextSiblingElement()) {
                const char* dialog = e->Attribute("DlgName");
                const char* text = e->Attribute("Text");
                if (dialog && text)
                    messageTexts[dialog]["label_text"].push_back(WidenString(std::string(text)));
            }
        }
        std::map<std::wstring, std::wstring> all;
        for (const auto& [id, text] : ParseStringsXml(TextManager::DefaultPath))
            all[id] = text;
        for (const auto& [id, text] : all) {
            const std::string narrow = Narrow(id);
            if (narrow.rfind("ID_TEXT__TROPHY_", 0) == 0 && narrow.find("_HINT") == std::string::npos)
                for (const char* dialog : {"TemplateShowTrophy", "TemplateShow2Trophy"})
                    messageTexts[dialog]["trophy_text"].push_back(id);
            if (narrow.size() > 19 && narrow.compare(narrow.size() - 19, 19, "_UNLOCK_DESCRIPTION") == 0)
                for (const char* dialog : {"TemplateAttractionUnlock", "TemplateAttractionUnlockRedirect"})
                    messageTexts[dialog]["attract_text"].push_back(id);
        }
    }

    // The texts the game sets while it runs, at their longest sample values.
    void CollectRunTimeTexts() {
        const std::wstring amount = MoneyText(-kLargeMoney, texts.GetText(kMoneyTextId));
        for (const fs::path& file : DayFiles()) {
            TiXmlDocument day;
            if (!day.LoadFile(file.string()) || !day.RootElement())
                continue;
            const TiXmlElement& root = *day.RootElement();
            for (const char* dialog : {"IntroDialog", "IntroDialog1"})
                AddRunTimeText("", dialog, "intro_content", Utf8ToWide(ChildText(root, "Intro")));
            for (const char* dialog : {"SuccessDialog", "SuccessDialog1"})
                AddRunTimeText("", dialog, "outro_content", Utf8ToWide(ChildText(root, "OutroSuccess")));
            AddRunTimeText("", "FailedDialog", "outro_content", Utf8ToWide(ChildText(root, "OutroFailed")));
            // The replay question names the day and the result to beat.
            if (const char* name = root.Attribute("name")) {
                std::wstring question = texts.GetText(L"ID_TEXT__REPLAY_TEMPLATE");
                const size_t at = question.find(L"%s");
                if (at != std::wstring::npos)
                    question.replace(at, 2, Utf8ToWide(name));
                question += L" " + FormatAmount(texts.GetText(L"ID_TEXT__REPLAY_TO_BEAT"), kLargeAmount);
                AddRunTimeText("", "ConfirmReplaySublevel", "main_text", question);
            }
        }
        // A lost day that ended because its shop emptied says so in the title.
        AddRunTimeText("", "FailedDialog", "title", texts.GetText(L"ID_TEXT__OUTRO_SHOP_EMPTIED_TITLE"));
        for (const char* dialog : {"SuccessDialog", "SuccessDialog1", "FailedDialog"}) {
            AddRunTimeText("", dialog, "outro_content", L"ID_TEXT__REPLAY_SUCCSESS_DIALOG_TEXT");
            AddRunTimeText("", dialog, "outro_content", L"ID_TEXT__REPLAY_FAILED_DIALOG_TEXT");
            for (const char* row :
                 {"game_cash_earned", "game_cash_lost", "game_tips_earned", "game_cash_total",
                  "game_cash_to_town", "game_current_income", "game_customers_served"})
                AddRunTimeText("", dialog, row, amount);
        }
        for (const char* dialog : {"IntroDialog", "IntroDialog1"}) {
            for (const char* counter : {"game_goal", "game_supergoal", "customers_supergoal"})
                AddRunTimeText("", dialog, counter, amount);
            // A replay's goal row is the result to beat, in points.
            AddRunTimeText("", dialog, "goal_label", texts.GetText(L"ID_TEXT__DIALOG_TO_BEAT"));
            AddRunTimeText("", dialog, "game_goal",
                           FormatAmount(texts.GetText(L"ID_TEXT__DIALOG_TO_BEAT_POINTS"), kLargeMoney));
        }
        // The shops' cash between days, with cents.
        for (const auto& [screen, label] :
             {std::pair{"BakeryShopScreen/BakeryShopScreen.xml", "cash"},
              std::pair{"PizzaShopScreen/PizzaShopScreen.xml", "game_cash"},
              std::pair{"CollectionShopScreen/CollectionShopScreen.xml", "game_cash"}})
            AddRunTimeText(screen, "", label,
                           FormatAmount(texts.GetText(L"ID_TEXT__SHOP_CASH"), kLargeMoney));
        // A replay's goal counter and the day's cash with cents on the head-up
        // display of each shop.
        for (const char* screen :
             {"Bakery/Bakery.xml", "PizzaShop/PizzaShop.xml", "FashionShop/FashionShop.xml"}) {
            AddRunTimeText(screen, "", "game_goal",
                           FormatAmount(texts.GetText(L"ID_TEXT__HUD_TO_BEAT"), kLargeAmount));
            AddRunTimeText(screen, "", "game_cash",
                           FormatAmount(texts.GetText(L"ID_TEXT__HUD_CASH"), kLargeMoney));
        }
        // The equipment dialogs of the bakery's shop and of the book shops: every
        // piece's name, price and texts.
        const std::wstring price = ShownPrice(L"ID_TEXT__PRICE_PLUS_VALUE");
        const std::pair<const char*, const char*> shops[] = {
            {"BakeryShopScreen.xml", "Data/Resources/Equipment/Bakery/Description.xml"},
            {"PizzaShopScreen.xml", "Data/Resources/Equipment/PizzaShop/Description.xml"},
            {"CollectionShopScreen.xml", "Data/Resources/Equipment/FashionShop/Description.xml"},
        };
        for (const auto& [dialogs, descriptions] : shops) {
            TiXmlDocument equipment;
            if (!equipment.LoadFile(descriptions) || !equipment.RootElement())
                continue;
            for (const TiXmlElement* e = equipment.RootElement()->FirstChildElement(); e;
                 e = e->NextSiblingElement())
                for (const char* section : {"upgrade", "sell", "repair"}) {
                    const std::string part = section;
                    AddRunTimeText(dialogs, "", part + "_name", Utf8ToWide(ChildText(*e, "Desc")));
                    AddRunTimeText(dialogs, "", part + "_price", price);
                    for (const char* line : {"Text", "TextRepair", "TextExchange"})
                        AddRunTimeText(dialogs, "", part + "_text", Utf8ToWide(ChildText(*e, line)));
                }
        }
        // The exit question of a game that knows the progress would stay unsaved:
        // each reason, the file-size limit's the longest, and two players of the
        // longest name a player types (24 characters).
        const TextLookup lookup = [this](const std::wstring& id) { return texts.GetText(id); };
        for (const auto& [why, reason] :
             {std::pair{UnsavedNotice::Why::Lost, "it is a folder"},
              std::pair{UnsavedNotice::Why::OtherCopy, ""},
              std::pair{UnsavedNotice::Why::NotTaken, "it is a folder"},
              std::pair{UnsavedNotice::Why::SavedElsewhere, ""},
              std::pair{UnsavedNotice::Why::WriteFailed,
                        "File too large: the file-size limit (ulimit -f) is 100000 bytes"}}) {
            const UnsavedNotice notice{UnsavedNotice::When::Exit,
                                       why,
                                       "/saves/SaveSlots.qz.lock",
                                       reason,
                                       {L"Rosalind Returning-Baker", L"Bartholomew Zoe Flounder"}};
            AddRunTimeText("", "ExitDialog", "question", Game::ExitQuestionText(lookup, notice, false));
            AddRunTimeText("", "ExitDialogShure", "question", Game::ExitQuestionText(lookup, notice, true));
        }
        // The current player's name: the longest of the sample players' (the live
        // test's returning player), which the menu shows whole.
        AddRunTimeText("MainMenu.xml", "", "player_name", L"^ALIGN:CENTER^Rosa Returning");
    }

    void AddRunTimeText(const std::string& file, const std::string& dialog, const std::string& control,
                        const std::wstring& text) {
        if (!text.empty())
            runTimeTexts.push_back({file, dialog, control, text});
    }

    // A price format from Strings.xml with the large amount.
    std::wstring ShownPrice(const std::wstring& id) const {
        return FormatCounter(texts.GetText(id), kLargeAmount);
    }

    // The run-time texts of a control of the file being checked.
    std::vector<std::wstring> RunTimeTextsOf(const TiXmlElement& control) const {
        std::vector<std::wstring> found;
        const char* name = control.Attribute("name");
        if (!name)
            return found;
        const std::string dialog = DialogOf(control);
        for (const RunTimeText& entry : runTimeTexts) {
            const bool inFile =
                entry.file.empty() || (currentFile.size() >= entry.file.size() &&
                                       currentFile.compare(currentFile.size() - entry.file.size(),
                                                           entry.file.size(), entry.file) == 0);
            if (inFile && (entry.dialog.empty() || entry.dialog == dialog) && entry.control == name)
                found.push_back(entry.text);
        }
        return found;
    }

    static std::vector<fs::path> DayFiles() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator("Data/Resources/Levels"))
            if (entry.path().extension() == ".xml" && entry.path().filename() != "LevelDefinitions.xml")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    static std::vector<fs::path> DataFiles() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator("Data/Resources"))
            if (entry.path().extension() == ".xml")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The dialog template an element lies in: the child of the file's root.
    static std::string DialogOf(const TiXmlElement& element) {
        const TiXmlNode* node = &element;
        while (node->Parent() && node->Parent()->Parent() && node->Parent()->Parent()->ToElement())
            node = node->Parent();
        return node->Value();
    }

    Font* FontOf(const TiXmlElement& control, const std::string& where, Findings& findings) {
        const std::string id = ChildText(control, "Font");
        if (id.empty())
            return nullptr;
        Font* font = fonts.GetFont(id);
        if (!font)
            findings.Add(where, "the font " + id + " is not in any manifest");
        return font;
    }

    void CheckLabel(const TiXmlElement& label, const std::string& where, Findings& findings) {
        Font* font = FontOf(label, where, findings);
        const int width = ChildInt(label, "Width");
        const int height = ChildInt(label, "Height");
        if (!font || width <= 0 || height <= 0)
            return;
        std::vector<std::wstring> shown;
        if (const TiXmlElement* text = label.FirstChildElement("Text"); text && text->GetText())
            shown.push_back(Shown(Utf8ToWide(text->GetText())));
        const char* name = label.Attribute("name");
        auto dialog = messageTexts.find(DialogOf(label));
        if (name && dialog != messageTexts.end()) {
            auto filled = dialog->second.find(name);
            if (filled != dialog->second.end())
                for (const std::wstring& id : filled->second)
                    shown.push_back(Shown(id));
        }
        for (const std::wstring& text : RunTimeTextsOf(label))
            shown.push_back(texts.GetText(text));
        // A label that turns its pages may have more rows than it shows.
        const bool paged = label.FirstChildElement("Next") || label.FirstChildElement("Prev");
        for (const std::wstring& text : shown) {
            Document document(text);
            document.SetRect(Rect(0, 0, width, height));
            document.SetFont(font);
            const int rows = document.GetRowCount();
            const long long needed = static_cast<long long>(rows) * document.GetRowHeight();
            if (!paged && needed > height)
                findings.Add(where, "\"" + Narrow(text) + "\" needs " + std::to_string(rows) + " rows, " +
                                        std::to_string(needed) + " px, in " + std::to_string(height));
            // Words end at blanks and at forced line ends.
            std::wstring spaced = text;
            for (size_t at = 0; (at = UpperCaseCopyW(spaced).find(L"^ENDLINE^", at)) != std::wstring::npos;)
                spaced.replace(at, 9, L" ");
            std::vector<std::wstring> words;
            TokenizeWideString(words, RichText::PlainText(spaced), L" ");
            for (const std::wstring& word : words)
                if (font->StringWidth(word) > width)
                    findings.Add(where,
                                 "the word \"" + Narrow(word) + "\" is wider than " + std::to_string(width));
        }
    }

    void CheckButton(const TiXmlElement& button, const std::string& where, Findings& findings) {
        Font* font = FontOf(button, where, findings);
        const std::string raw = ChildText(button, "Text");
        int width = ChildInt(button, "Width");
        int height = ChildInt(button, "Height");
        if (const TiXmlElement* normal = button.FirstChildElement("Normal"))
            if (const char* rect = normal->Attribute("rect")) {
                std::istringstream in(rect);
                int x = 0;
                int y = 0;
                in >> x >> y >> width >> height;
            }
        if (!font || raw.empty() || width <= 0 || height <= 0)
            return;
        const std::wstring label = RichText::PlainText(Shown(Utf8ToWide(raw)));
        const int textWidth = font->StringWidth(label);
        if (textWidth > width - 2 * kButtonMargin)
            findings.Add(where, "\"" + Narrow(label) + "\" is " + std::to_string(textWidth) +
                                    " px wide, the button " + std::to_string(width) + " with " +
                                    std::to_string(kButtonMargin) + " px a side");
        // Where the button writes its label (pressed, 2 px lower).
        const int ascent = font->GetAscent();
        const int baseline = (ascent + height - ascent / 6 - 1) / 2;
        if (baseline - ascent < 0 || baseline + 2 + font->GetDescent() > height)
            findings.Add(where, "\"" + Narrow(label) + "\" does not stand inside the button's " +
                                    std::to_string(height) + " px");
    }

    void CheckEdit(const TiXmlElement& edit, const std::string& where, Findings& findings) {
        Font* font = FontOf(edit, where, findings);
        const int height = ChildInt(edit, "Height");
        if (font && height > 0 && font->GetHeight() > height)
            findings.Add(where, "the font is " + std::to_string(font->GetHeight()) + " px high, the field " +
                                    std::to_string(height));
    }

    // A control's box in its parent: its offset and size (a button's picture).
    static bool ControlBox(const TiXmlElement& control, Rect& box) {
        const char* offset = control.Attribute("offset");
        if (!offset)
            return false;
        std::istringstream at(offset);
        at >> box.x >> box.y;
        box.width = ChildInt(control, "Width");
        box.height = ChildInt(control, "Height");
        if (const TiXmlElement* normal = control.FirstChildElement("Normal"))
            if (const char* rect = normal->Attribute("rect")) {
                std::istringstream in(rect);
                int x = 0;
                int y = 0;
                in >> x >> y >> box.width >> box.height;
            }
        return box.width > 0 && box.height > 0;
    }

    static std::string Describe(const Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + " x " +
               std::to_string(r.height);
    }

    // A dialog on the framed panel: its controls clear of the frame, a ribbon's
    // title between the studs, no two buttons overlapping (buttons at one place
    // are alternatives, one shown at a time).
    void CheckDialogLayout(const fs::path& file, const TiXmlElement& dialog, Findings& findings) {
        const TiXmlElement* panel = dialog.FirstChildElement("Panel");
        const char* rect = dialog.Attribute("rect");
        if (!panel || !rect || ChildText(*panel, "ComponentImage") != "IMAGE_GAME_DIALOG_PANEL")
            return;
        Rect own;
        std::istringstream in(rect);
        in >> own.x >> own.y >> own.width >> own.height;
        std::vector<std::pair<std::string, Rect>> buttons;
        const TiXmlElement* ribbon = nullptr;
        for (const TiXmlElement* control = dialog.FirstChildElement(); control;
             control = control->NextSiblingElement()) {
            const std::string kind = control->Value();
            const char* name = control->Attribute("name");
            const std::string where = Where(file, *control);
            Rect box;
            if (!ControlBox(*control, box)) {
                if (kind == "IMAGE" && name && std::string(name) == "ribbon") {
                    ribbon = control;
                    Rect band;
                    ControlBox(*ribbon, band);
                    if (std::abs(2 * band.x + kRibbonWidth - own.width) > 1)
                        findings.Add(where, "the ribbon at x " + std::to_string(band.x) +
                                                " is not centred on the " + std::to_string(own.width) +
                                                " px wide dialog");
                }
                continue;
            }
            if (kind == "LABEL" && ribbon) {
                Rect band;
                ControlBox(*ribbon, band);
                if (box.x < band.x + kRibbonStuds || box.x + box.width > band.x + kRibbonWidth - kRibbonStuds)
                    findings.Add(where, "the title at " + Describe(box) + " reaches past the ribbon's studs");
                ribbon = nullptr;
                continue;
            }
            const bool button = kind == "BUTTON" || kind == "BTNSELECTED";
            if (!button && kind != "LABEL" && kind != "EDIT")
                continue;
            const int frame = button ? kPillFrame : kPanelFrame;
            const Rect shown = button
                                   ? Rect(box.x + kPillInset, box.y + kPillInset, box.width - 2 * kPillInset,
                                          box.height - kPillInset - kPillShadow)
                                   : box;
            if (shown.x < frame || shown.y < frame || shown.x + shown.width > own.width - frame ||
                shown.y + shown.height > own.height - frame)
                findings.Add(where, "at " + Describe(box) + " it reaches into the frame of the " +
                                        std::to_string(own.width) + " x " + std::to_string(own.height) +
                                        " dialog");
            if (!button)
                continue;
            for (const auto& [other, at] : buttons)
                if ((at.x != box.x || at.y != box.y) && box.Intersects(at))
                    findings.Add(where, "overlaps the button " + other);
            buttons.emplace_back(name ? name : kind, box);
        }
    }

    void CheckElement(const fs::path& file, const TiXmlElement& element, Findings& findings) {
        const std::string kind = element.Value();
        if (element.Attribute("rect") && element.FirstChildElement("Panel"))
            CheckDialogLayout(file, element, findings);
        if (kind == "LABEL")
            CheckLabel(element, Where(file, element), findings);
        else if (kind == "BUTTON")
            CheckButton(element, Where(file, element), findings);
        else if (kind == "EDIT")
            CheckEdit(element, Where(file, element), findings);
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
            CheckElement(file, *child, findings);
    }

    // The sample data is read where it lies, before the fonts are made.
    struct AtSourceRoot {
        AtSourceRoot() { fs::current_path(KIT_SOURCE_DIR); }
    } atSourceRoot;
    TextManager texts;
    SampleFonts fonts;
    std::map<std::string, std::map<std::string, std::vector<std::wstring>>> messageTexts;
    std::vector<RunTimeText> runTimeTexts;
    std::string currentFile;
};

TEST_F(SampleTexts, EveryTextFitsItsControl) {
    Findings findings;
    int files = 0;
    for (const fs::path& file : DataFiles()) {
        TiXmlDocument document;
        if (!document.LoadFile(file.string()) || !document.RootElement())
            continue;
        ++files;
        currentFile = file.generic_string();
        CheckElement(file, *document.RootElement(), findings);
    }
    EXPECT_GT(files, 20);
    // The tutorial bubble gets the tutorials' texts: the check reaches them.
    EXPECT_FALSE(messageTexts["TutorialMessage"]["label_text"].empty());
    EXPECT_TRUE(findings.Lines().empty()) << SampleData::FindingLines(findings.Lines());
}

// Every piece a shop's dialog can show (the bakery's shop and both book shops)
// has a title (Desc: a text id of the strings, or the title itself) and a line.
TEST_F(SampleTexts, EveryShopPieceHasItsTitleAndText) {
    for (const char* descriptions : {"Data/Resources/Equipment/Bakery/Description.xml",
                                     "Data/Resources/Equipment/PizzaShop/Description.xml",
                                     "Data/Resources/Equipment/FashionShop/Description.xml"}) {
        TiXmlDocument equipment;
        ASSERT_TRUE(equipment.LoadFile(descriptions) && equipment.RootElement()) << descriptions;
        for (const TiXmlElement* e = equipment.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            const std::string where = std::string(descriptions) + ": " + e->Value();
            const std::wstring title = texts.GetText(Utf8ToWide(ChildText(*e, "Desc")));
            EXPECT_NE(title, L" ") << where << " has no title";
            EXPECT_NE(Narrow(title).rfind("ID_", 0), 0u) << where << ": no text for " << Narrow(title);
            EXPECT_FALSE(ChildText(*e, "Text").empty()) << where << " has no text";
        }
    }
}

// The book shops' price box: its price, its price short of cash and its bought
// text, each in the box's font at the box's place, end on the right page where its
// description ends.
TEST_F(SampleTexts, TheBookShopsPriceBoxEndsOnItsPage) {
    for (const std::string book : {"PizzaShopScreen", "CollectionShopScreen"}) {
        TiXmlDocument document;
        const std::string file = "Data/Resources/Screens/" + book + "/BookPages.xml";
        ASSERT_TRUE(document.LoadFile(file) && document.RootElement()) << file;
        const TiXmlElement& root = *document.RootElement();
        const TiXmlElement* page = root.FirstChildElement("RightStartPos");
        const TiXmlElement* box = root.FirstChildElement("PriceBox");
        ASSERT_TRUE(page && box) << file;
        // The description's rectangle on a page: x, y, width, height.
        const TiXmlElement* sizes = root.FirstChildElement("PageImageSize");
        std::string described = sizes ? ChildText(*sizes, "DescriptionTextRect") : std::string();
        std::replace(described.begin(), described.end(), ',', ' ');
        std::istringstream in(described);
        int dx = 0;
        int dy = 0;
        int dw = 0;
        in >> dx >> dy >> dw;
        ASSERT_GT(dw, 0) << file;
        const int pageRight = std::atoi(page->Attribute("x")) + dx + dw;
        const int x = std::atoi(box->Attribute("x"));
        Font* font = fonts.GetFont(ChildText(*box, "Font"));
        ASSERT_NE(font, nullptr) << file;
        for (const char* kind : {"PriceText", "LockedText", "BoughtText"}) {
            const std::wstring text =
                FormatCounter(texts.GetText(Utf8ToWide(ChildText(*box, kind))), kLargeAmount);
            EXPECT_LE(x + font->StringWidth(text), pageRight)
                << file << ": the price box's " << kind << " \"" << Narrow(text) << "\" from x " << x;
        }
    }
}

// The check itself: a label as high as its font holds one row, a pixel less cuts
// its descent; a word wider than the label and a button label without its margins
// are caught.
TEST_F(SampleTexts, TheCheckCatchesCutRowsWideWordsAndCrampedButtons) {
    Font* font = fonts.GetFont("FONT_DIALOG");
    ASSERT_NE(font, nullptr);
    const int h = font->GetHeight();
    const int w = font->StringWidth(L"Welcome");
    auto check = [&](const std::string& xml) {
        TiXmlDocument document;
        document.Parse(("<D><X>" + xml + "</X></D>").c_str());
        Findings findings;
        CheckElement("made.xml", *document.RootElement(), findings);
        return findings.Lines().size();
    };
    auto label = [&](int width, int height, const std::string& text) {
        return "<LABEL><Font>FONT_DIALOG</Font><Width>" + std::to_string(width) + "</Width><Height>" +
               std::to_string(height) + "</Height><Text>" + text + "</Text></LABEL>";
    };
    EXPECT_EQ(check(label(w + 10, h, "Welcome")), 0u);
    EXPECT_EQ(check(label(w + 10, h - 1, "Welcome")), 1u);
    EXPECT_EQ(check(label(w - 1, 3 * h, "Welcome")), 1u);
    EXPECT_EQ(check(label(w + 10, 2 * h, "Welcome Welcome Welcome")), 1u); // three rows in two
    auto button = [&](int width) {
        return "<BUTTON><Normal rect=\"0 0 " + std::to_string(width) +
               " 48\">IMAGE</Normal><Font>FONT_DIALOG</Font><Text>Welcome</Text></BUTTON>";
    };
    EXPECT_EQ(check(button(w + 2 * kButtonMargin)), 0u);
    EXPECT_EQ(check(button(w + 2 * kButtonMargin - 1)), 1u);
}

// The layout check itself: a label against the panel's frame, a title past the
// ribbon's studs and two buttons over each other are caught; buttons at one place
// (alternatives) are not.
TEST_F(SampleTexts, TheCheckCatchesControlsInTheFrameAndOverlappingButtons) {
    auto check = [&](const std::string& controls) {
        TiXmlDocument document;
        document.Parse(("<D><X rect=\"0 0 400 300\"><Panel><ComponentImage>IMAGE_GAME_DIALOG_PANEL"
                        "</ComponentImage></Panel>" +
                        controls + "</X></D>")
                           .c_str());
        Findings findings;
        CheckElement("made.xml", *document.RootElement(), findings);
        return findings.Lines().size();
    };
    auto label = [](int x, int width) {
        return "<LABEL offset=\"" + std::to_string(x) + " 40\"><Width>" + std::to_string(width) +
               "</Width><Height>30</Height></LABEL>";
    };
    auto button = [](int x) {
        return "<BUTTON offset=\"" + std::to_string(x) +
               " 200\"><Normal rect=\"0 0 150 56\">B</Normal></BUTTON>";
    };
    const std::string ribbon = "<IMAGE name=\"ribbon\" offset=\"50 -22\"><Normal>R</Normal></IMAGE>";
    EXPECT_EQ(check(label(kPanelFrame, 400 - 2 * kPanelFrame)), 0u);
    EXPECT_EQ(check(label(kPanelFrame - 1, 200)), 1u);
    EXPECT_EQ(check(label(kPanelFrame, 400 - 2 * kPanelFrame + 1)), 1u);
    EXPECT_EQ(check(ribbon + label(50 + kRibbonStuds, kRibbonWidth - 2 * kRibbonStuds)), 0u);
    EXPECT_EQ(check(ribbon + label(50 + kRibbonStuds - 10, kRibbonWidth - 2 * kRibbonStuds)), 1u);
    EXPECT_EQ(check(button(40) + button(190)), 0u);
    EXPECT_EQ(check(button(40) + button(180)), 1u);
    EXPECT_EQ(check(button(40) + button(40)), 0u);
}

} // namespace
