// sceneview: plays the sample street scene headless for a number of update ticks
// and writes its last frame as a PNG. The scene comes from the data: the scene
// objects and the animation container of Data/Resources/Scene/Street.xml on the
// images of group "Scene" of the resource manifest, with the check sign of
// Data/Resources/Check/Check.xml. A short script plays the mouse: a click in the
// clear corner of the balloon (which the pixel-exact hit test passes on to the
// cake below), whose command sends the heroine and puts the check sign there, and
// a hover over the front tree, which glows. The picture marks what each part
// shows: the cat walking its points, the bird on its spline turning with the
// curve, the container's puff of smoke running and resting, the trees drawn by
// their Y.

#include "Framework/Geometry/NaturalCubicSpline.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/Check.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/SceneLayerList.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kScene = "Data/Resources/Scene/Street.xml";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

constexpr const char* kUsage = "usage: sceneview [OUT.png] [--root DIR] [--ticks N]\n"
                               "  Plays the sample street of DIR/Data (default: the current folder) for N\n"
                               "  update ticks of 10 ms (default 600) and writes the last frame to OUT.png\n"
                               "  (default tools/sheets/sceneview/example.png).\n";

// Prints every sound the scene asks for, with the tick.
class PrintedSounds : public SoundService {
public:
    int tick = 0;
    void PlaySound(const std::wstring& alias, bool, int) override { Log("play " + NarrowString(alias)); }
    void PlaySoundNoPause(const std::string& alias, bool, int) override { Log("play " + alias); }
    void StopSound(const std::string& alias, bool) override { Log("stop " + alias); }
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring&) const override { return true; }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}

private:
    void Log(const std::string& what) {
        if (printed++ < 8)
            std::printf("tick %d: sound: %s\n", tick, what.c_str());
    }
    int printed = 0;
};

// A scene object from its description, the way a screen's scene images are made.
ImageObjectRef MakeSceneObject(const SceneObjectDesc& d) {
    SharedImageRef image = SceneImages().GetImage(NarrowString(d.imageId));
    if (!image) {
        std::fprintf(stderr, "sceneview: no image %s for %s\n", NarrowString(d.imageId).c_str(),
                     NarrowString(d.id).c_str());
        return nullptr;
    }
    auto object = std::make_shared<ImageObject>();
    object->SetSceneId(d.id);
    object->AddAnimationFrames(image, d.frames, d.fps);
    object->SetPosition(d.posX, d.posY, true);
    object->SetScale(d.scale);
    object->SetRotationDegrees(d.rotate);
    object->SetUseTransform(d.useTransform);
    object->SetMirrored(d.flip);
    int mode = d.drawMode;
    if (d.useFloat)
        mode |= SceneDraw::FloatPosition;
    if (d.useSync)
        mode |= SceneDraw::SmoothMovement;
    object->SetDrawMode(mode);
    object->SetClickable(d.allowClick);
    object->SetHoverable(d.allowOver);
    object->SetDraggable(d.allowDrag);
    object->SetDoFinger(d.doFinger);
    object->SetClickCommand(d.commandClick);
    object->SetDoubleClickCommand(d.commandDoubleClick);
    object->SetEnterCommand(d.commandEnter);
    object->SetLeaveCommand(d.commandLeave);
    if (d.allowOver)
        object->BuildGlowImage(Color(255, 236, 150, 230), 5, 0, 0);
    object->SetLoopRange(true);
    object->Play();
    return object;
}

// "send_heroine(id)": a copy of the check sign at the centre of the object.
class SendHeroine : public CommandHandler {
public:
    SendHeroine(SceneLayerList& list, const Check& prototype) : list(list), prototype(prototype) {}
    void HandleCommand(const std::wstring&, const std::wstring& args) override {
        std::deque<ImageObjectRef> objects;
        list.CollectObjects(objects);
        for (const ImageObjectRef& object : objects) {
            if (object->GetSceneId() != args)
                continue;
            auto sign = std::make_shared<Check>(prototype);
            const Point centre = GetObjectCenterPoint(*object);
            sign->SetPositionFromPoint(centre);
            list.Add(sign, 255);
            std::printf("send_heroine(%s): check sign at (%d, %d)\n", NarrowString(args).c_str(), centre.x,
                        centre.y);
            signs.push_back(centre);
        }
    }
    std::vector<Point> signs;

private:
    SceneLayerList& list;
    const Check& prototype;
};

// Small caption: ink letters on a cream box.
void Caption(Graphics& g, int x, int y, const std::string& text) {
    const int w = static_cast<int>(text.size()) * 8 + 8;
    g.SetColor(Color(255, 246, 220, 235));
    g.FillRect(x - 4, y - 4, w, 18);
    g.SetColor(Color(74, 48, 33));
    g.DrawRect(x - 4, y - 4, w, 18);
    Tools::DrawLabel(g, x, y, text);
}

