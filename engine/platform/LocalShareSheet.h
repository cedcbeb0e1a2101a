// The desktop's share sheet, also the tests' fake: nothing is shared; calls are counted.
#pragma once

#include "engine/platform/ShareSheet.h"

namespace engine {

class LocalShareSheet : public ShareSheet {
 public:
  void Share(const ImageToShare&) override { ++shares_; }
  int shares() const { return shares_; }

 private:
  int shares_ = 0;
};

}  // namespace engine
