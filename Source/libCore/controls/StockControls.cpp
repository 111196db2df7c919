#include "libCore/controls/StockControls.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/GUILabel.h"

namespace Kit {

void RegisterStockControls(ControlFactory& factory) {
    factory.Register(ControlLabel, {CreateLabel, LoadLabel});
}

} // namespace Kit
