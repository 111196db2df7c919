#pragma once

namespace Kit {

class ControlFactory;

// Registers the labels, the input and display controls and the cake place with
// the factory; the factory does it when it is made.
void RegisterStockControls(ControlFactory& factory);

} // namespace Kit
