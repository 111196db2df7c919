/*
 * Builds small animated, label and script objects from XML children and runs them as the contents
 * of a scene layer. The layer owns the objects, while its z-buffer holds bare pointers to them and
 * is filled only while the layer is in a widget manager. Each tick goes through the z-buffer to
 * the objects and on to their widgets, and drawing takes the same path. A script object turns a
 * delivered event into a posted command during drawing, so its effect depends on the layer being
 * redrawn.
 */
#include "libCore/scene/CinemaLayer.h"
#include "libCore/GameSession.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

namespace Kit {
namespace {

enum CinemaKind { CinemaNone = 0, CinemaAni = 1, CinemaLabel = 3, CinemaScript = 4 };

// The tag is upper-cased first, so "aniObj" and "ANIOBJ" give the same kind; an unlisted tag gives
// CinemaNone.
int CinemaKindOf(const TiXmlElement* element) {
    const std::wstring tag = UpperCaseCopyW(WidenCString(element->Value()));
    if (tag == L"ANIOBJ")
        return CinemaAni;
    if (tag == L"LABELOBJ")
        return CinemaLabel;
    if (tag == L"SCRIPTOBJ")
        return CinemaScript;
    return CinemaNone;
}

// The widget a control type makes from the element, placed at its "offset"; null
// (reported) when no control of that type is built into the program.
std::unique_ptr<Widget> MakeControlWidget(const TiXmlElement* element, int type) {
    Control control;
    const ControlFactory& factory = ControlFactory::Instance();
    if (!factory.Create(type, &control, nullptr)) {
        ReportControlProblem(element, L"no " + ControlTypeName(type) +
                                          L" control is built into the program; the object shows nothing");
        return nullptr;
    }
    factory.Load(type, element, &control);
    // The widget is moved out because the Control is a local that ends with this function.
    std::unique_ptr<Widget> widget = std::move(control.widget);
    if (!widget)
        return nullptr;
    Point offset;
    ReadPointAttribute(element, L"offset", offset);
    CheckNumbersAttribute(element, "offset", 2);
    // Only the position changes; the size set by loading is passed back in.
    widget->Resize(offset.x, offset.y, widget->width, widget->height);
    return widget;
}

} // namespace

// --- Objects -------------------------------------------------------------------------------

ACinema::~ACinema() = default;

void ACinema::Draw(Graphics* g) {
    if (!widget)
        return;
    // Translation and clipping go on a copy, so the caller's graphics keeps its origin for the
    // next object.
    Graphics copy(*g);
    copy.Translate(widget->x, widget->y);
    if (widget->clip)
        copy.ClipRect(0, 0, widget->width, widget->height);
    widget->Draw(&copy);
}

void ACinema::Update(float elapsed) {
    // The clock adds up elapsed time, but the widget's Update takes no time and advances by one
    // step per call.
    clock += elapsed;
    if (widget)
        widget->Update();
}

AniCinema::AniCinema(const TiXmlElement* element) {
    widget = MakeControlWidget(element, ControlAniImage);
}

LabelCinema::LabelCinema(const TiXmlElement* element) {
    widget = MakeControlWidget(element, ControlLabel);
}

ScriptCinema::ScriptCinema(const TiXmlElement* element) {
    auto script = std::make_unique<GUIScript>();
    GetXmlText(element->FirstChildElement("Cmd"), script->command);
    LoadActions(element->FirstChildElement("Action"), script.get());
    widget = std::move(script);
}

void ScriptCinema::Draw(Graphics* g) {
    // Needs no null check or offset: the constructor always sets the widget, and the script paints
    // nothing.
    widget->Draw(g);
}

void ScriptCinema::GUIScript::OnActionEvent(const std::wstring& text) {
    // Holds one event only: "execute" followed by another event before the next draw posts
    // nothing.
    pendingEvent = text;
    MarkDirty();
}

void ScriptCinema::GUIScript::Draw(Graphics*) {
    if (pendingEvent.empty() || command.empty())
        return;
    if (UpperCaseCopyW(pendingEvent) == L"EXECUTE")
        CommandListener::Instance().PostCommand(command, 0);
    // Cleared whether or not it matched, so one event posts the command at most once.
    pendingEvent.clear();
}

// --- Factory --------------------------------------------------------------------------------

std::unique_ptr<ACinema> ACinemaFactory::CreateAniObj(const TiXmlElement* element) {
    return element ? std::make_unique<AniCinema>(element) : nullptr;
}

std::unique_ptr<ACinema> ACinemaFactory::CreateLabelObj(const TiXmlElement* element) {
    return element ? std::make_unique<LabelCinema>(element) : nullptr;
}

std::unique_ptr<ACinema> ACinemaFactory::CreateScriptObj(const TiXmlElement* element) {
    return element ? std::make_unique<ScriptCinema>(element) : nullptr;
}

std::unique_ptr<ACinema> ACinemaFactory::Create(const TiXmlElement* element) {
    if (!element)
        return nullptr;
    // Goes through the virtual creators, so a derived factory can replace a single kind.
    switch (CinemaKindOf(element)) {
    case CinemaAni:
        return CreateAniObj(element);
    case CinemaLabel:
        return CreateLabelObj(element);
    case CinemaScript:
        return CreateScriptObj(element);
    default:
        return nullptr;
    }
}

CinemaFactory& CinemaFactory::Instance() {
    return GameSession::Current().Get<CinemaFactory>([] { return new CinemaFactory(); });
}

// --- Layer --------------------------------------------------------------------------------------

CinemaLayer::~CinemaLayer() {
    CinemaLayer::DeleteControls();
}

bool CinemaLayer::LoadControls(const TiXmlElement* element) {
    if (!element)
        return false;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        std::unique_ptr<ACinema> object = CinemaFactory::Instance().Create(child);
        if (!object) {
            ReportControlProblem(child, L"not a cinema object (ANIOBJ, LABELOBJ, SCRIPTOBJ); skipped");
            continue;
        }
        // Objects loaded earlier are entered by AddedToManager; only those arriving while the
        // layer is already in a manager are entered here.
        if (manager)
            zbuffer.Add(object.get());
        cinemaObjects.push_back(std::move(object));
    }
    return true;
}

void CinemaLayer::DeleteControls() {
    // The pointers must go before the objects they point to are deleted.
    zbuffer.Clear();
    cinemaObjects.clear();
    Layer::DeleteControls();
}

void CinemaLayer::AddedToManager(WidgetManager* newManager) {
    for (const auto& object : cinemaObjects)
        zbuffer.Add(object.get());
    Layer::AddedToManager(newManager);
}

void CinemaLayer::RemovedFromManager(WidgetManager* oldManager) {
    // Only the list is emptied; the objects stay loaded, and re-adding the layer enters each once
    // more without duplicates.
    zbuffer.Clear();
    Layer::RemovedFromManager(oldManager);
}

void CinemaLayer::Update() {
    // A fixed step per tick, whatever time really passed: ten ticks count as 1.3.
    zbuffer.UpdateAll(0.13f);
    MarkDirty();
}

void CinemaLayer::Draw(Graphics* g) {
    zbuffer.DrawAll(g);
}

} // namespace Kit
