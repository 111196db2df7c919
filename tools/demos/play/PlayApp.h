#pragma once
#include "Framework/App/AppBase.h"

#include <memory>
#include <string>
#include <vector>

namespace Play {

// The demonstration program's application object: coloured boxes, the volume
// row, the widget gallery and the modal exit panel, built by Init.
std::unique_ptr<Kit::AppBase> MakePlayApp();

// The lines the developer console of a program made by MakePlayApp shows (none
// before it was first opened).
std::vector<std::wstring> ConsoleLines(Kit::AppBase& app);

} // namespace Play
