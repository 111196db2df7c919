#pragma once

namespace Kit {

class ResourceManager;

// Lets the core library's texture and font lookups find images and fonts by
// resource id in the application's resource manager (images already loaded;
// fonts loaded on first request). The program calls it once the manager exists;
// null unbinds. The manager must outlive the binding.
void BindCoreToResources(ResourceManager* manager);

} // namespace Kit
