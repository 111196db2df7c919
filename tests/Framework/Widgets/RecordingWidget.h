/*
 * Gives tests a widget whose event overrides append a text to one shared log, so that a test can
 * drive the widget, directly or through a manager, and then compare the log with the expected
 * order of events. Update, KeyDown and the two focus events run the base class first and log
 * afterwards; the mouse, KeyUp and KeyChar overrides do not call the base. Two optional callbacks
 * let a test change the widget tree from inside an event.
 */
#pragma once
#include "Framework/Widgets/Widget.h"

#include <functional>
#include <string>
#include <vector>

// A widget that writes down every event it receives, as short texts such as
// "down 0 1 @5,6" (button, click count, position).
class RecordingWidget : public Kit::Widget {
public:
    explicit RecordingWidget(std::string name = "", int x = 0, int y = 0, int w = 0, int h = 0)
        : name(std::move(name)) {
        this->x = x;
        this->y = y;
        width = w;
        height = h;
    }

    void Update() override {
        Kit::Widget::Update();
        log.push_back("update");
        // Must stay the last step: a test may remove or even delete the widget in this callback,
        // so no member may be touched after it.
        if (onUpdate)
            onUpdate(this);
    }
    void MouseEnter() override { log.push_back("enter"); }
    void MouseLeave() override { log.push_back("leave"); }
    void MouseMove(int mx, int my) override { log.push_back("move @" + Pos(mx, my)); }
    void MouseDown(int mx, int my, int button, int count) override {
        log.push_back("down " + std::to_string(button) + " " + std::to_string(count) + " @" + Pos(mx, my));
    }
    void MouseUp(int mx, int my, int button, int count) override {
        log.push_back("up " + std::to_string(button) + " " + std::to_string(count) + " @" + Pos(mx, my));
        if (onMouseUp)
            onMouseUp(this);
    }
    void MouseDrag(int mx, int my) override { log.push_back("drag @" + Pos(mx, my)); }
    void KeyDown(int key) override {
        Kit::Widget::KeyDown(key);
        log.push_back("keydown " + std::to_string(key));
    }
    void KeyUp(int key) override { log.push_back("keyup " + std::to_string(key)); }
    void KeyChar(wchar_t ch) override { log.push_back("char " + std::to_string(static_cast<int>(ch))); }
    void GotFocus() override {
        Kit::Widget::GotFocus();
        log.push_back("gotfocus");
    }
    void LostFocus() override {
        Kit::Widget::LostFocus();
        log.push_back("lostfocus");
    }

    static std::string Pos(int mx, int my) { return std::to_string(mx) + "," + std::to_string(my); }

    std::string name;
    std::vector<std::string> log;
    std::function<void(RecordingWidget*)> onUpdate;
    std::function<void(RecordingWidget*)> onMouseUp;
};
