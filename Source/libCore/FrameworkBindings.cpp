/*
 * Adapts the resource manager to the image and font interfaces of the core library. Two adapter
 * objects, owned here, forward lookups to the manager, and binding installs them in the texture
 * manager and the font provider slot.
 */
#include "libCore/FrameworkBindings.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "libCore/FontManager.h"
#include "libCore/TextureManager.h"

namespace Kit {
namespace {

// The loading thread may change the manager's maps while the main thread looks
// up, so every lookup holds the manager's lock.
class ResourceImageFinder : public ImageFinder {
public:
    explicit ResourceImageFinder(ResourceManager& manager) : manager(manager) {}
    Image* FindImage(const std::string& id) override {
        CriticalSectionLock lock(manager.GetLock());
        return manager.FindImage(id).get();
    }

private:
    ResourceManager& manager;
};

class ResourceFontProvider : public FontProvider {
public:
    explicit ResourceFontProvider(ResourceManager& manager) : manager(manager) {}
    Font* GetFont(const std::string& id) override {
        CriticalSectionLock lock(manager.GetLock());
        return manager.GetFontLoading(id);
    }
    // Ownership passes to the caller, who ends it through DeleteFont below. A null font gives
    // null.
    Font* DuplicateFont(const Font* font) override { return font ? font->Duplicate().release() : nullptr; }
    void DeleteFont(Font* font) override { delete font; }

private:
    ResourceManager& manager;
};

std::unique_ptr<ResourceImageFinder> boundFinder;
std::unique_ptr<ResourceFontProvider> boundProvider;

} // namespace

void BindCoreToResources(ResourceManager* manager) {
    // The lookups are unhooked before the old adapters are destroyed. The other way round, the
    // texture manager and the font slot would for a while point at deleted objects.
    TextureManager::Instance().SetImageFinder(nullptr);
    SetFontProvider(nullptr);
    boundFinder.reset();
    boundProvider.reset();
    if (!manager)
        return;
    boundFinder = std::make_unique<ResourceImageFinder>(*manager);
    boundProvider = std::make_unique<ResourceFontProvider>(*manager);
    TextureManager::Instance().SetImageFinder(boundFinder.get());
    SetFontProvider(boundProvider.get());
}

} // namespace Kit
