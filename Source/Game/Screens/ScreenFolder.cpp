// The screen folder "Data/Resources/Screens/<name>/": its resource group,
// layout.xml (start spot, layer table, walk graph, work spots), sceneimages.xml
// (background and scene images, text hints) and animations.xml (background
// animations), and the same files of the day's interior folder.
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/WalkLayout.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {

// The standard decimal conversion of an attribute: sign, digits, 0 without digits.
bool ReadDecimal(const TiXmlElement* element, const char* name, int& out) {
    // When the attribute is missing, out keeps the value it had. DecimalOr and the default spot in
    // LoadLayout depend on that.
    std::wstring text;
    if (!GetXmlStringAttr(element, name, text))
        return false;
    out = ParseIntW(text, 0);
    return true;
}

// The result of ReadDecimal can be ignored here because a missing attribute leaves the fallback in
// value.
int DecimalOr(const TiXmlElement* element, const char* name, int fallback) {
    int value = fallback;
    ReadDecimal(element, name, value);
    return value;
}

std::string Where(const std::string& path, const TiXmlElement* element) {
    return path + ":" + std::to_string(element ? element->Row() : 0) + ": ";
}

// An empty command is not set at all, so the object keeps whatever it had for that event.
void SetCommands(ImageObject& object, const SceneObjectDesc& desc) {
    if (!desc.commandClick.empty())
        object.SetClickCommand(desc.commandClick);
    if (!desc.commandDoubleClick.empty())
        object.SetDoubleClickCommand(desc.commandDoubleClick);
    if (!desc.commandEnter.empty())
        object.SetEnterCommand(desc.commandEnter);
    if (!desc.commandLeave.empty())
        object.SetLeaveCommand(desc.commandLeave);
}

} // namespace

// Loads in a fixed order: resource lists, then the resource group, then layout, images and
// animations that draw on it, and last the customers. Where the level has an interior folder, its
// layout replaces the screen's own, while its images and animations are added to them.
void Screen::LoadScreenFolder(const std::vector<std::string>& imagesToErase) {
    unusable = false;
    ScreenEnvironment& environment = TheScreenEnvironment();
    // The resource names are collected before the group is loaded and handed back to
    // ReloadCustomerResources once the new folder is in place.
    std::vector<std::wstring> customerNames;
    ScreenCustomerManager* customers = GetCurrentCustomerManager();
    if (customers)
        customerNames = customers->GetCustomerResourceNames();

    const std::string name = NarrowString(GetName());
    bool stopped = false;
    if (!name.empty()) {
        const std::string folder = ScreenFolderPath(GetName());
        std::string lastGroup;
        const bool listed = environment.ParseResourcesFile(folder + "resources.xml", lastGroup);
        // LoadGroup below asks for the group by the screen's name, so the list must end with that
        // group. A screen "Hall" whose list ends with group "Hall2" loads nothing from its folder.
        if (listed && lastGroup != name) {
            Note(folder + "resources.xml: its last group is \"" + lastGroup + "\", not \"" + name +
                 "\"; the folder is not loaded");
            stopped = true;
        }
        if (!stopped) {
            std::string alternative;
            // Only a screen whose name is a level can have an interior, and the interior counts
            // only if its resources.xml could be parsed. Otherwise alternative stays empty and the
            // screen's own folder is used alone.
            if (LevelManager::Instance().GetLevelIdByName(GetName()) != -1) {
                const std::string interior =
                    NarrowString(LevelManager::Instance().GetCurrentInteriorFolder());
                std::string ignored;
                if (!interior.empty() && environment.ParseResourcesFile(interior + "/resources.xml", ignored))
                    alternative = interior;
            }
            // Cleared here so that the error text added to the notes below belongs to this group
            // and not to an earlier load. Shared images are erased before LoadGroup, since erasing
            // afterwards could drop what it has just loaded.
            environment.ClearResourceError();
            if (!imagesToErase.empty())
                environment.EraseSharedImages(imagesToErase);
            if (environment.LoadGroup(name)) {
                // The screen's own layout is read when there is no interior or when LoadLayout
                // returns false for the interior's. The second read clears the spots and walk data
                // that the first one may have left.
                if (alternative.empty() || !LoadLayout(sceneObjects, alternative + "/layout.xml"))
                    LoadLayout(sceneObjects, folder + "/layout.xml");
                LoadSceneImages(folder + "/sceneimages.xml", false);
                if (!alternative.empty())
                    LoadSceneImages(alternative + "/sceneimages.xml", true);
                LoadAnimations(folder + "/animations.xml");
                if (!alternative.empty())
                    LoadAnimations(alternative + "/animations.xml");
            } else if (listed) {
                // One damaged picture fails the whole group: the screen would show none.
                NoteUnusable(folder + ": the resource group \"" + name + "\" did not load" +
                             environment.ResourceError());
            } else {
                Note(folder + ": the resource group \"" + name + "\" did not load" +
                     environment.ResourceError());
            }
        }
    }
    // A folder with the wrong group ends here, so the customers, day counters and object areas are
    // not touched. A group that failed to load still goes through the steps below.
    if (stopped)
        return;
    if (customers) {
        customers->LoadSpots(GetName());
        customers->SetupForCurrentSublevel();
        customers->ReloadCustomerResources(customerNames);
    }
    environment.ClearResourceError();
    ResetDayCounters();
    sceneObjects.ResetAreaForAll();
    sceneObjects.UpdateAll();
}

