/*
 * Drives the DialogsManager through dialog files, XML elements and the text commands show_dlg,
 * hide_dlg, dlg_show_hide and ctrl_change. Tests that show dialogs call StartScene first, because
 * showing does nothing without an active scene. Within a test each command works on the state the
 * one before it left, so the order of the steps matters.
 */
#include "SceneTestSupport.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

class DialogsManagerTest : public SceneFixture {};

TEST_F(DialogsManagerTest, TheCommonFileWinsAndBrokenFilesAreSkipped) {
    EXPECT_EQ(dialogs.GetDialogFiles(), (std::vector<std::string>{"Data/Resources/Dialogs/Common.xml",
                                                                  "Data/Resources/Dialogs/TestScreen.xml"}));
    // Pause comes from the common file and Menu from the screen's own, as the loop below shows:
    // with only the common file read, Pause is found and Menu is not.
    EXPECT_EQ(Dialog(L"Pause").GetRect(), Rect(300, 200, 200, 150));
    EXPECT_NE(dialogs.GetDialog(L"Menu"), nullptr);

    // A screen without a file of its own, and a name that would leave the data
    // folder, read the common file only.
    for (const wchar_t* sceneName : {L"NoSuchScreen", L"../Dialogs/Common", L""}) {
        // Each load replaces the dialogs of the one before, otherwise Menu would still be found.
        dialogs.LoadDialogs(sceneName);
        EXPECT_NE(dialogs.GetDialog(L"Pause"), nullptr) << ControlTest::Narrow(sceneName);
        EXPECT_EQ(dialogs.GetDialog(L"Menu"), nullptr) << ControlTest::Narrow(sceneName);
    }
    EXPECT_FALSE(dialogs.LoadDialogFile("Data/Resources/Dialogs/Nothing.xml"));
}

TEST_F(DialogsManagerTest, DialogsFromAnElementUnderANewName) {
    ControlTest::XmlDoc doc("<Root><Small rect='1 2 3 4'/></Root>");
    // The second argument picks the child element to read and the third names the new dialog, so
    // one description can serve several dialogs. A name already in use or an element that does not
    // exist gives null.
    GUIDialog* copy = dialogs.CreateDialogAs(doc.Root(), L"Small", L"Tiny");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), L"Tiny");
    EXPECT_EQ(dialogs.GetDialog(L"Tiny"), copy);
    EXPECT_EQ(dialogs.CreateDialogAs(doc.Root(), L"Small", L"Tiny"), nullptr) << "name taken";
    EXPECT_EQ(dialogs.CreateDialogAs(doc.Root(), L"Large", L"Other"), nullptr);
    EXPECT_TRUE(dialogs.LoadDialogFromFile(L"Data/Resources/Dialogs/Common.xml", L"Options", L"Options2"));
    // An empty element name is refused even though the file exists.
    EXPECT_FALSE(dialogs.LoadDialogFromFile(L"Data/Resources/Dialogs/Common.xml", L"", L"X"));
}

TEST_F(DialogsManagerTest, ShowAndHideCommands) {
    StartScene();
    Widget* resume = Dialog(L"Pause").GetControl(L"Resume")->widget.get();
    // Hidden by hand to tell the two ways of showing apart: with not_force_controls the button
    // stays hidden, while the plain show_dlg makes it visible again.
    resume->SetVisible(false);
    Run(L"show_dlg(Pause,not_force_controls)");
    EXPECT_TRUE(dialogs.IsDialogShown(L"Pause"));
    EXPECT_FALSE(resume->visible);
    Run(L"hide_dlg(Pause)");
    EXPECT_FALSE(dialogs.IsDialogShown(L"Pause"));
    Run(L"show_dlg(Pause)");
    EXPECT_TRUE(resume->visible);

    // Twice: as it was.
    for (const wchar_t* name : {L"Pause", L"Options"}) {
        const bool before = dialogs.IsDialogShown(name);
        Run(std::wstring(L"dlg_show_hide(") + name + L")");
        EXPECT_NE(dialogs.IsDialogShown(name), before);
        Run(std::wstring(L"dlg_show_hide(") + name + L")");
        EXPECT_EQ(dialogs.IsDialogShown(name), before);
    }
    // Without arguments or without such a dialog: nothing.
    for (const wchar_t* text : {L"show_dlg()", L"hide_dlg()", L"dlg_show_hide()", L"show_dlg(Nobody)"})
        Run(text);
    EXPECT_TRUE(dialogs.IsDialogShown(L"Pause"));
    // The list has to name every dialog that is up: HUD is shown too, so Pause alone is not
    // enough.
    EXPECT_TRUE(dialogs.AreOnlyDialogsShown({L"HUD", L"Pause"}));
    EXPECT_FALSE(dialogs.AreOnlyDialogsShown({L"Pause"}));

    // No active scene: showing does nothing.
    Run(L"hide_dlg(Pause)");
    Kit::SetActiveSceneSource(nullptr);
    Run(L"show_dlg(Pause)");
    EXPECT_FALSE(dialogs.IsDialogShown(L"Pause"));
}

