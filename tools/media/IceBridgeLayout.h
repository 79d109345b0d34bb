#pragma once
// The stand-in ice bridge's blocks, shared by its physics asset (referenceobj/icebridge.pml) and
// its model (cal/icebridge.cfg): twelve equal blocks laid as a low arch along the bridge's x
// axis, rising in z (model files are z-up); each block's own axes are length x, height y, width z.

namespace mediagen::icebridge {

constexpr int kBlocks = 12;
constexpr double kBlockLength = 1.0; // along the span (x)
constexpr double kBlockHeight = 0.5;
constexpr double kBlockWidth = 3.0; // across the span (z)
constexpr double kArchRise = 1.5;   // height of the middle above the ends

} // namespace mediagen::icebridge
