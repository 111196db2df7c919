#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <deque>

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Font;
class ImageObject;
struct WorkSpot;

// What a screen asks of the customer managers: one of the four (FPS, TPS, shop,
// pizza) is the current one of the running screen.
class ScreenCustomerManager {
public:
    virtual ~ScreenCustomerManager() = default;
    virtual void Activate(bool on) = 0;
    virtual void Deactivate() = 0;
    virtual void ClearCustomers() = 0;
    virtual void ForgetHeldCustomer() = 0;
    virtual bool CanServeCustomerAt(int index) = 0;
    // False when no customer is at the index; else the customer's answer.
    virtual bool CustomerAcceptsAt(int kind, int index, unsigned char& out) = 0;
    virtual std::vector<std::wstring> GetCustomerResourceNames() = 0;
    // Reads the named screen's work spots into its spot lists.
    virtual void LoadSpots(const std::wstring& screenName) = 0;
    virtual void SetupForCurrentSublevel() = 0;
    virtual void ReloadCustomerResources(const std::vector<std::wstring>& names) = 0;
};

// The four customer managers and the current selection. The customer managers
// install theirs once they exist; until then there are none.
class ScreenCustomerManagers {
public:
    virtual ~ScreenCustomerManagers() = default;
    // Null when none is selected.
    virtual ScreenCustomerManager* Current() = 0;
    // FPS, TPS, shop, pizza; entries may be null.
    virtual std::vector<ScreenCustomerManager*> All() = 0;
};

// The heroine and her portrait icon, as the character manager keeps them.
class ScreenCharacter {
public:
    virtual ~ScreenCharacter() = default;
    // The scene object the character is.
    virtual std::shared_ptr<ImageObject> Object() = 0;
    virtual void SetIdleAnimations(bool on) = 0;
    virtual void SetStartSpot(unsigned char spot) = 0;
    // Her own walk graph, built from the screen's nodes and links.
    virtual void BuildWalkGraph(const std::deque<Point>& nodes,
                                const std::vector<std::vector<int>>& links) = 0;
    virtual void ShowParticle(bool on) = 0;
    virtual void SetShoesLevel(int level) = 0;
    virtual void ClearShoes() = 0;
    virtual void LoadShoes() = 0;
    virtual void SetInShop(bool on) = 0;
};

class ScreenCharacters {
public:
    virtual ~ScreenCharacters() = default;
    virtual bool LoadCharacter(const std::wstring& name) = 0;
    virtual bool LoadIconCharacter(const std::wstring& name) = 0;
    virtual void UnloadCharacters() = 0;
    // One tick of the heroine's task queue and walk.
    virtual void Update() = 0;
    // Null when not loaded.
    virtual std::shared_ptr<ScreenCharacter> Heroine() = 0;
    virtual std::shared_ptr<ScreenCharacter> IconCharacter() = 0;
};

// What a screen asks of the program around it: the application (cursor, window,
// display copies of shared images) and the game's resources. The default one
// answers through the application object and the game's resource manager when they
// exist; tests install their own.
class ScreenEnvironment {
public:
    virtual ~ScreenEnvironment() = default;
    virtual int GetCursor() const;
    virtual void SetCursor(int number);
    // The game window is the active window.
    virtual bool IsWindowActive() const;
    virtual int DisplayWidth() const;
    virtual int DisplayHeight() const;
    // The display offers the design size (1024 x 768); false when the game runs in
    // its reduced window, where the display draws no cursor of its own.
    virtual bool IsDesignSizeAvailable() const;
    // The display's current cursor picture, or null.
    virtual Image* DisplayCursorImage() const;
    virtual void EraseSharedImages(const std::vector<std::string>& names);
    virtual void DeleteNativeImageData();
    // Reads a resource manifest; `lastGroup` gets the id of the last group it
    // defines (empty when it defines none). False when the file does not parse.
    virtual bool ParseResourcesFile(const std::string& path, std::string& lastGroup);
    virtual bool LoadGroup(const std::string& group);
    // Why the last load failed, for a line: ": " and the resource manager's text
    // (the file and why), or empty when there is none.
    virtual std::string ResourceError() const;
    virtual void ClearResourceError();
    // The image of an id, without loading it; empty when the id is not defined.
    virtual SharedImageRef FindImage(const std::string& id);
    // The font of an id, or null.
    virtual Font* GetFont(const std::string& id);
    // A dialog's dimming veil is up over the running screen, or down again: the
    // game's mouse trail stops and hides under it. Told by the screen's update.
    virtual void SetMouseTrailVeiled(bool veiled);
};

ScreenEnvironment& TheScreenEnvironment();
// Null puts the default back. Each must outlive its installation.
void SetScreenEnvironment(ScreenEnvironment* environment);

// Null when not installed.
ScreenCustomerManagers* TheScreenCustomers();
void SetScreenCustomers(ScreenCustomerManagers* managers);
ScreenCharacters* TheScreenCharacters();
void SetScreenCharacters(ScreenCharacters* characters);

} // namespace Kit
