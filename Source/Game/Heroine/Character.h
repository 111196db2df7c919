#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Heroine/HeroineServices.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/PointsSet.h"
#include "Game/Scene/TimerCounter.h"
#include "Particles/ParticleSystem.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

// Where the heroine's figure finds its files' resources: the resource manifests
// and groups ("Character", "Shoes") of the game's resource manager, images by id,
// and the particle templates. The default answers through the game's resource
// manager, the scene images and the game's particle templates; tests install
// their own.
class CharacterResources {
public:
    virtual ~CharacterResources() = default;
    virtual bool AddManifest(const std::string& path);
    virtual bool LoadGroup(const std::string& group);
    virtual void UnloadGroup(const std::string& group);
    // Empty when the id names no image.
    virtual SharedImageRef FindImage(const std::string& id);
    // A new emitter copied from a particle template; null when there is none.
    virtual std::unique_ptr<Particles::ParticleSystem> MakeParticles(int templateIndex);
};

CharacterResources& TheCharacterResources();
// Null puts the default back; the resources must outlive their installation.
void SetCharacterResources(CharacterResources* resources);

// The heroine as she walks in the bakery: an animated scene object that is also
// the walk graph she walks on. She stands on the graph's nodes, walks shortest
// paths between them turning her picture to each step's direction, carries one
// item at a time (drawn in front of her or behind her by direction, on a plate for
// the product types that show one), wears shoes drawn over her feet (better shoes
// walk faster; broken ones half as fast, with an effect), and plays idle variants
// while she waits.
//
// Her 24 animations follow one layout (AnimationOrder of her configuration):
// 0-7 walking by direction code (0 east, counter-clockwise to 7 south-east), 8-10
// standing idle variants (8 the stand), 11 losing the day; 12-23 the same while
// carrying. Whatever is missing from her files, each index keeps its slot.
//
// Files (all under "Data/Resources/Character/<name>/"): config.xml (LoadConfig),
// animation.xml and resources.xml (LoadAnimations), and the shoes folder of her
// shoes level (LoadShoes). Main thread only; Update once a 10 ms tick.
class Character : public ImageObject, public PointsSet, public HeroineFigure {
public:
    static constexpr int kAnimationCount = 24;
    static constexpr int kCarryOffsetCount = 12;
    static constexpr int kCarryingShift = 12;
    static constexpr int kStandAnimation = 8;
    static constexpr int kCarryStandAnimation = 20;
    static constexpr int kSnapRadiusSquared = 62500;
    static constexpr int kBrokenShoesParticles = 3;
    static constexpr int kMinAnimations = 20;

    // An item offset: where an item (or the shoes, or the plate) sits relative to
    // her, and whether it is drawn in front of her.
    struct Offset {
        int x = 0;
        int y = 0;
        bool front = false;
    };

    Character();
    ~Character() override;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // --- Files ---------------------------------------------------------------------
    bool LoadConfig(const std::wstring& name) override;
    bool LoadAnimations(const std::wstring& name) override;
    // The shoes of the current shoes level; false (no shoes) without a folder for
    // it or when its group does not load.
    bool LoadShoes();
    void ClearShoes();
    void Unload() override;

    // --- Walking -------------------------------------------------------------------
    // The screen's walk graph; she is placed on the default spot, standing.
    void BuildPaths(const std::deque<Point>& nodes, const IntMatrix& links);
    bool WalkToNode(int node) override;
    bool WalkToPoint(const Point& point) override;
    int GetCurrentNode() const override;
    int GetNodeNear(const Point& point) const override;
    int PickNearestNode(int start, const std::vector<int>& candidates) const override;
    // The step speed (pixels per 20 ms step) and the walking frame rate a walk
    // starting now would have (the shoes level clamped to 1-5 as a walk does).
    int WalkSpeed() const;
    int WalkFrameRate() const;
    int GetTargetNode() const { return targetNode; }
    void SetDefaultSpot(unsigned char spot) { defaultSpot = spot; }
    unsigned char GetDefaultSpot() const { return defaultSpot; }

    // --- Hands -----------------------------------------------------------------------
    bool CarryItem(const ImageObjectRef& item);
    ImageObjectRef TakeCarriedItem();
    void DropCarriedItem();
    bool IsCarrying() const { return static_cast<bool>(carried); }
    bool CanTakeItem() const { return !busy && !carried; }
    const ImageObjectRef& GetCarriedItem() const { return carried; }
    const std::wstring& GetCarriedKind() const { return carriedKind; }
    const std::wstring& GetCarriedType() const { return carriedType; }
    bool IsPlateShown() const { return plateShown; }

