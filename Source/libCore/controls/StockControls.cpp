#include "libCore/controls/StockControls.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/GUIList.h"
#include "libCore/controls/GUIPolytypicList.h"
#include "libCore/controls/GUIScrollbar.h"
#include "libCore/controls/GUISlider.h"

namespace Kit {

void RegisterStockControls(ControlFactory& factory) {
    factory.Register(ControlCheckbox, {CreateCheckbox, LoadCheckbox});
    factory.Register(ControlEdit, {CreateEdit, LoadEdit});
    factory.Register(ControlList, {CreateList, LoadList});
    factory.Register(ControlScrollbar, {CreateScrollbar, LoadScrollbar});
    factory.Register(ControlSlider, {CreateSlider, LoadSlider});
    factory.Register(ControlPolytypicList, {CreatePolytypicList, LoadPolytypicList});
    factory.Register(ControlLabel, {CreateLabel, LoadLabel});
}

} // namespace Kit
