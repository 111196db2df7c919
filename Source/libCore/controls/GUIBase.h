#pragma once

#include "Framework/Widgets/Widget.h"

namespace Kit {
namespace gui {

// The thin base of the controls built from XML that are no framework widget of
// their own: a widget that knows its control id.
class GUIBase : public Widget {
public:
    explicit GUIBase(int id) : id(id) {}
    int GetId() const { return id; }

protected:
    const int id;
};

} // namespace gui
} // namespace Kit
