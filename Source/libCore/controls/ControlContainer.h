#pragma once

#include "Framework/Widgets/Listeners.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ExtendedWidget.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class GUIButton;
class GUIImage;
class GUILabel;

// A widget filled from an XML element with one control per child whose tag is a
// control keyword (dialogs, scene layers, pages, group boxes and tabs are all
// containers). It is the listener of its controls' widgets and turns a press, a
// click, the mouse entering and leaving and a slider change into the command and
// the sound its "Cmd" and "Snd" children name. Commands are always posted, never
// run at once, so they run in the next update of the command registry.
//
// The control widgets are not children of the container: when it joins a widget
// manager, each control's widget (then those of its sub-controls, depth first) is
// added to that manager right after it, at the container's position plus the
// control's offset. A container therefore belongs directly in a widget manager,
// and every operation that must act on the container together with its controls
// (showing, hiding, moving, ordering, freezing) walks the control list.
class ControlContainer : public ExtendedWidget,
                         public ButtonListener,
                         public SliderListener,
                         public CheckboxListener,
                         public ListListener,
                         public EditListener,
                         public ScrollListener,
                         public FlashListener {
public:
    using Controls = std::vector<std::unique_ptr<Control>>;

    explicit ControlContainer(int kind);
    ~ControlContainer() override;

    // Appends one control per control child of the element (a second call appends
    // again), then sizes the container to the element's "rect" (0, 0, 0, 0 when
    // absent or malformed), which places the controls. False only for a missing
    // element.
    virtual bool LoadControls(const TiXmlElement* element);
    // Deletes every control with its widget and sub-controls.
    virtual void DeleteControls();
    // Frozen: neither the container nor its top-level control widgets get updates.
    virtual void SetUpdatesFrozen(bool frozen);
    // Shifts every control widget, depth first, without moving the container or
    // marking anything dirty (a scene scrolls its layers this way).
    virtual void MoveControlsBy(const Point& delta);

    // The first top-level control of exactly that name (letter case included);
    // null for an empty name. Sub-controls are not searched.
    Control* GetControl(const std::wstring& name) const;
    // The widget of that control viewed as T, or null.
    template <class T> T* GetControlWidget(const std::wstring& controlName) const {
        Control* control = GetControl(controlName);
        return control ? control->WidgetAs<T>() : nullptr;
    }
    std::vector<Control*> GetControlsByName(const std::wstring& name) const;
    // The typed views of GetControlWidget: null when no control has the name or its
    // widget is of another type.
    GUIButton* GetButton(const std::wstring& controlName) const;
    GUILabel* GetLabel(const std::wstring& controlName) const;
    GUIImage* GetImage(const std::wstring& controlName) const;
    // The label widgets of every top-level control of that name, in list order;
    // controls of other types are skipped.
    std::vector<GUILabel*> GetLabelsByName(const std::wstring& controlName) const;
    Control* FindControlById(int controlId) const;
    // The position of the control owning that widget, or controls.end().
    Controls::const_iterator FindControlByWidget(const Widget* widget) const;

    int GetId() const { return id; }
    const Controls& GetControls() const { return controls; }
    // Appends a control made in code; its widget is placed at the next Resize and
    // joins the manager with the container.
    Control& AddControl(std::unique_ptr<Control> control);

    // --- ExtendedWidget and Widget ------------------------------------------------
    Widget* PlaceInFrontOf(Widget* reference) override;
    Widget* GetLastWidget() override;
    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void SetVisible(bool visible) override;
    // Sizes the container and places every control widget again (also when the
    // rectangle does not change).
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;

    // --- Listeners of the control widgets ------------------------------------------
    using ButtonListener::OnButtonPress;
    void OnButtonPress(int controlId) override;
    // The release that completes a click: runs "ButtonDepress", but in a container
    // that is no dialog only while no modal dialog is shown.
    void OnButtonRelease(int controlId) override;
    void OnButtonEnter(int controlId) override;
    void OnButtonLeave(int controlId) override;
    // Posts the control's "SliderVal" command as it is written.
    void OnSliderValue(int controlId, double value) override;
    // With allowed characters set, only those; an unknown id allows nothing.
    bool AllowEditChar(int controlId, wchar_t character) override;

    // Posts the event's command and plays its sound, each when not empty.
    static void RunControlEvent(const Control& control, const std::wstring& event);

protected:
    // Children of the element that are no control keyword belong to the owner (a
    // dialog's "Commands" and "Panel"); an owner names the tags it reads so that
    // any other unknown tag is reported as a likely mistake.
    virtual bool ReadsOwnChild(const std::wstring& tag) const { return false; }
    // The control of a notification: a top-level control of this container, never
    // the container's own id.
    Control* NotifiedControl(int controlId) const;

private:
    std::unique_ptr<Control> LoadControl(const TiXmlElement& element, int type);
    void PlaceControl(Control& control);
    void ShowHint(const Control& control, bool show);

    const int id;
    Controls controls;
};

} // namespace Kit
