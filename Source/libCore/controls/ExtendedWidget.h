#pragma once

#include "Framework/Widgets/Widget.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Kit {

// The widget base of every scene, dialog, dialog effect and control container: a
// widget with a name, a kind and a shown flag that is true from the moment the
// widget joins a widget manager until it leaves it.
class ExtendedWidget : public Widget {
public:
    enum Kind : int {
        KindLayer = 1, // a scene layer or a page of a page control
        KindDialog = 2,
        KindDialogEffect = 3,
        KindScene = 4,
        KindGroup = 5, // a group box or a tab strip
    };

    explicit ExtendedWidget(int kind) : kind(kind) {}

    virtual void SetName(const std::wstring& newName) { name = newName; }
    const std::wstring& GetName() const { return name; }
    virtual bool IsShown() const { return shown; }
    int GetKind() const { return kind; }
    // Counts every change of any extended widget's shown flag, so that a watcher
    // (the game's trace) can tell at a glance that none has changed.
    static uint64_t ShownChanges() { return shownChanges.load(std::memory_order_relaxed); }

    // Moves this widget in its manager's child list to just in front of the
    // reference (drawn right after it) and returns the widget placed last, which
    // later widgets are placed in front of.
    virtual Widget* PlaceInFrontOf(Widget* reference);
    // The widget of this group that is drawn last: the widget itself here.
    virtual Widget* GetLastWidget() { return this; }

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;

    // The dialog a dialog-effect widget animates; empty otherwise.
    std::wstring ownerName;
    // Set by a dialog-effect widget once its effect has run.
    bool effectFinished = false;

protected:
    std::wstring name;
    bool shown = false;

private:
    const int kind;
    static std::atomic<uint64_t> shownChanges;
};

} // namespace Kit
