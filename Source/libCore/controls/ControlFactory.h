#pragma once

#include <map>

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// How one control type is made: `create` constructs the widget with the control's
// id and the container as its listener (nothing when the control already has a
// widget), `load` reads the element's settings of that type into it.
struct ControlBuilder {
    void (*create)(Control* control, ControlContainer* listener) = nullptr;
    bool (*load)(const TiXmlElement* element, Control* control) = nullptr;
};

// Turns a control element into a configured widget, by control type. Made on its
// first use with the types of this library registered (buttons, selectable
// buttons, images and pages); the libraries of the other controls register theirs
// with Register, so that every container in the program can build them.
class ControlFactory {
public:
    static ControlFactory& Instance();

    // Replaces what was registered for the type.
    void Register(int type, const ControlBuilder& builder);
    bool Has(int type) const { return builders.count(type) != 0; }

    // False when nothing builds the type; otherwise creates the widget.
    bool Create(int type, Control* control, ControlContainer* listener) const;
    // The type's load; false when nothing builds it or the load failed.
    bool Load(int type, const TiXmlElement* element, Control* control) const;

private:
    ControlFactory();
    std::map<int, ControlBuilder> builders;
};

} // namespace Kit
