#pragma once
// Filtered stretches kept for reuse. A smooth stretch onto a display surface is
// made as a picture of the destination's size and then blitted with the colour
// and draw mode; pictures drawn at a size they were drawn at before (particles,
// sprites scaled by a few sizes) are taken from here instead of being stretched
// again, so that such a draw costs a blit.
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/Rect.h"

namespace Kit {

// The picture of the source's rectangle stretched smoothly onto width x height
// pixels, exactly as MemoryImage::StretchBlt draws it onto a transparent image of
// that size; null when the picture is too large to keep (the caller then stretches
// itself). Pictures are kept per thread while their source is unchanged (the
// same image, the same change count), the most recently used up to a limit.
MemoryImage* FindStretchedPicture(MemoryImage& source, const Rect& sourceRect, int width, int height);

// Forgets the pictures kept for the calling thread.
void ClearStretchedPictures();

} // namespace Kit
