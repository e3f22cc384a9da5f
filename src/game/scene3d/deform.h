// Vertex deformation: envelope skinning, clusters and shapes.
#pragma once

#include "src/game/scene3d/vxm_data.h"

extern "C" {
// The envelope bind pose of freshly loaded data; nothing without envelopes.
void Ky3DEnvelopeBindInit(VXMData* data);
}
