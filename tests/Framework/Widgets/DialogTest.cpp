/*
 * Checks a dialog's buttons, layout, stacking and dragging, then the nested loop that waits for
 * its answer. The first group works on bare dialogs or on a test manager. The waiting tests need a
 * started application, because WaitForResult runs updates itself and does not return until there
 * is an answer or the dialog is gone. Their input therefore comes from a helper widget that acts
 * on a chosen update, from inside that loop.
 */
#include "RecordingWidget.h"
#include "StockWidgetSupport.h"

#include "Framework/App/AppFixture.h"
#include "Framework/Widgets/Dialog.h"
#include "Framework/Widgets/DialogButton.h"
#include "TestWidgetManager.h"

#include <gtest/gtest.h>

using Kit::Dialog;

namespace {

class DialogTest : public ::testing::Test {
protected:
    TestWidgetManager manager{640, 480, true};
    FixedFont font;
};

TEST_F(DialogTest, ButtonModesAndLayout) {
    const struct {
        int mode;
        std::wstring yes, no;
        int yesX, noX, buttonWidth;
    } cases[] = {
        {1, L"YES", L"NO", 124, 328, 196},
        {2, L"OK", L"CANCEL", 124, 328, 196},
        {3, L"Go on", L"", 124, 0, 352},
    };
    for (const auto& c : cases) {
        // Mode 3 shows a single button labelled with the footer text, while modes 1 and 2 have
        // fixed labels and ignore it as a button label.
        Dialog dialog(nullptr, nullptr, 5, false, L"Head", L"Body", L"Go on", c.mode);
        // Set before Resize, which places the buttons.
        dialog.buttonSidePadding = 0;
        dialog.Resize(100, 50, 400, 200);
        ASSERT_TRUE(dialog.yesButton) << c.mode;
        EXPECT_EQ(dialog.yesButton->label, c.yes);
        EXPECT_EQ(dialog.yesButton->x, 124);
        EXPECT_EQ(dialog.yesButton->y, 50 + 200 - 24 - 24);
        if (c.no.empty()) {
            EXPECT_FALSE(dialog.noButton);
            EXPECT_EQ(dialog.yesButton->width, 400 - 48);
        } else {
            ASSERT_TRUE(dialog.noButton);
            EXPECT_EQ(dialog.noButton->label, c.no);
            // The 24-pixel insets leave 352 pixels. Two buttons with a gap of 8 get 172 each, so
            // the second one starts at 124 + 172 + 8 = 304.
            EXPECT_EQ(dialog.yesButton->width, (400 - 48 - 8) / 2);
            EXPECT_EQ(dialog.noButton->x, 124 + (400 - 48 - 8) / 2 + 8);
        }
    }
    Dialog none(nullptr, nullptr, 6, false, L"", L"", L"", 0);
    EXPECT_FALSE(none.yesButton);
}

TEST_F(DialogTest, PreferredHeightOfAHeaderOnly) {
    Dialog dialog(nullptr, nullptr, 1, false, L"Header", L"", L"", 0);
    dialog.SetHeaderFont(&font);
    dialog.SetLinesFont(&font);
    // 58 in all: 48 of frame and one 10-pixel header line, with nothing added for the empty body.
    // The buttons below raise it by 40 to 98.
    EXPECT_EQ(dialog.GetPreferredHeight(300), 48 + 10);
    Dialog withButtons(nullptr, nullptr, 1, false, L"Header", L"", L"", 1);
    withButtons.SetHeaderFont(&font);
    withButtons.SetLinesFont(&font);
    EXPECT_EQ(withButtons.GetPreferredHeight(300), 48 + 10 + 8 + 8 + 24);
}

TEST_F(DialogTest, ButtonsAreSiblingsInFrontOfTheDialog) {
    Dialog dialog(nullptr, nullptr, 1, false, L"", L"", L"", 1);
    dialog.Resize(10, 10, 300, 150);
    manager.AddWidget(&dialog);
    ASSERT_EQ(manager.children.size(), 3u);
    // The front of the list is the backmost widget. The dialog registers its buttons after itself,
    // and removing it takes them out too.
    EXPECT_EQ(manager.children.front(), &dialog);
    manager.RemoveWidget(&dialog);
    EXPECT_TRUE(manager.children.empty());

    RecordingWidget high("high", 0, 0, 640, 480);
    high.zOrder = 3;
    manager.AddWidget(&high);
    // Changed while the dialog is out of the manager, so the order takes effect on the next
    // AddWidget: 5 goes in front of 3.
    dialog.zOrder = 5;
    manager.AddWidget(&dialog);
    EXPECT_EQ(manager.children.front(), &high); // the buttons came in front with the dialog
    EXPECT_EQ(*std::next(manager.children.begin()), &dialog);
    // Going to the back stays within the z-order, so the dialog does not drop behind the widget of
    // order 3.
    manager.BringToBack(&dialog);
    EXPECT_EQ(*std::next(manager.children.begin()), &dialog);
    EXPECT_EQ(manager.children.size(), 4u);
    manager.RemoveWidget(&dialog);
    manager.RemoveWidget(&high);
}

TEST_F(DialogTest, DraggingStopsEightPixelsOutsideAndHasNoDeadZone) {
    Dialog dialog(nullptr, nullptr, 1, false, L"", L"", L"", 0);
    dialog.Resize(100, 100, 200, 100);
    manager.AddWidget(&dialog);
    manager.MouseMove(150, 150);
    manager.MouseDown(150, 150, 1);
    manager.MouseMove(-300, 150);
    EXPECT_EQ(dialog.x, -8);
    // The grab offset began at 50. After the clamp it would be -300 + 8 = -292 and is held at 8,
    // so x becomes 10 - 8 = 2. With the old offset the dialog would have stuck at -8 until the
    // mouse had come back much further.
    manager.MouseMove(10, 150); // back right: the grab point stayed 8 pixels inside
    EXPECT_EQ(dialog.x, 2);
    manager.MouseMove(2000, 2000);
    EXPECT_EQ(dialog.x, 640 - 200 + 8);
    EXPECT_EQ(dialog.y, 480 - 100 + 8);
    manager.MouseUp(2000, 2000, 1);
    EXPECT_FALSE(dialog.dragging);
}

// ---- The nested loop ----------------------------------------------------------

class WaitForResultTest : public AppTest {
protected:
    // A widget that, on a given update, clicks at a point.
    void ClickOnUpdate(RecordingWidget& clicker, int update, std::function<void()> click) {
        // Copies the update number and the action, because the stored function runs long after
        // this helper has returned. Testing for equality makes the action fire on a single update.
        clicker.onUpdate = [update, click](RecordingWidget* self) {
            if (self->updateCount == update)
                click();
        };
    }
};

TEST_F(WaitForResultTest, ReturnsTheButtonReleasedAndLeavesNoWidget) {
    const struct { int buttonId; } cases[] = {{Dialog::YesButtonId}, {Dialog::NoButtonId}};
    for (const auto& c : cases) {
        TestApp& app = StartedApp();
        Kit::WidgetManager* manager = app.widgetManager;
        RecordingWidget clicker("clicker", 0, 0, 1, 1);
        manager->AddWidget(&clicker);
        // Allocated with new because waiting with true hands the dialog over for deletion.
        auto* dialog = new Dialog(nullptr, nullptr, 42, true, L"Sure?", L"", L"", 1);
        dialog->Resize(20, 20, 280, 120);
        manager->AddWidget(dialog);
        manager->AddBaseModal(dialog);
        Kit::DialogButton* target =
            c.buttonId == Dialog::YesButtonId ? dialog->yesButton.get() : dialog->noButton.get();
        // Read now and captured by value, so the click needs no access to the dialog.
        const int bx = target->x + 5;
        const int by = target->y + 5;
        // Must be set up before the wait, which blocks this test until the click arrives.
        ClickOnUpdate(clicker, 5, [manager, bx, by] {
            manager->MouseMove(bx, by);
            manager->MouseDown(bx, by, 1);
            manager->MouseUp(bx, by, 1);
        });
        EXPECT_EQ(dialog->WaitForResult(true), c.buttonId);
        EXPECT_EQ(manager->children.size(), 1u); // only the clicker
        EXPECT_EQ(manager->baseModalWidget, nullptr);
        // Waited for outside any update step, so the dialog is deleted when the
        // outermost level empties the safe-delete list.
        ASSERT_EQ(app.safeDeleteList.size(), 1u);
        app.ProcessSafeDeleteList();
        EXPECT_TRUE(app.safeDeleteList.empty());
        // The clicker lives on the stack, so it has to leave the manager before the scope ends.
        manager->RemoveWidget(&clicker);
    }
}

TEST_F(WaitForResultTest, ADialogRemovedUnansweredGivesNoResult) {
    TestApp& app = StartedApp();
    Kit::WidgetManager* manager = app.widgetManager;
    RecordingWidget clicker("clicker", 0, 0, 1, 1);
    manager->AddWidget(&clicker);
    Dialog dialog(nullptr, nullptr, 7, false, L"", L"", L"", 2);
    dialog.Resize(0, 0, 200, 100);
    manager->AddWidget(&dialog);
    ClickOnUpdate(clicker, 3, [manager, &dialog] { manager->RemoveWidget(&dialog); });
    // With false the caller keeps ownership, which a dialog on the stack requires. Its removal on
    // the third update ends the loop without an answer.
    EXPECT_EQ(dialog.WaitForResult(false), Dialog::NoResult);
    manager->RemoveWidget(&clicker);
}

} // namespace
