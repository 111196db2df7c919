#pragma once
#include "Framework/App/AppBase.h"

#include <memory>

namespace Play {

// The demonstration program's application object: coloured boxes, the volume
// row, the widget gallery and the modal exit panel, built by Init.
std::unique_ptr<Kit::AppBase> MakePlayApp();

} // namespace Play
