// Drawing documents: each element's geometry compiled once and drawn by z-order under the
// scissor regions of the elements that clip; a document that did not change replays its last frame.
#pragma once

#include "ui/rml/types.h"

namespace Rml {
class RenderInterface;
}

namespace Rml::Paint {

// Draws the visible documents, bottom to top.
void RenderDocuments(const Vector<ElementDocument*>& stack, RenderInterface* render);
// The stamps of the draw lists the next RenderDocuments replays, bottom to top; false when one
// must be recorded again. Equal stamps draw the same: a list is only replayed while its document
// is unchanged, and a stamp is never reused.
bool ReplayStamps(const Vector<ElementDocument*>& stack, RenderInterface* render, Vector<uint64_t>& stamps);
// Documents ordered bottom to top by z-index, then by the context's order.
Vector<ElementDocument*> StackOrder(const Vector<ElementDocument*>& order);
// Documents' draw lists recorded so far, for checking that idle frames replay theirs.
size_t GetRecordedDrawListCount();

} // namespace Rml::Paint
