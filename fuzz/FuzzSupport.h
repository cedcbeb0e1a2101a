// Shared by the fuzz targets: a scratch folder for inputs that must be files,
// removed when the fuzzer exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// This process's scratch folder (made on first use).
const std::string& ScratchDir();
// Writes `size` bytes to ScratchDir()/relative, making folders as needed.
std::string WriteScratch(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace fuzz
