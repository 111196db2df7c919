/*
 * Fills the lookup table of the normal rule once, on first use, so that blending a pixel reads its
 * new alpha and weight instead of dividing.
 */
#include "Framework/Graphics/PixelOps.h"

namespace Kit {
namespace PixelOps {

NormalWeightTable::NormalWeightTable() {
    for (int dA = 0; dA < 256; ++dA) {
        newAlpha[dA][0] = static_cast<uint8_t>(dA);
        weight[dA][0] = 0;
        for (int a = 1; a < 256; ++a) {
            int covered = CoveredAlpha(dA, a); // at least a, at most 255
            newAlpha[dA][a] = static_cast<uint8_t>(covered);
            // With dA = 128 and a = 128, covered is 191 and the weight 170.
            weight[dA][a] = static_cast<uint8_t>(a * 255 / covered);
        }
        for (int a = 0; a < 256; ++a)
            packed[dA][a] = static_cast<uint16_t>(newAlpha[dA][a] | weight[dA][a] << 8);
    }
    pad[0] = pad[1] = 0;
}

const NormalWeightTable& TheNormalWeightTable() {
    static const NormalWeightTable table;
    return table;
}

} // namespace PixelOps
} // namespace Kit