    // --- Shoes -----------------------------------------------------------------------
    // Kept only when 1-15.
    void SetShoesLevel(int level);
    int GetShoesLevel() const { return shoesLevel; }
    void SetShoesBroken(bool on);
    bool AreShoesBroken() const { return shoesBroken; }
    const std::shared_ptr<ImageObject>& GetShoes() const { return shoes; }
    const std::shared_ptr<ImageObject>& GetPlate() const { return plate; }

    // --- Idle ------------------------------------------------------------------------
    void Stand() override;
    void StartIdle() override;
    void SetIdleEnabled(bool on) { idleEnabled = on; }
    bool IsIdleEnabled() const { return idleEnabled; }
    bool IsIdleVariantRunning() const { return idleVariantRunning; }
    // Replaces the plain random source of idle variants and waits (tests).
    void SetRandom(std::function<int()> source) { random = std::move(source); }
    void SetBusy(bool on) { busy = on; }
    bool IsBusy() const { return busy; }
    // Called when a walk ends; the heroine's manager by default.
    void SetArrivalCallback(std::function<void()> callback) { onArrived = std::move(callback); }

    // Places the figure for an animation index (nothing for one not loaded).
    void SetDirectionFrame(int index);

    // --- Configuration read ------------------------------------------------------------
    const std::array<std::wstring, kAnimationCount>& GetAnimationIds() const { return animationIds; }
    const std::vector<Offset>& GetCarryOffsets() const { return carryOffsets; }
    const std::vector<Offset>& GetShoesOffsets() const { return shoesOffsets; }
    const std::vector<Offset>& GetPlateOffsets() const { return plateOffsets; }
    const std::vector<Offset>& GetDrinkOffsets() const { return drinkOffsets; }
    const std::vector<Offset>& GetTreatOffsets() const { return treatOffsets; }
    const std::vector<std::wstring>& GetPlateTypes() const { return plateTypes; }
    const std::map<int, std::wstring>& GetShoesFolders() const { return shoesFolders; }
    float GetSpeedFactor() const { return speedFactor; }
    float GetCarryScale() const { return carryScale; }
    int GetIdleWaitBase() const { return idleWaitBase; }
    int GetIdleWaitRandom() const { return idleWaitRandom; }
    const std::vector<Point>& GetAnimationOffsets() const { return animationOffsets; }
    const std::vector<int>& GetAnimationFrameRates() const { return animationFps; }

    // --- Scene object --------------------------------------------------------------------
    void Update() override;
    void Draw(Graphics* g) override;

private:
    Point AnimationOffset(int index) const;
    int AnimationFps(int index) const;
    void SelectFigureAnimation(int index);
    void PlayIdleVariant();
    void PlaceCarriedItem();
    void PlacePlate(bool moving);
    void PlaceShoes();
    int Random();
    void ArmIdleTimer(int seconds);
    void FireShoesParticles();
    int ClampedShoesLevel() const;
    float WalkVelocity() const;

    ImageObjectRef carried;
    std::shared_ptr<ImageObject> shoes;
    std::shared_ptr<ImageObject> plate;
    int shoesLevel = 1;
    unsigned char defaultSpot = 0;
    int idleWaitBase = 0;
    int idleWaitRandom = 0;
    float speedFactor = 1.0f;
    TimerCounter idleTimer;
    bool idleVariantRunning = false;
    bool shoesBroken = false;
    int targetNode = 0;
    std::unique_ptr<Particles::ParticleSystem> brokenShoes;
    bool idleEnabled = true;
    bool shoesIdleRunning = false;
    bool busy = false;
    std::wstring carriedKind;
    std::wstring carriedType;
    bool plateShown = true;
    std::vector<std::wstring> plateTypes;
    float carryScale = 1.0f;
    int carryLimitWidth = 0;
    int carryLimitHeight = 0;
    std::vector<Offset> carryOffsets;
    std::vector<Offset> shoesOffsets;
    std::vector<Offset> plateOffsets;
    std::vector<Offset> drinkOffsets;
    std::vector<Offset> treatOffsets;
    std::vector<Point> animationOffsets;
    std::vector<int> animationFps;
    std::vector<float> animationScales;
    std::array<std::wstring, kAnimationCount> animationIds;
    std::map<int, std::wstring> shoesFolders;
    // The animation offset under her position: her node's point is her position
    // less this.
    Point placedOffset;
    // The tick after a walk ended: the plate keeps its place once.
    bool plateHeld = false;
    bool resourcesLoaded = false;
    bool shoesLoaded = false;
    std::function<int()> random;
    std::function<void()> onArrived;
};

} // namespace Kit
