// PLACEHOLDER until the embedding work lands: answers no interface.
#include "activex/ControlEmbedding.h"
TControlEmbedding::TControlEmbedding(IUnknown*, tavgps::TTavGPSReceiverX&) {}
TControlEmbedding::~TControlEmbedding() = default;
HRESULT TControlEmbedding::QueryInterface(REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return E_NOINTERFACE;
}
