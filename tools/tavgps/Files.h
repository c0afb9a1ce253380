#pragma once
// The files the subcommands read and write. Every failure names the file and the operating
// system's reason; an output goes to a temporary file beside its path and replaces it only once
// it is complete, so a failed run leaves no partial file and an existing one as it was.
#include <fstream>
#include <string>

namespace tavgps::tool {

// Opens path for reading (binary). On failure returns "cannot read PATH: REASON" (a directory
// too); empty on success.
std::string OpenInput(const std::string& path, std::ifstream& in);
// "error reading PATH: REASON" for a stream that went bad while reading.
std::string ReadErrorText(const std::string& path);

class TOutputFile {
 public:
  explicit TOutputFile(std::string path);
  // Removes the temporary file unless Commit succeeded.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Creates the temporary file; on failure returns "cannot write PATH: REASON".
  std::string Open();
  std::ostream& Stream() { return Out_; }
  // Flushes, closes and renames the temporary file over the path; on failure returns "cannot
  // write PATH: REASON" and the path is left as it was.
  std::string Commit();
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
  std::string Temporary_;
  std::ofstream Out_;
  bool Committed_ = false;
};

// An output written in place as it comes, so that a run cut short keeps what came (a
// recording). Check says before the run whether it can be written, without changing the file;
// only Open, once the run has started, replaces what it held.
class TInPlaceOutput {
 public:
  explicit TInPlaceOutput(std::string path) : Path_(std::move(path)) {}
  // Removes a file that only Check created.
  ~TInPlaceOutput();
  TInPlaceOutput(const TInPlaceOutput&) = delete;
  TInPlaceOutput& operator=(const TInPlaceOutput&) = delete;

  // "cannot write PATH: REASON", or empty.
  std::string Check();
  std::string Open();
  std::ostream& Stream() { return Out_; }
  std::string Close();
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
  std::ofstream Out_;
  bool Created_ = false;  // by Check, and not opened since
};

}  // namespace tavgps::tool
