/*
 * Holds the process-wide default widget host as a plain pointer, null until one is set.
 */
#include "Framework/Widgets/WidgetHost.h"

namespace Kit {
namespace {

WidgetHost* defaultHost = nullptr;

} // namespace

WidgetHost* GetDefaultWidgetHost() {
    return defaultHost;
}

void SetDefaultWidgetHost(WidgetHost* host) {
    defaultHost = host;
}

} // namespace Kit
