/*
 * Ties each stock control kind to the pair of functions that serve it, one making the control and
 * one loading it. The whole table is written into the factory that is passed in, and nothing is
 * kept here.
 */
#include "libCore/controls/StockControls.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/GUIAniImage.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/controls/GUICheckbox.h"
#include "libCore/controls/GUIEdit.h"
#include "libCore/controls/GUIFlash.h"
#include "libCore/controls/GUIHint.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/controls/GUIList.h"
#include "libCore/controls/GUIPolytypicList.h"
#include "libCore/controls/GUIProgressBar.h"
#include "libCore/controls/GUIRect.h"
#include "libCore/controls/GUIScrollbar.h"
#include "libCore/controls/GUISlider.h"
#include "libCore/controls/GUITab.h"

namespace Kit {

// Each pair is given in the same order, create first and load second. A new stock kind needs its
// header included above and one line here. The group box and the wrapper place are declared
// through the headers of other controls, so removing an include that seems unneeded can break
// their lines.
void RegisterStockControls(ControlFactory& factory) {
    factory.Register(ControlCheckbox, {CreateCheckbox, LoadCheckbox});
    factory.Register(ControlEdit, {CreateEdit, LoadEdit});
    factory.Register(ControlList, {CreateList, LoadList});
    factory.Register(ControlScrollbar, {CreateScrollbar, LoadScrollbar});
    factory.Register(ControlSlider, {CreateSlider, LoadSlider});
    factory.Register(ControlPolytypicList, {CreatePolytypicList, LoadPolytypicList});
    factory.Register(ControlLabel, {CreateLabel, LoadLabel});
    factory.Register(ControlHint, {CreateHint, LoadHint});
    factory.Register(ControlProgressBar, {CreateProgressBar, LoadProgressBar});
    factory.Register(ControlAniImage, {CreateAniImage, LoadAniImage});
    factory.Register(ControlGroupBox, {CreateGroupBox, LoadGroupBox});
    factory.Register(ControlTab, {CreateTab, LoadTab});
    factory.Register(ControlFlash, {CreateFlash, LoadFlash});
    factory.Register(ControlRect, {CreateRect, LoadRect});
    factory.Register(ControlCakePlace, {CreateCakePlace, LoadCakePlace});
    factory.Register(ControlWrapperPlace, {CreateWrapperPlace, LoadWrapperPlace});
}

} // namespace Kit
