/*
 * Checks which addresses the link filter lets through, what it turns them into, and how two
 * devices act on its verdict. The filter is tried directly on a table of addresses. The fake
 * device then shows the outcome in its lists and counters, and the desktop device is followed as
 * far as the program it launches. All of them take the same store page prefix, which store links
 * are rewritten onto.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/platform/DesktopDevice.h"
#include "engine/platform/FakeDevice.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kStore = "https://play.google.com/store/apps/details?id=";

TEST(DeviceTest, OnlyHttpsAndStoreLinksPass) {
  struct Case {
    const char* address;
    const char* target;  // "" : refused
  };
  // Several refused entries are an accepted one with a single change, such as a raw space where
  // "%20" passes, or a second parameter after the store id.
  const Case cases[] = {
      {"https://example.com", "https://example.com"},
      {"https://example.com/page?x=1&y=%20#top", "https://example.com/page?x=1&y=%20#top"},
      {"market://details?id=com.studio.game", "https://play.google.com/store/apps/details?id=com.studio.game"},
      {"http://example.com", ""},
      {"HTTPS://example.com", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"example.com", ""},
      {"", ""},
      {"https://", ""},
      {"https:///path", ""},
      {"https://user@example.com", ""},
      {"https://-x.com", ""},
      {"https://example.com/a b", ""},
      {"https://example.com/\"quoted\"", ""},
      {"https://example.com/\n", ""},
      {"https://example.com/<script>", ""},
      {"market://details?id=", ""},
      {"market://details?id=com.x&referrer=y", ""},
      {"market://details?id=com..x", ""},
      {"market://search?q=game", ""},
  };
  for (const Case& c : cases) {
    const engine::AddressCheck r = engine::CheckAddress(c.address, kStore);
    // An empty target means refusal, so its first character gives the expected verdict. The next
    // check also requires a refused address to leave the target empty.
    EXPECT_EQ(r.accepted, c.target[0] != 0) << c.address;
    EXPECT_EQ(r.target, c.target) << c.address;
    if (!r.accepted) {
      EXPECT_FALSE(r.reason.empty()) << c.address;
    }
  }
  // The 20-character prefix and 3000 plain letters contain nothing else to object to, so length
  // alone must cause the refusal.
  EXPECT_FALSE(engine::CheckAddress(std::string("https://example.com/") + std::string(3000, 'a'), kStore).accepted);
  // Without a store page a store link is reported, not opened.
  const engine::AddressCheck noStore = engine::CheckAddress("market://details?id=com.studio.game", "");
  EXPECT_FALSE(noStore.accepted);
  EXPECT_NE(noStore.reason.find("store web page"), std::string::npos);
}

TEST(DeviceTest, FakeDeviceRecordsWhatWouldBeOpened) {
  engine::FakeDevice d(kStore);
  EXPECT_TRUE(d.OpenURL("market://details?id=com.studio.game"));
  EXPECT_FALSE(d.OpenURL("ftp://example.com"));
  d.Vibrate();
  EXPECT_TRUE(d.SendToBackground());
  d.failSendToBackground = true;
  EXPECT_FALSE(d.SendToBackground());
  // The list holds the rewritten web address, not the market link that was passed in.
  EXPECT_EQ(d.opened, std::vector<std::string>{kStore + "com.studio.game"});
  EXPECT_EQ(d.refused, std::vector<std::string>{"ftp://example.com"});
  EXPECT_EQ(d.vibrations, 1);
  // The request that was made to fail is counted too: one success and one failure give 2.
  EXPECT_EQ(d.backgroundRequests, 2);
}

// The desktop opener is xdg-open on the PATH; a stand-in script records its
// arguments, so the test sees exactly what would be run, and that nothing runs
// for a refused address.
TEST(DeviceTest, DesktopDeviceHandsOnlyAcceptedAddressesToTheOpenerAsOneArgument) {
  testsupport::TempDir dir;
  const std::string log = dir.File("opened.txt");
  // Each run appends "argument count|first argument", so an address split in two would show up as
  // "2|".
  testsupport::WriteFile(dir.File("xdg-open"), "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'\n");
  std::filesystem::permissions(dir.File("xdg-open"), std::filesystem::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);

  engine::DesktopDevice d(kStore);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(d.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(d.OpenURL("https://example.com/ $(touch pwned)"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not opening 'file:///etc/passwd': only https://"), std::string::npos) << err;
  // A shell would act on the semicolon, the "$(...)" and the quotes. The address has no raw space,
  // so it is accepted and must arrive unchanged.
  const std::string tricky = "https://example.com/a;b$(touch%20x)'c'";
  EXPECT_TRUE(d.OpenURL(tricky));

  // The opener runs detached: wait for its line.
  for (int i = 0; i < 200 && testsupport::ReadFile(log).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", saved.c_str(), 1);
  // Comparing the whole file also proves that the two refused addresses added no line.
  EXPECT_EQ(testsupport::ReadFile(log), "1|" + tricky + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("pwned")));
  d.Vibrate();           // no pad, no SDL: nothing
  EXPECT_FALSE(d.SendToBackground());  // no window: nothing, and it says so
}

}  // namespace
