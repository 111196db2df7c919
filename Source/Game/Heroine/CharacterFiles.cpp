// The heroine's files: her configuration, her animations with their resources,
// and the shoes of her shoes level.

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Heroine/Character.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Scene/SceneObjectDesc.h"
#include "Game/Shell/GameResourceManager.h"
#include "Particles/ParticleSystem.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"
#include <tinyxml.h>

#include <algorithm>

namespace Kit {

namespace {

// Used whenever nothing has been installed through SetCharacterResources, so the loading code
// below has a resource source in either case.
CharacterResources defaultResources;
// Not owned: only the address is kept, so an installed object must stay alive until another one,
// or null, takes its place.
CharacterResources* installedResources = nullptr;

// The position in this table is the animation index, the same one that shoesOffsets uses. Slots 0
// to 11 are the shoes without a cake and 12 to 23 repeat them in the same order with one, so
// ID_SHOES_NORTH at 2 has its cake form at 14. Moving an entry changes which picture a given index
// shows.
constexpr const char* kShoesIds[Character::kAnimationCount] = {
    "ID_SHOES_EAST",        "ID_SHOES_NORTH_EAST",      "ID_SHOES_NORTH",       "ID_SHOES_NORTH_WEST",
    "ID_SHOES_WEST",        "ID_SHOES_SOUTH_WEST",      "ID_SHOES_SOUTH",       "ID_SHOES_SOUTH_EAST",
    "ID_SHOES_IDLE_0",      "ID_SHOES_IDLE_1",          "ID_SHOES_IDLE_2",      "ID_SHOES_LOOSE",
    "ID_SHOES_CAKE_EAST",   "ID_SHOES_CAKE_NORTH_EAST", "ID_SHOES_CAKE_NORTH",  "ID_SHOES_CAKE_NORTH_WEST",
    "ID_SHOES_CAKE_WEST",   "ID_SHOES_CAKE_SOUTH_WEST", "ID_SHOES_CAKE_SOUTH",  "ID_SHOES_CAKE_SOUTH_EAST",
    "ID_SHOES_CAKE_IDLE_0", "ID_SHOES_CAKE_IDLE_1",     "ID_SHOES_CAKE_IDLE_2", "ID_SHOES_CAKE_LOOSE",
};

std::wstring FigureFile(const std::wstring& name, const wchar_t* file) {
    return L"Data/Resources/Character/" + name + L"/" + file;
}

// The fallback is written into the result before the read, so it is what comes back when
// GetXmlIntAttr stores nothing.
int IntAttr(const TiXmlElement* element, const char* name, int fallback) {
    int value = fallback;
    GetXmlIntAttr(element, name, value);
    return value;
}

// The children of a list of offsets into `list` (reset to `size` zero entries);
// false when a child's index lies outside the list.
bool ReadOffsets(const TiXmlElement* section, std::vector<Character::Offset>& list, size_t size) {
    // Old entries are wiped first, so an index the section leaves out reads as a zero offset and
    // not as a value from an earlier load.
    list.assign(size, Character::Offset());
    for (const TiXmlElement* child = section->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // A child without an index gets -1 and is refused like one past the end. With a size of 8,
        // index 7 is taken and 8 fails. The entries read before the failure stay in the list.
        const int index = IntAttr(child, "index", -1);
        if (index < 0 || static_cast<size_t>(index) >= size)
            return false;
        // Any order above zero becomes true, and zero or a missing one false. When two children
        // carry the same index, the later one wins.
        list[static_cast<size_t>(index)] = {IntAttr(child, "ox", 0), IntAttr(child, "oy", 0),
                                            IntAttr(child, "order", 0) > 0};
    }
    return true;
}

// The first record of that id, or null.
const SceneObjectDesc* FindRecord(const std::vector<SceneObjectDesc>& records, const std::wstring& id) {
    // The result points into the caller's vector, which must outlive it and must not grow or
    // shrink meanwhile.
    for (const SceneObjectDesc& record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

} // namespace

// --- Resources -----------------------------------------------------------------------------------

bool CharacterResources::AddManifest(const std::string& path) {
    return TheResourceManager && TheResourceManager->ParseResourcesFile(path);
}

// Callers learn only success or failure; the manager's own error text goes to the debug output
// here, before it can be lost.
bool CharacterResources::LoadGroup(const std::string& group) {
    if (!TheResourceManager)
        return false;
    if (TheResourceManager->LoadGroup(group))
        return true;
    WriteDebugOutput("Character: the resource group \"" + group +
                     "\" did not load: " + TheResourceManager->GetErrorText() + "\n");
    return false;
}

void CharacterResources::UnloadGroup(const std::string& group) {
    if (TheResourceManager)
        TheResourceManager->UnloadGroup(group);
}

SharedImageRef CharacterResources::FindImage(const std::string& id) {
    return SceneImages().GetImage(id);
}

// Hands out a copy owned by the caller, so running it does not touch the shared template. An index
// without a template gives null, which callers have to expect.
std::unique_ptr<Particles::ParticleSystem> CharacterResources::MakeParticles(int templateIndex) {
    if (const Particles::ParticleSystem* prototype = Game().GetParticleTemplate(templateIndex))
        return Particles::ParticleSystem::CopyOf(*prototype);
    return nullptr;
}

// The choice is made anew on each call. Swapping the resources between a load and
// Character::Unload would therefore send the UnloadGroup calls to an object that never loaded
// those groups.
CharacterResources& TheCharacterResources() {
    return installedResources ? *installedResources : defaultResources;
}

// Passing null brings the default resources back.
void SetCharacterResources(CharacterResources* resources) {
    installedResources = resources;
}

// --- Configuration ------------------------------------------------------------------------------

bool Character::LoadConfig(const std::wstring& name) {
    // Fields are overwritten section by section, so a false returned after the check for missing
    // sections can leave a mixture of new and old settings. LoadAnimations reads the animationIds
    // filled here, so this has to run first.
    TiXmlDocument document;
    if (!LoadXmlDocument(FigureFile(name, L"config.xml"), document))
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    const TiXmlElement* order = root->FirstChildElement("AnimationOrder");
    const TiXmlElement* treat = root->FirstChildElement("ConfigTreat");
    const TiXmlElement* shoesSection = root->FirstChildElement("ConfigShoes");
    const TiXmlElement* plateSection = root->FirstChildElement("ConfigPlate");
    const TiXmlElement* config = root->FirstChildElement("Config");
    // A configuration without one of its sections is refused like one that does
    // not read (only the shoes folders may be missing).
    if (!order || !treat || !shoesSection || !plateSection || !config)
        return false;

    // Cleared so that an index the order does not mention stays empty; LoadAnimations takes an
    // empty id as a missing animation.
    animationIds.fill(std::wstring());
    for (const TiXmlElement* child = order->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const int index = IntAttr(child, "index", -1);
        std::wstring id;
        GetXmlStringAttr(child, "id", id);
        // One entry with a bad index or no id refuses the whole configuration, unlike the shoes
        // folders below, where a bad entry is merely skipped.
        if (index < 0 || index >= kAnimationCount || id.empty())
            return false;
        animationIds[static_cast<size_t>(index)] = id;
    }

    // The scale and both limits get their defaults before the reads, so that values of a
    // configuration loaded earlier do not linger when an attribute is absent.
    carryScale = 1.0f;
    GetXmlFloatAttr(treat, "scale", carryScale);
    carryLimitWidth = 0;
    carryLimitHeight = 0;
    GetXmlIntPairAttr(treat, L"scale_max", carryLimitWidth, carryLimitHeight);
    if (!ReadOffsets(treat, carryOffsets, kCarryOffsetCount))
        return false;

    // The key is the speed, and LoadShoes looks it up with shoesLevel. A configuration without
    // this section leaves the map empty, and LoadShoes then returns false.
    shoesFolders.clear();
    if (const TiXmlElement* folders = root->FirstChildElement("ResourcesShoes"))
        for (const TiXmlElement* child = folders->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            const int speed = IntAttr(child, "speed", 0);
            std::wstring path;
            GetXmlStringAttr(child, "path", path);
            if (speed > 0 && !path.empty())
                shoesFolders[speed] = path;
        }

    if (!ReadOffsets(shoesSection, shoesOffsets, kAnimationCount))
        return false;

    drinkOffsets.assign(kCarryOffsetCount, Offset());
    treatOffsets.assign(kCarryOffsetCount, Offset());
    plateTypes.clear();
    std::wstring allowed;
    GetXmlStringAttr(plateSection, "allowed", allowed);
    std::wstring word;
    // Runs one step past the end, where a made-up space closes the last word. For "Cake, Tea" the
    // comma stores "cake", the space after it finds no word to store, and the extra step stores
    // "tea".
    for (size_t i = 0; i <= allowed.size(); ++i) {
        const wchar_t c = i < allowed.size() ? allowed[i] : L' ';
        if (c == L' ' || c == L';' || c == L',' || c == L'.') {
            if (!word.empty())
                plateTypes.push_back(LowerCaseCopyW(word));
            word.clear();
        } else {
            word += c;
        }
    }
    // Has to come before the loop below: it proves that each child's index lies inside
    // kCarryOffsetCount, and the loop then uses the index unchecked.
    if (!ReadOffsets(plateSection, plateOffsets, kCarryOffsetCount))
        return false;
    for (const TiXmlElement* child = plateSection->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const size_t index = static_cast<size_t>(IntAttr(child, "index", -1));
        const bool front = IntAttr(child, "order", 0) > 0;
        int ox = 0;
        int oy = 0;
        // A pair counts only when both of its attributes are there; otherwise the entry keeps the
        // zero offset assigned above. The drink, the treat and the plate of one child share its
        // single order value.
        if (GetXmlIntAttr(child, "drink_ox", ox) && GetXmlIntAttr(child, "drink_oy", oy))
            drinkOffsets[index] = {ox, oy, front};
        if (GetXmlIntAttr(child, "treat_ox", ox) && GetXmlIntAttr(child, "treat_oy", oy))
            treatOffsets[index] = {ox, oy, front};
    }

    for (const TiXmlElement* child = config->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        if (tag == "LayoutOffset") {
            // The present value serves as the fallback, so a tag without its attribute changes
            // nothing. The same holds for the idle times below.
            SetDepthOffset(IntAttr(child, "y", GetDepthOffset()));
        } else if (tag == "IdleWait") {
            // Both idle times are held in one byte, so the file's values belong between 0 and 255;
            // 300 would be stored as 44.
            idleWaitBase = static_cast<unsigned char>(IntAttr(child, "val", idleWaitBase));
            idleWaitRandom = static_cast<unsigned char>(IntAttr(child, "rand", idleWaitRandom));
        } else if (tag == "SpeedUp") {
            GetXmlFloatAttr(child, "value", speedFactor);
            // Written as a negated comparison so that a NaN, for which each comparison is false,
            // also ends up at 0.1, together with zero and negative values.
            if (!(speedFactor > 0.1f))
                speedFactor = 0.1f;
        }
    }
    return true;
}

// --- Animations ---------------------------------------------------------------------------------------

bool Character::LoadAnimations(const std::wstring& name) {
    CharacterResources& resources = TheCharacterResources();
    // The manifest goes first, because it names the resources that the group load then asks for.
    if (!resources.AddManifest(NarrowString(FigureFile(name, L"resources.xml"))) ||
        !resources.LoadGroup("Character"))
        return false;
    // Set as soon as the group is in and not at the end, so that Unload releases the group even
    // when the animations are refused further down.
    resourcesLoaded = true;
    const std::vector<SceneObjectDesc> records =
        LoadSceneObjectDescFile(NarrowString(FigureFile(name, L"animation.xml")), L"Images", false);

    // Holds pointers into records, which therefore has to live until the last loop is done.
    std::array<const SceneObjectDesc*, kAnimationCount> taken{};
    int found = 0;
    for (int index = 0; index < kAnimationCount; ++index) {
        taken[static_cast<size_t>(index)] =
            animationIds[static_cast<size_t>(index)].empty()
                ? nullptr
                : FindRecord(records, animationIds[static_cast<size_t>(index)]);
        if (taken[static_cast<size_t>(index)])
            ++found;
    }
    // Counted before anything is cleared, so a refusal here leaves the animations she already has
    // in place.
    if (found < kMinAnimations)
        return false;

    PointsSet::Clear();
    ClearAnimations();
    animationOffsets.clear();
    animationFps.clear();
    animationScales.clear();
    // One slot per index, so that a missing record or picture leaves an empty
    // animation in its place instead of moving every later one up.
    for (const SceneObjectDesc* record : taken) {
        SharedImageRef image = record ? resources.FindImage(NarrowString(record->imageId)) : nullptr;
        // The picture is added at 0,0 and the record's position goes into animationOffsets, while
        // LoadShoes hands the position straight to the shoes' animation.
        if (image)
            AddAnimationFull(image, 0, 0, record->scale, record->frames, record->fps);
        else
            AddAnimation(nullptr, "", 12);
        // These three lists run parallel to the animations, so each pass adds exactly one entry to
        // each of them, with neutral values for an empty slot.
        animationOffsets.push_back(image ? Point(record->posX, record->posY) : Point(0, 0));
        animationFps.push_back(image ? record->fps : 0);
        animationScales.push_back(image ? record->scale : 1.0f);
    }

    // The tray is optional: without its picture plate stays null and the load still succeeds.
    plate.reset();
    if (SharedImageRef container = resources.FindImage("IMAGE_ID_PRODUCT_CONTAINER")) {
        plate = std::make_shared<ImageObject>(DesignArea());
        plate->AddAnimationWithOffset(container, 0, 0, 1.0f, false);
    }
    return true;
}

// --- Shoes -------------------------------------------------------------------------------------------

bool Character::LoadShoes() {
    // A level without a folder fails before the present shoes are touched.
    const auto folder = shoesFolders.find(shoesLevel);
    if (folder == shoesFolders.end())
        return false;
    CharacterResources& resources = TheCharacterResources();
    const std::string path = NarrowString(folder->second);
    if (!resources.AddManifest(path + "/resources.xml") || !resources.LoadGroup("Shoes"))
        return false;
    // From here on Unload has a group "Shoes" to release, whatever becomes of the shoes object.
    shoesLoaded = true;
    // An existing object is emptied and refilled, not replaced, so others holding the same pointer
    // see the new shoes.
    if (!shoes)
        shoes = std::make_shared<ImageObject>(DesignArea());
    else
        shoes->ClearAnimations();
    const std::vector<SceneObjectDesc> records =
        LoadSceneObjectDescFile(path + "/animation.xml", L"Images", false);
    for (const char* id : kShoesIds) {
        const SceneObjectDesc* record = FindRecord(records, WidenString(id));
        SharedImageRef image = record ? resources.FindImage(NarrowString(record->imageId)) : nullptr;
        // As with her own animations, a missing one keeps its slot.
        if (image)
            shoes->AddAnimationFull(image, record->posX, record->posY, record->scale, record->frames,
                                    record->fps);
        else
            shoes->AddAnimation(nullptr, "", 12);
    }
    brokenShoes = resources.MakeParticles(kBrokenShoesParticles);
    // Slot 9 is ID_SHOES_IDLE_1. It exists even when its picture is missing, because the loop
    // above fills each slot.
    shoes->SelectAnimation(9);
    shoes->Stop();
    shoes->Play();
    return true;
}

// Drops only the object. The group "Shoes" stays loaded and shoesLoaded stays set, so Unload still
// releases it, and a later LoadShoes builds a new object.
void Character::ClearShoes() {
    shoes.reset();
}

void Character::Unload() {
    animationOffsets.clear();
    animationFps.clear();
    animationScales.clear();
    animationIds.fill(std::wstring());
    // These lists go back to full length with zero offsets, so an index that was valid before the
    // unload still falls inside them.
    carryOffsets.assign(kCarryOffsetCount, Offset());
    shoesOffsets.assign(kAnimationCount, Offset());
    plateOffsets.assign(kCarryOffsetCount, Offset());
    PointsSet::Clear();
    ClearAnimations();
    StopMoving();
    // What she held belongs to the screen she leaves, her shoes' pictures to its
    // group "Shoes" and her tray's to "Character", which go with it: kept here
    // they would outlive it.
    carried.reset();
    shoes.reset();
    brokenShoes.reset();
    plate.reset();
    plateShown = true;
    CharacterResources& resources = TheCharacterResources();
    if (resourcesLoaded)
        resources.UnloadGroup("Character");
    if (shoesLoaded)
        resources.UnloadGroup("Shoes");
    // With the flags down, a second Unload does not release the groups again.
    resourcesLoaded = false;
    shoesLoaded = false;
}

} // namespace Kit
