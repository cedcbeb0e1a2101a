/*
 * Decides which addresses may be opened and what is opened for them. CheckAddress sends store
 * links through IsPackageId, turns them into web addresses and checks those again by the https
 * rules. A refusal carries a reason and leaves the target empty.
 */
#include "engine/platform/Device.h"

namespace engine {

namespace {

constexpr size_t kMaxAddress = 2048;

// The characters a URI may hold (RFC 3986), so nothing else can reach the
// opener: no spaces, quotes, angle brackets or control characters.
bool UriChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The std::string leaves out the literal's terminating zero; looping over the bare literal would
  // accept a zero character.
  for (char ok : std::string("-._~:/?#[]@!$&'()*+,;=%"))
    if (c == ok) return true;
  return false;
}

}  // namespace

bool IsPackageId(const std::string& id) {
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  char prev = 0;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    // Remembering the previous character catches an empty part: "a..b" fails at its second dot,
    // while "a.b" and a single part such as "game" pass.
    if (!ok || (c == '.' && prev == '.')) return false;
    prev = c;
  }
  return true;
}

AddressCheck CheckAddress(const std::string& address, const std::string& storeWebPage) {
  static const std::string https = "https://";
  static const std::string market = "market://details?id=";
  AddressCheck r;
  if (address.size() > kMaxAddress) {
    r.reason = "the address is too long";
    return r;
  }
  if (address.compare(0, market.size(), market) == 0) {
    const std::string id = address.substr(market.size());
    if (!IsPackageId(id)) {
      r.reason = "a store link must be market://details?id= followed by a package id";
      return r;
    }
    if (storeWebPage.empty()) {
      r.reason = "no store web page is set for store links on this device";
      return r;
    }
    // The joined address must pass every check itself, length included. The empty page limits this
    // to one extra call: were the page a market link too, the second call would refuse it.
    return CheckAddress(storeWebPage + id, "");
  }
  if (address.compare(0, https.size(), https) != 0) {
    r.reason = "only https:// addresses and market://details?id= store links are opened";
    return r;
  }
  const size_t hostEnd = address.find_first_of("/?#", https.size());
  const std::string host = address.substr(https.size(), hostEnd == std::string::npos ? std::string::npos : hostEnd - https.size());
  // Text before an @ is user information, not the host, so such addresses are refused. A port
  // stays part of this string and is allowed.
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.find('@') != std::string::npos) {
    r.reason = "the address has no plain host name";
    return r;
  }
  for (char c : address)
    if (!UriChar(c)) {
      r.reason = "the address holds a character that no address may hold";
      return r;
    }
  r.accepted = true;
  r.target = address;
  return r;
}

}  // namespace engine
