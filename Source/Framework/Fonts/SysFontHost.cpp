/*
 * Keeps the current host in an atomic pointer, so one thread can replace it while others read it.
 */
#include "Framework/Fonts/SysFontHost.h"

#include <atomic>

namespace Kit {
namespace {

SysFontHost theDefaultHost;
std::atomic<SysFontHost*> theHost{&theDefaultHost};

} // namespace

SysFontHost* GetSysFontHost() {
    return theHost.load();
}

void SetSysFontHost(SysFontHost* host) {
    theHost.store(host ? host : &theDefaultHost);
}

} // namespace Kit
