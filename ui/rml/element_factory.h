// Makes the element class behind a tag.
#pragma once

#include "ui/rml/types.h"

namespace Rml {

ElementPtr InstanceElement(const String& tag);

} // namespace Rml
