#pragma once

#include "libCore/ZBuffer.h"
#include "libCore/controls/Actions.h"
#include "libCore/scene/Layer.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// One object of a cinema layer: a widget (owned) that plays a small scripted
// sequence by its timed actions and animation, updated and drawn by the layer.
class ACinema : public AZObj {
public:
    ~ACinema() override;
    // The widget at its own position, clipped to its size when its clip flag is set.
    void Draw(Graphics* g) override;
    // One tick of the widget's actions and animation.
    void Update(float elapsed) override;

    Widget* GetWidget() const { return widget.get(); }

    float clock = 0;

protected:
    std::unique_ptr<Widget> widget;
};

// "ANIOBJ": an animated image (the control type "ANIIMAGE") at its "offset".
class AniCinema : public ACinema {
public:
    explicit AniCinema(const TiXmlElement* element);
};

// "LABELOBJ": a label (the control type "LABEL") at its "offset".
class LabelCinema : public ACinema {
public:
    explicit LabelCinema(const TiXmlElement* element);
};

// "SCRIPTOBJ": an invisible object that posts its "Cmd" when one of its "EVENT"
// actions delivers the event "execute" (any letter case), at the first draw after.
class ScriptCinema : public ACinema {
public:
    class GUIScript : public ActionContext {
    public:
        void OnActionEvent(const std::wstring& text) override;
        // Posts the command for a pending "execute"; paints nothing.
        void Draw(Graphics* g) override;

        int scriptId = -1;
        std::wstring command;
        std::wstring pendingEvent;
    };

    explicit ScriptCinema(const TiXmlElement* element);
    void Draw(Graphics* g) override;
    GUIScript& Script() const { return static_cast<GUIScript&>(*widget); }
};

// Builds cinema objects by tag ("ANIOBJ", "LABELOBJ", "SCRIPTOBJ", compared
// upper-cased); other tags give null.
class ACinemaFactory {
public:
    virtual ~ACinemaFactory() = default;
    virtual std::unique_ptr<ACinema> CreateAniObj(const TiXmlElement* element);
    virtual std::unique_ptr<ACinema> CreateLabelObj(const TiXmlElement* element);
    virtual std::unique_ptr<ACinema> CreateScriptObj(const TiXmlElement* element);
    std::unique_ptr<ACinema> Create(const TiXmlElement* element);
};

class CinemaFactory : public ACinemaFactory {
public:
    static CinemaFactory& Instance();
};

// A scene layer (type "CINEMA") filled with cinema objects instead of controls:
// they are kept in a z-ordered list while the layer is in a widget manager, updated
// every tick and drawn in order (insertion order, as none has a depth of its own).
class CinemaLayer : public Layer {
public:
    ~CinemaLayer() override;

    // One object per child whose tag names a cinema object; others are skipped.
    // False for a missing element.
    bool LoadControls(const TiXmlElement* element) override;
    void DeleteControls() override;
    const std::vector<std::unique_ptr<ACinema>>& GetCinemaObjects() const { return cinemaObjects; }
    const ZBuffer& GetZBuffer() const { return zbuffer; }

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    // The objects' ticks; the layer redraws every tick.
    void Update() override;
    void Draw(Graphics* g) override;

private:
    std::vector<std::unique_ptr<ACinema>> cinemaObjects;
    ZBuffer zbuffer;
};

} // namespace Kit
