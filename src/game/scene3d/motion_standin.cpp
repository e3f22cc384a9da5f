// Stand-in for the motion and deformation code until it is built: the loader calls the
// bind-pose step on every model it finishes.
#include "src/game/scene3d/deform.h"

extern "C" void Ky3DEnvelopeBindInit(VXMData*) {}
