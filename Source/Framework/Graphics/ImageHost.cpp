#include "Framework/Graphics/ImageHost.h"

#include <atomic>

namespace Kit {
namespace {

ImageHost theNullHost;
std::atomic<ImageHost*> theDefaultHost{&theNullHost};

} // namespace

ImageHost* GetDefaultImageHost() {
    return theDefaultHost.load();
}

void SetDefaultImageHost(ImageHost* host) {
    theDefaultHost.store(host ? host : &theNullHost);
}

} // namespace Kit