TEST_F(DialogsManagerTest, EmptyNameAsksForAModalDialog) {
    StartScene();
    dialogs.ShowDialog(L"Options");
    // Options is up but not modal, so the empty name finds nothing until Pause, which is modal, is
    // shown.
    EXPECT_FALSE(dialogs.IsDialogShown(L""));
    EXPECT_FALSE(dialogs.AreOnlyDialogsShown({}));
    dialogs.ShowDialog(L"Pause");
    EXPECT_TRUE(dialogs.IsDialogShown(L""));
    EXPECT_TRUE(Dialogs().IsDialogShown(L"")) << "the manager answers the controls";
}

TEST_F(DialogsManagerTest, ControlChanges) {
    StartScene();
    // HEADER takes a text id, and the dialog's header becomes the text found under it, here
    // "Paused".
    texts.texts[L"ID_TEXT__PAUSED"] = L"Paused";
    // The rows build on each other, so each one expects the changes of those before it: NoDrag set
    // in the fourth row stays set to the end. "_" in place of a control means the dialog itself,
    // and the case of property names and values does not matter. The last four rows change
    // nothing: no property, no value, an unknown property, an unknown control.
    const struct {
        const wchar_t* command;
        bool modal, noDrag, resumeVisible;
        const wchar_t* header;
    } rows[] = {
        {L"ctrl_change(Options,_,MODAL,TRUE)", true, false, true, L""},
        {L"ctrl_change(Options,_,modal,false)", false, false, true, L""},
        {L"ctrl_change(Options,_,modal,true)", true, false, true, L""},
        {L"ctrl_change(Options,_,NoDrag,TRUE)", true, true, true, L""},
        {L"ctrl_change(Options,_,HEADER,ID_TEXT__PAUSED)", true, true, true, L"Paused"},
        {L"ctrl_change(Options,_,_,TRUE)", true, true, true, L"Paused"},
        {L"ctrl_change(Options,_,MODAL)", true, true, true, L"Paused"},
        {L"ctrl_change(Options,_,COLOR,TRUE)", true, true, true, L"Paused"},
        {L"ctrl_change(Options,Nobody,VISIBLE,FALSE)", true, true, true, L"Paused"},
    };
    GUIDialog& options = Dialog(L"Options");
    for (const auto& row : rows) {
        Run(row.command);
        EXPECT_EQ(options.modal, row.modal) << ControlTest::Narrow(row.command);
        EXPECT_EQ(options.noDrag, row.noDrag) << ControlTest::Narrow(row.command);
        EXPECT_EQ(options.header, row.header) << ControlTest::Narrow(row.command);
    }
    // A control hidden without hiding the dialog.
    dialogs.ShowDialog(L"Pause");
    // Naming a control instead of "_" sends the change to that control's widget, and the dialog
    // around it stays up.
    Run(L"ctrl_change(Pause,Resume,VISIBLE,FALSE)");
    EXPECT_FALSE(Dialog(L"Pause").GetControl(L"Resume")->widget->visible);
    EXPECT_TRUE(dialogs.IsDialogShown(L"Pause"));
}

} // namespace
