// Every text of the sample data laid out with its font in its control: the labels,
// buttons and name fields of every dialog and screen under Data/Resources, with
// the texts of Strings.xml and the texts the game puts into the message dialogs
// (tutorials, trophies, unlocked places). A label must hold all its rows, the
// descent of the last one included, and no word wider than itself; a button's
// label must fit its picture with a margin on either side and stand inside it,
// pressed too; a name field must be as high as its font.
//
// The fonts are those of the manifests, made from the system's faces as the game
// makes them (scripts/deps.sh installs them).

#include "Framework/Fonts/Font.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "libCore/Conversions.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/RichText.h"
#include "libCore/ShellServices.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kit;
namespace fs = std::filesystem;

// The room a button's picture keeps around its label on either side (its rounded
// ends and frame).
constexpr int kButtonMargin = 12;
// Counters are checked with an amount of this many digits.
constexpr double kLargeAmount = 9999;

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
    }
    ~SampleTexts() override { SetTextService(nullptr); }

    // A text from data as the control shows it: a text id becomes its text, and a
    // counter's format gets a large amount.
    std::wstring Shown(const std::wstring& raw) const {
        const std::wstring text = texts.GetText(raw);
        return text.find(L'%') == std::wstring::npos ? text : FormatCounter(text, kLargeAmount);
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

    void CheckElement(const fs::path& file, const TiXmlElement& element, Findings& findings) {
        const std::string kind = element.Value();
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
};

TEST_F(SampleTexts, EveryTextFitsItsControl) {
    Findings findings;
    int files = 0;
    for (const fs::path& file : DataFiles()) {
        TiXmlDocument document;
        if (!document.LoadFile(file.string()) || !document.RootElement())
            continue;
        ++files;
        CheckElement(file, *document.RootElement(), findings);
    }
    EXPECT_GT(files, 20);
    // The tutorial bubble gets the tutorials' texts: the check reaches them.
    EXPECT_FALSE(messageTexts["TutorialMessage"]["label_text"].empty());
    std::string report;
    for (const std::string& line : findings.Lines())
        report += line + "\n";
    EXPECT_TRUE(findings.Lines().empty()) << report;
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

} // namespace
