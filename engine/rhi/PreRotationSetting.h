#pragma once
// The renderer's process-wide pre-rotation switch (on at start). The swap chain
// reads it at every build and at every suboptimal present; the renderer's
// getter, setter and console command go through these two functions.

namespace zorv::rhi {

bool IsPreRotationEnabled();
void SetPreRotationEnabled(bool enabled);

}  // namespace zorv::rhi
