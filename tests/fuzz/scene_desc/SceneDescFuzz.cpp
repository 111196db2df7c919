// Reads arbitrary bytes as a file of scene-object descriptions (every section of
// the root, and the root itself as a section), then plays what they describe: an
// animation container of the children, started and run for a few ticks, drawn
// and hit-tested; a scene object per description (as a screen makes them) on a
// layer list with automatic layers, updated, drawn and given mouse presses,
// moves, drags and its looks; and each click command run through a script.
// Every image id finds the same small sprite sheet. Path points are kept within
// a few screens so that one input stays quick.
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/ImageObjectContainer.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/SceneLayerList.h"
#include "Game/Scene/SceneObjectDesc.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class AnyIdImages : public Kit::SceneImageSource {
public:
    AnyIdImages() {
        sheet = std::make_shared<Kit::MemoryImage>();
        std::vector<uint32_t> pixels(6 * 4, 0x80ff8040u);
        pixels[0] = 0;
        sheet->SetBits(pixels.data(), 6, 4, true);
        sheet->celColumns = 3;
        sheet->celRows = 2;
    }
    Kit::SharedImageRef GetImage(const std::string& id) override { return id.empty() ? nullptr : sheet; }

private:
    Kit::SharedImageRef sheet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AnyIdImages images;
    Kit::SetSceneImageSource(&images);

    TiXmlDocument document;
    Kit::ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    const TiXmlElement* root = document.RootElement();
    Kit::SceneDescProblems problems;
    std::vector<Kit::SceneObjectDesc> descs = Kit::ReadSceneObjectDescSections(root, L"", true, &problems);
    for (Kit::SceneObjectDesc& d : Kit::ReadSceneObjectDescList(root, nullptr, &problems))
        descs.push_back(std::move(d));

    for (Kit::SceneObjectDesc& d : descs)
        for (Kit::Point& p : d.points)
            p = Kit::Point(std::clamp(p.x, -4096, 4096), std::clamp(p.y, -4096, 4096));

    Kit::ImageObjectContainer container;
    container.LoadChildren(descs, &problems);
    container.StartAll();
    Kit::MemoryImage frame;
    frame.Create(64, 64);
    Kit::Graphics g(&frame);
    for (int tick = 0; tick < 40; ++tick) {
        container.Update();
        container.UpdateF(0.5f);
        if (tick % 10 == 0)
            container.Draw(&g);
    }
    container.HitTest(2, 2);
    for (const Kit::SceneObjectDesc& d : descs)
        container.HitTest(d.posX, d.posY);

    Kit::SceneLayerList list;
    list.SetLayerCount(4);
    for (int i = 0; i < 4; ++i)
        list.SetLayerEntry(i, 0, i * 200 - 100);
    for (const Kit::SceneObjectDesc& d : descs) {
        auto sprite = std::make_shared<Kit::ImageObject>();
        sprite->AddAnimationFrames(images.GetImage("sheet"), d.frames, d.fps);
        sprite->SetPosition(d.posX, d.posY, true);
        sprite->SetScale(d.scale);
        sprite->SetRotationDegrees(d.rotate);
        sprite->SetUseTransform(d.useTransform);
        sprite->SetMirrored(d.flip);
        sprite->SetDrawMode(d.drawMode);
        sprite->SetClickable(d.allowClick);
        sprite->SetHoverable(d.allowOver);
        sprite->SetDraggable(d.allowDrag);
        sprite->SetTrackOpaqueBounds(d.doFinger);
        sprite->SetExtraList({Kit::Point(d.posX, d.posY)});
        sprite->SetExtraListFlag(d.addToScene);
        sprite->BuildGlowImage(Kit::Color(255, 255, 255, 200), d.rotate, 0, 0);
        sprite->BuildGrayCopy(Kit::Color(255, 255, 255, 200), d.posX, d.posY);
        sprite->CenterOpaqueAt(d.posX, d.posY, true);
        sprite->SetLoopRange(true, d.pause / 2, d.fps / 2);
        sprite->Play(false, d.moveTime);
        list.Add(sprite, d.layer);
    }
    for (int tick = 0; tick < 10; ++tick) {
        list.UpdateAll();
        list.DrawAll(&g);
        for (const Kit::SceneObjectDesc& d : descs) {
            list.MouseMove(d.posX, d.posY);
            list.TakeCapturedObject();
            list.HitTest(d.posX, d.posY / 2 + tick);
            list.MouseDownPass(d.posX, d.posY, 1, 1 + tick % 2);
        }
    }
    for (const Kit::SceneObjectDesc& d : descs) {
        std::deque<Kit::ImageObjectRef> sprites;
        list.CollectObjects(sprites);
        for (const Kit::ImageObjectRef& sprite : sprites)
            sprite->BeginDrag(d.posX, d.posY);
        list.DragPass(d.posY, d.posX);
        list.MouseUpPass(d.posX, d.posY, 1, 1);
    }

    Kit::ImageObject object;
    object.AddAnimation(images.GetImage("sheet"), "0,1,2,3,4,5", 30);
    for (const Kit::SceneObjectDesc& d : descs) {
        object.ExecuteCommands(d.commandClick);
        object.ExecuteCommands(d.commandEnter);
        object.Update();
        object.Draw(&g);
    }
    Kit::SetSceneImageSource(nullptr);
    return 0;
}
