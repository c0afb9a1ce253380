#pragma once
// Moves the persisted settings into and out of a receiver component, through its own setters.
#include <string>

#include "settings/PersistFormat.h"

namespace tavgps {

class TTavGPSReceiverX;

TPersistedSettings CaptureSettings(const TTavGPSReceiverX& component);

// Applies every setting through the component's setters, data width and stop bits in an order the
// combination rule accepts. When a setter refuses (an open port that rejects the line), the
// previous settings are put back as far as the port allows and false is returned with the
// component's message in *message.
bool ApplySettings(TTavGPSReceiverX& component, const TPersistedSettings& settings,
                   std::string* message = nullptr);

}  // namespace tavgps
