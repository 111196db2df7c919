// The drawer tables: one drawer per slot, generated from the stage templates.
#include <type_traits>
#include <utility>

#include "Framework/SwTri/SwTriStages.h"

namespace Kit {

SwTriDrawer SwTriDrawerTable[kSwTriSlots];
SwTriDrawer SwTriAdditiveDrawerTable[kSwTriSlots];

void SwTriDrawNothing(const SwTriDrawVertex*, uint8_t*, uint32_t, const SwTriTexels&, const SwTriColor&,
                      const SwTriClipRect&) {}

namespace {

// The drawer of one key (0..31) of a format group. Untextured keys draw only with
// vertex colours (Gouraud; the linear and blend bits change nothing); textured
// keys pick sampler, blend and modulation from k = key - 16. Vertex colours with
// a colour fold the colour into the vertices once per triangle.
template <class Format, int Key, bool Additive> constexpr SwTriDrawer SlotDrawer() {
    if constexpr ((Key & SwTriKeyTextured) == 0) {
        if constexpr ((Key & SwTriKeyVertexColors) == 0)
            return &SwTriDrawNothing;
        else
            return &SwTriDraw<SwTriGouraudStage<Format, Additive>, (Key & SwTriKeyColor) != 0>;
    } else {
        constexpr int k = Key & 15;
        constexpr bool linear = (k & SwTriKeyLinear) != 0;
        constexpr bool blend = (k & SwTriKeyBlend) != 0;
        constexpr bool vertex = (k & SwTriKeyVertexColors) != 0;
        constexpr bool color = (k & SwTriKeyColor) != 0;
        constexpr SwTriModulation mod =
            vertex ? SwTriModulation::Vertex : (color ? SwTriModulation::Global : SwTriModulation::None);
        return &SwTriDraw < SwTriTexturedStage<Format, linear, blend, mod, Additive>, vertex && color > ;
    }
}

// The two 32-bit formats share their opaque unmodulated drawers (k = 0 and 1),
// which never read the destination.
template <class Format, int Key, bool Additive>
using SlotFormat =
    std::conditional_t<std::is_same_v<Format, SwTriFormat8888Policy> && !Additive &&
                           (Key == SwTriKeyTextured || Key == (SwTriKeyTextured | SwTriKeyLinear)),
                       SwTriFormat888Policy, Format>;

template <class Format, bool Additive, int... Keys>
void FillGroup(SwTriDrawer* group, std::integer_sequence<int, Keys...>) {
    ((group[Keys] = SlotDrawer<SlotFormat<Format, Keys, Additive>, Keys, Additive>()), ...);
}

template <bool Additive> void FillTable(SwTriDrawer* table) {
    const auto keys = std::make_integer_sequence<int, 32>();
    FillGroup<SwTriFormat8888Policy, Additive>(table + 0, keys);
    FillGroup<SwTriFormat888Policy, Additive>(table + 32, keys);
    FillGroup<SwTriFormat565Policy, Additive>(table + 64, keys);
    FillGroup<SwTriFormat555Policy, Additive>(table + 96, keys);
}

} // namespace

void SwTriInitDrawers() {
    FillTable<false>(SwTriDrawerTable);
    FillTable<true>(SwTriAdditiveDrawerTable);
}

} // namespace Kit
