#pragma once
// What a thread keeps to draw pictures faster: the samples of fast stretches, the
// rows' visible ranges and the smooth stretches (StretchedPictures.h). Their
// entries are found by a picture's serial and change count, so that those of a
// picture that has gone are never found again; they would only leave at the
// caches' limits, holding their memory until then.

namespace Kit {

// Forgets everything the calling thread keeps to draw pictures. For a moment when
// most pictures drawn so far have gone (a screen switch): what is drawn next is
// sampled and scanned again as it is drawn.
void ForgetKeptDrawings();

} // namespace Kit
