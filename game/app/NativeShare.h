// The hook to the system's share sheet for an image. Each platform's variant
// hands the picture to the platform layer's share sheet, which on a phone is
// the system's own and on a desktop a local stand-in.
#pragma once

namespace engine {
class Engine;
struct RgbImage;
}  // namespace engine

namespace game {

class NativeShare {
 public:
  NativeShare() = delete;

  // The build's own variant.
  static void ShareImage(engine::Engine& engine, const engine::RgbImage& image);
  static void ShareImageAndroid(engine::Engine& engine, const engine::RgbImage& image);
  static void ShareImageIOS(engine::Engine& engine, const engine::RgbImage& image);
};

}  // namespace game
