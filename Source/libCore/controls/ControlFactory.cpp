/*
 * Dispatches control building through a map from control type to a pair of plain function
 * pointers. The constructor fills the map, Register adds or replaces entries, and Create and Load
 * look the type up and answer false when the entry or its function pointer is absent. The shared
 * instance is obtained through the current GameSession.
 */
#include "libCore/controls/ControlFactory.h"
#include "libCore/GameSession.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUIPage.h"
#include "libCore/controls/StockControls.h"

namespace Kit {

ControlFactory& ControlFactory::Instance() {
    return GameSession::Current().Get<ControlFactory>([] { return new ControlFactory(); });
}

// The control types of this library. Libraries of other controls register theirs
// through Register before the first container loads.
ControlFactory::ControlFactory() {
    Register(ControlButton, {[](Control* c, ControlContainer* l) { CreateButton(c, l); }, LoadButton});
    Register(ControlBtnSelected,
             {[](Control* c, ControlContainer* l) { CreateBtnSelect(c, l); }, LoadBtnSelect});
    Register(ControlImage, {CreateImage, LoadImage});
    Register(ControlPage, {CreatePage, LoadPage});
    // Takes this object directly, because the constructor is still running inside the creator
    // passed by Instance, which has not yet returned a factory.
    RegisterStockControls(*this);
}

void ControlFactory::Register(int type, const ControlBuilder& builder) {
    builders[type] = builder;
}

// True means that the creator ran; its outcome is not checked here.
bool ControlFactory::Create(int type, Control* control, ControlContainer* listener) const {
    auto found = builders.find(type);
    if (found == builders.end() || !found->second.create)
        return false;
    found->second.create(control, listener);
    return true;
}

bool ControlFactory::Load(int type, const TiXmlElement* element, Control* control) const {
    auto found = builders.find(type);
    if (found == builders.end() || !found->second.load)
        return false;
    return found->second.load(element, control);
}

} // namespace Kit
