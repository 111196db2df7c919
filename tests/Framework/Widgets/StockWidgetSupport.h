#pragma once
#include "Framework/Fonts/Font.h"
#include "Framework/Widgets/Listeners.h"

#include <memory>
#include <string>
#include <vector>

// A font whose every character is 6 pixels wide (the colour-code marker and the
// control characters 0 wide), 10 high with an ascent of 8.
class FixedFont : public Kit::Font {
public:
    FixedFont() {
        ascent = 8;
        height = 10;
    }
    // Sums the characters one by one: "ab" gives 12, and a control character added to it leaves
    // the width at 12.
    int StringWidth(const std::wstring& text) override {
        int w = 0;
        for (wchar_t c : text)
            w += (c < 32) ? 0 : 6;
        return w;
    }
    // Goes through StringWidth so that the rule for control characters exists once.
    int CharWidth(wchar_t c) override { return StringWidth(std::wstring(1, c)); }
    std::unique_ptr<Kit::Font> Duplicate() const override { return std::make_unique<FixedFont>(*this); }
};

// Writes down every listener call as a short text.
class ListenerLog : public Kit::ButtonListener,
                    public Kit::DialogListener,
                    public Kit::EditListener,
                    public Kit::ListListener,
                    public Kit::ScrollListener,
                    public Kit::SliderListener,
                    public Kit::CheckboxListener,
                    public Kit::FlashListener {
public:
    using Kit::ButtonListener::OnButtonPress;
    // The using-declaration above keeps the base class's other overloads of this name visible,
    // which this override would otherwise hide.
    void OnButtonPress(int id) override { Add("press", id); }
    void OnButtonRelease(int id) override { Add("release", id); }
    void OnButtonHeld(int id) override { Add("held", id); }
    void OnButtonEnter(int id) override { Add("enter", id); }
    void OnButtonLeave(int id) override { Add("leave", id); }
    void OnDialogButtonPress(int dialog, int button) override { Add("dialog press", dialog, button); }
    void OnDialogButtonRelease(int dialog, int button) override { Add("dialog release", dialog, button); }
    void OnEditText(int id, const std::wstring& text) override {
        // Narrows character by character without any encoding, so this suits plain ASCII text.
        calls.push_back("edit " + std::to_string(id) + " " + std::string(text.begin(), text.end()));
    }
    // Refuses one exact text and accepts any other; a test sets refusedText to choose it.
    bool AllowEditText(int, const std::wstring& text) override { return text != refusedText; }
    void OnListClick(int id, int index, int count) override { Add("click", id, index, count); }
    void OnListClosed(int id) override { Add("closed", id); }
    void OnListHiliteChanged(int id, int from, int to) override { Add("hilite", id, from, to); }
    // The cast drops the fraction, so 2.5 is logged as 2.
    void OnScrollPosition(int id, double value) override { Add("scroll", id, static_cast<int>(value)); }
    // The exact value goes to sliderValues, and the text carries the id alone.
    void OnSliderValue(int id, double value) override { sliderValues.push_back(value), Add("slider", id); }
    void OnCheckboxChecked(int id, bool checked) override { Add("checked", id, checked ? 1 : 0); }
    void OnFlashAnimEnded(int id) override { Add("ended", id); }
    void OnFlashCommand(int id, const std::string& command, const std::string& arguments) override {
        calls.push_back("command " + std::to_string(id) + " " + command + " " + arguments);
    }

    // -999 means "not given" and is left out of the text. -1 could not serve for this, because the
    // lists report it as "no row": Add("hilite", 1, -1, 1) gives "hilite 1 -1 1".
    void Add(const std::string& what, int a, int b = -999, int c = -999) {
        std::string text = what + " " + std::to_string(a);
        for (int extra : {b, c})
            if (extra != -999)
                text += " " + std::to_string(extra);
        calls.push_back(text);
    }

    std::vector<std::string> calls;
    std::vector<double> sliderValues;
    std::wstring refusedText = L"\x1";
};
