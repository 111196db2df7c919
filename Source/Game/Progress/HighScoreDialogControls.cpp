/*
 * Lets the high scores read and change the controls of their dialog without knowing the widgets
 * behind them. Find looks the dialog up and keeps the pointer, and the other calls then work on
 * that dialog through controls found by name. A missing dialog or control turns a call into a
 * no-op, or gives false or 0 where a value is asked for.
 */
#include "Game/Progress/HighScoreDialogControls.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

namespace Kit {
namespace {

// A name shown as it is typed: a caret would start a markup command.
std::wstring PlainText(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        // Doubling the caret makes it print as one: "A^B" is passed on as "A^^B".
        if (c == L'^')
            out += L'^';
    }
    return out;
}

} // namespace

HighScoreDialogView* HighScoreDialogControls::Find() {
    // The pointer is refreshed on each call, so callers ask again rather than keep the view while
    // dialogs may be rebuilt.
    dialog = TheDialogsManager ? TheDialogsManager->GetDialog(DialogName) : nullptr;
    return dialog ? this : nullptr;
}

void HighScoreDialogControls::SetButtonSelected(const std::string& button, bool selected) {
    if (auto* selectable =
            dialog ? dialog->GetControlWidget<GUIBtnSelect>(WidenCString(button.c_str())) : nullptr) {
        selectable->selected = selected;
        selectable->MarkDirty();
    }
}

void HighScoreDialogControls::SetButtonVisible(const std::string& button, bool visible) {
    if (auto* widget = dialog ? dialog->GetControlWidget<GUIButton>(WidenCString(button.c_str())) : nullptr) {
        widget->visible = visible;
        widget->MarkDirty();
    }
}

GUILabel* HighScoreDialogControls::Row(int row) const {
    return dialog ? dialog->GetControlWidget<GUILabel>(L"hspos_" + std::to_wstring(row)) : nullptr;
}

bool HighScoreDialogControls::GetRowWidth(int row, int& width) const {
    GUILabel* label = Row(row);
    // The width is left untouched when this fails.
    if (!label || !label->GetFont())
        return false;
    width = label->width;
    return true;
}

int HighScoreDialogControls::TextWidth(int row, const std::wstring& text) const {
    GUILabel* label = Row(row);
    return label && label->GetFont() ? label->GetFont()->StringWidth(text) : 0;
}

void HighScoreDialogControls::SetRowText(int row, const std::wstring& text) {
    if (GUILabel* label = Row(row))
        label->SetTextById(PlainText(text));
}

} // namespace Kit
