/*
 * Gives the storage hooks empty bodies, so an extender with no data to store need override only
 * ExtenderName.
 */
#include "documents/composition/CompositionExtender.h"

namespace ovl {

TCompositionExtender::~TCompositionExtender() = default;

void TCompositionExtender::SaveTo(TPropertyStream& /*stream*/) {}

void TCompositionExtender::LoadFrom(TPropertyStream& /*stream*/) {}

void TCompositionExtender::BeforeLoad(TPropertyStream& /*stream*/) {}

} // namespace ovl
