// The desktop's share sheet, also the tests' fake. Calls are counted; with a
// folder set (a windowed run: "screenshots" beside the preference store) the
// image is saved there as a PNG and the message says where. No network.
#pragma once

#include <string>

#include "engine/platform/ShareSheet.h"

namespace engine {

class LocalShareSheet : public ShareSheet {
 public:
  void Share(const ImageToShare& image) override;
  int shares() const { return shares_; }

  // "" (the default): nothing is written.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& folder() const { return folder_; }
  // The file the last share wrote; "" when none was.
  const std::string& lastSaved() const { return lastSaved_; }

 private:
  int shares_ = 0;
  std::string folder_;
  std::string lastSaved_;
};

}  // namespace engine
