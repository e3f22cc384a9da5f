// GPU textures of the GX back end as the copy path creates them.
#pragma once

#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/texture_objects.h"