// Returns false when the file can't be read, the paths are bad or a work spot is refused, which
// lets the caller try another file. A refusal part of the way through leaves what was read so far
// in the members.
bool Screen::LoadLayout(SceneLayerList& objects, const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document) || !document.RootElement())
        return false;
    const TiXmlElement* root = document.RootElement();

    // Clearing waits until the document has parsed, so a missing file leaves the previous layout
    // as it was.
    workSpots.clear();
    walkNodes.clear();
    walkLinks.clear();
    walkGraph.Clear();

    // Stays -1 when the file names no start spot.
    defaultCharacterSpot = -1;
    if (const TiXmlElement* start = root->FirstChildElement("DefaultCharacterPoint"))
        ReadDecimal(start, "spot_index", defaultCharacterSpot);

    // The layer table has to be filled before the work spots, because a spot without a layer gets
    // one from LayerForY. An amount of 0 or less leaves the table unchanged.
    if (const TiXmlElement* layers = root->FirstChildElement("Layers")) {
        int amount = 0;
        GetXmlIntAttr(layers, "amount", amount);
        if (amount > 0) {
            objects.SetLayerCount(amount);
            for (const TiXmlElement* entry = layers->FirstChildElement(); entry;
                 entry = entry->NextSiblingElement()) {
                int id = -1;
                int limit = -1;
                GetXmlIntAttr(entry, "id", id);
                GetXmlIntAttr(entry, "val", limit);
                objects.SetLayerEntry(id, 0, limit);
            }
        }
    }

    WalkLayout layout;
    const WalkLayout::Result walk = layout.Read(root);
    // Nodes and links are taken over even when the result is an error, but the graph is built only
    // from a good result with at least one node.
    walkNodes = layout.nodes;
    walkLinks = layout.links;
    if (walk != WalkLayout::Result::Ok) {
        Note(path + ": Paths: " + WalkLayoutResultText(walk));
        return false;
    }
    if (!walkNodes.empty())
        layout.BuildGraph(walkGraph);

    defaultEquipment.clear();
    const TiXmlElement* spots = root->FirstChildElement("WorkSpots");
    const int amount = DecimalOr(spots, "amount", 0);
    // A layout without work spots is valid: workSpots stays empty and the file counts as loaded.
    if (!spots || amount <= 0)
        return true;
    // A spot count far past any screen is refused rather than allocated.
    constexpr int kMaxSpots = 10000;
    if (amount > kMaxSpots) {
        Note(Where(path, spots) + "WorkSpots: " + std::to_string(amount) + " spots is too many");
        return false;
    }
    // All slots exist before any is filled, so spots may come in any order and an id that is not
    // listed keeps a default WorkSpot.
    workSpots.assign(static_cast<size_t>(amount), WorkSpot());
    for (const TiXmlElement* spot = spots->FirstChildElement(); spot; spot = spot->NextSiblingElement()) {
        int id = -1;
        // Ids index workSpots directly. With an amount of 4 the ids 0 to 3 pass, and an id of 4 or
        // a missing one, reported as -1, refuses the whole layout.
        if (!ReadDecimal(spot, "id", id) || id < 0 || id >= amount) {
            Note(Where(path, spot) + "work spot id " + std::to_string(id) + " is outside 0.." +
                 std::to_string(amount - 1));
            return false;
        }
        const int x = DecimalOr(spot, "x", 0);
        const int y = DecimalOr(spot, "y", 0);
        int layer = DecimalOr(spot, "layer", -1);
        if (layer == -1)
            layer = objects.LayerForY(y);
        // The second point equals the first unless both x1 and y1 are given; one alone is ignored.
        Point second(x, y);
        int x1 = 0;
        int y1 = 0;
        if (ReadDecimal(spot, "x1", x1) && ReadDecimal(spot, "y1", y1))
            second = Point(x1, y1);
        // Declared anew for each spot, so a spot without "nearest" parses an empty string rather
        // than the text of the spot before it.
        std::wstring text;
        GetXmlStringAttr(spot, "nearest", text);
        const std::vector<int> nearest = ParseIntListW(text);
        std::vector<std::wstring> allow;
        if (GetXmlStringAttr(spot, "allow", text))
            allow = SplitWideString(text, L",. ");
        int orientation = WorkSpot::BottomCentre;
        if (GetXmlStringAttr(spot, "orientation", text) && LowerCaseCopyW(text) == L"topleft")
            orientation = WorkSpot::TopLeft;
        WorkSpot& target = workSpots[static_cast<size_t>(id)];
        target.Set(layer, Point(x, y), second, nearest, allow, orientation);
        // Compared exactly, unlike the orientation: "True" does not flip the spot.
        target.flip = GetXmlStringAttr(spot, "flip", text) && text == L"true";
        if (GetXmlStringAttr(spot, "default", text))
            defaultEquipment[id] = LowerCaseCopyW(text);
    }
    return true;
}

