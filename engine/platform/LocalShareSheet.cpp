/*
 * Saves a shared image as a PNG under an unused, time-stamped name. Share counts the call first,
 * so calls that write nothing count too, and copies the pixels before writing.
 */
#include "engine/platform/LocalShareSheet.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// wingover-YYYYMMDD-HHMMSS.png in the folder, with -2, -3 ... when taken.
std::string FreeName(const std::filesystem::path& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("wingover-") + stamp;
  std::error_code ec;
  for (int n = 1;; ++n) {
    const std::filesystem::path p = folder / (n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png");
    // If the check itself fails, exists returns false, so the loop ends with this name instead of
    // running on.
    if (!std::filesystem::exists(p, ec)) return p.string();
  }
}

}  // namespace

void LocalShareSheet::Share(const ImageToShare& image) {
  ++shares_;
  // Cleared before any early return, so a failed share never shows an earlier file's path.
  lastSaved_.clear();
  if (folder_.empty() || image.width <= 0 || image.height <= 0 || !image.rgb) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // The error code is tested because create_directories also returns false when the folder already
  // exists.
  if (ec) {
    LogError("could not share the screenshot: cannot make the folder " + folder_ + ": " + ec.message());
    return;
  }
  // The sheet gets rows bottom up; a PNG stores them top down.
  RgbImage png;
  png.width = image.width;
  png.height = image.height;
  // Rows are tightly packed, three bytes a pixel; widening before multiplying avoids int overflow.
  const size_t row = static_cast<size_t>(image.width) * 3;
  png.pixels.resize(row * static_cast<size_t>(image.height));
  // With height 3, output row 0 comes from source row 2 and row 2 from row 0.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&png.pixels[static_cast<size_t>(y) * row], image.rgb + static_cast<size_t>(image.height - 1 - y) * row,
                row);
  const std::string path = FreeName(folder_);
  if (!WritePng(path, png)) return;  // WritePng says why
  lastSaved_ = path;
  LogInfo("screenshot shared: saved to " + path);
}

}  // namespace engine
