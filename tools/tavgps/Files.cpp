/*
 * Opens, checks and finishes files, turning each failure into a text and success into an empty
 * string. TOutputFile writes beside its path and Commit renames the result over it; TInPlaceOutput
 * writes the path itself, with Check before the run and Open at its start. Both destructors delete
 * what was created but never put to use.
 */
#include "tavgps/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace tavgps::tool {
namespace {

namespace fs = std::filesystem;

// The stream classes keep no error of their own; errno still holds the failed call's.
std::string ErrnoText(int error) {
  return error != 0 ? std::generic_category().message(error) : "the operation failed";
}

std::string Failure(const char* what, const std::string& path, const std::string& reason) {
  return std::string(what) + " " + path + ": " + reason;
}

}  // namespace

std::string OpenInput(const std::string& path, std::ifstream& in) {
  // With an error code the query does not throw; a missing path counts as no directory, and the
  // open below then gives the reason.
  std::error_code ec;
  // A directory opens as a stream on some systems and then reads as an empty file.
  if (fs::is_directory(fs::u8path(path), ec))
    return Failure("cannot read", path, std::generic_category().message(EISDIR));
  // Cleared so that an error left by an earlier call is not reported as this one's.
  errno = 0;
  in.open(fs::u8path(path), std::ios::binary);
  if (!in) return Failure("cannot read", path, ErrnoText(errno));
  return {};
}

std::string ReadErrorText(const std::string& path) {
  // Call it right after the failed read, before another call changes errno.
  return Failure("error reading", path, ErrnoText(errno));
}

TOutputFile::TOutputFile(std::string path) : Path_(std::move(path)) {
  std::random_device random;
  // Staying in the target's directory keeps the final rename on one file system.
  Temporary_ = Path_ + ".tmp" + std::to_string(random() % 1000000);
}

TOutputFile::~TOutputFile() {
  if (Committed_) return;
  // Windows does not delete a file that is still open through a stream.
  if (Out_.is_open()) Out_.close();
  std::error_code ec;
  fs::remove(fs::u8path(Temporary_), ec);
}

std::string TOutputFile::Open() {
  std::error_code ec;
  // Asked first: the temporary file beside a directory would open, and the rename then fail.
  if (fs::is_directory(fs::u8path(Path_), ec))
    return Failure("cannot write", Path_, std::generic_category().message(EISDIR));
  errno = 0;
  Out_.open(fs::u8path(Temporary_), std::ios::binary | std::ios::trunc);
  if (!Out_) return Failure("cannot write", Path_, ErrnoText(errno));
  return {};
}

std::string TOutputFile::Commit() {
  errno = 0;
  // Buffered bytes may reach the disk only here, so a full disk can first show at the flush or the
  // close.
  Out_.flush();
  if (!Out_) return Failure("cannot write", Path_, ErrnoText(errno));
  errno = 0;
  Out_.close();
  if (!Out_) return Failure("cannot write", Path_, ErrnoText(errno));
  std::error_code ec;
  fs::rename(fs::u8path(Temporary_), fs::u8path(Path_), ec);
  if (ec) return Failure("cannot write", Path_, ec.message());
  Committed_ = true;
  return {};
}

TInPlaceOutput::~TInPlaceOutput() {
  if (!Created_) return;
  std::error_code ec;
  fs::remove(fs::u8path(Path_), ec);
}

std::string TInPlaceOutput::Check() {
  std::error_code ec;
  if (fs::is_directory(fs::u8path(Path_), ec))
    return Failure("cannot write", Path_, std::generic_category().message(EISDIR));
  // Asked before the probe, which creates a missing file.
  const bool existed = fs::exists(fs::u8path(Path_), ec);
  errno = 0;
  // Opened for appending, a file keeps what it holds.
  std::ofstream probe(fs::u8path(Path_), std::ios::binary | std::ios::app);
  if (!probe) return Failure("cannot write", Path_, ErrnoText(errno));
  Created_ = !existed;
  return {};
}

std::string TInPlaceOutput::Open() {
  errno = 0;
  Out_.open(fs::u8path(Path_), std::ios::binary | std::ios::trunc);
  if (!Out_) return Failure("cannot write", Path_, ErrnoText(errno));
  // The file now holds the run's output, so the destructor must leave it.
  Created_ = false;
  return {};
}

std::string TInPlaceOutput::Close() {
  errno = 0;
  Out_.close();
  if (!Out_) return Failure("cannot write", Path_, ErrnoText(errno));
  return {};
}

}  // namespace tavgps::tool