// A missing or unreadable file is passed over without a note, and the images already held stay,
// since clearing happens only in LoadSceneImagesFrom.
void Screen::LoadSceneImages(const std::string& path, bool alternative) {
    if (path.empty())
        return;
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document) || !document.RootElement())
        return;
    LoadSceneImagesFrom(*document.RootElement(), path, alternative);
}

// With alternative false the maps are emptied before each part is read; with true the entries join
// those of the file read before. That is why the screen's own folder must be read first.
void Screen::LoadSceneImagesFrom(const TiXmlElement& element, const std::string& path, bool alternative) {
    const TiXmlElement* root = &element;
    ScreenEnvironment& environment = TheScreenEnvironment();
    SceneDescProblems problems;

    if (!alternative) {
        backImages.clear();
        backImageDescs.clear();
    }
    for (const SceneObjectDesc& desc : ReadSceneObjectDescSections(root, L"BackImages", true, &problems)) {
        SharedImageRef image = environment.FindImage(NarrowString(desc.imageId));
        if (!image) {
            Note(path + ": back image \"" + NarrowString(desc.id) + "\": no image \"" +
                 NarrowString(desc.imageId) + "\"; skipped");
            continue;
        }
        auto object = std::make_shared<ImageObject>(ImageObject::DesignArea());
        // A back image has no frame list of its own and gets a fixed 12 where scene images pass
        // their fps.
        object->AddAnimationFrames(image, {}, 12, desc.scale);
        object->SetPosition(desc.posX, desc.posY, true);
        object->SetMirrored(desc.flip);
        object->SetClickable(desc.allowClick);
        object->SetDraggable(desc.allowDrag);
        object->SetHoverable(desc.allowOver);
        object->SetDrawMode(desc.drawMode);
        if (desc.addToScene)
            sceneObjects.Add(object, desc.layer);
        if (desc.doFinger)
            object->SetDoFinger(true);
        object->SetName(desc.id);
        SetCommands(*object, desc);
        // Kept by id even when it was not added to the scene. A repeated id replaces the map
        // entry, while backImageDescs keeps both descriptions.
        backImages[desc.id] = object;
        backImageDescs.push_back(desc);
    }

    if (!alternative) {
        sceneImages.clear();
        imageDescs.clear();
    }
    for (const SceneObjectDesc& desc : ReadSceneObjectDescSections(root, L"Images", true, &problems)) {
        SharedImageRef image = environment.FindImage(NarrowString(desc.imageId));
        if (!image) {
            Note(path + ": image \"" + NarrowString(desc.id) + "\": no image \"" +
                 NarrowString(desc.imageId) + "\"; skipped");
            continue;
        }
        // Recorded before the id is looked up, so imageDescs has an entry for each description
        // whose image was found, including those that only add an animation.
        imageDescs.push_back(desc);
        auto found = sceneImages.find(desc.id);
        // A known id adds an animation to the existing object instead of making a new one, also
        // when an interior file repeats an id of the screen's folder. The offset is relative to
        // the object: at 100, 50 a description at 110, 45 gives 10 and -5. Its layer, commands,
        // movement and sounds are not applied.
        if (found != sceneImages.end()) {
            ImageObject& object = *found->second;
            object.AddAnimationFull(image, desc.posX - object.GetX(), desc.posY - object.GetY(), desc.scale,
                                    desc.frames, desc.fps);
            continue;
        }
        auto object = std::make_shared<ImageObject>(ImageObject::DesignArea());
        sceneImages[desc.id] = object;
        object->SetName(desc.id);
        SetCommands(*object, desc);
        object->SetPosition(desc.posX, desc.posY, true);
        object->SetRotationDegrees(desc.rotate);
        object->SetLayer(desc.layer, false);
        object->SetUseTransform(desc.useTransform);
        object->SetMirrored(desc.flip);
        object->SetClickable(desc.allowClick);
        object->SetDraggable(desc.allowDrag);
        object->SetHoverable(desc.allowOver);
        if (desc.useFloat)
            object->AddDrawBits(SceneDraw::FloatPosition);
        if (desc.addToScene)
            sceneObjects.Add(object, desc.layer);
        if (desc.doFinger)
            object->SetDoFinger(true);
        // This is a reference into the object, so the pause and sound values written through it
        // take effect without being set back.
        SceneAnimationState& cycle = object->SceneAnimation();
        cycle.pauseSeconds = desc.pause;
        cycle.drawWhilePaused = desc.pauseDraw;
        std::vector<Vec2> points;
        for (const Point& p : desc.points)
            points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        object->SetMoveDefinition(points, desc.moveTime, desc.moveStep, desc.spline, desc.splineClosed);
        object->SetOrientationMode(desc.splineAngle);
        cycle.startSound = NarrowString(desc.soundStart);
        cycle.loopSound = NarrowString(desc.soundLoop);
        cycle.endSound = NarrowString(desc.soundEnd);
        // The animation carries the scale: selecting it sets the object's.
        object->AddAnimationFrames(image, desc.frames, desc.fps, desc.scale);
    }

    if (!alternative)
        textHints.clear();
    // All plain hints are handled before the animated ones, whatever their order in the file, and
    // both kinds share the names in textHints.
    for (const char* kind : {"TextHint", "TextHintAni"}) {
        const bool animated = std::string(kind) == "TextHintAni";
        for (const TiXmlElement* element = root->FirstChildElement(kind); element;
             element = element->NextSiblingElement(kind)) {
            std::shared_ptr<ImageObjectTextBox> box;
            if (animated)
                box = std::make_shared<ImageObjectAnimatedTextBox>();
            else
                box = std::make_shared<ImageObjectTextBox>();
            if (!box->LoadExtraFromXml(element)) {
                Note(Where(path, element) + kind + ": not read (it needs an id and a text)");
                continue;
            }
            // emplace does not overwrite, so the first hint with a name wins and an interior file
            // can't replace one from the screen's folder. The box joins the scene only after this
            // check, so a dropped one is never shown.
            if (!textHints.emplace(box->GetSceneId(), box).second) {
                Note(Where(path, element) + kind + " \"" + NarrowString(box->GetSceneId()) +
                     "\": the name is taken; dropped");
                continue;
            }
            sceneObjects.Add(box, 255);
        }
    }
    for (const std::string& problem : problems)
        Note(problem);
}

