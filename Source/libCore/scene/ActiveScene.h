#pragma once

#include <functional>

namespace Kit {

class AScene;

// The scene that dialogs are shown on: the screen manager's active screen. The
// screen manager installs the question once it exists; until then (and in tests
// that install nothing) there is no active scene, so dialogs cannot be shown.
using ActiveSceneSource = std::function<AScene*()>;

// Null removes the source.
void SetActiveSceneSource(ActiveSceneSource source);
AScene* GetActiveScene();

} // namespace Kit