void Dot(Graphics& g, const Point& p, const Color& c, int size) {
    g.SetColor(c);
    g.FillRect(p.x - size / 2, p.y - size / 2, size, size);
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/sceneview/example.png";
    options.values = {{"--ticks", "600"}};
    if (const int exit = Tools::StartTool(argc, argv, "sceneview", kUsage, options))
        return exit;
    const int ticks = std::atoi(options.values["--ticks"].c_str());
    if (ticks <= 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    Tools::ToolResources resources("sceneview");
    if (!resources.Load("Data/Properties/resources.xml", {"Scene"}))
        return 1;
    PrintedSounds sounds;
    SetSoundService(&sounds);

    TiXmlDocument document;
    if (!LoadXmlDocumentA(kScene, document) || !document.RootElement()) {
        std::fprintf(stderr, "sceneview: cannot read %s\n", kScene);
        return 1;
    }
    SceneDescProblems problems;
    const std::vector<SceneObjectDesc> objects =
        ReadSceneObjectDescSections(document.RootElement(), L"Images", true, &problems);
    const std::vector<SceneObjectDesc> animations =
        ReadSceneObjectDescSections(document.RootElement(), L"Animations", true, &problems);

    // Layers every 10 px from y 300 down: lower objects are drawn over higher ones.
    SceneLayerList list;
    list.SetLayerCount(42);
    for (int i = 1; i < 42; ++i)
        list.SetLayerEntry(i, 0, 290 + i * 10);
    for (const SceneObjectDesc& d : objects)
        if (ImageObjectRef object = MakeSceneObject(d))
            list.Add(object, d.layer);
    auto container = std::make_shared<ImageObjectContainer>();
    container->LoadChildren(animations, &problems);
    list.Add(container, 200);

    Check prototype;
    if (prototype.LoadConfig(Check::kConfigPath))
        prototype.LoadImage();
    SendHeroine sendHeroine(list, prototype);
    CommandListener::Instance().RegisterCommand(L"send_heroine", &sendHeroine,
                                                L"puts the check sign at an object");
    for (const std::string& p : problems)
        std::fprintf(stderr, "sceneview: %s\n", p.c_str());

    ImageObject* cat = nullptr;
    ImageObject* smoke = nullptr;
    for (const ImageObjectRef& child : container->GetChildren()) {
        if (child->GetSceneId() == L"cat")
            cat = child.get();
        if (child->GetSceneId() == L"smoke")
            smoke = child.get();
    }

    const Point click(603, 440);
    const Point hover(205, 398);
    std::vector<Point> catTrail;
    std::vector<bool> smokeRuns;
    for (int tick = 1; tick <= ticks; ++tick) {
        sounds.tick = tick;
        list.UpdateAll();
        list.UpdateAllF(1.0f);
        if (tick == ticks / 2) {
            list.MouseDownPass(click.x, click.y, 1, 1);
            ImageObject* taken = list.TakeCapturedObject();
            list.MouseUpPass(click.x, click.y, 1, 1);
            std::printf("click at (%d, %d): taken by %s\n", click.x, click.y,
                        taken ? NarrowString(taken->GetSceneId()).c_str() : "nothing");
        }
        if (tick == ticks - 1) {
            list.MouseMove(hover.x, hover.y);
            ImageObject* hovered = list.TakeCapturedObject();
            std::printf("mouse at (%d, %d): hovering %s\n", hover.x, hover.y,
                        hovered ? NarrowString(hovered->GetSceneId()).c_str() : "nothing");
        }
        CommandListener::Instance().Update();
        if (cat && tick % 16 == 0)
            catTrail.push_back(GetObjectCenterPoint(*cat));
        if (smoke)
            smokeRuns.push_back(smoke->SceneAnimation().inCycle);
    }

    MemoryImage frame;
    frame.Create(kWidth, kHeight);
    frame.Clear();
    Graphics g(&frame);
    list.DrawAll(&g);
    // The bird's curve (its position is the centre of its transformed cel) and the
    // cat's trail.
    for (const ImageObjectRef& child : container->GetChildren())
        if (child->GetSceneId() == L"bird") {
            NaturalCubicSpline curve;
            for (const Vec2& p : child->GetMovePoints())
                curve.AddPointF(p.x, p.y);
            curve.SetClosed(true);
            g.SetColor(Color(255, 255, 255, 120));
            curve.Draw(&g);
        }
    for (const Point& p : catTrail)
        Dot(g, p, Color(255, 246, 220, 160), 4);

    // What each part shows.
    g.SetColor(Color(199, 46, 64));
    g.FillRect(click.x - 12, click.y - 1, 25, 3);
    g.FillRect(click.x - 1, click.y - 12, 3, 25);
    Caption(g, 640, 520, "CLICK IN THE BALLOON CLEAR CORNER");
    Caption(g, 640, 540, "HITS THE CAKE - CHECK SIGN THERE");
    Caption(g, 20, 510, "HOVER - GLOW. LOWER TREE DRAWN OVER");
    Caption(g, 24, 740, "CAT WALKS ITS MOVING POINTS");
    Caption(g, 700, 130, "BIRD ON A SPLINE - SPLINE ANGLE TRUE");
    Caption(g, 290, 112, "CONTAINER - SMOKE RUNS .75 S THEN RESTS 2 S");
    // The smoke's run (dark) and rest (light) over the last ticks, one pixel a tick.
    const int barX = 290;
    const int barY = 132;
    const int shown = std::min<int>(static_cast<int>(smokeRuns.size()), 400);
    for (int i = 0; i < shown; ++i) {
        const bool run = smokeRuns[smokeRuns.size() - static_cast<size_t>(shown) + static_cast<size_t>(i)];
        g.SetColor(run ? Color(74, 48, 33) : Color(255, 246, 220));
        g.FillRect(barX + i, barY, 1, 8);
    }

    if (!Tools::WritePicture("sceneview", options.out, frame))
        return 1;
    std::printf("picture: %s (%d ticks)\n", options.out.c_str(), ticks);
    CommandListener::Instance().UnregisterHandler(&sendHeroine);
    SetSoundService(nullptr);
    return 0;
}
