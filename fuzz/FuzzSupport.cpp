/*
 * Gives the fuzz targets one temporary folder per process: the first ScratchDir call makes it,
 * WriteScratch puts files under it, and the static's destructor deletes it at normal exit.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzz {

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    // mkdtemp overwrites the X's in place, so tmpl must be writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "wingover-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& ScratchDir() {
  static Scratch scratch;
  return scratch.path;
}

std::string WriteScratch(const std::string& relative, const uint8_t* data, size_t size) {
  std::filesystem::path p = std::filesystem::path(ScratchDir()) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p.string();
}

}  // namespace fuzz
