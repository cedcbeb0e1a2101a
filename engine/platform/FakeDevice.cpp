/*
 * Records each address after the shared check: accepted ones as their final target, refused ones
 * as given.
 */
#include "engine/platform/FakeDevice.h"

namespace engine {

bool FakeDevice::OpenURL(const std::string& address) {
  const AddressCheck check = CheckAddress(address, storeWebPage_);
  (check.accepted ? opened : refused).push_back(check.accepted ? check.target : address);
  return check.accepted;
}

}  // namespace engine
