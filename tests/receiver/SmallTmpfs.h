#pragma once
// A small tmpfs mounted by the test on a folder of its own, for a disk that fills and a file
// system that turns read-only. Mounting needs root (as here and in CI); a test that cannot
// mount must fail, not skip, so the fixture only reports and the test asserts Mounted().
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace tavgps::test {

class TSmallTmpfs {
 public:
  explicit TSmallTmpfs(const std::string& size) : Size_(size) {
    std::random_device random;
    Root_ = std::filesystem::temp_directory_path() / ("tavgps-tmpfs-" + std::to_string(random()));
    Dir_ = Root_ / "mnt";
    std::filesystem::create_directories(Dir_);
    const std::string options = "size=" + size + ",mode=0755";
    if (mount("tmpfs", Dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      Mounted_ = true;
    } else {
      Error_ = std::strerror(errno);
    }
  }
  ~TSmallTmpfs() {
    if (Mounted_ && umount(Dir_.c_str()) != 0) umount2(Dir_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(Root_, ignored);
  }
  TSmallTmpfs(const TSmallTmpfs&) = delete;
  TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;

  bool Mounted() const { return Mounted_; }
  // Why mounting failed.
  const std::string& Error() const { return Error_; }
  const std::filesystem::path& Dir() const { return Dir_; }
  // The folder as the component's environment names it, with its separator.
  std::string DirText() const { return Dir_.string() + "/"; }

  // Read-only binds root too: unlike permission bits, it refuses every writer.
  bool SetReadOnly(bool readOnly) {
    const std::string options = "size=" + Size_;
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0ul);
    return mount("tmpfs", Dir_.c_str(), "tmpfs", flags, options.c_str()) == 0;
  }

  // Fills what space is left with a file of its own; returns its size.
  std::uintmax_t Fill(const std::string& name = "filler") {
    std::ofstream out(Dir_ / name, std::ios::binary | std::ios::app);
    const std::string block(512, 'f');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
    out.close();
    std::error_code ignored;
    return std::filesystem::file_size(Dir_ / name, ignored);
  }
  // Gives the space of a filler back.
  void Free(const std::string& name = "filler") { std::filesystem::remove(Dir_ / name); }

 private:
  std::string Size_;
  std::filesystem::path Root_;
  std::filesystem::path Dir_;
  bool Mounted_ = false;
  std::string Error_;
};

}  // namespace tavgps::test
