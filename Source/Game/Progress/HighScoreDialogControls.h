#pragma once

#include "Game/Progress/HighScores.h"

#include <string>

namespace Kit {

class ControlContainer;
class GUILabel;

// The high-score dialog's controls as the high scores fill them: the row labels
// "hspos_0" to "hspos_9" and the selectable buttons of the dialog found by name
// in the current dialogs manager, each time it is asked for (a dialog file read
// again or a new game's dialogs are found anew).
class HighScoreDialogControls : public HighScoreDialogView {
public:
    static constexpr const wchar_t* DialogName = L"HighScoreDialog";

    // The view of the current dialogs manager's "HighScoreDialog", or null when
    // there is no such dialog.
    HighScoreDialogView* Find();
    // The view of a dialog of one's own (null leaves every call doing nothing).
    void SetDialog(ControlContainer* container) { dialog = container; }

    void SetButtonSelected(const std::string& button, bool selected) override;
    void SetButtonVisible(const std::string& button, bool visible) override;
    bool GetRowWidth(int row, int& width) const override;
    int TextWidth(int row, const std::wstring& text) const override;
    void SetRowText(int row, const std::wstring& text) override;

private:
    GUILabel* Row(int row) const;

    ControlContainer* dialog = nullptr;
};

} // namespace Kit
