// What the game asks of the device itself: a short vibration, opening an
// address, and going to the background. Only "https://" addresses and the
// store's "market://details?id=PACKAGE" form are ever opened; CheckAddress is
// the one gate both implementations use.
#pragma once

#include <string>

#include "engine/core/Subsystem.h"

namespace engine {

struct AddressCheck {
  bool accepted = false;
  std::string target;  // what would be opened: the address itself, or a store link's web page
  std::string reason;  // why it was refused, for the log
};

// storeWebPage: the page that a market link's package id is appended to
// ("" : market links are reported, not opened).
AddressCheck CheckAddress(const std::string& address, const std::string& storeWebPage);
// A package id as store links and install attribution name the game: letters,
// digits and _ in parts joined by single dots.
bool IsPackageId(const std::string& id);

class Device : public Subsystem {
 public:
  // The platform's short vibration; a game pad's rumble on a desktop.
  virtual void Vibrate() = 0;
  // True when the address was handed to the system; a refused one is logged.
  virtual bool OpenURL(const std::string& address) = 0;
  // Like the phone's back in the main menu: the game keeps its state. Never
  // throws; false when the platform could not do it.
  virtual bool SendToBackground() noexcept = 0;
};

}  // namespace engine