// Makes one container for each "Images" section and adds to backgroundAnimations without clearing
// it, so the files of both folders can be loaded one after the other.
void Screen::LoadAnimations(const std::string& path) {
    if (path.empty())
        return;
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document) || !document.RootElement())
        return;
    SceneDescProblems problems;
    int counter = 1;
    for (const TiXmlElement* section = document.RootElement()->FirstChildElement("Images"); section;
         section = section->NextSiblingElement("Images")) {
        int layer = 0;
        const std::vector<SceneObjectDesc> descs = ReadSceneObjectDescList(section, &layer, &problems);
        // Sections that are empty or whose children fail to load are left out before a key is
        // chosen, so they use up no number.
        if (descs.empty())
            continue;
        auto container = std::make_shared<ImageObjectContainer>();
        if (!container->LoadChildren(descs, &problems))
            continue;
        // A later file adds to the earlier ones: the next free number.
        std::wstring key;
        // The counter starts at 1 for each file and steps past taken keys. If the first file made
        // bg_animation_1 and bg_animation_2, the next file's first container becomes
        // bg_animation_3.
        do {
            key = L"bg_animation_" + std::to_wstring(counter++);
        } while (backgroundAnimations.count(key));
        backgroundAnimations[key] = container;
        sceneObjects.Add(container, layer);
    }
    for (const std::string& problem : problems)
        Note(problem);
}

void Screen::ClearBackgroundAnimations() {
    // The map supplies the pointers to erase from the scene, so it must be emptied last.
    for (auto& entry : backgroundAnimations)
        sceneObjects.Erase(entry.second);
    backgroundAnimations.clear();
}

} // namespace Kit
