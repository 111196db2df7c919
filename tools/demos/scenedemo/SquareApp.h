#pragma once
#include "Framework/App/AppBase.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {
class AScene;
class DialogsManager;
class GameFader;
} // namespace Kit

namespace Square {

// The dialogs demonstration: the sample town square as a scene (its file
// Data/Resources/Screens/DialogDemo/DialogDemo.xml), with a toolbar, a welcome
// dialog, an effects dialog and a modal question from
// Data/Resources/Dialogs/DialogDemo.xml, the game fader of Common.xml, a cinema
// layer with a drifting caption, a row of buttons on the square, the screen fader
// that veils the window while it is inactive, and the developer console (F1) in
// which the dialog commands can be typed.
std::unique_ptr<Kit::AppBase> MakeSquareApp();

// What a program made by MakeSquareApp holds (null or empty before Init).
Kit::AScene* SceneOf(Kit::AppBase& app);
Kit::DialogsManager* DialogsOf(Kit::AppBase& app);
Kit::GameFader* FaderOf(Kit::AppBase& app);
std::vector<std::wstring> ConsoleLines(Kit::AppBase& app);

} // namespace Square
