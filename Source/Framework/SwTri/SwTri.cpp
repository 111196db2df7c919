#include "Framework/SwTri/SwTri.h"

namespace Kit {

// First cut: the interface only; the drawers follow.
void SwTriInitDrawers() {}

void SwTriDrawStripCore(const SwTriVertex*, int, const SwTriTexture*, const SwTriColor&, int, const Rect*, void*, int,
                        int, bool, bool) {}

} // namespace Kit
